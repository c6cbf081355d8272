/*
 * Checks the rules for judging a hand and the chain of redraws by feeding chosen positions through
 * a scripted source, then checks whole seeded runs. Rule tests build one hand with hand_of and ask
 * is_good and next_size about it. Chain tests give run_trial a flat script and compare the cards
 * kept, the hands drawn and the number of values read. Seeded runs must give the very count of the
 * plain model, and one count is pinned as a number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "games.hpp"
#include "plain_model.hpp"
#include "scripted_source.hpp"
#include "simulation.hpp"

namespace {

// Positions by kind: 0-7 kind 1, 8-11 kind 2, 12-21 kind 3, 22-23 kind 4, 24-59 kind 0.

TEST(Rules, IsGoodAndNextSizeOverATableOfHands) {
    // The list's length is also the hand's size. Positions within a row must differ: a draw
    // consumes a repeat without dealing a card, so hand_of's script would run out and throw.
    struct row {
        std::vector<int> positions;
        bool good;
        int next;  // next_size, for hands that are not good
    };
    const row rows[] = {
        {{0, 8, 12}, true, 0},                        // one card each of kinds 1, 2, 3
        {{22, 23, 0, 8, 12, 24, 25}, true, 0},         // good whatever else it holds
        {{1, 2, 3, 9, 10, 22, 24}, false, 7},          // no kind 3, a kind 4: same size
        {{8, 9, 12, 13, 24, 25, 26}, false, 6},        // no kind 1, no kind 4: one fewer
        {{0, 1, 12, 13, 14, 15}, false, 5},            // no kind 2
        {{0, 8, 22}, false, 3},                        // failed 3 cards with kind 4
        {{0, 8, 24}, false, 2},                        // failed 3 cards without kind 4
        {{8, 12}, false, 1},                           // the kind-1 position 0 in unused slots does not count
    };
    const deck d = make_deck();
    for (const row& r : rows) {
        const hand h = hand_of(d, r.positions);
        const auto where = ::testing::PrintToString(r.positions);
        EXPECT_EQ(is_good(ORIGINAL_GAME, h, h.size), r.good) << where;
        // Good rows carry 0 only as a filler, so their next size is not compared.
        if (!r.good) {
            EXPECT_EQ(next_size(ORIGINAL_GAME, h, h.size), r.next) << where;
        }
    }
}

// Shows that the needed kinds come from the game and not from the deck. With 2 needed kinds,
// positions 0, 12 and 22 give kinds 1, 3 and 4: three different kinds, yet the hand fails for want
// of kind 2.
TEST(Rules, AGoodHandHoldsTheKindsItsGameNeeds) {
    struct row {
        int needed_kinds;
        std::vector<int> positions;
        bool good;
    };
    // The same deck layout, with 1, 2 or 3 needed kinds.
    const row rows[] = {
        {1, {0}, true},            {1, {8, 12, 22, 24}, false},
        {2, {0, 8}, true},         {2, {0, 12, 22}, false},
        {3, {0, 8, 12}, true},     {3, {0, 8, 22, 24}, false},
    };
    for (const row& r : rows) {
        // A fresh copy for each row, so one row's acceptable hand does not carry over into the
        // next.
        game g = ORIGINAL_GAME;
        g.acceptable[0] = one_of_each(r.needed_kinds);
        const hand h = hand_of(make_deck(), r.positions);
        EXPECT_EQ(is_good(g, h, h.size), r.good)
            << r.needed_kinds << " needed kinds, " << ::testing::PrintToString(r.positions);
    }
}

// A script made of hands given as lists of positions, one value per position.
std::vector<int> hands(std::initializer_list<std::initializer_list<int>> list) {
    std::vector<int> values;
    // Joining the lists loses the borders between hands. The chain's own sizes decide where each
    // hand ends, so a wrong size shifts all the values after it.
    for (const auto& h : list) values.insert(values.end(), h.begin(), h.end());
    return values;
}

// The hands counted include the last one of a trial that ends uncounted. In the third case sizes
// 7, 6, 5, 4, 3 and 2 make 6 hands and 27 values, with good_size 0.
struct chain_case {
    const char* name;
    std::vector<int> script;
    int good_size;  // 0: uncounted
    int hands;
};

// The repeated-value case reads 8 values for its 7-card hand, since 25 comes twice, and 7 for its
// 6-card hand, since 12 does: 15 values for 2 hands.
TEST(RedrawChain, FollowsTheRulesForScriptedHands) {
    const std::vector<int> fail7 = {24, 25, 26, 27, 28, 29, 30};
    const chain_case cases[] = {
        {"a kind-4 failure is followed by a hand of the same size, again and again",
         hands({{22, 24, 25, 26, 27, 28, 29}, {23, 22, 0, 1, 2, 3, 4}, {0, 8, 12, 30, 31, 32, 33}}),
         7, 3},
        {"sizes fall 7 to 3, each hand free to reuse the cards of the last",
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28},
                {24, 25, 26, 27}, {0, 8, 12}}),
         3, 5},
        {"a failed 3-card hand without kind 4 draws 2 cards and ends uncounted",
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28},
                {24, 25, 26, 27}, {0, 8, 24}, {12, 13}}),
         0, 6},
        {"a failed 3-card hand with kind 4 is followed by another 3-card hand",
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28},
                {24, 25, 26, 27}, {0, 8, 22}, {0, 8, 12}}),
         3, 6},
        {"a repeated value within a hand is consumed before the chain goes on",
         hands({{24, 25, 25, 26, 27, 28, 29, 30}, {0, 8, 12, 12, 24, 25, 26}}),
         6, 2},
    };
    const deck master = make_deck();
    for (const chain_case& c : cases) {
        scripted_source src(c.script);
        const trial_end end = run_trial(ORIGINAL_GAME, master, src);
        EXPECT_EQ(end.good_size, c.good_size) << c.name;
        EXPECT_EQ(end.hands, c.hands) << c.name;
        // Catches a chain that stops early or skips a value. One that reads too far has already
        // thrown in the source.
        EXPECT_EQ(src.used, c.script.size()) << c.name << ": every scripted value, and no more, is read";
    }
}

TEST(RedrawChain, StartsWithTheGamesOpeningHand) {
    game g = ORIGINAL_GAME;
    // The chain should now run through 4, 3 and 2 cards, reading 9 values. A chain that still
    // opened with 7 would take cards of the later hands into its first.
    g.opening = 4;
    const deck master = make_deck(g);
    // A failed 4-card hand, a failed 3-card hand and the 2-card hand that ends the trial.
    scripted_source src(hands({{24, 25, 26, 27}, {0, 1, 2}, {3, 4}}));
    const trial_end end = run_trial(g, master, src);
    EXPECT_EQ(end.good_size, 0);
    EXPECT_EQ(end.hands, 3);
    EXPECT_EQ(src.used, src.values.size());
}

// The rules of the player's own question on the original deck's layout, hand by hand:
// counts above one, upper bounds, the full rule and other down-tos.
TEST(RedrawChain, FollowsEveryRuleForScriptedHands) {
    // Under the full rule good_size differs from the cards drawn: in the first case three hands of
    // 7 are drawn, and the third is good with 5 kept.
    struct rule_case {
        const char* name;
        std::vector<std::string> options;
        std::vector<int> script;
        int good_size;  // cards kept of the good hand; 0: uncounted
        int hands;
    };
    // In the cases with an unjudged last hand, that hand holds kinds 1, 2 and 3 where it has cards
    // at all, so judging it by mistake would show as a nonzero size. In the case of two cards over
    // the most, the same seven cards come twice: keeping 6 can put back only one of positions 8
    // and 9 and fails, while keeping 5 puts back both and is good.
    const rule_case cases[] = {
        {"full rule: every hand has 7 cards, and one card fewer is kept after each failure",
         {"--redraw", "full"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {0, 8, 24, 25, 26, 27, 28}, {0, 8, 12, 24, 25, 26, 27}}),
         5, 3},
        {"full rule: a failed hand with a redraw card keeps as many cards",
         {"--redraw", "full"},
         hands({{22, 24, 25, 26, 27, 28, 29}, {0, 8, 12, 24, 25, 26, 27}}),
         7, 2},
        {"full rule: keeping fewer cards puts back the ones an acceptable hand allows no more of",
         {"--good", "kind-1>=1 kind-2<=0", "--redraw", "full"},
         hands({{0, 8, 9, 24, 25, 26, 27}, {0, 8, 24, 25, 26, 27, 28}}),
         6, 2},
        {"full rule: two cards over the most cannot both go back when one card is put back",
         {"--good", "kind-1>=1 kind-2<=0", "--redraw", "full"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {0, 8, 9, 24, 25, 26, 27}, {0, 8, 9, 24, 25, 26, 27}}),
         5, 3},
        {"full rule: the kept cards must hold what an acceptable hand asks for",
         {"--good", "kind-3>=3", "--redraw", "full", "--down-to", "3"},
         hands({{12, 13, 14, 24, 25, 26, 27}}),
         7, 1},
        {"full rule down to 6: the hand that would keep 5 is drawn at 7 cards and never judged",
         {"--redraw", "full", "--down-to", "6"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29, 30}, {0, 8, 12, 13, 14, 15, 16}}),
         0, 3},
        {"smaller rule down to 1: the last hand has no card and draws no value",
         {"--down-to", "1"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28}, {24, 25, 26, 27}, {24, 25, 26}, {24, 25}, {24}}),
         0, 8},
        {"smaller rule down to 1: a 1-card hand can be good",
         {"--need", "8", "--down-to", "1"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28}, {24, 25, 26, 27}, {24, 25, 26}, {24, 25}, {0}}),
         1, 7},
        {"smaller rule down to 5: the 4-card hand is drawn and never judged",
         {"--down-to", "5"},
         hands({{24, 25, 26, 27, 28, 29, 30}, {24, 25, 26, 27, 28, 29}, {24, 25, 26, 27, 28}, {0, 8, 12, 13}}),
         0, 4},
        {"at least 2: one card of the kind is not enough",
         {"--good", "kind-1>=2"},
         hands({{0, 24, 25, 26, 27, 28, 29}, {0, 1, 24, 25, 26, 27}}),
         6, 2},
        {"exactly 1: two cards of the kind are too many under the smaller rule",
         {"--good", "kind-1=1"},
         hands({{0, 1, 24, 25, 26, 27, 28}, {0, 24, 25, 26, 27, 28}}),
         6, 2},
        {"either acceptable hand will do",
         {"--good", "kind-1>=3", "--good", "kind-2>=1 kind-3>=1"},
         hands({{0, 1, 24, 25, 26, 27, 28}, {8, 12, 24, 25, 26, 27}}),
         6, 2},
    };
    for (const rule_case& c : cases) {
        const game g = game_of(c.options);
        scripted_source src(c.script);
        // The deck is built from the case's own game, because the options can change its groups,
        // as --need 8 does.
        const trial_end end = run_trial(g, make_deck(g), src);
        EXPECT_EQ(end.good_size, c.good_size) << c.name;
        EXPECT_EQ(end.hands, c.hands) << c.name;
        EXPECT_EQ(src.used, c.script.size()) << c.name << ": every scripted value, and no more, is read";
        // The plain model reads the same values the same way.
        scripted_source again(c.script);
        // One trial counts 0 or 1, so this compares only whether the trial ended well, not the
        // size kept. It needs a source of its own because the first has been read to its end.
        EXPECT_EQ(plain_model::count_good(g, again, 1), c.good_size != 0 ? 1 : 0) << c.name;
        // Equal reading matters beyond this trial: in a seeded run, one value more or less would
        // shift every later trial of one side against the other.
        EXPECT_EQ(again.used, c.script.size()) << c.name;
    }
}

// The counts must be equal, with no tolerance, so both sides have to take the same values from a
// seed in the same order. Comparing chances alone would miss a difference in how values are
// consumed.
TEST(RunTrials, AgreesExactlyWithThePlainModel) {
    // Includes both ends of the 32-bit range, 0 and 4294967295.
    const std::uint32_t seeds[] = {0U, 1U, 42U, 2026U, 4294967295U};
    // No trials at all must count 0 on both sides; the short runs make a first difference easier
    // to find than 50000 trials do.
    const int counts[] = {0, 1, 7, 1000, 50000};
    for (std::uint32_t seed : seeds) {
        for (int trials : counts) {
            EXPECT_EQ(run_trials(ORIGINAL_GAME, seed, trials), plain_model::count_good(ORIGINAL_GAME, seed, trials))
                << "seed " << seed << ", " << trials << " trials";
        }
    }
}

TEST(RunTrials, MatchesTheIndependentlyComputedCountForSeed42OfTheOriginalGame) {
    // A fixed number also catches a mistake shared by the program and the plain model, which their
    // agreement cannot show. It depends on the exact sequence of draws, so a change in how random
    // values are used can move it even if the chances stay the same.
    EXPECT_EQ(run_trials(ORIGINAL_GAME, 42U, 100000), 38886);
}

}  // namespace
