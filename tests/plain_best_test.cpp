// The plain model's best keep on tiny games, against a count of every set of cards by
// position: every hand of every state, every choice of the cards it keeps and every
// set of the turns' cards after it; and the model's trials under the best keep against
// the chance of the same decisions under the program's draw, worked out card by card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "plain_model.hpp"
#include "tiny_games.hpp"

namespace {

// The tiny games with goals by turn 2 under the best keep, the rule `rule` down to
// `down_to` cards.
game tiny(int a, int b, int redraw_cards, int size, redraw_rule rule, turn_order on, int down_to) {
    game g = tiny_with_goals(a, b, redraw_cards, size, 2, on);
    g.rule = rule;
    g.down_to = down_to;
    g.keeps_best = true;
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

// The deck by position and the best keep's choices, counted over every set of cards.
struct brute_force : position_deck {
    using position_deck::position_deck;

    int drawn_at(int keep) const { return g.rule == redraw_rule::smaller ? keep : g.opening; }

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

    // The sets of the turns' cards, from the deck less the hand, after which a goal
    // holds on them and the cards kept.
    long long goal_sets(unsigned hand, unsigned kept) const {
        long long n = 0;
        for (const unsigned drawn : subsets(whole_deck() & ~hand, turns())) n += goal(kept | drawn) ? 1 : 0;
        return n;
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

INSTANTIATE_TEST_SUITE_P(TinyGames, PlainBest, ::testing::ValuesIn(tiny_games()), number_of);

}  // namespace
