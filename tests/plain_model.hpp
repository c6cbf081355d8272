// A plain, independent model of the game rules, used as the reference for run_trials
// and the engine: a whole-deck copy with drawn flags for every hand, a hardware % for
// every value, and the cards a player keeps found by trying every choice of them;
// under the best keep, every hand's decision worked out the slow way, state by state.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game.hpp"
#include "pcg32.hpp"

namespace plain_model {

struct cards {
    int size;
    int kind[MAX_DECK];
    int drawn[MAX_DECK];
};

// The deck, written out from a game: each group's cards in a block (group i is kind
// i + 1), then the redraw cards (the kind after the last group's), then kind 0.
inline cards full_deck(const game& g) {
    cards c{};
    c.size = g.size;
    int p = 0;
    for (int i = 0; i < g.group_count; ++i) {
        for (int n = 0; n < g.groups[i].cards; ++n) c.kind[p++] = i + 1;
    }
    for (int n = 0; n < g.redraw_cards; ++n) c.kind[p++] = g.group_count + 1;
    while (p < g.size) c.kind[p++] = 0;
    return c;
}

struct cards_in_hand {
    int size;
    int pos[7];
};

// Draws k distinct positions from a copy of the deck, marking drawn flags on the copy.
template <class Generator>
cards_in_hand draw_hand(cards copy, int k, Generator& gen) {
    cards_in_hand h{};
    h.size = k;
    for (int i = 0; i < k; ++i) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        h.pos[i] = r;
    }
    return h;
}

inline bool holds(const cards& c, const cards_in_hand& h, int t) {
    for (int i = 0; i < h.size; ++i) {
        if (c.kind[h.pos[i]] == t) return true;
    }
    return false;
}

// True when the cards of the hand picked by the bits of `chosen` meet the acceptable hand:
// each group's count within its bounds.
inline bool chosen_meet(const game& g, const acceptable_hand& cond, const cards& c, const cards_in_hand& h, unsigned chosen) {
    for (int i = 0; i < g.group_count; ++i) {
        int n = 0;
        for (int s = 0; s < h.size; ++s) {
            if (((chosen >> s) & 1U) != 0 && c.kind[h.pos[s]] == i + 1) ++n;
        }
        if (n < cond.at_least[i] || n > cond.at_most[i]) return false;
    }
    return true;
}

// Good: some `keep` of the hand's cards meet one of the acceptable hands. Every choice of
// `keep` cards is tried: the numbers below 2^size with `keep` bits set, in increasing
// order, each found from the one before (the lowest run of ones moves up by one, its
// other ones drop to the bottom).
inline bool good(const game& g, const cards& c, const cards_in_hand& h, int keep) {
    const unsigned every = 1U << h.size;
    unsigned chosen = (1U << keep) - 1U;
    while (chosen < every) {
        for (int k = 0; k < g.acceptable_count; ++k) {
            const acceptable_hand& a = g.acceptable[k];
            const bool holds_here = a.fewest_kept <= keep && keep <= a.most_kept;  // "7: ...", "5-6: ..."
            if (holds_here && chosen_meet(g, a, c, h, chosen)) return true;
        }
        if (chosen == 0) break;  // keeping no card: the one choice
        const unsigned lowest = chosen & (~chosen + 1U);
        const unsigned ripple = chosen + lowest;
        chosen = ripple | (((ripple ^ chosen) >> 2U) / lowest);
    }
    return false;
}

// How many cards of each kind some cards hold: kind 0 the other cards, group i kind
// i + 1, the redraw cards kind group_count + 1.
struct kind_tally {
    int n[MAX_GROUPS + 2];
    auto operator<=>(const kind_tally&) const = default;
};

// The kinds of the hand's cards picked by the bits of `chosen`.
inline kind_tally tally_of(const cards& c, const cards_in_hand& h, unsigned chosen) {
    kind_tally t{};
    for (int s = 0; s < h.size; ++s) {
        if (((chosen >> s) & 1U) != 0) ++t.n[c.kind[h.pos[s]]];
    }
    return t;
}

// Counts of ways to draw the turns' cards: numbers of sets of cards, which pass 2^64
// for 20 cards of a 100-card deck.
__extension__ typedef unsigned __int128 ways_count;

// The number of sets of k of n cards, from Pascal's triangle.
inline ways_count sets_of(int n, int k) {
    struct triangle {
        ways_count row[MAX_DECK + 1][MAX_DECK + 1];
    };
    static const triangle pascal = [] {
        triangle t{};
        for (int a = 0; a <= MAX_DECK; ++a) {
            t.row[a][0] = 1;
            for (int b = 1; b <= a; ++b) t.row[a][b] = t.row[a - 1][b - 1] + t.row[a - 1][b];
        }
        return t;
    }();
    if (n < 0 || k < 0 || k > n || n > MAX_DECK) return 0;
    return pascal.row[n][k];
}

// The turns' cards a kept hand draws by the last turn: one a turn, but none the first
// turn on the play.
inline int turns_drawing(const game& g) { return g.on == turn_order::draw ? g.turn : g.turn - 1; }

// True when some goal holds on the cards of each group in `kept` plus `drawn` (group i
// at drawn[i]).
inline bool some_goal(const game& g, const kind_tally& kept, const int* drawn) {
    for (int k = 0; k < g.goal_count; ++k) {
        bool holds = true;
        for (int i = 0; i < g.group_count; ++i) {
            const int n = kept.n[i + 1] + drawn[i];
            holds = holds && n >= g.goals[k].at_least[i] && n <= g.goals[k].at_most[i];
        }
        if (holds) return true;
    }
    return false;
}

// The group counts of the turns' cards, drawn alike from the deck less the hand's
// cards (`hand`, every one of them), and the number of sets of `drawn` cards giving each:
// the product over the kinds of the sets of each kind's count among the cards of that
// kind left. A group's count is held at its cap, the least count that no goal tells
// apart from any more (past every goal's least and most of it), so that the table stays
// small; the redraw and the other cards make up the rest of the cards drawn.
struct group_counts {
    int n[MAX_GROUPS];
};
using turns_table = std::vector<std::pair<group_counts, ways_count>>;
inline turns_table turn_sets(const game& g, const kind_tally& hand, int drawn) {
    int cap[MAX_GROUPS] = {};
    for (int i = 0; i < g.group_count; ++i) {
        int most = 0;
        for (int k = 0; k < g.goal_count; ++k) {
            most = std::max(most, g.goals[k].at_least[i]);
            if (g.goals[k].at_most[i] < NO_LIMIT) most = std::max(most, g.goals[k].at_most[i] + 1);
        }
        cap[i] = std::min(most, drawn);
    }
    // The cards drawn so far in the low 5 bits (at most MAX_TURN), then each group's
    // count so far, capped, in 5 bits of its own: the sets of cards that give them.
    constexpr int BITS = 5;
    static_assert(MAX_TURN < (1 << BITS), "a count of the turns' cards fits its field");
    if (drawn < 0 || drawn >= 1 << BITS) throw std::invalid_argument("turns' cards: " + std::to_string(drawn));
    std::unordered_map<std::uint64_t, ways_count> sets{{0, 1}};
    for (int i = 0; i < g.group_count; ++i) {
        const int left = g.groups[i].cards - hand.n[i + 1];
        std::unordered_map<std::uint64_t, ways_count> next;
        next.reserve(sets.size() * static_cast<std::size_t>(cap[i] + 1));
        for (const auto& [at, ways] : sets) {
            const int so_far = static_cast<int>(at & ((1U << BITS) - 1U));
            for (int d = 0; d <= left && so_far + d <= drawn; ++d) {
                const std::uint64_t counts = (at >> BITS) | static_cast<std::uint64_t>(std::min(d, cap[i])) << (BITS * i);
                next[counts << BITS | static_cast<std::uint64_t>(so_far + d)] += ways * sets_of(left, d);
            }
        }
        sets = std::move(next);
    }
    const int redraw_left = g.redraw_cards - hand.n[g.group_count + 1];
    int others = g.size - g.redraw_cards;
    for (int i = 0; i < g.group_count; ++i) others -= g.groups[i].cards;
    const int others_left = others - hand.n[0];
    std::map<std::uint64_t, ways_count> by_counts;
    for (const auto& [at, ways] : sets) {
        const int rest = drawn - static_cast<int>(at & ((1U << BITS) - 1U));
        ways_count fill = 0;
        for (int d = 0; d <= rest; ++d) fill += sets_of(redraw_left, d) * sets_of(others_left, rest - d);
        if (fill != 0) by_counts[at >> BITS] += ways * fill;
    }
    turns_table out;
    for (const auto& [counts, ways] : by_counts) {
        group_counts c{};
        for (int i = 0; i < g.group_count; ++i) c.n[i] = static_cast<int>((counts >> (BITS * i)) & ((1U << BITS) - 1U));
        out.emplace_back(c, ways);
    }
    return out;
}

// The order of choices just as likely: the one with fewer other cards first, then fewer
// redraw cards, then fewer of the last group, and so on to the first group.
inline bool before_in_ties(const game& g, const kind_tally& a, const kind_tally& b) {
    if (a.n[0] != b.n[0]) return a.n[0] < b.n[0];
    for (int kind = g.group_count + 1; kind >= 1; --kind) {
        if (a.n[kind] != b.n[kind]) return a.n[kind] < b.n[kind];
    }
    return false;
}

// What a run has worked out already: the sets of the turns' cards after a hand, by the
// hand's cards of each kind, the cards kept of a hand, by the hand's cards of each
// kind and the number kept, and under the partial rule the cards kept of a failed
// opening hand, by its cards of each kind.
struct kept_choices {
    std::map<kind_tally, turns_table> sets;
    std::map<std::pair<kind_tally, int>, kind_tally> made;
    std::map<kind_tally, kind_tally> mending;
};

// The cards a good hand keeps, by kind, when `keep` of them are kept: every card when
// keep is the hand's size; else, of every choice of `keep` of its cards that meets an
// acceptable hand holding at `keep`, the one with the most sets of the turns' cards
// (drawn alike, from the deck less the whole hand) after which a goal holds by the
// last turn, ties going to the first in before_in_ties.
inline kind_tally best_kept(const game& g, const cards& c, const cards_in_hand& h, int keep, kept_choices& known) {
    const unsigned every = 1U << h.size;
    const kind_tally hand = tally_of(c, h, every - 1U);
    if (keep == h.size) return hand;
    std::set<kind_tally> choices;  // as kinds: which cards of a kind are kept changes nothing
    unsigned chosen = (1U << keep) - 1U;
    while (chosen < every) {
        bool meets = false;
        for (int k = 0; k < g.acceptable_count; ++k) {
            const acceptable_hand& a = g.acceptable[k];
            meets = meets || (a.fewest_kept <= keep && keep <= a.most_kept && chosen_meet(g, a, c, h, chosen));
        }
        if (meets) choices.insert(tally_of(c, h, chosen));
        if (chosen == 0) break;  // keeping no card: the one choice
        const unsigned lowest = chosen & (~chosen + 1U);
        const unsigned ripple = chosen + lowest;
        chosen = ripple | (((ripple ^ chosen) >> 2U) / lowest);
    }
    if (choices.empty()) throw std::logic_error("a good hand with no cards to keep");
    if (choices.size() == 1) return *choices.begin();
    auto sets = known.sets.find(hand);
    if (sets == known.sets.end()) sets = known.sets.emplace(hand, turn_sets(g, hand, turns_drawing(g))).first;
    bool found = false;
    kind_tally best{};
    ways_count best_ways = 0;
    for (const kind_tally& kept : choices) {
        ways_count ways = 0;
        for (const auto& [drawn, n] : sets->second) {
            if (some_goal(g, kept, drawn.n)) ways += n;
        }
        if (!found || ways > best_ways || (ways == best_ways && before_in_ties(g, kept, best))) {
            found = true;
            best = kept;
            best_ways = ways;
        }
    }
    return best;
}

inline kind_tally kept_of(const game& g, const cards& c, const cards_in_hand& h, int keep, kept_choices& known) {
    const std::pair<kind_tally, int> key{tally_of(c, h, (1U << h.size) - 1U), keep};
    const auto found = known.made.find(key);
    if (found != known.made.end()) return found->second;
    const kind_tally kept = best_kept(g, c, h, keep, known);
    known.made.emplace(key, kept);
    return kept;
}

// A game with turns: after a kept hand (the cards kept, of each kind, in `kept`), the
// cards of each turn to the last, but the first turn's on the play, drawn one by one
// with the same % from the deck less every card of the hand (those put back lie at the
// bottom); true when some goal holds on the cards kept and drawn, each group's count
// within its bounds.
template <class Generator>
bool goal_met(const game& g, const cards& master, const cards_in_hand& h, const kind_tally& kept, Generator& gen) {
    cards copy = master;
    for (int i = 0; i < h.size; ++i) copy.drawn[h.pos[i]] = 1;
    int drawn[MAX_GROUPS + 2] = {};
    for (int t = 0; t < turns_drawing(g); ++t) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        ++drawn[copy.kind[r]];
    }
    return some_goal(g, kept, drawn + 1);
}

// True when a hand's cards, of each kind in `hand`, all `keep` of them kept, meet one of
// the acceptable hands that hold at `keep` cards kept: each group's count within its bounds.
inline bool tally_good(const game& g, const kind_tally& hand, int keep) {
    for (int k = 0; k < g.acceptable_count; ++k) {
        const acceptable_hand& a = g.acceptable[k];
        bool holds_here = a.fewest_kept <= keep && keep <= a.most_kept;
        for (int i = 0; i < g.group_count; ++i) {
            holds_here = holds_here && a.at_least[i] <= hand.n[i + 1] && hand.n[i + 1] <= a.at_most[i];
        }
        if (holds_here) return true;
    }
    return false;
}

// The sets of `drawn` cards, from the cards of each kind in `left` (kinds below `kind`
// already drawn, as in `made`), that with them make a hand acceptable at the opening
// size: each kind's count tried in turn, the product of the sets of each.
inline ways_count mending_sets(const game& g, const kind_tally& left, kind_tally made, int kind, int drawn) {
    const int kinds = g.group_count + 2;
    if (kind == kinds) return drawn == 0 && tally_good(g, made, g.opening) ? 1 : 0;
    ways_count ways = 0;
    const int base = made.n[kind];
    for (int d = 0; d <= drawn && d <= left.n[kind]; ++d) {
        made.n[kind] = base + d;
        const ways_count rest = mending_sets(g, left, made, kind + 1, drawn - d);
        if (rest != 0) ways += sets_of(left.n[kind], d) * rest;
    }
    return ways;
}

// The product of two counts of ways, exactly: 256 bits, as high and low halves. Chances
// of choices that draw different numbers of cards are compared cross-multiplied, and
// with the turns' cards both the sets and the ways pass 2^64 (sets of 27 of 93 cards),
// so that their products pass 2^128.
struct wide_product {
    ways_count high;
    ways_count low;
};
inline wide_product times(ways_count a, ways_count b) {
    constexpr ways_count LOW_LIMB = ~std::uint64_t{0};
    const ways_count a0 = a & LOW_LIMB, a1 = a >> 64U, b0 = b & LOW_LIMB, b1 = b >> 64U;
    const ways_count p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const ways_count middle = (p00 >> 64U) + (p01 & LOW_LIMB) + (p10 & LOW_LIMB);  // below 3 * 2^64
    return {p11 + (p01 >> 64U) + (p10 >> 64U) + (middle >> 64U), (middle << 64U) | (p00 & LOW_LIMB)};
}
inline bool operator<(const wide_product& a, const wide_product& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
inline bool operator==(const wide_product& a, const wide_product& b) { return a.high == b.high && a.low == b.low; }

// A chance as counts of sets of cards: those that do, of every set of that many.
struct sets_chance {
    ways_count ways;
    ways_count sets;
};

// The partial rule's choice for a failed opening hand (its cards of each kind in
// `hand`): of every number of each kind's cards to keep, 0 to all of them, the one with
// the best chance, `chance(kept, put_back)` for the cards kept of each kind and the
// number put back; chances compared exactly, cross-multiplied in 256 bits; ties to the
// first in before_in_ties.
template <class Chance>
kind_tally best_mending(const game& g, const kind_tally& hand, Chance chance) {
    const int kinds = g.group_count + 2;
    bool found = false;
    kind_tally best{};
    sets_chance best_chance{0, 1};
    kind_tally kept{};
    for (;;) {
        int held = 0;
        for (int kind = 0; kind < kinds; ++kind) held += kept.n[kind];
        const sets_chance c = chance(kept, g.opening - held);
        const wide_product mine = times(c.ways, best_chance.sets), theirs = times(best_chance.ways, c.sets);
        if (!found || theirs < mine || (mine == theirs && before_in_ties(g, kept, best))) {
            found = true;
            best = kept;
            best_chance = c;
        }
        int kind = 0;  // the next choice: counting up, each kind's count 0 to the hand's
        while (kind < kinds && kept.n[kind] == hand.n[kind]) kept.n[kind++] = 0;
        if (kind == kinds) break;
        ++kept.n[kind];
    }
    return best;
}

// The partial rule's choice for a failed opening hand in a game without turns (its
// cards of each kind in `hand`): by best_mending, the choice that makes the hand (those
// kept and as many as are put back, drawn alike from the deck less the whole opening
// hand) acceptable at the opening size with the best chance: the sets of cards that do
// over the sets of that many.
inline kind_tally mending_choice(const game& g, const kind_tally& hand) {
    const int kinds = g.group_count + 2;
    const cards deck = full_deck(g);
    kind_tally left{};  // the deck's cards of each kind, less the opening hand's
    for (int p = 0; p < deck.size; ++p) ++left.n[deck.kind[p]];
    for (int kind = 0; kind < kinds; ++kind) left.n[kind] -= hand.n[kind];
    return best_mending(g, hand, [&](const kind_tally& kept, int drawn) {
        return sets_chance{mending_sets(g, left, kept, 0, drawn), sets_of(g.size - g.opening, drawn)};
    });
}

// The partial rule's choice for a failed opening hand in a game with turns (its cards of
// each kind in `hand`): by best_mending, the choice that gives a goal by the last turn
// its best chance, judged on every card seen: the cards kept, as many as are put back
// and the turns' cards, all drawn alike from the deck less the whole opening hand. A
// choice keeping k cards draws H - k + the turns' cards; its chance is the sets of that
// many cards (turn_sets, the same count as for a good hand's turns) with which a goal
// holds, over every set of that many. The mended hand is kept whatever it holds: no
// acceptable hand plays a part in the choice.
inline kind_tally mending_choice_for_goal(const game& g, const kind_tally& hand) {
    if (g.turn < 1 || g.goal_count < 1) throw std::invalid_argument("the choice for a goal needs turns and goals");
    const int kinds = g.group_count + 2;
    int opening = 0;
    for (int kind = 0; kind < kinds; ++kind) opening += hand.n[kind];
    if (opening != g.opening) throw std::invalid_argument("an opening hand of " + std::to_string(opening) + " cards");
    const int turns = turns_drawing(g);
    const int rest = g.size - g.opening;  // the deck less the opening hand
    // Keeping no card draws the most: H + the turns' cards. A deck too small for them
    // leaves some choice no way to be played.
    if (rest < g.opening + turns) throw std::invalid_argument("the deck runs out before the last turn after keeping no card");
    std::vector<turns_table> after;  // the sets of the cards drawn, by the number put back
    for (int put_back = 0; put_back <= g.opening; ++put_back) after.push_back(turn_sets(g, hand, put_back + turns));
    return best_mending(g, hand, [&](const kind_tally& kept, int put_back) {
        ways_count ways = 0;
        for (const auto& [drawn, n] : after[static_cast<std::size_t>(put_back)]) {
            if (some_goal(g, kept, drawn.n)) ways += n;
        }
        return sets_chance{ways, sets_of(rest, put_back + turns)};
    });
}

// The same for a hand's counts as the library holds them.
inline kind_tally mending_choice_for_goal(const game& g, kind_counts hand) {
    kind_tally t{};
    for (int kind = 0; kind < g.group_count + 2; ++kind) t.n[kind] = count_of(hand, kind);
    return mending_choice_for_goal(g, t);
}

// The partial rule after a failed opening hand: the cards of the rule's choice kept
// (mending_choice, or mending_choice_for_goal in a game with turns; found once a run for
// each hand's cards of each kind, reading no generator value), the others put back, and
// as many cards drawn one by one with the same % from the deck less every card of the
// opening hand; without turns, true when the hand so made is acceptable at the opening
// size. With turns the mended hand is kept whatever it holds, the turns' cards drawn
// after the replacements the same way (from the deck less the opening hand and the
// replacements), and true when a goal holds on the mended hand and the turns' cards.
template <class Generator>
bool mended_good(const game& g, const cards& master, const cards_in_hand& h, kept_choices& known, Generator& gen) {
    const kind_tally hand = tally_of(master, h, (1U << h.size) - 1U);
    auto found = known.mending.find(hand);
    if (found == known.mending.end()) {
        found = known.mending.emplace(hand, g.turn != 0 ? mending_choice_for_goal(g, hand) : mending_choice(g, hand)).first;
    }
    kind_tally made = found->second;
    int held = 0;
    for (int kind = 0; kind < g.group_count + 2; ++kind) held += made.n[kind];
    const int drawn = g.opening - held + (g.turn != 0 ? turns_drawing(g) : 0);
    cards copy = master;
    for (int i = 0; i < h.size; ++i) copy.drawn[h.pos[i]] = 1;
    for (int d = 0; d < drawn; ++d) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        ++made.n[copy.kind[r]];
    }
    if (g.turn == 0) return tally_good(g, made, g.opening);
    const int none[MAX_GROUPS] = {};
    return some_goal(g, made, none);
}

// The best keep (game.keeps_best): no acceptable hand is asked for; each hand is kept
// or put back as gives a goal by the last turn its best chance under the uniform draw
// (every card left as likely as any other), worked out here the slow, plain way.
//
// States are the numbers of cards kept, k, from the down-to D to the opening hand H.
// At state k a hand is drawn from the whole deck: k cards under the smaller rule, H
// under the full rule. A hand's keep value K is the chance, under the uniform draw,
// that some goal holds on the cards it keeps and the turns' cards by the last turn,
// the turns' cards drawn from the deck less every card of the hand, kept or put back.
// Under the smaller rule, and under the full rule at k = H, every card of the hand is
// kept; under the full rule at k < H, the k of its cards (any k of them) that give K
// its largest value, ties going to the first in before_in_ties. Its redraw value R is
// V(k) after a hand holding a redraw card and V(k - 1) after any other, V(D - 1) being
// 0 (the trial then ends uncounted). The hand is kept when K >= R, ties keeping, so
// that at k = D a hand without a redraw card is always kept. V(k) is the sum over the
// hands of state k of each one's chance times the larger of its K and R: a fixed point
// where hands with a redraw card lead back to k itself.

// Keep and redraw values this close are taken for a tie, which keeps the hand.
inline constexpr long double BEST_TIE = 1e-12L;

// The best keep's decision for one hand of a state.
struct best_keep {
    bool kept;                 // K >= R (within BEST_TIE): the hand is kept, else put back
    kind_tally cards;          // the cards it keeps, of each kind, when it is kept
    ways_count goal_sets;      // the sets of the turns' cards after which, with those cards, a goal holds by the last turn
    ways_count every_set;      // every set of the turns' cards, from the deck less the whole hand
    long double keep_value;    // K: goal_sets / every_set
    long double redraw_value;  // R: V of the state a redraw leads to
};

// Every decision of the best keep in a game, and the chance of each state.
struct best_table {
    int down_to;                                        // D
    int opening;                                        // H
    std::vector<long double> value;                     // V(k) at value[k - down_to + 1], V(D - 1) = 0 at value[0]
    std::vector<std::map<kind_tally, best_keep>> hands; // every hand state k draws, by its cards of each kind, at hands[k - down_to]
};

// Calls f(hand, ways) for each hand of `drawn` cards the deck deals, by its cards of
// each kind, with the number of sets of cards of the deck that give it: the product
// over the kinds of the sets of its count of that kind's cards.
template <class F>
void each_hand(const game& g, int drawn, F&& f) {
    const int kinds = g.group_count + 2;
    kind_tally hand{};
    const auto walk = [&](auto&& self, int kind, int left, ways_count ways) -> void {
        if (kind == kinds) {
            if (left == 0) f(hand, ways);
            return;
        }
        const int in_deck = cards_of_kind(g, kind);
        for (int n = 0; n <= left && n <= in_deck; ++n) {
            hand.n[kind] = n;
            self(self, kind + 1, left - n, ways * sets_of(in_deck, n));
        }
        hand.n[kind] = 0;
    };
    walk(walk, 0, drawn, 1);
}

// Calls f(kept) for each choice of `keep` of a hand's cards, by kind: which cards of a
// kind are kept changes nothing.
template <class F>
void each_choice(const game& g, const kind_tally& hand, int keep, F&& f) {
    const int kinds = g.group_count + 2;
    kind_tally kept{};
    const auto walk = [&](auto&& self, int kind, int left) -> void {
        if (kind == kinds) {
            if (left == 0) f(kept);
            return;
        }
        for (int n = 0; n <= left && n <= hand.n[kind]; ++n) {
            kept.n[kind] = n;
            self(self, kind + 1, left - n);
        }
        kept.n[kind] = 0;
    };
    walk(walk, 0, keep);
}

inline int cards_in(const game& g, const kind_tally& t) {
    int n = 0;
    for (int kind = 0; kind < g.group_count + 2; ++kind) n += t.n[kind];
    return n;
}

// The best keep's choice of `keep` of a hand's cards (every card when keep is the
// hand's size), its redraw value and decision left for the caller: of every choice,
// the one with the most sets of the turns' cards (`sets`, after the whole hand) with
// which a goal holds by the last turn, ties going to the first in before_in_ties.
inline best_keep best_choice(const game& g, const kind_tally& hand, int keep, const turns_table& sets) {
    best_keep best{};
    bool found = false;
    each_choice(g, hand, keep, [&](const kind_tally& kept) {
        ways_count ways = 0;
        for (const auto& [drawn, n] : sets) {
            if (some_goal(g, kept, drawn.n)) ways += n;
        }
        if (!found || ways > best.goal_sets || (ways == best.goal_sets && before_in_ties(g, kept, best.cards))) {
            found = true;
            best.cards = kept;
            best.goal_sets = ways;
        }
    });
    if (!found) throw std::logic_error("a hand with no choice of " + std::to_string(keep) + " of its cards");
    best.every_set = sets_of(g.size - cards_in(g, hand), turns_drawing(g));
    if (best.every_set == 0) throw std::invalid_argument("the deck runs out before the last turn");
    best.keep_value = static_cast<long double>(best.goal_sets) / static_cast<long double>(best.every_set);
    return best;
}

// The best keep's table of a game with turns and goals under the smaller or the full
// rule, state by state from the down-to up. V(k) is solved exactly, not by iteration:
// the hands with a redraw card that are kept are those whose K is at least V(k), so
// they are some of the largest K; for each number j of them kept (the j largest), the
// chance of the state where they are kept and the others redrawn is
//   v_j = (settled + the sum of their chances times their K) / (1 - the chance of the others),
// settled being the sum over the hands without a redraw card of each one's chance times
// the larger of its K and V(k - 1); no way to play does better than the best way, which
// is one of these, so V(k) is the largest v_j. (Where every hand holds a redraw card,
// j = 0 is no way to play at all, a trial never ending, and is left out.)
inline best_table work_out_best(const game& g) {
    if (g.turn < 1 || g.goal_count < 1) throw std::invalid_argument("the best keep needs turns and goals");
    if (g.rule != redraw_rule::smaller && g.rule != redraw_rule::full)
        throw std::invalid_argument("the best keep is for the smaller and the full rules");
    if (g.down_to < 1 || g.down_to > g.opening) throw std::invalid_argument("down-to " + std::to_string(g.down_to));
    const int redraw = redraw_kind(g);
    best_table table{};
    table.down_to = g.down_to;
    table.opening = g.opening;
    table.value.push_back(0.0L);  // V(D - 1)
    std::map<kind_tally, turns_table> sets_after;  // the turns' cards after each hand, for every state alike
    for (int keep = g.down_to; keep <= g.opening; ++keep) {
        const int drawn = drawn_size(g, keep);
        const ways_count all = sets_of(g.size, drawn);
        const long double below = table.value.back();  // V(k - 1)
        std::map<kind_tally, best_keep> hands;
        std::map<kind_tally, ways_count> ways_of;  // the sets of cards that give each hand
        each_hand(g, drawn, [&](const kind_tally& hand, ways_count ways) {
            auto sets = sets_after.find(hand);
            if (sets == sets_after.end()) sets = sets_after.emplace(hand, turn_sets(g, hand, turns_drawing(g))).first;
            hands.emplace(hand, best_choice(g, hand, keep, sets->second));
            ways_of.emplace(hand, ways);
        });
        long double settled = 0.0L;
        std::vector<std::pair<long double, ways_count>> comes_back;  // K and ways of each hand with a redraw card
        ways_count back = 0;                                        // the sets of cards of those hands
        for (const auto& [hand, keeps] : hands) {
            const ways_count ways = ways_of.at(hand);
            const long double chance = static_cast<long double>(ways) / static_cast<long double>(all);
            if (hand.n[redraw] == 0) {
                settled += chance * std::max(keeps.keep_value, below);
            } else {
                comes_back.emplace_back(keeps.keep_value, ways);
                back += ways;
            }
        }
        std::sort(comes_back.begin(), comes_back.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        bool found = false;
        long double value = 0.0L;
        long double kept_sum = 0.0L;  // the j largest K's chances times their K
        for (std::size_t j = 0;; ++j) {
            if (back < all) {  // the others' chance below 1
                const long double v = (settled + kept_sum) * static_cast<long double>(all) / static_cast<long double>(all - back);
                if (!found || v > value) value = v;
                found = true;
            }
            if (j == comes_back.size()) break;
            kept_sum += static_cast<long double>(comes_back[j].second) / static_cast<long double>(all) * comes_back[j].first;
            back -= comes_back[j].second;
        }
        for (auto& [hand, keeps] : hands) {
            keeps.redraw_value = hand.n[redraw] == 0 ? below : value;
            keeps.kept = keeps.keep_value >= keeps.redraw_value - BEST_TIE;
        }
        table.value.push_back(value);
        table.hands.push_back(std::move(hands));
    }
    return table;
}

// What the best keep's table depends on: the deck's cards of each kind, the opening
// hand, the rule, the down-to, the turns and the goals; not the groups' names nor the
// acceptable hands, which play no part in it.
inline std::vector<int> best_key(const game& g) {
    std::vector<int> key = {g.group_count, g.redraw_cards, g.size, g.opening, static_cast<int>(g.rule), g.down_to,
                            g.turn, static_cast<int>(g.on), g.goal_count};
    for (int i = 0; i < g.group_count; ++i) key.push_back(g.groups[i].cards);
    for (int k = 0; k < g.goal_count; ++k) {
        for (int i = 0; i < g.group_count; ++i) {
            key.push_back(g.goals[k].at_least[i]);
            key.push_back(g.goals[k].at_most[i]);
        }
    }
    return key;
}

// The best keep's table of a game, worked out once a game and kept for the rest of the
// program (the tests play the same few games many times).
inline const best_table& best_table_of(const game& g) {
    static std::mutex lock;
    static std::map<std::vector<int>, best_table> known;
    const std::lock_guard<std::mutex> hold(lock);
    const std::vector<int> key = best_key(g);
    auto found = known.find(key);
    if (found == known.end()) found = known.emplace(key, work_out_best(g)).first;
    return found->second;
}

// The best keep's decision for a hand (its cards of each kind) drawn at the state of
// `keep` cards kept: the hand has k cards under the smaller rule, the opening hand's
// under the full rule.
inline const best_keep& best_keeps(const game& g, const kind_tally& hand, int keep) {
    const best_table& table = best_table_of(g);
    if (keep < table.down_to || keep > table.opening) throw std::invalid_argument("no state of " + std::to_string(keep) + " cards kept");
    const auto& hands = table.hands[static_cast<std::size_t>(keep - table.down_to)];
    const auto found = hands.find(hand);
    if (found == hands.end()) throw std::invalid_argument("no such hand at " + std::to_string(keep) + " cards kept");
    return found->second;
}

// The same for a hand's counts as the library holds them.
inline const best_keep& best_keeps(const game& g, kind_counts hand, int keep) {
    kind_tally t{};
    for (int kind = 0; kind < g.group_count + 2; ++kind) t.n[kind] = count_of(hand, kind);
    return best_keeps(g, t, keep);
}

// V(k): the chance, under the uniform draw, that a trial at the state of `keep` cards
// kept goes on to keep a hand with which a goal holds by the last turn, every hand
// kept or put back as the best keep says; 0 below the down-to.
inline long double best_value(const game& g, int keep) {
    const best_table& table = best_table_of(g);
    if (keep > table.opening) throw std::invalid_argument("no state of " + std::to_string(keep) + " cards kept");
    if (keep < table.down_to) return 0.0L;
    return table.value[static_cast<std::size_t>(keep - table.down_to + 1)];
}

// The best chance of a goal by the last turn, under the uniform draw: V(H).
inline long double best_chance(const game& g) { return best_value(g, g.opening); }

// More hands than any test game's trial draws, with a margin: a trial that draws more
// is taken for one that never ends.
inline constexpr long long MOST_HANDS = 100'000'000;

// Counts the trials that reach a good hand, on the values of any generator. Each
// trial draws hands until one is good, a failed hand without a redraw card costing
// the player a card of the next one, and ends uncounted with a hand, drawn but not
// judged, that would keep fewer than the game's down-to. In a game with a cap on
// redraws (the hands after the opening one: hand n is redraw n - 1), a failed hand
// that was the most_redraws-th redraw ends the trial uncounted as well, and no further
// hand is drawn; the cap counts every redraw, free or not. The first free_redraws
// redraws lose no card: after a failed hand h, h <= free_redraws, the next hand keeps
// as many cards as the failed one, whatever it held (under the full rule such a redraw
// is not one of the failed hands that cost a card). In a game with turns a good hand
// counts when a goal then holds on the cards it keeps (best_kept's, under the full
// rule) and the turns' cards; the choice of the cards kept reads no generator value.
// Under the same rule every hand is an opening hand kept whole, a failed one followed
// by another of the opening size whatever it held: no card is ever lost, the down-to
// ends no trial, and only the cap (or a good hand) ends one; with turns the hand's
// every card is kept. Under the partial rule (no cap or free redraws) a failed
// opening hand is mended once (mended_good), and no further hand is drawn: without
// turns the trial counts when the mended hand is good; with turns a good opening hand
// is kept whole and draws the turns' cards, a failed one is kept mended whatever it
// holds (the cards kept those that give a goal by the last turn its best chance) and
// draws the replacements and then the turns' cards, and the trial counts when a goal
// holds on the kept hand and the turns' cards. Under the best keep (a game with turns and goals,
// under the smaller or the full rule, without a cap or free redraws) a hand is kept
// when best_keeps says so, whether or not it is good, with the cards it chooses, and
// the trial counts when a goal then holds by the last turn; a hand put back is
// followed as a failed one (the down-to, which the best keep never reaches, ending the
// trial uncounted).
template <class Generator>
int count_good(const game& g, Generator& gen, int trials) {
    if (g.keeps_best && (g.limits_redraws || g.free_redraws != 0))
        throw std::invalid_argument("the best keep is not played with a cap on redraws or free redraws");
    const cards master = full_deck(g);
    kept_choices known;  // the cards kept of each hand, worked out once a run
    const best_table* best = g.keeps_best ? &best_table_of(g) : nullptr;  // the best keep's decisions, once a game
    int count = 0;
    for (int t = 0; t < trials; ++t) {
        int keep = g.opening;
        for (long long hands = 1;; ++hands) {
            if (hands > MOST_HANDS) throw std::runtime_error("a trial drew " + std::to_string(hands) + " hands");
            int drawn = keep;          // under the smaller rule the hand is the cards kept
            bool loses_a_card = true;  // a failed hand may cost the next one a card
            bool mends = false;        // a failed opening hand is mended once, and judged again
            switch (g.rule) {
                case redraw_rule::smaller:
                    break;
                case redraw_rule::full:
                    drawn = g.opening;  // every hand is an opening hand, of which the best keep are kept
                    break;
                case redraw_rule::same:
                    drawn = g.opening;  // every hand is an opening hand, kept whole: keep stays the opening size
                    loses_a_card = false;
                    break;
                case redraw_rule::partial:
                    drawn = g.opening;  // the opening hand, kept whole when good
                    loses_a_card = false;
                    mends = true;
                    break;
            }
            const cards_in_hand h = draw_hand(master, drawn, gen);
            if (loses_a_card && keep < g.down_to) break;  // the down-to plays no part where no card is lost
            if (best != nullptr) {
                const auto& of_state = best->hands[static_cast<std::size_t>(keep - best->down_to)];
                const best_keep& decision = of_state.at(tally_of(master, h, (1U << h.size) - 1U));
                if (decision.kept) {
                    if (goal_met(g, master, h, decision.cards, gen)) ++count;
                    break;
                }
            } else if (good(g, master, h, keep)) {
                if (g.turn == 0 || goal_met(g, master, h, kept_of(g, master, h, keep, known), gen)) ++count;
                break;
            }
            if (mends) {
                if (mended_good(g, master, h, known, gen)) ++count;
                break;
            }
            if (g.limits_redraws && hands - 1 == g.most_redraws) break;  // the last redraw allowed has failed
            // The redraw after hand `hands` is free, or any is under the same rule: the next hand keeps as many.
            if (!loses_a_card || hands <= g.free_redraws) continue;
            if (!holds(master, h, g.group_count + 1)) --keep;
        }
    }
    return count;
}

// The same on the sequence of the PCG32 generator seeded with seed.
inline int count_good(const game& g, std::uint32_t seed, int trials) {
    pcg32 gen(seed);
    return count_good(g, gen, trials);
}

}  // namespace plain_model
