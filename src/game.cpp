/*
 * Checks a game's settings and reports the first fault found, lists the hands a deck can deal,
 * explains why a game has no good hand, and tells whether two games play alike. The checks run in
 * a fixed order because the later ones index arrays, add counts and deal hands on the strength of
 * the earlier ones. An empty message means no fault throughout. Questions about dealing come down
 * to one recursive walk over counts of each kind, which stops at the first hand that satisfies its
 * caller. Nothing here keeps state between calls.
 */
#include "game.hpp"

#include <cstring>
#include <functional>

#include "text.hpp"

std::string cards(long long n) { return std::to_string(n) + (n == 1 ? " card" : " cards"); }

std::optional<redraw_rule> rule_named(const std::string& name) {
    // Only the given name is lowered, so a rule's name in words_of has to be in lower case to be
    // found at all.
    const std::string lower = lowered(name);
    for (const redraw_rule rule : REDRAW_RULES) {
        if (lower == words_of(rule).name) return rule;
    }
    return std::nullopt;
}

std::string rule_names() {
    std::vector<std::string> names;
    for (const redraw_rule rule : REDRAW_RULES) names.emplace_back(words_of(rule).name);
    return listed(names, "or");
}

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale and a negative char is simply
// refused, where std::isalpha would need a cast first.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What is wrong with a group's name, or empty.
std::string name_problem(const char* name) {
    // The scan stops at MAX_NAME + 1, the size of the array, so a name with no terminator is not
    // read past its end: it comes out as 17 and fails the length check. That check has to stay
    // ahead of the messages below, which build a string from the name and need its terminator.
    const std::size_t length = strnlen(name, MAX_NAME + 1);
    if (length == 0) return "a group needs a name";
    if (length > MAX_NAME) return "a group's name has at most " + std::to_string(MAX_NAME) + " characters";
    if (!is_letter(name[0])) return "a group's name starts with a letter: '" + std::string(name) + "'";
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (!is_letter(c) && !is_digit(c) && c != '-' && c != '_') {
            return "a group's name holds letters, digits, '-' and '_' only: '" + std::string(name) + "'";
        }
    }
    return {};
}

// Calls found(counts) for each hand of `left` more cards that the deck can deal, by
// how many cards of each kind it holds, until found returns true.
bool any_hand(const int available[KINDS], int kind, int left, kind_counts counts,
              const std::function<bool(kind_counts)>& found) {
    // A branch that reaches the end with cards still to place is no hand of the size asked for,
    // and is dropped without calling found. With 1 card of one kind, 2 of another and 2 to deal,
    // found sees 0 + 2 and 1 + 1, while 0 + 0, 0 + 1 and 1 + 0 are dropped.
    if (kind == KINDS) return left == 0 && found(counts);
    // Starting at 0 lets a kind be absent, and a kind with no cards passes straight on to the
    // next. The counts go down by value, so nothing has to be undone between turns of the loop.
    for (int n = 0; n <= left && n <= available[kind]; ++n) {
        if (any_hand(available, kind + 1, left - n, with_cards(counts, kind, n), found)) return true;
    }
    return false;
}

// What is wrong with an acceptable hand's (or a goal's) bounds on each group, or empty.
std::string bounds_problem(const game& g, const acceptable_hand& c) {
    for (int i = 0; i < g.group_count; ++i) {
        const std::string name = g.groups[i].name;
        // with_count shifts a bound into its kind's field, and a negative one would set the bits
        // of the fields above it too, so negatives have to be stopped before a test is built.
        if (c.at_least[i] < 0 || c.at_most[i] < 0) return name + ": a count of cards cannot be negative";
        if (c.at_least[i] > c.at_most[i]) {
            return name + ": at least " + std::to_string(c.at_least[i]) + " and at most " + std::to_string(c.at_most[i]) +
                   " cannot both hold";
        }
    }
    return {};
}

// What is wrong with a game's turns and goals, or nothing.
game_problem turns_problem(const game& g) {
    if (g.turn < 0 || g.turn > MAX_TURN) return {"turn", -1, "a game's turns run 1 to " + std::to_string(MAX_TURN)};
    // The count is settled before the loop below indexes goals with it.
    if (g.goal_count < 0 || g.goal_count > MAX_GOALS) {
        return {"goal", -1, "a game has 1 to " + std::to_string(MAX_GOALS) + " goals"};
    }
    // Turn 0 stands for a game without turns, which is valid only without goals.
    if (g.turn == 0) {
        if (g.goal_count != 0) return {"goal", -1, "a goal is judged by a turn: give --turn"};
        return {};
    }
    if (g.goal_count == 0) return {"turn", -1, "a game with turns needs a goal on the cards seen by then: give --goal"};
    for (int k = 0; k < g.goal_count; ++k) {
        const acceptable_hand& c = g.goals[k];
        if (c.fewest_kept != 0 || c.most_kept != NO_LIMIT) {
            return {"goal", k, "a goal holds on every card seen: no cards kept before its terms"};
        }
        if (std::string wrong = bounds_problem(g, c); !wrong.empty()) return {"goal", k, wrong};
    }
    // The turns draw from the deck less the hand drawn, the largest being the opening hand;
    // under the partial rule, after a mended hand's cards, as many as the opening hand's.
    const int drawn = drawn_by_turn(g, g.turn);
    // Up to three draws share the deck here: the opening hand, as many replacements, and the
    // turns' cards. An opening hand of 7 and 20 turns on the draw need 14 + 20 = 34 cards, so a
    // deck of 33 is refused, though the test below, 7 + 20 = 27, would let it through.
    if (replaces_once(g) && 2 * g.opening + drawn > g.size) {
        return {"turn", -1, "by turn " + std::to_string(g.turn) + " a mended hand draws up to " + cards(g.opening + drawn) +
                                ", and a deck of " + cards(g.size) + " holds " + cards(g.size - g.opening) + " beside the opening hand"};
    }
    if (g.opening + drawn > g.size) {
        return {"turn", -1, "by turn " + std::to_string(g.turn) + " a kept hand draws " + cards(drawn) + ", and a deck of " +
                                cards(g.size) + " holds " + cards(g.size - g.opening) + " beside the opening hand"};
    }
    return {};
}

}  // namespace

// The result names one fault only, the first in this order. A new check belongs after those that
// bound the values it uses.
game_problem problem_with(const game& g) {
    if (g.group_count < 1 || g.group_count > MAX_GROUPS) {
        return {"group", -1, "a game has 1 to " + std::to_string(MAX_GROUPS) + " groups"};
    }
    // Each count is checked against the largest deck before any of them are added up.
    for (int i = 0; i < g.group_count; ++i) {
        if (std::string wrong = name_problem(g.groups[i].name); !wrong.empty()) return {"group", i, wrong};
        // Comparing with the earlier groups only puts the blame on the later of two equal names.
        // Case counts: 'Lands' and 'lands' are two names.
        for (int j = 0; j < i; ++j) {
            if (std::strncmp(g.groups[i].name, g.groups[j].name, MAX_NAME + 1) == 0) {
                return {"group", i, "two groups are named '" + std::string(g.groups[i].name) + "'"};
            }
        }
        if (g.groups[i].cards < 0) return {"group", i, "a count of cards cannot be negative"};
        if (g.groups[i].cards > MAX_DECK) return {"group", i, "a deck holds at most " + cards(MAX_DECK)};
    }
    if (g.redraw_cards < 0) return {"redraw-cards", -1, "a count of cards cannot be negative"};
    if (g.redraw_cards > MAX_DECK) return {"redraw-cards", -1, "a deck holds at most " + cards(MAX_DECK)};
    if (g.opening < MIN_OPENING || g.opening > MAX_HAND) {
        return {"hand", -1, "the opening hand holds " + std::to_string(MIN_OPENING) + " to " + std::to_string(MAX_HAND) + " cards"};
    }
    if (g.size < 0) return {"deck", -1, "a count of cards cannot be negative"};
    if (g.size > MAX_DECK) return {"deck", -1, "a deck holds at most " + cards(MAX_DECK)};
    // Cards beyond the deck are blamed on what a player would mend: the group that does
    // not fit beside the ones before it, else the redraw cards.
    int in_groups = 0;
    for (int i = 0; i < g.group_count; ++i) {
        in_groups += g.groups[i].cards;
        if (in_groups <= g.size) continue;
        // What the groups before this one leave free. In a deck of 60 with groups of 40 and 30,
        // the sum reaches 70 at the second, and the room is 60 - (70 - 30) = 20.
        const int room = g.size - (in_groups - g.groups[i].cards);
        // The groups before hold no cards, or there are none, so the message leaves them out.
        if (room == g.size) return {"group", i, "a deck of " + cards(g.size) + " cannot hold " + cards(g.groups[i].cards)};
        return {"group", i, "a deck of " + cards(g.size) + " has room for " + cards(room) + " beside the groups before, not " +
                                std::to_string(g.groups[i].cards)};
    }
    // Once this passes, the deck's other cards, kind 0, number zero or more, which dealing hands
    // by kind relies on.
    if (in_groups + g.redraw_cards > g.size) {
        return {"redraw-cards", -1, "a deck of " + cards(g.size) + " with " + cards(in_groups) + " in its groups has room for " +
                                        cards(g.size - in_groups) + " to redraw, not " + std::to_string(g.redraw_cards)};
    }
    if (g.size < g.opening) return {"deck", -1, "a deck of " + cards(g.size) + " cannot deal an opening hand of " + cards(g.opening)};
    // words_of gives an empty name for a value that is none of the enum's rules, such as one cast
    // from an integer.
    if (words_of(g.rule).name[0] == '\0') return {"redraw", -1, "the rule is " + rule_names()};
    if (g.down_to < 1 || g.down_to > g.opening) {
        return {"down-to", -1, "a player redraws down to 1 to " + cards(g.opening) + ", the opening hand"};
    }
    // Without a cap most_redraws is ignored, whatever it holds; same_play ignores it likewise.
    if (g.limits_redraws && (g.most_redraws < 0 || g.most_redraws > MAX_REDRAWS)) {
        return {"redraws", -1, "a trial takes 0 to " + std::to_string(MAX_REDRAWS) + " redraws"};
    }
    if (g.free_redraws < 0 || g.free_redraws > MAX_REDRAWS) {
        return {"free", -1, "a trial has 0 to " + std::to_string(MAX_REDRAWS) + " free redraws"};
    }
    if (replaces_once(g)) {
        const char* once = "under the partial rule a trial mends its opening hand once";
        // With turns, turns_problem makes this check with the turns' cards added, so it is made
        // here only without them. An opening hand of 7 needs a deck of at least 14.
        if (g.turn == 0 && 2 * g.opening > g.size) {
            return {"redraw", -1, "under the partial rule a failed hand may put back all " + cards(g.opening) + " and draw as many, and a deck of " +
                                      cards(g.size) + " holds " + cards(g.size - g.opening) + " beside the opening hand"};
        }
        if (g.limits_redraws) return {"redraws", -1, std::string(once) + ": no cap on redraws"};
        if (g.free_redraws != 0) return {"free", -1, std::string(once) + ": no free redraws"};
    }
    if (g.compares_own) {
        // The player's own hands, compared beside the best keep, make a game of their own.
        if (const game_problem p = problem_with(own_rule_of(g)); !p.message.empty()) return p;
    }
    if (g.keeps_best) {
        const char* best = "the best keep answers a goal by a turn";
        if (g.turn == 0) return {"good", -1, std::string(best) + ": give --turn and --goal"};
        if (g.rule != redraw_rule::smaller && g.rule != redraw_rule::full) {
            return {"redraw", -1, "the best keep is worked out under the smaller and the full rules, not yet the " +
                                      std::string(words_of(g.rule).name) + " rule"};
        }
        if (g.limits_redraws) return {"redraws", -1, "the best keep is worked out without a cap on redraws, not yet with one"};
        if (g.free_redraws != 0) return {"free", -1, "the best keep is worked out without free redraws, not yet with them"};
    }
    // At least one acceptable hand is required even under the best keep.
    if (g.acceptable_count < 1 || g.acceptable_count > MAX_ACCEPTABLE) {
        return {"good", -1, "a game has 1 to " + std::to_string(MAX_ACCEPTABLE) + " acceptable hands"};
    }
    for (int k = 0; k < g.acceptable_count; ++k) {
        const acceptable_hand& c = g.acceptable[k];
        // The cards kept at which it holds: within a hand's sizes, and among those judged.
        const std::string judged = "the hands judged keep " +
                                   (fewest_judged(g) == g.opening ? "" : std::to_string(fewest_judged(g)) + " to ") + cards(g.opening);
        // A hand with no upper limit on the cards kept skips both range checks below.
        const bool narrowed = c.most_kept != NO_LIMIT;
        const std::string kept = std::to_string(c.fewest_kept) +
                                 (narrowed && c.most_kept != c.fewest_kept ? " to " + std::to_string(c.most_kept) : "");
        if (c.fewest_kept < 0 || c.fewest_kept > c.most_kept) return {"good", k, "it holds at " + kept + " cards kept: " + judged};
        // The hand's range has to overlap the sizes judged, not lie within them. With hands judged
        // at 5 to 7 cards, "3 to 4" is refused because 4 < 5, while "4 to 6" passes.
        if (narrowed && (c.most_kept < fewest_judged(g) || c.fewest_kept > g.opening)) {
            return {"good", k, "no hand is judged at " + kept + " cards kept: " + judged};
        }
        // The overlap test lets "6 to 8" through for an opening hand of 7; its upper end is
        // refused here.
        if (narrowed && c.most_kept > g.opening) {
            return {"good", k, "a hand keeps at most " + cards(g.opening) + ", not " + std::to_string(c.most_kept) + ": " + judged};
        }
        if (std::string wrong = bounds_problem(g, c); !wrong.empty()) return {"good", k, wrong};
    }
    if (const game_problem p = turns_problem(g); !p.message.empty()) return p;
    // With more redraw cards than the deck has others beside a drawn hand, every hand
    // holds one and is redrawn without losing a card, until one is good: if none can
    // be, a trial never ends. Under either rule that is the opening hand, kept whole.
    // The best keep keeps the best hand there is, whatever it holds.
    if (g.redraw_cards > g.size - g.opening && !g.limits_redraws && !g.keeps_best && !can_be_good(g, g.opening, g.opening)) {
        return {"redraw-cards", -1, "with " + cards(g.redraw_cards) + " to redraw every opening hand holds one, and none is good: a trial would never end"};
    }
    // Under the same rule every hand is an opening hand, redrawn until one is good.
    if (redraws_until_good(g) && !g.limits_redraws && !can_be_good(g, g.opening, g.opening)) {
        return {"redraw", -1, "under the same rule a trial redraws until a hand is good, and no opening hand of this game is: it would never end"};
    }
    return {};
}

bool any_deal(const game& g, int n, const std::function<bool(kind_counts)>& found) {
    int available[KINDS] = {};
    // Kinds past the redraw cards' count 0, so a game with fewer than MAX_GROUPS groups walks the
    // same KINDS levels.
    for (int t = 0; t < KINDS; ++t) available[t] = cards_of_kind(g, t);
    return any_hand(available, 0, n, kind_counts{}, found);
}

bool can_be_good(const game& g, int drawn, int keep) {
    // Built once and shared by every hand tried; the lambda may hold it by reference because
    // any_deal finishes before it goes out of scope.
    const good_test test = test_of(g);
    return any_deal(g, drawn, [&](kind_counts counts) { return meets(test, counts, drawn, keep); });
}

std::string why_never_good(const game& g) {
    // One size at which a good hand can be dealt is enough to return empty. Under the rules that
    // lose no cards, fewest_judged is the opening size and the loop runs once.
    for (int keep = g.opening; keep >= fewest_judged(g); --keep) {
        if (can_be_good(g, drawn_size(g, keep), keep)) return {};
    }
    // Each acceptable hand's first reason, as a player reads it.
    std::string out;
    for (int k = 0; k < g.acceptable_count; ++k) {
        const acceptable_hand& c = g.acceptable[k];
        std::string reason;
        int least = 0;
        for (int i = 0; i < g.group_count && reason.empty(); ++i) {
            // The sum is complete only if no group gives a reason, which is also the only case in
            // which it is read.
            least += c.at_least[i];
            if (c.at_least[i] > g.groups[i].cards) {
                reason = "it asks for " + std::to_string(c.at_least[i]) + " " + g.groups[i].name + " and the deck holds " +
                         cards(g.groups[i].cards) + " of " + g.groups[i].name;
            }
        }
        if (reason.empty() && least > g.opening) {
            reason = "it asks for " + cards(least) + " and a hand holds at most " + cards(g.opening);
        }
        // Reached when each group has enough cards and the total fits a hand, but the terms still
        // clash: 2 of one group and 3 of another, say, in a hand that holds only at 4 cards kept.
        if (reason.empty()) reason = "no hand the deck deals meets it";
        // Numbered from 1 for the reader, unlike game_problem's index, which counts from 0.
        if (g.acceptable_count > 1) reason = "acceptable hand " + std::to_string(k + 1) + ": " + reason;
        if (k > 0) out += "; ";
        out += reason;
    }
    return out;
}

namespace {

// Compares place by place, so the same hands listed in another order count as different, and so do
// a bound of NO_LIMIT and one equal to the group's whole count. Bounds past the first `groups`
// groups are not read.
bool same_hands(const acceptable_hand* a, const acceptable_hand* b, int count, int groups) {
    for (int k = 0; k < count; ++k) {
        if (a[k].fewest_kept != b[k].fewest_kept || a[k].most_kept != b[k].most_kept) return false;
        for (int i = 0; i < groups; ++i) {
            if (a[k].at_least[i] != b[k].at_least[i] || a[k].at_most[i] != b[k].at_most[i]) return false;
        }
    }
    return true;
}

}  // namespace

bool same_play(const game& a, const game& b) {
    // The counts have to agree before the loops below, which use a's counts to index both games.
    // Besides the names, compares_own is not compared, and most_redraws is only where both games
    // have a cap.
    if (a.group_count != b.group_count || a.acceptable_count != b.acceptable_count || a.redraw_cards != b.redraw_cards ||
        a.size != b.size || a.opening != b.opening || a.rule != b.rule || a.down_to != b.down_to || a.turn != b.turn || a.on != b.on ||
        a.goal_count != b.goal_count || a.limits_redraws != b.limits_redraws || (a.limits_redraws && a.most_redraws != b.most_redraws) ||
        a.free_redraws != b.free_redraws || a.keeps_best != b.keeps_best) {
        return false;
    }
    for (int i = 0; i < a.group_count; ++i) {
        if (a.groups[i].cards != b.groups[i].cards) return false;
    }
    return same_hands(a.acceptable, b.acceptable, a.acceptable_count, a.group_count) &&
           same_hands(a.goals, b.goals, a.goal_count, a.group_count);
}
