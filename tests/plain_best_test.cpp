// The plain model's best keep on tiny games, against a count of every set of cards by
// position: every hand of every state, every choice of the cards it keeps and every
// set of the turns' cards after it; and the model's trials under the best keep against
// the chance of the same decisions under the program's draw, worked out card by card.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "plain_model.hpp"

namespace {

struct tiny_game {
    std::string name;
    game g;
};

std::ostream& operator<<(std::ostream& out, const tiny_game& t) { return out << t.name; }

// A goal of the tiny games: each group's count between its bounds.
acceptable_hand goal_of(int least_a, int most_a, int least_b, int most_b) {
    acceptable_hand goal{};
    for (int i = 0; i < MAX_GROUPS; ++i) goal.at_most[i] = NO_LIMIT;
    goal.at_least[0] = least_a;
    goal.at_most[0] = most_a;
    goal.at_least[1] = least_b;
    goal.at_most[1] = most_b;
    goal.most_kept = NO_LIMIT;
    return goal;
}

// Groups A and B, redraw cards and other cards, a 4-card opening hand, goals by turn 2:
// one or two A with a B, or three B whatever else; too many A spoil the first.
game tiny(int a, int b, int redraw_cards, int size, redraw_rule rule, turn_order on, int down_to) {
    game g = needing({a, b}, redraw_cards, size, 4);
    g.rule = rule;
    g.down_to = down_to;
    g.keeps_best = true;
    g.turn = 2;
    g.on = on;
    g.goal_count = 2;
    g.goals[0] = goal_of(1, 2, 1, NO_LIMIT);
    g.goals[1] = goal_of(0, NO_LIMIT, 3, NO_LIMIT);
    return g;
}

std::vector<tiny_game> tiny_games() {
    return {
        {"12 cards, smaller, on the draw, down to 2", tiny(4, 3, 2, 12, redraw_rule::smaller, turn_order::draw, 2)},
        {"12 cards, smaller, on the play, down to 2", tiny(4, 3, 2, 12, redraw_rule::smaller, turn_order::play, 2)},
        {"12 cards, full, on the draw, down to 2", tiny(4, 3, 2, 12, redraw_rule::full, turn_order::draw, 2)},
        {"12 cards, full, on the play, down to 1", tiny(4, 3, 2, 12, redraw_rule::full, turn_order::play, 1)},
        {"10 cards, full, on the draw, down to 3", tiny(5, 2, 1, 10, redraw_rule::full, turn_order::draw, 3)},
    };
}

// The deck by position, every position's card and weight, and counts of every set of
// cards: positions are bits of a mask.
struct brute_force {
    const game& g;
    int size;
    int kinds;
    std::vector<int> kind;      // of the card at each position
    std::vector<double> weight; // of each position under the program's draw

    explicit brute_force(const game& played) : g(played), size(played.size), kinds(played.group_count + 2) {
        for (int i = 0; i < g.group_count; ++i) kind.insert(kind.end(), static_cast<std::size_t>(g.groups[i].cards), i + 1);
        kind.insert(kind.end(), static_cast<std::size_t>(g.redraw_cards), g.group_count + 1);
        kind.resize(static_cast<std::size_t>(size), 0);
        for (int p = 0; p < size; ++p) weight.push_back(32768 / size + (p < 32768 % size ? 1 : 0));
    }

    unsigned whole_deck() const { return (1U << size) - 1U; }
    int turns() const { return g.on == turn_order::draw ? g.turn : g.turn - 1; }
    int drawn_at(int keep) const { return g.rule == redraw_rule::smaller ? keep : g.opening; }

    plain_model::kind_tally tally(unsigned mask) const {
        plain_model::kind_tally t{};
        for (int p = 0; p < size; ++p) {
            if (((mask >> p) & 1U) != 0) ++t.n[kind[static_cast<std::size_t>(p)]];
        }
        return t;
    }

    bool holds_redraw_card(unsigned mask) const { return tally(mask).n[g.group_count + 1] > 0; }

    // Some goal holds on the cards of the mask: each group's count within its bounds.
    bool goal(unsigned seen) const {
        const plain_model::kind_tally t = tally(seen);
        for (int k = 0; k < g.goal_count; ++k) {
            bool holds = true;
            for (int i = 0; i < g.group_count; ++i) {
                holds = holds && t.n[i + 1] >= g.goals[k].at_least[i] && t.n[i + 1] <= g.goals[k].at_most[i];
            }
            if (holds) return true;
        }
        return false;
    }

    // The masks within `within` of n positions.
    std::vector<unsigned> subsets(unsigned within, int n) const {
        std::vector<unsigned> out;
        for (unsigned s = within;; s = (s - 1U) & within) {
            if (std::popcount(s) == n) out.push_back(s);
            if (s == 0) break;
        }
        return out;
    }

    // The sets of the turns' cards, from the deck less the hand, after which a goal
    // holds on them and the cards kept.
    long long goal_sets(unsigned hand, unsigned kept) const {
        long long n = 0;
        for (const unsigned drawn : subsets(whole_deck() & ~hand, turns())) n += goal(kept | drawn) ? 1 : 0;
        return n;
    }

    // Of the choices just as good, the first keeps fewer other cards, then fewer redraw
    // cards, then fewer of the last group, and so on to the first group.
    bool first_in_ties(unsigned a, unsigned b) const {
        const plain_model::kind_tally x = tally(a);
        const plain_model::kind_tally y = tally(b);
        if (x.n[0] != y.n[0]) return x.n[0] < y.n[0];
        for (int k = kinds - 1; k >= 1; --k) {
            if (x.n[k] != y.n[k]) return x.n[k] < y.n[k];
        }
        return false;
    }

    // The cards of a hand kept at `keep` cards: every choice of `keep` of them tried.
    unsigned best_kept(unsigned hand, int keep) const {
        unsigned best = 0;
        long long best_sets = -1;
        for (const unsigned kept : subsets(hand, keep)) {
            const long long n = goal_sets(hand, kept);
            if (n > best_sets || (n == best_sets && first_in_ties(kept, best))) {
                best = kept;
                best_sets = n;
            }
        }
        return best;
    }

    // The chance, under the program's draw, of drawing the cards of `left` one by one
    // from the positions of `from` in any order (the next among those left in
    // proportion to its weight).
    double chance_of(unsigned left, unsigned from) const {
        if (left == 0) return 1.0;
        double from_weight = 0.0;
        for (int p = 0; p < size; ++p) from_weight += ((from >> p) & 1U) != 0 ? weight[static_cast<std::size_t>(p)] : 0.0;
        double chance = 0.0;
        for (int p = 0; p < size; ++p) {
            if (((left >> p) & 1U) == 0) continue;
            chance += weight[static_cast<std::size_t>(p)] / from_weight * chance_of(left & ~(1U << p), from & ~(1U << p));
        }
        return chance;
    }
};

class PlainBest : public ::testing::TestWithParam<tiny_game> {};

// Every hand of every state: the cards kept, the sets of the turns' cards counted, the
// decision, and V(k), each a plain count of every set of cards by position; V(k) found
// the slow way, by repeating its equation until nothing changes.
TEST_P(PlainBest, EveryDecisionAndTheBestChanceMatchACountOfEverySetOfCards) {
    const game& g = GetParam().g;
    const brute_force deck(g);
    std::vector<long double> value(static_cast<std::size_t>(g.opening + 1), 0.0L);  // V(k); V(D - 1) = 0
    int put_back_with_a_redraw_card = 0;
    int kept_below_the_opening = 0;
    int choices_that_matter = 0;
    for (int keep = g.down_to; keep <= g.opening; ++keep) {
        const int drawn = deck.drawn_at(keep);
        const std::vector<unsigned> hands = deck.subsets(deck.whole_deck(), drawn);
        const long long every_set = static_cast<long long>(deck.subsets(deck.whole_deck() & ~hands.front(), deck.turns()).size());
        std::vector<unsigned> kept(hands.size());
        std::vector<long double> keep_value(hands.size());
        for (std::size_t h = 0; h < hands.size(); ++h) {
            kept[h] = deck.best_kept(hands[h], keep);
            keep_value[h] = static_cast<long double>(deck.goal_sets(hands[h], kept[h])) / static_cast<long double>(every_set);
            long long worst = every_set;
            for (const unsigned other : deck.subsets(hands[h], keep)) worst = std::min(worst, deck.goal_sets(hands[h], other));
            choices_that_matter += deck.goal_sets(hands[h], kept[h]) > worst ? 1 : 0;
        }
        const long double below = value[static_cast<std::size_t>(keep - 1)];
        long double v = 0.0L;
        for (int round = 0; round < 100000; ++round) {
            long double next = 0.0L;
            for (std::size_t h = 0; h < hands.size(); ++h) {
                const long double redraw_value = deck.holds_redraw_card(hands[h]) ? v : below;
                next += std::max(keep_value[h], redraw_value) / static_cast<long double>(hands.size());
            }
            const bool still = std::fabs(next - v) > 1e-18L;
            v = next;
            if (!still) break;
        }
        value[static_cast<std::size_t>(keep)] = v;
        EXPECT_NEAR(static_cast<double>(plain_model::best_value(g, keep)), static_cast<double>(v), 1e-12) << "V(" << keep << ")";
        for (std::size_t h = 0; h < hands.size(); ++h) {
            const plain_model::best_keep& model = plain_model::best_keeps(g, deck.tally(hands[h]), keep);
            const bool comes_back = deck.holds_redraw_card(hands[h]);
            const long double redraw_value = comes_back ? v : below;
            const bool keeps = keep_value[h] >= redraw_value - 1e-12L;
            ASSERT_EQ(model.cards, deck.tally(kept[h])) << "hand " << hands[h] << " at " << keep;
            ASSERT_EQ(static_cast<long long>(model.goal_sets), deck.goal_sets(hands[h], kept[h])) << "hand " << hands[h] << " at " << keep;
            ASSERT_EQ(static_cast<long long>(model.every_set), every_set);
            ASSERT_NEAR(static_cast<double>(model.keep_value), static_cast<double>(keep_value[h]), 1e-15);
            ASSERT_NEAR(static_cast<double>(model.redraw_value), static_cast<double>(redraw_value), 1e-12);
            ASSERT_EQ(model.kept, keeps) << "hand " << hands[h] << " at " << keep;
            put_back_with_a_redraw_card += !keeps && comes_back ? 1 : 0;
            kept_below_the_opening += keeps && keep < g.opening ? 1 : 0;
            if (keep == g.down_to && !comes_back) {
                ASSERT_TRUE(model.kept) << "the down-to keeps a hand without a redraw card";
            }
        }
    }
    EXPECT_NEAR(static_cast<double>(plain_model::best_chance(g)), static_cast<double>(value[static_cast<std::size_t>(g.opening)]), 1e-12);
    // The game tries the rule: hands leading back to their own state are put back, and
    // hands are kept after a redraw.
    EXPECT_GT(put_back_with_a_redraw_card, 0);
    EXPECT_GT(kept_below_the_opening, 0);
    if (g.rule == redraw_rule::full) {
        EXPECT_GT(choices_that_matter, 0) << "some hand's choice of cards changes its chance";
    }
    std::cout << GetParam().name << ": best chance " << static_cast<double>(plain_model::best_chance(g)) << "\n";
}

// The model's trials follow the decisions: the chance, under the program's draw, that
// a trial keeps a hand as the best keep says and a goal then holds by the last turn,
// worked out card by card, against the model's count of 200,000 trials (within 5
// standard deviations); and that chance differs by far more from keeping the opening
// hand whatever it is, so that a trial loop ignoring the decisions fails.
TEST_P(PlainBest, TheTrialsFollowTheDecisionsUnderTheProgramsDraw) {
    const game& g = GetParam().g;
    const brute_force deck(g);
    std::vector<double> chance(static_cast<std::size_t>(g.opening + 1), 0.0);  // of a trial at each state; 0 below the down-to
    double keep_the_opening_hand = 0.0;
    for (int keep = g.down_to; keep <= g.opening; ++keep) {
        double counted = 0.0;     // hands kept, times the chance of a goal by the last turn after them
        double one_fewer = 0.0;   // hands put back without a redraw card
        double same_again = 0.0;  // hands put back with one
        for (const unsigned hand : deck.subsets(deck.whole_deck(), deck.drawn_at(keep))) {
            const double drawn = deck.chance_of(hand, deck.whole_deck());
            const plain_model::best_keep& decision = plain_model::best_keeps(g, deck.tally(hand), keep);
            const unsigned kept = deck.best_kept(hand, keep);
            double goal = 0.0;
            for (const unsigned turns : deck.subsets(deck.whole_deck() & ~hand, deck.turns())) {
                if (deck.goal(kept | turns)) goal += deck.chance_of(turns, deck.whole_deck() & ~hand);
            }
            if (keep == g.opening) keep_the_opening_hand += drawn * goal;
            if (decision.kept) {
                counted += drawn * goal;
            } else {
                (deck.holds_redraw_card(hand) ? same_again : one_fewer) += drawn;
            }
        }
        chance[static_cast<std::size_t>(keep)] = (counted + one_fewer * chance[static_cast<std::size_t>(keep - 1)]) / (1.0 - same_again);
    }
    const double expected = chance[static_cast<std::size_t>(g.opening)];
    constexpr int TRIALS = 200000;
    const double deviation = std::sqrt(expected * (1.0 - expected) / TRIALS);
    const double got = static_cast<double>(plain_model::count_good(g, 20260u, TRIALS)) / TRIALS;
    EXPECT_NEAR(got, expected, 5 * deviation);
    EXPECT_GT(std::fabs(expected - keep_the_opening_hand), 15 * deviation) << "the decisions change the chance";
    std::cout << GetParam().name << ": program's draw " << expected << ", trials " << got << ", keeping the opening hand "
              << keep_the_opening_hand << "\n";
}

std::string number_of(const ::testing::TestParamInfo<tiny_game>& game_info) { return "game_" + std::to_string(game_info.index); }

INSTANTIATE_TEST_SUITE_P(TinyGames, PlainBest, ::testing::ValuesIn(tiny_games()), number_of);

}  // namespace
