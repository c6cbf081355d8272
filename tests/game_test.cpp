/*
 * Checks the rules for a game against three parts of the program: the deck that make_deck lays
 * out, the field that problem_with blames, and the explanation that why_never_good gives. The deck
 * test walks the shared table from games_to_test, while the other two carry their own rows, each
 * pairing an input with the answer expected. Rows build their games with needing, with game_of or
 * read_options from option text, or with changed from a game that is already valid. No test
 * depends on another, and each failure message names the row it came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards.hpp"
#include "games.hpp"

namespace {

// Kinds count from 1 in the order of the groups, and the redraw cards take the next number. With
// groups of 7, 5 and 10 cards, 2 redraw cards and a deck of 60, positions 0-6 are kind 1, 7-11
// kind 2, 12-21 kind 3, 22-23 kind 4 and 24-59 kind 0, so start is 24.
TEST(Game, DeckIsLaidOutInBlocksOfTheGroupsThenTheRedrawCardsThenKind0) {
    for (const named_game& tested : games_to_test()) {
        const game& g = tested.g;
        const deck d = make_deck(g);
        // The position runs on across both loops without a reset, which is how the sum of the
        // blocks becomes the expected start.
        int p = 0;
        for (int t = 1; t <= g.group_count + 1; ++t) {
            const int cards = t <= g.group_count ? g.groups[t - 1].cards : g.redraw_cards;
            for (int i = 0; i < cards; ++i, ++p) EXPECT_EQ(d.kind[p], t) << tested.name << ", position " << p;
        }
        EXPECT_EQ(d.start, p) << tested.name << ": start is the first kind-0 position";
        // Runs no step when the groups and redraw cards fill the deck, as with three groups of 20
        // in 60 cards; start then equals the deck size.
        for (; p < g.size; ++p) EXPECT_EQ(d.kind[p], 0) << tested.name << ", position " << p;
        EXPECT_EQ(d.size, g.size) << tested.name;
        EXPECT_EQ(d.placed, g.size) << tested.name;
        // Goes to MAX_DECK and not to the game's size, so the entries past the end of a small deck
        // must be 0 as well.
        for (int q = 0; q < MAX_DECK; ++q) EXPECT_EQ(d.drawn[q], 0) << tested.name;
    }
}

// A game changed by one field from a valid one.
template <class Change>
game changed(game g, Change change) {
    // The game came in by value, so ORIGINAL_GAME and the other games passed in stay as they were
    // for the next row.
    change(g);
    return g;
}

TEST(Game, ProblemsNameTheFieldAtFault) {
    struct row {
        const char* what;
        game g;
        const char* field;  // "" for a valid game
        // Counts from 0 among the groups or the acceptable hands; -1 when no single one is to
        // blame.
        int index;
    };
    // A is groups[0] and B is groups[1]. Its B<=2 is what the row that sets at_least[1] to 3 runs
    // into.
    const game two = game_of({"--group", "A=8", "--group", "B=4", "--good", "A>=1 B<=2"});
    // The groups are added up in order and the first that overflows the deck is blamed: 8 + 4 fit
    // in 20 cards and 10 more make 22, hence index 2. In a deck of 23 those 22 fit, and the 2
    // redraw cards are at fault instead.
    const row rows[] = {
        {"the original game", ORIGINAL_GAME, "", -1},
        {"a needed kind with no cards: the answer is 0", needing({8, 0, 10}, 2, 60, 7), "", -1},
        {"the smallest deck, no card to need", needing({0}, 0, 3, 3), "", -1},
        {"every card named", needing({20, 20, 20}, 0, 60, 7), "", -1},
        {"a group of a whole 100-card deck", needing({100}, 0, 100, 7), "", -1},
        {"no group", changed(ORIGINAL_GAME, [](game& g) { g.group_count = 0; }), "group", -1},
        {"a group too many", changed(ORIGINAL_GAME, [](game& g) { g.group_count = MAX_GROUPS + 1; }), "group", -1},
        {"a negative count", needing({8, -1, 10}, 2, 60, 7), "group", 1},
        {"counts too large to add up", needing({2147483647, 2147483647, 10}, 2, 60, 7), "group", 0},
        {"a group over 100 cards", needing({101}, 0, 100, 7), "group", 0},
        {"an empty name", changed(two, [](game& g) { g.groups[1].name[0] = '\0'; }), "group", 1},
        {"a name from a digit", changed(two, [](game& g) { g.groups[1].name[0] = '2'; }), "group", 1},
        {"a name with a space", changed(two, [](game& g) { g.groups[0].name[1] = ' '; g.groups[0].name[2] = 'x'; }), "group", 0},
        {"the same name twice", changed(two, [](game& g) { g.groups[1].name[0] = 'A'; }), "group", 1},
        {"negative redraw cards", needing({8, 4, 10}, -1, 60, 7), "redraw-cards", -1},
        {"too many redraw cards", needing({8, 4, 10}, 2147483647, 60, 7), "redraw-cards", -1},
        {"every opening hand holds a redraw card and none is good: no end", needing({0, 1, 1}, 54, 60, 7), "redraw-cards", -1},
        {"a deck over 100", needing({8, 4, 10}, 2, 101, 7), "deck", -1},
        {"a negative deck", needing({0}, 0, -7, 7), "deck", -1},
        {"more redraw cards than the groups leave room for", needing({8, 4, 10}, 2, 23, 7), "redraw-cards", -1},
        {"a group that does not fit beside the ones before", needing({8, 4, 10}, 0, 20, 7), "group", 2},
        {"a first group larger than the deck", needing({30, 4}, 0, 20, 7), "group", 0},
        {"the groups and redraw cards fill the deck", needing({8, 4, 10}, 2, 24, 7), "", -1},
        {"a deck smaller than the opening hand", needing({1, 1, 1}, 0, 5, 6), "deck", -1},
        {"a 2-card opening hand", needing({8, 4, 10}, 2, 60, 2), "hand", -1},
        {"an 8-card opening hand", needing({8, 4, 10}, 2, 60, 8), "hand", -1},
        {"down to 0", changed(ORIGINAL_GAME, [](game& g) { g.down_to = 0; }), "down-to", -1},
        {"down to more than the opening hand", changed(ORIGINAL_GAME, [](game& g) { g.down_to = 8; }), "down-to", -1},
        {"down to 1", changed(ORIGINAL_GAME, [](game& g) { g.down_to = 1; }), "", -1},
        {"down to the opening hand", changed(ORIGINAL_GAME, [](game& g) { g.down_to = 7; }), "", -1},
        {"no acceptable hand", changed(two, [](game& g) { g.acceptable_count = 0; }), "good", -1},
        {"bounds that cannot both hold", changed(two, [](game& g) { g.acceptable[0].at_least[1] = 3; }), "good", 0},
        {"a negative bound", changed(two, [](game& g) { g.acceptable[0].at_most[0] = -1; }), "good", 0},
        {"an acceptable hand no hand meets is a question whose answer is 0",
         changed(two, [](game& g) { g.acceptable[0].at_least[0] = 8; }), "", -1},
    };
    for (const row& r : rows) {
        const game_problem problem = problem_with(r.g);
        EXPECT_EQ(problem.field, r.field) << r.what << ": " << problem.message;
        EXPECT_EQ(problem.index, r.index) << r.what << ": " << problem.message;
        // Ties the two signs of a problem together: a message must be there exactly when a field
        // is named.
        EXPECT_EQ(problem.message.empty(), std::string(r.field).empty()) << r.what << ": " << problem.message;
    }
    // One more redraw card than the deck holds beside the opening hand is still a game
    // that ends, as long as a hand can be good.
    EXPECT_EQ(problem_with(needing({1, 1, 1}, 54, 60, 7)).field, "");
    // The 60 - 46 = 14 other cards can fill a 7-card hand, so redrawing can end. With 54 redraw
    // cards only 6 others remain.
    EXPECT_EQ(problem_with(needing({0, 4, 10}, 46, 60, 7)).field, "");  // not every opening hand holds one
}

TEST(Game, WhyNoHandIsEverGood) {
    struct row {
        std::vector<std::string> options;
        const char* reason;  // "" when a hand can be good
    };
    // One acceptable hand that can be met is enough for an empty reason, even beside an impossible
    // one such as A=9 with 8 cards of A.
    const row rows[] = {
        {{}, ""},
        {{"--need", "8,0,10"}, "it asks for 1 kind-2 and the deck holds 0 cards of kind-2"},
        {{"--group", "A=8", "--group", "B=8", "--good", "A>=4 B>=4"}, "it asks for 8 cards and a hand holds at most 7 cards"},
        {{"--group", "A=8", "--good", "A>=3", "--good", "A=9"},
         ""},
        {{"--group", "A=2", "--good", "A>=3", "--good", "A=3"}, "acceptable hand 1: it asks for 3 A and the deck holds 2 cards of A"},
        // Under the full rule a hand of 7 keeps at most 7, and never fewer than down-to:
        // 1 A among 7 kept cards of 7 A is impossible only if it asks for exactly 1 with all 7 kept.
        {{"--group", "A=60", "--good", "A=1", "--hand", "7", "--down-to", "7", "--keep", "0"}, "no hand the deck deals meets it"},
        {{"--group", "A=60", "--good", "A=1", "--hand", "7", "--down-to", "6", "--keep", "0", "--redraw", "full"},
         "no hand the deck deals meets it"},
        {{"--group", "A=60", "--good", "A=1", "--hand", "7", "--down-to", "1", "--keep", "0", "--redraw", "full"}, ""},
    };
    for (const row& r : rows) {
        const options_read read = read_options(r.options);
        // Stops the whole test at options that do not read, since the game behind them would mean
        // nothing.
        ASSERT_EQ(read.problem.message, "");
        const std::string why = why_never_good(read.asked.g);
        // The empty reason needs its own exact comparison: searching for an empty string succeeds
        // in any text, so the check below would pass whatever the explanation said.
        if (std::string(r.reason).empty()) {
            EXPECT_EQ(why, "") << ::testing::PrintToString(r.options);
        } else {
            EXPECT_NE(why.find(r.reason), std::string::npos) << ::testing::PrintToString(r.options) << ": " << why;
        }
    }
}

}  // namespace
