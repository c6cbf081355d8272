// The plain model's partial rule with turns on tiny games, against a count of every set
// of cards by position: every failed opening hand, every choice of the cards it keeps
// and every set of the cards drawn after it (the replacements and the turns' cards);
// and the model's trials against the chance of the same choices under the program's
// draw, worked out card by card.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iostream>
#include <vector>

#include "plain_model.hpp"
#include "tiny_games.hpp"

namespace {

// The tiny games with goals under the partial rule, the opening hand good with an A and
// a B or, where `two_b`, two B.
game tiny(int a, int b, int redraw_cards, int size, int turn, turn_order on, bool two_b = false) {
    game g = tiny_with_goals(a, b, redraw_cards, size, turn, on);
    g.rule = redraw_rule::partial;
    if (two_b) g.acceptable[0] = bounds(0, NO_LIMIT, 2, NO_LIMIT);
    return g;
}

std::vector<tiny_game> tiny_games() {
    return {
        {"12 cards, turn 2 on the draw", tiny(4, 3, 2, 12, 2, turn_order::draw)},
        {"12 cards, turn 2 on the play", tiny(4, 3, 2, 12, 2, turn_order::play)},
        {"11 cards, turn 1 on the draw", tiny(4, 2, 1, 11, 1, turn_order::draw)},
        {"10 cards, turn 2 on the draw", tiny(5, 2, 1, 10, 2, turn_order::draw)},
        {"11 cards, two B good, turn 2 on the draw", tiny(3, 3, 1, 11, 2, turn_order::draw, true)},
        {"11 cards, turn 1 on the play", tiny(4, 2, 1, 11, 1, turn_order::play)},
    };
}

// The deck by position and the partial rule's choices, counted over every set of cards.
struct brute_force : position_deck {
    using position_deck::position_deck;

    // Each group's count of the mask's cards within the bounds of one of `list`.
    bool meets_one(unsigned mask, const acceptable_hand* list, int count, int cards) const {
        const plain_model::kind_tally t = tally(mask);
        for (int k = 0; k < count; ++k) {
            bool holds = list[k].fewest_kept <= cards && cards <= list[k].most_kept;
            for (int i = 0; i < g.group_count; ++i) {
                holds = holds && t.n[i + 1] >= list[k].at_least[i] && t.n[i + 1] <= list[k].at_most[i];
            }
            if (holds) return true;
        }
        return false;
    }
    // An opening hand is good when its cards, all kept, meet an acceptable hand.
    bool good(unsigned hand) const { return meets_one(hand, g.acceptable, g.acceptable_count, g.opening); }
    // Some goal holds on every card seen.
    bool goal(unsigned seen) const { return meets_one(seen, g.goals, g.goal_count, std::popcount(seen)); }

    // A chance as a count of sets: those after which a goal holds, of every set.
    struct sets_count {
        long long goal;
        long long every;
    };

    // Keeping `kept` of an opening hand: the sets of the cards drawn after it (as many as
    // are put back and `turns` more) from the deck less the hand, and those after which
    // a goal holds on them and the cards kept.
    sets_count after_keeping(unsigned hand, unsigned kept, int turns_cards) const {
        sets_count c{0, 0};
        const int drawn = g.opening - std::popcount(kept) + turns_cards;
        for (const unsigned more : subsets(whole_deck() & ~hand, drawn)) {
            ++c.every;
            c.goal += goal(kept | more) ? 1 : 0;
        }
        return c;
    }

    // The cards a failed hand keeps: every set of its positions tried, the chances
    // compared cross-multiplied, with the turns' cards (or, to tell the rule from one
    // that ignores them, `turns_cards` = 0). `tied` counts the choices of other kinds
    // just as good as the best one, `tied_apart` those of them keeping another number
    // of cards.
    unsigned best_kept(unsigned hand, int turns_cards, int* tied = nullptr, int* tied_apart = nullptr) const {
        unsigned best = 0;
        sets_count best_sets{-1, 1};
        std::vector<unsigned> every;  // every set of the hand's positions
        for (unsigned s = hand;; s = (s - 1U) & hand) {
            every.push_back(s);
            if (s == 0) break;
        }
        for (const unsigned kept : every) {
            const sets_count c = after_keeping(hand, kept, turns_cards);
            const long long mine = c.goal * best_sets.every, theirs = best_sets.goal * c.every;
            if (mine > theirs || (mine == theirs && first_in_ties(kept, best))) {
                best = kept;
                best_sets = c;
            }
        }
        if (tied != nullptr) {
            for (const unsigned kept : every) {
                const sets_count c = after_keeping(hand, kept, turns_cards);
                const bool as_good = c.goal * best_sets.every == best_sets.goal * c.every && tally(kept) != tally(best);
                *tied += as_good ? 1 : 0;
                if (tied_apart != nullptr) *tied_apart += as_good && std::popcount(kept) != std::popcount(best) ? 1 : 0;
            }
        }
        return best;
    }

    // The chance, under the program's draw, that after keeping `kept` of an opening hand
    // the cards drawn (as many as are put back, then `turns_cards` more) give a goal.
    double goal_chance(unsigned hand, unsigned kept, int turns_cards) const {
        const unsigned rest = whole_deck() & ~hand;
        double chance = 0.0;
        for (const unsigned more : subsets(rest, g.opening - std::popcount(kept) + turns_cards)) {
            if (goal(kept | more)) chance += chance_of(more, rest);
        }
        return chance;
    }
};

class PlainPartial : public ::testing::TestWithParam<tiny_game> {};

// Every failed opening hand: the model's choice, by kind and through the library's
// counts, is the brute force's; and the games try the rule: some hand puts cards
// back, the turns change the choice of some hand, and some choices keeping different
// numbers of cards are just as good, so that the order of ties decides.
TEST_P(PlainPartial, EveryChoiceMatchesACountOfEverySetOfCards) {
    const game& g = GetParam().g;
    const brute_force deck(g);
    int failed = 0;
    int turns_change_the_choice = 0;
    int kept_fewer_than_the_hand = 0;
    int tied = 0;
    int tied_apart = 0;
    for (const unsigned hand : deck.subsets(deck.whole_deck(), g.opening)) {
        if (deck.good(hand)) continue;
        ++failed;
        const unsigned kept = deck.best_kept(hand, deck.turns(), &tied, &tied_apart);
        const plain_model::kind_tally model = plain_model::mending_choice_for_goal(g, deck.tally(hand));
        ASSERT_EQ(model, deck.tally(kept)) << "hand " << hand;
        kind_counts counts{};
        for (int p = 0; p < g.size; ++p) {
            if (((hand >> p) & 1U) != 0) counts = with_cards(counts, deck.kind[static_cast<std::size_t>(p)]);
        }
        ASSERT_EQ(plain_model::mending_choice_for_goal(g, counts), model) << "hand " << hand;
        turns_change_the_choice += deck.turns() > 0 && deck.tally(deck.best_kept(hand, 0)) != deck.tally(kept) ? 1 : 0;
        kept_fewer_than_the_hand += std::popcount(kept) < g.opening ? 1 : 0;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(kept_fewer_than_the_hand, 0) << "some failed hand puts cards back";
    EXPECT_GT(tied_apart, 0) << "some choices keeping different numbers of cards are just as good";
    if (deck.turns() > 0) {
        EXPECT_GT(turns_change_the_choice, 0) << "the turns' cards change some hand's choice";
    }
    std::cout << GetParam().name << ": " << failed << " failed hands, " << turns_change_the_choice
              << " choices changed by the turns, " << tied << " other choices as good as the best (" << tied_apart
              << " keeping another number of cards)\n";
}

// The model's trials follow the choices: the chance, under the program's draw, that a
// goal holds by the last turn on the kept hand (the opening hand when good, else the
// mended hand) and the turns' cards, worked out card by card, against the model's count
// of 200,000 trials (within 5 standard deviations); and that chance differs by far more
// from keeping every failed hand whole, and where the turns draw cards from choosing
// the cards kept as if they drew none, so that a trial loop that does not mend, or
// mends for the hand alone, fails.
TEST_P(PlainPartial, TheTrialsFollowTheChoicesUnderTheProgramsDraw) {
    const game& g = GetParam().g;
    const brute_force deck(g);
    double expected = 0.0;
    double keeping_whole = 0.0;       // every failed hand kept as it is
    double ignoring_the_turns = 0.0;  // the cards kept chosen as if no turn's card came
    for (const unsigned hand : deck.subsets(deck.whole_deck(), g.opening)) {
        const double drawn = deck.chance_of(hand, deck.whole_deck());
        const double whole = deck.goal_chance(hand, hand, deck.turns());
        if (deck.good(hand)) {
            expected += drawn * whole;
            keeping_whole += drawn * whole;
            ignoring_the_turns += drawn * whole;
            continue;
        }
        expected += drawn * deck.goal_chance(hand, deck.best_kept(hand, deck.turns()), deck.turns());
        keeping_whole += drawn * whole;
        ignoring_the_turns += drawn * deck.goal_chance(hand, deck.best_kept(hand, 0), deck.turns());
    }
    constexpr int TRIALS = 200000;
    const double deviation = std::sqrt(expected * (1.0 - expected) / TRIALS);
    const double got = static_cast<double>(plain_model::count_good(g, 20260U, TRIALS)) / TRIALS;
    EXPECT_NEAR(got, expected, 5 * deviation);
    EXPECT_GT(std::fabs(expected - keeping_whole), 15 * deviation) << "mending changes the chance";
    if (deck.turns() > 0) {
        EXPECT_GT(std::fabs(expected - ignoring_the_turns), 15 * deviation) << "the turns' cards change the chance of the choices";
    }
    std::cout << GetParam().name << ": program's draw " << expected << ", trials " << got << " (sd " << deviation
              << "), keeping failed hands whole " << keeping_whole << ", choosing without the turns " << ignoring_the_turns << "\n";
}

INSTANTIATE_TEST_SUITE_P(PlainPartialTinyGames, PlainPartial, ::testing::ValuesIn(tiny_games()), number_of);

}  // namespace
