#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact.hpp"
#include "games.hpp"
#include "options.hpp"
#include "run_checks.hpp"
#include "sweep.hpp"

namespace {

using args = std::vector<std::string>;

args with(args options, const args& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// Each row of a sweep is the game at that count asked alone: the same options with
// the count written in, the deck keeping its size.
TEST(Sweep, EachRowIsTheGameAtThatCountAskedAlone) {
    struct row {
        const char* name;
        args options;  // the game, with COUNT where the swept count goes
        const char* swept;
        int from, to;
    };
    const row rows[] = {
        {"lands in a 40-card deck", {"--deck", "40", "--group", "lands=COUNT", "--good", "lands>=2 lands<=4"}, "lands", 10, 20},
        {"a combination piece beside a tutor",
         {"--group", "combo=COUNT", "--group", "tutor=4", "--good", "combo>=2", "--good", "combo>=1 tutor>=1"}, "combo", 0, 8},
        {"the redraw cards of the original game", {"--keep", "COUNT"}, "keep", 0, 6},
        {"a second group under the full rule",
         {"--group", "A=8", "--group", "B=COUNT", "--good", "A>=1 B>=1", "--redraw", "full", "--down-to", "5"}, "B", 1, 12},
        {"lands with turns under the full rule",
         {"--group", "lands=COUNT", "--group", "spells=20", "--good", "7: lands>=2 lands<=5", "--good", "5-6: lands>=1 lands<=4",
          "--keep", "0", "--redraw", "full", "--down-to", "5", "--turn", "4", "--on", "draw", "--goal", "lands>=4 spells>=1"},
         "lands", 18, 26},
    };
    for (const row& r : rows) {
        const auto at = [&r](int n) {
            args options = r.options;
            for (std::string& o : options) {
                if (const std::size_t c = o.find("COUNT"); c != std::string::npos) o.replace(c, 5, std::to_string(n));
            }
            return options;
        };
        const std::string range = std::string(r.swept) + "=" + std::to_string(r.from) + ".." + std::to_string(r.to);
        const options_read read = read_options(with(at(r.from + (r.to - r.from) / 2), {"--sweep", range}));
        ASSERT_EQ(read.problem.message, "") << r.name;
        ASSERT_TRUE(read.asked.swept) << r.name;
        const std::vector<sweep_row> swept = sweep_rows(read.asked.g, *read.asked.swept);
        ASSERT_EQ(static_cast<int>(swept.size()), r.to - r.from + 1) << r.name;
        for (const sweep_row& got : swept) {
            const game alone = game_of(at(got.count));
            EXPECT_EQ(got.chance, static_cast<double>(trial_chance(alone, draw_law::uniform))) << r.name << ", " << got.count;
            EXPECT_EQ(got.opening, static_cast<double>(opening_chance(alone, draw_law::uniform))) << r.name << ", " << got.count;
            const double goal = alone.turn != 0 ? static_cast<double>(turn_chances_of(alone, draw_law::uniform).by_turn[alone.turn]) : 0;
            EXPECT_EQ(got.goal, goal) << r.name << ", " << got.count;
        }
    }
}

// The target marks the first count whose chance reaches it, not a later one where the
// chance falls back and rises again, and none when no count does.
TEST(Sweep, TheTargetIsTheFirstCountThatReachesIt) {
    const std::vector<sweep_row> rows = {{3, 0.50, 0}, {4, 0.89, 0}, {5, 0.90, 0}, {6, 0.95, 0}, {7, 0.85, 0}, {8, 0.97, 0}};
    struct row {
        double target;
        int first;  // index into rows; -1: none
    };
    const row cases[] = {{0.90, 2}, {0.95, 3}, {0.96, 5}, {0.97, 5}, {0.98, -1}, {0.01, 0}, {0.5, 0}, {0.8900001, 2}};
    for (const row& c : cases) EXPECT_EQ(first_reaching(ORIGINAL_GAME, rows, c.target), c.first) << c.target;
    // A chance within the exact sums' precision of the target, shown as it, reaches it.
    const std::vector<sweep_row> near_certain = {{27, 1 - 2e-9, 0}, {28, 1 - 1.4e-15, 0}, {29, 1.0, 0}};
    EXPECT_EQ(first_reaching(ORIGINAL_GAME, near_certain, 1.0), 1);
    // On a real game whose chance falls as the count grows: at most 1 of a group.
    const options_read read = read_options({"--group", "A=10", "--good", "A<=1", "--sweep", "A=0..20"});
    ASSERT_EQ(read.problem.message, "");
    const std::vector<sweep_row> falling = sweep_rows(read.asked.g, *read.asked.swept);
    EXPECT_EQ(first_reaching(ORIGINAL_GAME, falling, 0.99), 0);
    // No card of A, or one: every hand is good; from two on, fewer are.
    EXPECT_EQ(falling[0].chance, 1.0);
    EXPECT_EQ(falling[1].chance, 1.0);
    for (std::size_t i = 2; i < falling.size(); ++i) EXPECT_LT(falling[i].chance, falling[i - 1].chance) << i;
}

// What a sweep and a target take, and what they refuse, naming the option.
// With turns, a target asks the goal's chance: 60 cards, a land played every turn to
// turn 4 on the draw, every hand kept. A published table gives 53.6 % at 20 lands;
// every row keeps a good hand, so a target that read the good hand's chance would
// stop at the first count.
TEST(Sweep, WithTurnsTheTargetAsksTheGoal) {
    const options_read read = read_options({"--group", "lands=20", "--good", "any", "--down-to", "7", "--turn", "4", "--on", "draw",
                                            "--goal", "lands>=4", "--sweep", "lands=16..26", "--target", "60"});
    ASSERT_EQ(read.problem.message, "");
    const std::vector<sweep_row> rows = sweep_rows(read.asked.g, *read.asked.swept);
    ASSERT_EQ(rows.size(), 11U);
    EXPECT_NEAR(rows[4].goal, 0.536, 0.0005) << "20 lands";
    for (const sweep_row& r : rows) EXPECT_EQ(r.chance, 1.0) << r.count;
    const int first = first_reaching(read.asked.g, rows, 0.60);
    ASSERT_GE(first, 1);
    EXPECT_GE(rows[static_cast<std::size_t>(first)].goal, 0.60);
    EXPECT_LT(rows[static_cast<std::size_t>(first) - 1].goal, 0.60);
    EXPECT_EQ(rows[static_cast<std::size_t>(first)].count, 22);
}

TEST(Sweep, OptionsRefuseWhatNoSweepCanAnswer) {
    struct row {
        args given;
        const char* option;  // "" when nothing is wrong
        const char* message;  // the start of the message
    };
    const row rows[] = {
        {{"--group", "lands=17", "--sweep", "lands=10..20"}, "", ""},
        {{"--group", "lands=17", "--sweep", "lands=17..17"}, "", ""},
        {{"--sweep", "keep=0..38"}, "", ""},
        {{"--sweep", "redraw-cards=0..3", "--target", "40"}, "", ""},
        {{"--group", "keep=4", "--sweep", "keep=0..4"}, "", ""},  // a group named keep: the group
        {{"--group", "lands=17", "--sweep", "lands=10..20", "--target", "99.5"}, "", ""},
        {{"--group", "lands=17", "--sweep", "lands=10-20"}, "sweep", "'lands=10-20': give a group and a range of counts"},
        {{"--group", "lands=17", "--sweep", "lands"}, "sweep", "'lands': give a group and a range of counts"},
        {{"--group", "lands=17", "--sweep", "land=10..20"}, "sweep", "'land=10..20': no group is named land"},
        {{"--group", "lands=17", "--sweep", "lands=20..10"}, "sweep", "'lands=20..10': the range runs from a count to a larger one"},
        {{"--group", "lands=17", "--sweep", "lands=x..20"}, "sweep", "'lands=x..20': 'x' is not a whole number"},
        {{"--group", "lands=17", "--sweep", "lands=10.."}, "sweep", "'lands=10..': '' is not a whole number"},
        {{"--group", "lands=17", "--sweep", "lands=-1..5"}, "sweep", "'lands=-1..5': the range runs"},
        {{"--deck", "40", "--group", "lands=17", "--sweep", "lands=30..41"}, "sweep", "lands=41: a deck of 40 cards cannot hold 41 cards"},
        {{"--deck", "40", "--group", "lands=17", "--group", "B=10", "--sweep", "lands=25..31"}, "sweep",
         "lands=31: a deck of 40 cards has room for"},
        {{"--sweep", "keep=0..60"}, "sweep", "keep=39: a deck of 60 cards with 22 cards in its groups"},
        {{"--group", "lands=17", "--sweep", "lands=10..20", "--trials", "10"}, "sweep", "a sweep is worked out exactly"},
        {{"--group", "lands=17", "--target", "90"}, "target", "a target is for a sweep: give --sweep too"},
        {{"--sweep", "keep=0..3", "--target", "0"}, "target", "0 is not above 0 and at most 100"},
        {{"--sweep", "keep=0..3", "--target", "100.5"}, "target", "100.5 is not above 0 and at most 100"},
        {{"--sweep", "keep=0..3", "--target", "90%"}, "target", "'90%' is not a chance in percent"},
        {{"--sweep", "keep=0..3", "--target", "-5"}, "target", "'-5' is not a chance in percent"},
        {{"--sweep", "keep=0..3", "--target", ""}, "target", "'' is not a chance in percent"},
        {{"--sweep", "keep=0..3", "--sweep", "keep=0..2"}, "sweep", "given more than once"},
    };
    for (const row& r : rows) {
        const options_read read = read_options(r.given);
        const std::string where = ::testing::PrintToString(r.given) + ": " + read.problem.message;
        EXPECT_EQ(read.problem.option, r.option) << where;
        EXPECT_EQ(read.problem.message.rfind(r.message, 0), 0U) << where;
        if (*r.option == '\0') {
            EXPECT_TRUE(read.asked.swept.has_value()) << where;
        }
    }
    // keep and redraw-cards sweep the redraw cards unless a group has that name.
    EXPECT_EQ(read_options({"--sweep", "keep=0..3"}).asked.swept->swept, SWEEP_REDRAW_CARDS);
    EXPECT_EQ(read_options({"--group", "keep=4", "--sweep", "keep=0..4"}).asked.swept->swept, 0);
    EXPECT_DOUBLE_EQ(*read_options({"--sweep", "keep=0..3", "--target", "99.5"}).asked.target, 0.995);
}

}  // namespace

// The range a sweep takes when the player gives none: six counts either side of the
// count asked, cut where a count would not fit (the deck full, no card left).
TEST(Sweep, TheRangeAroundACountStopsWhereTheDeckDoes) {
    struct row {
        const char* name;
        args options;
        int swept;  // a group's index, or SWEEP_REDRAW_CARDS
        int from, to;
    };
    const row rows[] = {
        {"room both ways", {"--deck", "40", "--group", "lands=17"}, 0, 11, 23},
        {"no fewer than none", {"--group", "combo=3", "--group", "tutor=4"}, 0, 0, 9},
        {"a full deck", {"--deck", "20", "--group", "A=8", "--group", "B=10"}, 1, 4, 12},
        {"the redraw cards of the original game", {}, SWEEP_REDRAW_CARDS, 0, 8},
        {"every card of a small deck", {"--deck", "7", "--group", "A=3", "--hand", "7"}, 0, 0, 7},
    };
    for (const row& r : rows) {
        const sweep s = sweep_around(game_of(r.options), r.swept, 6);
        EXPECT_EQ(s.swept, r.swept) << r.name;
        EXPECT_EQ(s.from, r.from) << r.name;
        EXPECT_EQ(s.to, r.to) << r.name;
        // Each count of the range makes a game; the next beyond it, where the deck
        // stopped it, does not.
        for (int n = s.from; n <= s.to; ++n) EXPECT_EQ(problem_with(with_count(game_of(r.options), s, n)).message, "") << r.name;
        if (s.to < count_in(game_of(r.options), s) + 6) {
            EXPECT_NE(problem_with(with_count(game_of(r.options), s, s.to + 1)).message, "") << r.name;
        }
    }
}
