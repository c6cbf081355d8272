// A game: the deck's named groups of cards, its redraw cards, the hands that are
// good, the opening hand and the redraw rule. The program plays the original game;
// handsim-exact and the page play any other.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

inline constexpr int DECK_SIZE = 60;    // cards in the original deck
inline constexpr int MAX_DECK = 100;    // the most cards a game's deck holds
inline constexpr int HAND_SIZE = 7;     // the original opening hand
inline constexpr int MAX_HAND = 7;      // the largest opening hand, and the most cards a hand holds
inline constexpr int MIN_OPENING = 3;   // the smallest opening hand
inline constexpr int MAX_GROUPS = 6;    // named groups of cards in a game
inline constexpr int MAX_ACCEPTABLE = 8;  // acceptable hands in a game
inline constexpr int MAX_NAME = 16;     // characters in a group's name
inline constexpr int NO_LIMIT = 1 << 30;  // the most cards of a group an acceptable hand allows, when it sets none
inline constexpr int MAX_TURN = 20;     // the last turn a game with turns may ask about
inline constexpr int MAX_GOALS = 8;     // goals in a game with turns
inline constexpr int MAX_REDRAWS = 100; // the most redraws a game's cap on them allows, and the most free ones

// How a failed hand is followed. Code whose behaviour depends on the rule reads it
// through a switch with no default, which the build turns into an error for a rule
// it leaves out.
enum class redraw_rule {
    smaller,  // the next hand is one card smaller, or the same size after a hand holding a redraw card
    full,     // every hand is drawn at the opening size; after r failed hands without a
              // redraw card, the player keeps the best opening - r of its cards
    same,     // every hand is an opening hand, kept whole, until one is good
    partial,  // once, the player puts back any of a failed opening hand's cards and draws as many
};

// Every rule, in the order --help and the page list them.
inline constexpr redraw_rule REDRAW_RULES[] = {redraw_rule::smaller, redraw_rule::full, redraw_rule::same, redraw_rule::partial};

// A rule's name, as --redraw takes it (in any case), and what it does in a player's
// words, for --help, the description of a game and the page.
struct rule_words {
    const char* name;
    const char* words;
};
constexpr rule_words words_of(redraw_rule rule) {
    switch (rule) {
        case redraw_rule::smaller:
            return {"smaller", "after a failed hand without a redraw card, the next hand is drawn one card smaller"};
        case redraw_rule::full:
            return {"full", "every hand has as many cards as the opening hand, H; after r failed hands without a redraw "
                            "card, the player keeps the best H - r of them"};
        case redraw_rule::same:
            return {"same", "a failed hand is followed by a fresh hand of the opening size, no card put back, until a hand "
                            "is good"};
        case redraw_rule::partial:
            return {"partial", "once, the player puts back any of a failed opening hand's cards, those that give the best "
                               "chance of a good hand, and draws as many from the rest of the deck"};
    }
    return {"", ""};
}

// Who takes the first turn: the player who starts (on the play) skips the first
// turn's draw; the one on the draw draws on every turn.
enum class turn_order {
    play,
    draw,
};
inline constexpr turn_order TURN_ORDERS[] = {turn_order::play, turn_order::draw};
constexpr const char* name_of(turn_order on) {
    switch (on) {
        case turn_order::play:
            return "play";
        case turn_order::draw:
            return "draw";
    }
    return "";
}

struct card_group {
    char name[MAX_NAME + 1];
    int cards;
};

// One acceptable hand: for each group, the fewest and the most of its cards the
// cards kept hold. A group an acceptable hand does not name is free in it: 0 to
// NO_LIMIT. It holds where the cards kept number fewest_kept to most_kept: at every
// number (0 to NO_LIMIT) unless the player narrows it ("7: lands>=2", "5-6: lands>=1").
struct acceptable_hand {
    int at_least[MAX_GROUPS];
    int at_most[MAX_GROUPS];
    int fewest_kept;
    int most_kept;
};

// The deck is laid out in blocks: the groups in order, then the redraw cards, then
// the other cards to the deck's end. Kinds follow the layout: group i is kind i + 1,
// the redraw cards are kind group_count + 1, and the other cards kind 0.
struct game {
    int group_count;                       // 1 to MAX_GROUPS
    card_group groups[MAX_GROUPS];
    int acceptable_count;                  // 1 to MAX_ACCEPTABLE; a hand is good when it meets any
    acceptable_hand acceptable[MAX_ACCEPTABLE];
    int redraw_cards;                      // a failed hand holding one is redrawn without losing a card
    int size;                              // cards in the deck, at most MAX_DECK
    int opening;                           // cards in the opening hand, MIN_OPENING to MAX_HAND
    redraw_rule rule;
    int down_to;                           // a trial ends uncounted when the next hand would be kept at fewer cards
    // A cap on redraws (the hands after the opening one): where limits_redraws, a
    // failed hand that was the most_redraws-th redraw ends the trial uncounted, no
    // further hand drawn; beside the down-to, whichever ends the chain first.
    bool limits_redraws;                   // false: no cap
    int most_redraws;                      // 0 to MAX_REDRAWS
    int free_redraws;                      // the first free_redraws redraws (0 to MAX_REDRAWS) lose no card
    bool keeps_best;    // the keep rule that gives the goal by the last turn its best chance, not the acceptable hands
    bool compares_own;  // under the best keep: the acceptable hands are the player's own, their chance shown beside
    // Turns after the opening hand: none where turn is 0. A trial that keeps a hand
    // then draws a card a turn to turn `turn` (but the first on the play), and counts
    // when some goal holds on every card seen: the cards kept and those drawn since.
    int turn;                              // 0, or 1 to MAX_TURN
    turn_order on;
    int goal_count;                        // 1 to MAX_GOALS in a game with turns, else 0
    acceptable_hand goals[MAX_GOALS];      // judged on the cards seen, at every number of them
};

// The cards a kept hand draws by turn t: one a turn, but the first turn's on the play.
constexpr int drawn_by_turn(const game& g, int t) {
    switch (g.on) {
        case turn_order::play:
            return t - 1;
        case turn_order::draw:
            return t;
    }
    return t;
}

// The most cards a hand sees: the largest opening hand and every turn's card.
inline constexpr int MAX_SEEN = MAX_HAND + MAX_TURN;

// A count of cards in words: "1 card", "8 cards".
std::string cards(long long n);

// The acceptable hand that asks for at least one card of each of a game's first `groups` groups.
constexpr acceptable_hand one_of_each(int groups) {
    acceptable_hand c{};
    for (int i = 0; i < MAX_GROUPS; ++i) {
        c.at_least[i] = i < groups ? 1 : 0;
        c.at_most[i] = NO_LIMIT;
    }
    c.fewest_kept = 0;
    c.most_kept = NO_LIMIT;
    return c;
}

// A game in the shorthand of --need: groups kind-1, kind-2, ... with the given
// counts, a good hand holding at least one of each, the smaller rule down to 3 cards.
constexpr game needing(std::initializer_list<int> counts, int redraw_cards, int size, int opening) {
    game g{};
    g.group_count = static_cast<int>(counts.size());
    int i = 0;
    for (int n : counts) {
        if (i < MAX_GROUPS) {
            const char name[] = "kind-?";
            for (int c = 0; c < 7; ++c) g.groups[i].name[c] = name[c];
            g.groups[i].name[5] = static_cast<char>('1' + i);
            g.groups[i].cards = n;
        }
        ++i;
    }
    g.acceptable_count = 1;
    g.acceptable[0] = one_of_each(g.group_count);
    g.redraw_cards = redraw_cards;
    g.size = size;
    g.opening = opening;
    g.rule = redraw_rule::smaller;
    g.down_to = 3;
    return g;
}

// The game the program plays: 8, 4 and 10 cards of kinds 1, 2 and 3, of which a good
// hand holds one of each, 2 redraw cards (kind 4) and 36 others (kind 0), 7 cards.
inline constexpr game ORIGINAL_GAME = needing({8, 4, 10}, 2, DECK_SIZE, HAND_SIZE);

// The kind of a game's redraw cards.
constexpr int redraw_kind(const game& g) { return g.group_count + 1; }

// Cards of the groups and redraw cards, the ones laid out before the other cards.
constexpr int named_cards(const game& g) {
    int n = g.redraw_cards;
    for (int i = 0; i < g.group_count; ++i) n += g.groups[i].cards;
    return n;
}

// Cards of a kind in a game's deck: its group's, the redraw cards, or the others (kind 0).
constexpr int cards_of_kind(const game& g, int kind) {
    if (kind == 0) return g.size - named_cards(g);
    if (kind == redraw_kind(g)) return g.redraw_cards;
    return kind <= g.group_count ? g.groups[kind - 1].cards : 0;
}

// The rule of a name, in any case ("Full"), or none.
std::optional<redraw_rule> rule_named(const std::string& name);

// The rules' names as a player reads a choice among them: "smaller or full".
std::string rule_names();

// The cards every hand of a game draws, whatever it keeps: the opening hand's under
// the full and the same rules; 0 where each hand draws the cards it keeps, under the
// smaller rule.
constexpr int drawn_every_hand(const game& g) {
    switch (g.rule) {
        case redraw_rule::smaller:
            return 0;
        case redraw_rule::full:
        case redraw_rule::same:
        case redraw_rule::partial:
            return g.opening;
    }
    return 0;
}

// True when a failed hand costs the player a card of the next (without a redraw card
// or a free redraw): under the smaller and the full rules, not under the same rule.
constexpr bool loses_cards(const game& g) {
    switch (g.rule) {
        case redraw_rule::smaller:
        case redraw_rule::full:
            return true;
        case redraw_rule::same:
        case redraw_rule::partial:
            return false;
    }
    return true;
}

// True when a trial redraws whole hands until one is good: under the same rule.
constexpr bool redraws_until_good(const game& g) {
    switch (g.rule) {
        case redraw_rule::smaller:
        case redraw_rule::full:
        case redraw_rule::partial:
            return false;
        case redraw_rule::same:
            return true;
    }
    return false;
}

// True when a failed opening hand is mended once, some of its cards put back and as
// many drawn, and judged again: under the partial rule.
constexpr bool replaces_once(const game& g) {
    switch (g.rule) {
        case redraw_rule::smaller:
        case redraw_rule::full:
        case redraw_rule::same:
            return false;
        case redraw_rule::partial:
            return true;
    }
    return false;
}

// True when every trial keeps a hand, good or not: under the best keep, and under the
// partial rule with turns, where the mended hand is kept whatever it holds.
constexpr bool keeps_every_trial(const game& g) { return g.keeps_best || (replaces_once(g) && g.turn != 0); }

// The fewest cards kept of a hand a trial judges: the down-to, or under the same rule
// the opening hand's.
constexpr int fewest_judged(const game& g) { return loses_cards(g) ? g.down_to : g.opening; }

// Cards drawn for a hand of which `keep` are kept: all of them under the smaller
// rule, an opening hand under the full rule.
constexpr int drawn_size(const game& g, int keep) { return drawn_every_hand(g) == 0 ? keep : drawn_every_hand(g); }

// The most cards of one kind a hand's counts hold: room beyond the largest opening
// hand, for hands that grow with the cards drawn later (27 cards seen, say).
inline constexpr int MOST_OF_A_KIND = 31;
inline constexpr int KINDS = MAX_GROUPS + 2;  // kind 0, the groups' kinds and the redraw cards'

// The bits of each kind's field in a hand's counts: as many as a 64-bit word gives
// each kind (8 for the 8 kinds of 6 groups, 6 for the 10 of 8), so that with fields
// of a whole byte a kind's place is a plain shift; at least a count's bits and a
// guard bit's.
inline constexpr int COUNT_BITS = 64 / KINDS;
static_assert(COUNT_BITS >= std::bit_width(static_cast<unsigned>(MOST_OF_A_KIND)) + 1,
              "a count and its guard fit a kind's field");

// The same field of a hand's counts in every kind's place.
constexpr std::uint64_t in_every_kind(std::uint64_t field) {
    std::uint64_t out = 0;
    for (int t = 0; t < KINDS; ++t) out |= field << (COUNT_BITS * t);
    return out;
}

// How many cards of each kind a hand holds, in one word: BITS bits a kind, kind t in
// bits BITS * t on. The top bit of each field is a guard that a count leaves clear,
// so that judging a hand subtracts from every field at once without one field
// borrowing from the next.
struct kind_counts {
    using word_type = std::uint64_t;
    static constexpr int BITS = COUNT_BITS;
    static constexpr int VALUE_BITS = BITS - 1;
    static constexpr word_type VALUE = (word_type{1} << VALUE_BITS) - 1;  // a field's value bits
    static constexpr word_type GUARDS = in_every_kind(word_type{1} << VALUE_BITS);
    static constexpr word_type ONES = in_every_kind(1);

    word_type word = 0;
    friend constexpr bool operator==(kind_counts, kind_counts) = default;
};
static_assert(KINDS * kind_counts::BITS <= 64, "a hand's counts fit one word");
static_assert(MAX_SEEN <= MOST_OF_A_KIND, "a hand's counts hold every card a hand sees");

constexpr int count_of(kind_counts counts, int kind) {
    return static_cast<int>((counts.word >> (kind_counts::BITS * kind)) & kind_counts::VALUE);
}

// The counts with n more cards of a kind.
constexpr kind_counts with_cards(kind_counts counts, int kind, int n = 1) {
    counts.word += static_cast<kind_counts::word_type>(n) << (kind_counts::BITS * kind);
    return counts;
}

// The counts with exactly n cards of a kind.
constexpr kind_counts with_count(kind_counts counts, int kind, int n) {
    const int shift = kind_counts::BITS * kind;
    counts.word = (counts.word & ~(kind_counts::VALUE << shift)) | static_cast<kind_counts::word_type>(n) << shift;
    return counts;
}

// A game's acceptable hands as masks over a hand's counts, so that a hand is judged
// in a few operations and without a branch on its cards: the trial loop judges hands
// whose outcome no branch predictor can foresee.
struct good_test {
    int count;                             // acceptable hands a hand can meet at all
    kind_counts least[MAX_ACCEPTABLE];     // each group's least, in its kind's field
    kind_counts most[MAX_ACCEPTABLE];      // each group's most, at most MOST_OF_A_KIND; other kinds MOST_OF_A_KIND
    int least_cards[MAX_ACCEPTABLE];       // the fewest cards kept at which each holds: those it asks for in all, or more
    int most_kept[MAX_ACCEPTABLE];         // the most cards kept at which each holds
    bool limited[MAX_ACCEPTABLE];          // some group has a most below MOST_OF_A_KIND
};

// The test of any list of acceptable hands on a game's groups.
constexpr good_test test_of(const game& g, const acceptable_hand* hands, int count) {
    constexpr kind_counts NO_MOST{in_every_kind(MOST_OF_A_KIND)};
    good_test t{};
    for (int k = 0; k < count && k < MAX_ACCEPTABLE; ++k) {
        const acceptable_hand& c = hands[k];
        kind_counts least{};
        kind_counts most = NO_MOST;  // the groups' own below
        int cards = 0;
        bool possible = true;
        for (int i = 0; i < g.group_count && i < MAX_GROUPS; ++i) {
            const int at_least = c.at_least[i];
            const int at_most = c.at_most[i] < MOST_OF_A_KIND ? c.at_most[i] : MOST_OF_A_KIND;
            possible &= at_least <= MOST_OF_A_KIND;
            least = with_count(least, i + 1, at_least <= MOST_OF_A_KIND ? at_least : 0);
            most = with_count(most, i + 1, at_most);
            cards += at_least;
        }
        const int fewest = cards > c.fewest_kept ? cards : c.fewest_kept;
        possible &= fewest <= c.most_kept;
        if (!possible) continue;  // no hand holds more than MOST_OF_A_KIND cards of a group, or it holds at no size
        t.least[t.count] = least;
        t.most[t.count] = most;
        t.least_cards[t.count] = fewest;
        t.most_kept[t.count] = c.most_kept;
        t.limited[t.count] = most != NO_MOST;
        ++t.count;
    }
    return t;
}
// The test of a game's acceptable hands, and of its goals (MAX_GOALS of them at most).
constexpr good_test test_of(const game& g) { return test_of(g, g.acceptable, g.acceptable_count); }
static_assert(MAX_GOALS <= MAX_ACCEPTABLE, "a good_test holds every goal");
constexpr good_test goal_test_of(const game& g) { return test_of(g, g.goals, g.goal_count); }

// True when some `keep` of a hand's cards (the hand holds counts of each kind, `cards`
// in all) meet one of the acceptable hands that hold at `keep` cards kept: for each
// group, within its bounds, and the rest of the kept cards from anywhere; a goal is
// judged on every card seen, keep being all of them. Every kind's count is at most MOST_OF_A_KIND, its
// field's value bits, so that a field with its guard bit set takes any count away
// without borrowing from the next: guard + held - least keeps the guard where held >=
// least, and guard + held - most where held >= most, its value bits then holding the
// cards past the most, which cannot be kept.
constexpr bool meets(const good_test& t, kind_counts counts, int cards, int keep) {
    using word = kind_counts::word_type;
    constexpr word GUARDS = kind_counts::GUARDS;
    // The last field, where the sum of every field gathers: a hand's cards, at most
    // MOST_OF_A_KIND, fit a field, guard bit and all, so that no partial sum carries.
    constexpr int TOP = kind_counts::BITS * (KINDS - 1);
    constexpr word FIELD = (word{1} << kind_counts::BITS) - 1;
    bool good = false;
    for (int k = 0; k < t.count; ++k) {
        const bool enough = (((counts.word | GUARDS) - t.least[k].word) & GUARDS) == GUARDS;
        int excess = 0;
        if (t.limited[k]) {  // the same way for every hand of a game
            const word over = (counts.word | GUARDS) - t.most[k].word;
            // held - most where held > most, else 0
            const word past = over & (((over & GUARDS) >> kind_counts::VALUE_BITS) * kind_counts::VALUE);
            excess = static_cast<int>(((past * kind_counts::ONES) >> TOP) & FIELD);  // their sum
        }
        good |= enough & (t.least_cards[k] <= keep) & (keep <= t.most_kept[k]) & (keep <= cards - excess);
    }
    return good;
}

// Under the best keep, the game the player's own acceptable hands make: the same without it.
constexpr game own_rule_of(const game& g) {
    game own = g;
    own.keeps_best = false;
    own.compares_own = false;
    return own;
}

// What is wrong with a game, as a player is told: the field at fault ("group",
// "good", "redraw-cards", "deck", "hand", "down-to"), which group or acceptable hand when
// there are several (else -1), and the problem. Field and message are empty for a
// valid game.
struct game_problem {
    std::string field;
    int index = -1;
    std::string message;
};
game_problem problem_with(const game& g);

// Calls found(counts) for each hand of n cards a valid game's deck can deal, by how
// many cards of each kind it holds, until found returns true; true when it did.
bool any_deal(const game& g, int n, const std::function<bool(kind_counts)>& found);

// True when a hand of `drawn` cards from the game's deck, of which `keep` are kept,
// can meet an acceptable hand.
bool can_be_good(const game& g, int drawn, int keep);

// True when two games play alike: they agree on everything but their groups' names.
bool same_play(const game& a, const game& b);

// Why no hand the rules judge can ever be good, in a player's words; empty when some can.
std::string why_never_good(const game& g);
