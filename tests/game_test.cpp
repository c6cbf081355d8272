#include <gtest/gtest.h>

#include <string>

#include "cards.hpp"
#include "games.hpp"

namespace {

TEST(Game, DeckIsLaidOutInBlocksOfKinds1To4ThenKind0) {
    for (const named_game& tested : games_to_test()) {
        const game& g = tested.g;
        const deck d = make_deck(g);
        const int blocks[] = {g.needed[0], g.needed[1], g.needed[2], g.kind4};
        int p = 0;
        for (int t = 1; t <= 4; ++t) {
            for (int i = 0; i < blocks[t - 1]; ++i, ++p) EXPECT_EQ(d.kind[p], t) << tested.name << ", position " << p;
        }
        EXPECT_EQ(d.start, p) << tested.name << ": start is the first kind-0 position";
        for (; p < g.size; ++p) EXPECT_EQ(d.kind[p], 0) << tested.name << ", position " << p;
        EXPECT_EQ(d.size, g.size) << tested.name;
        EXPECT_EQ(d.placed, g.size) << tested.name;
        for (int q = 0; q < DECK_SIZE; ++q) EXPECT_EQ(d.drawn[q], 0) << tested.name;
    }
}

TEST(Game, ProblemsNameTheOptionAtFault) {
    struct row {
        game g;
        const char* option;  // "" for a valid game
    };
    const row rows[] = {
        {ORIGINAL_GAME, ""},
        {{{8, 0, 10}, 3, 2, 60, 7}, ""},     // a needed kind with no cards: the answer is 0
        {{{0, 0, 0}, 1, 0, 3, 3}, ""},       // the smallest deck, no card to need
        {{{20, 20, 20}, 3, 0, 60, 7}, ""},   // every card named
        {{{8, 4, 10}, 0, 2, 60, 7}, "need"},
        {{{8, 4, 10}, 4, 2, 60, 7}, "need"},
        {{{8, -1, 10}, 3, 2, 60, 7}, "need"},
        {{{8, 4, 10}, 2, 2, 60, 7}, "need"},  // cards of a kind no hand needs
        {{{2147483647, 2147483647, 10}, 3, 2, 60, 7}, "need"},  // counts too large to add up
        {{{8, 4, 10}, 3, -1, 60, 7}, "keep"},
        {{{8, 4, 10}, 3, 2147483647, 60, 7}, "keep"},
        {{{0, 1, 1}, 3, 54, 60, 7}, "keep"},  // every opening hand holds kind 4 and none is good: no end
        {{{8, 4, 10}, 3, 2, 61, 7}, "deck"},
        {{{0, 0, 0}, 1, 0, -7, 7}, "deck"},
        {{{8, 4, 10}, 3, 2, 23, 7}, "deck"},   // smaller than its named cards
        {{{1, 1, 1}, 3, 0, 5, 6}, "deck"},     // smaller than the opening hand
        {{{8, 4, 10}, 3, 2, 60, 2}, "hand"},
        {{{8, 4, 10}, 3, 2, 60, 8}, "hand"},
    };
    for (const row& r : rows) {
        const game_problem problem = problem_with(r.g);
        EXPECT_EQ(problem.option, r.option) << problem.message;
        EXPECT_EQ(problem.message.empty(), std::string(r.option).empty()) << problem.message;
    }
    // One more kind-4 card than the deck holds beside the opening hand is still a game
    // that ends, as long as a hand can be good.
    EXPECT_EQ(problem_with({{1, 1, 1}, 3, 54, 60, 7}).option, "");
    EXPECT_EQ(problem_with({{0, 4, 10}, 3, 46, 60, 7}).option, "");  // not every opening hand holds kind 4
}

}  // namespace
