#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cpu.hpp"
#include "engine/engine.hpp"
#include "engine/paths.hpp"
#include "games.hpp"
#include "options.hpp"
#include "run_checks.hpp"

namespace {

using args = std::vector<std::string>;

// What each front end gets back from a command line: the option at fault and which
// of its repeats, or none.
TEST(Options, NameTheOptionAtFault) {
    struct row {
        args given;
        const char* option;  // "" and index -1 with no message: nothing wrong
        int index;
        bool wrong;
    };
    const row rows[] = {
        {{}, "", -1, false},
        {{"--trials", "2000000000"}, "", -1, false},
        {{"--trials", "2000000001"}, "trials", -1, true},
        {{"--trials", "0"}, "trials", -1, true},
        {{"--trials", "1", "--seed", "4294967295"}, "", -1, false},
        {{"--trials", "1", "--seed", "4294967296"}, "seed", -1, true},
        {{"--seed", "1"}, "seed", -1, true},
        {{"--deck=100"}, "", -1, false},
        {{"--deck=101"}, "deck", -1, true},
        {{"--group", "A=1", "--group", "B=x"}, "group", 1, true},
        {{"--group", "A=1", "--group", "1B=2"}, "group", 1, true},
        {{"--group", "A=1", "--group", "A=2"}, "group", 1, true},
        {{"--group", "A=1", "--good", "A>=1", "--good", "B>=1"}, "good", 1, true},
        {{"--group", "A=1", "--good", "A>=1", "--good", "A>=2 A<=1"}, "good", 1, true},
        {{"--need", "8,4,10,1"}, "need", -1, true},
        {{"--redraws", "0"}, "", -1, false},
        {{"--redraws", "100"}, "", -1, false},
        {{"--redraws", "101"}, "redraws", -1, true},
        {{"--redraws", "-1"}, "redraws", -1, true},
        {{"--redraws", "1.5"}, "redraws", -1, true},
        {{"--free", "0"}, "", -1, false},
        {{"--free", "100"}, "", -1, false},
        {{"--free", "101"}, "free", -1, true},
        {{"--free", "-1"}, "free", -1, true},
        {{"--need", "8,-4,10"}, "need", -1, true},
        {{"--keep", "-1"}, "keep", -1, true},
        {{"--redraw-cards", "-1"}, "redraw-cards", -1, true},
        {{"--keep", "1", "--redraw-cards", "2"}, "keep", -1, true},
        {{"--need", "0", "--keep", "58"}, "keep", -1, true},
        {{"--redraw", "full", "--down-to", "1"}, "", -1, false},
        {{"--redraw", "fully"}, "redraw", -1, true},
        {{"--hand"}, "hand", -1, true},
        {{"--hand", "--deck", "40"}, "hand", -1, true},
        {{"--bogus"}, "", -1, true},
        {{"extra"}, "", -1, true},
        {{"--help", "--bogus"}, "", -1, false},
        // Cards beyond the deck: the group that does not fit, or the redraw cards.
        {{"--deck", "40", "--group", "lands=41"}, "group", 0, true},
        {{"--deck", "40", "--group", "lands=17", "--group", "spells=24"}, "group", 1, true},
        {{"--deck", "40", "--group", "lands=17", "--group", "spells=23"}, "", -1, false},
        {{"--group", "A=22", "--keep", "50"}, "keep", -1, true},
        {{"--need", "61", "--keep", "0"}, "need", -1, true},
        {{"--deck", "100", "--group", "A=70"}, "", -1, false},
        // Spellings a player types.
        {{"--group", "lands=17", "--good", "lands >= 2 lands<= 4"}, "", -1, false},
        {{"--group", "A=8", "--good", "A = 1"}, "", -1, false},
        {{"--redraw", "Full"}, "", -1, false},
        {{"--redraw", "SMALLER"}, "", -1, false},
    };
    for (const row& r : rows) {
        const options_read read = read_options(r.given);
        const std::string where = ::testing::PrintToString(r.given) + ": " + read.problem.message;
        EXPECT_EQ(read.problem.option, r.option) << where;
        EXPECT_EQ(read.problem.index, r.index) << where;
        EXPECT_EQ(!read.problem.message.empty(), r.wrong) << where;
    }
}

// The paths named after "runs " in a message, as a list in words: "a, b or c".
std::vector<std::string> named_after_runs(const std::string& message) {
    std::vector<std::string> names;
    std::istringstream words(message.substr(message.find("runs ") + 5));
    for (std::string word; words >> word;) {
        if (word != "or") names.push_back(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
    }
    return names;
}

// --engine chooses a path for a simulation, among those the processor runs; a name
// that is no path, or a path the processor cannot run, is refused with the paths it
// runs, fastest first.
TEST(Options, ChooseAnEnginePathTheProcessorRuns) {
    using engine::path;
    constexpr std::uint32_t AVX512_NO_VBMI =
        engine::AVX2 | engine::AVX512F | engine::AVX512BW | engine::AVX512DQ | engine::AVX512VL;
    constexpr std::uint32_t ALL = AVX512_NO_VBMI | engine::AVX512VBMI;
    struct row {
        args given;
        std::uint32_t features;
        std::optional<path> chosen;
        const char* problem;  // the start of the message; "" for none
    };
    const row rows[] = {
        {{"--trials", "10"}, ALL, std::nullopt, ""},  // none chosen: the front end takes the fastest
        {{"--trials", "10", "--engine", "plain"}, 0, path::plain, ""},
        {{"--trials", "10", "--engine", "plain"}, ALL, path::plain, ""},
        {{"--trials", "10", "--engine", "portable"}, ALL, path::plain, ""},  // the plain loop's former name
        {{"--trials", "10", "--engine=avx2"}, engine::AVX2, path::avx2, ""},
        {{"--trials", "10", "--engine", "avx2"}, ALL, path::avx2, ""},
        {{"--trials", "10", "--engine", "avx512"}, ALL, path::avx512, ""},
        {{"--trials", "10", "--engine", "avx2"}, 0, std::nullopt, "this processor cannot run avx2; it runs "},
        {{"--trials", "10", "--engine", "avx512"}, AVX512_NO_VBMI, std::nullopt,
         "this processor cannot run avx512; it runs "},
        {{"--trials", "10", "--engine", "sse2"}, ALL, std::nullopt, "'sse2' is not an engine path; this processor runs "},
        {{"--trials", "10", "--engine", "sse2"}, 0, std::nullopt, "'sse2' is not an engine path; this processor runs "},
        {{"--trials", "10", "--engine", "AVX2"}, ALL, std::nullopt, "'AVX2' is not an engine path"},
        {{"--trials", "10", "--engine", ""}, ALL, std::nullopt, "'' is not an engine path"},
        {{"--trials", "10", "--engine"}, ALL, std::nullopt, "a value is missing"},
        {{"--trials", "10", "--engine", "plain", "--engine", "portable"}, 0, std::nullopt, "given more than once"},
        {{"--engine", "plain"}, 0, std::nullopt, "an engine path is for a simulation: give --trials too"},
    };
    for (const row& r : rows) {
        const options_read read = read_options(r.given, checks_on(r.features));
        const std::string& message = read.problem.message;
        const std::string where = ::testing::PrintToString(r.given) + ", features " + std::to_string(r.features) + ": " + message;
        // A processor with every feature runs whatever path the build holds.
        const bool built = !r.chosen || engine::can_run(*r.chosen, ~std::uint32_t{0});
        if (!built) {
            // A build for another processor family holds no such kernels: no processor runs them.
            EXPECT_EQ(message.rfind("this processor cannot run ", 0), 0U) << where;
            continue;
        }
        if (*r.problem == '\0') {
            EXPECT_EQ(message, "") << where;
            EXPECT_EQ(path_asked(read.asked), r.chosen) << where;
            continue;
        }
        EXPECT_EQ(message.rfind(r.problem, 0), 0U) << where;
        EXPECT_EQ(read.problem.option, "engine") << where;
        if (message.find("runs ") == std::string::npos) continue;
        // The paths the message names: those this build holds whose needs the features
        // meet, in PATHS' order.
        std::vector<std::string> runs;
        for (const engine::path_info& p : engine::PATHS) {
            if (engine::can_run(p.id, r.features)) runs.emplace_back(p.name);
        }
        EXPECT_EQ(named_after_runs(message), runs) << where;
    }
}

TEST(Options, ReadTheGameTheyDescribe) {
    const game g = game_of({"--deck=40", "--group", "A=8", "--group", "res=20", "--good", "A>=1,res>=2 res<=4", "--good",
                            "A=0", "--keep", "3", "--hand", "6", "--redraw", "full", "--down-to", "4"});
    EXPECT_EQ(g.size, 40);
    ASSERT_EQ(g.group_count, 2);
    EXPECT_STREQ(g.groups[1].name, "res");
    EXPECT_EQ(g.groups[1].cards, 20);
    ASSERT_EQ(g.acceptable_count, 2);
    EXPECT_EQ(g.acceptable[0].at_least[0], 1);
    EXPECT_EQ(g.acceptable[0].at_most[0], NO_LIMIT);
    EXPECT_EQ(g.acceptable[0].at_least[1], 2);
    EXPECT_EQ(g.acceptable[0].at_most[1], 4);
    EXPECT_EQ(g.acceptable[1].at_least[0], 0);
    EXPECT_EQ(g.acceptable[1].at_most[0], 0);
    EXPECT_EQ(g.acceptable[1].at_most[1], NO_LIMIT);
    EXPECT_EQ(g.redraw_cards, 3);
    EXPECT_EQ(g.opening, 6);
    EXPECT_EQ(g.rule, redraw_rule::full);
    EXPECT_EQ(g.down_to, 4);
    EXPECT_FALSE(g.limits_redraws);
    const game capped = game_of({"--redraws", "0"});
    EXPECT_TRUE(capped.limits_redraws);
    EXPECT_EQ(capped.most_redraws, 0);
    EXPECT_EQ(g.free_redraws, 0);
    EXPECT_EQ(game_of({"--free", "2"}).free_redraws, 2);
    // --need is the shorthand of groups kind-1 to kind-3, one of each.
    const game need = game_of({"--need", "8,4", "--keep", "0"});
    EXPECT_STREQ(need.groups[1].name, "kind-2");
    EXPECT_EQ(need.acceptable[0].at_least[1], 1);
}

bool same_game(const game& a, const game& b) { return options_of(a) == options_of(b); }

// The options a front end shows for a game ask for the same game, and leave the
// defaults out: the original game's are none.
TEST(Options, OfAGameAskForItAgain) {
    EXPECT_EQ(options_of(ORIGINAL_GAME), args{});
    EXPECT_EQ(options_of(needing({8, 4}, 2, 60, 7)), (args{"--need", "8,4"}));
    EXPECT_EQ(options_of(ORIGINAL_GAME, 1000, true, 7), (args{"--trials", "1000", "--seed", "7"}));
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(200, 99U)) games.push_back(g);
    for (const named_game& tested : games) {
        const options_read again = read_options(options_of(tested.g, 10, true, 3));
        ASSERT_EQ(again.problem.message, "") << tested.name;
        const game& g = again.asked.g;
        EXPECT_TRUE(same_game(g, tested.g)) << tested.name;
        EXPECT_EQ(g.size, tested.g.size) << tested.name;
        EXPECT_EQ(g.group_count, tested.g.group_count) << tested.name;
        EXPECT_EQ(g.acceptable_count, tested.g.acceptable_count) << tested.name;
        for (int k = 0; k < g.acceptable_count; ++k) {
            for (int i = 0; i < g.group_count; ++i) {
                EXPECT_EQ(g.acceptable[k].at_least[i], tested.g.acceptable[k].at_least[i]) << tested.name;
                EXPECT_EQ(g.acceptable[k].at_most[i], tested.g.acceptable[k].at_most[i]) << tested.name;
            }
        }
        EXPECT_EQ(g.redraw_cards, tested.g.redraw_cards) << tested.name;
        EXPECT_TRUE(same_play(g, tested.g)) << tested.name;
        EXPECT_EQ(g.compares_own, tested.g.compares_own) << tested.name;
        EXPECT_EQ(again.asked.trials, 10);
        EXPECT_EQ(again.asked.seed, 3U);
    }
}

// Redraw cards are the original game's 2 with --need and the original game itself; a
// player who names their own groups has none unless they say so.
TEST(Options, RedrawCardsDefaultToNoneWithGroups) {
    struct row {
        args given;
        int redraw_cards;
        args written;  // as options_of gives the game back
    };
    const row rows[] = {
        {{}, 2, {}},
        {{"--need", "8,4"}, 2, {"--need", "8,4"}},
        {{"--need", "8,4", "--keep", "0"}, 0, {"--need", "8,4", "--redraw-cards", "0"}},
        {{"--group", "A=8"}, 0, {"--group", "A=8"}},
        {{"--group", "A=8", "--keep", "2"}, 2, {"--group", "A=8", "--redraw-cards", "2"}},
        {{"--group", "A=8", "--redraw-cards", "2"}, 2, {"--group", "A=8", "--redraw-cards", "2"}},
        // The original game's groups by their names: its shorthand, the groups left out.
        {{"--group", "kind-1=8", "--group", "kind-2=4", "--group", "kind-3=10"}, 0, {"--redraw-cards", "0"}},
    };
    for (const row& r : rows) {
        const game g = game_of(r.given);
        EXPECT_EQ(g.redraw_cards, r.redraw_cards) << ::testing::PrintToString(r.given);
        EXPECT_EQ(options_of(g), r.written) << ::testing::PrintToString(r.given);
    }
}

// Terms with spaces around their relations read as the same terms closed up.
TEST(Options, TermsMayHaveSpacesAroundTheirRelations) {
    const args groups = {"--group", "lands=17", "--group", "A=4"};
    const auto read = [&groups](const std::string& terms) {
        args given = groups;
        given.insert(given.end(), {"--good", terms});
        return options_of(game_of(given));
    };
    struct row {
        const char* spaced;
        const char* closed;
    };
    const row rows[] = {
        {"lands >= 2 lands<= 4", "lands>=2 lands<=4"},
        {"lands >=2,  A =  1", "lands>=2 A=1"},
        {"  lands<=  3 ", "lands<=3"},
        {"A = 0, lands >= 1", "A=0 lands>=1"},
    };
    for (const row& r : rows) EXPECT_EQ(read(r.spaced), read(r.closed)) << r.spaced;
    // A relation alone, or one with nothing before it, is still a term without a group.
    for (const char* wrong : {">= 2", "lands >=", "= 1 A"}) {
        args given = groups;
        given.insert(given.end(), {"--good", wrong});
        EXPECT_EQ(read_options(given).problem.option, "good") << wrong;
    }
}

// An acceptable hand may hold at some numbers of cards kept only ("7:", "5-6:"), and
// "any" is every hand; a prefix no judged hand has, or one that is not a count, is
// refused, naming the acceptable hand.
TEST(Options, AcceptableHandsMayHoldAtSomeNumbersOfCardsKept) {
    const args base = {"--group", "lands=24", "--redraw", "full", "--down-to", "4"};
    const auto with = [&base](std::initializer_list<const char*> good) {
        args given = base;
        for (const char* g : good) given.insert(given.end(), {"--good", g});
        return read_options(given);
    };
    struct kept_row {
        const char* good;
        int fewest, most;  // the cards kept at which it holds
        int least, at_most;
    };
    const kept_row read_rows[] = {
        {"7: lands>=2 lands<=5", 7, 7, 2, 5},
        {" 5-6 : lands >= 1", 5, 6, 1, NO_LIMIT},
        {"4: any", 4, 4, 0, NO_LIMIT},
        {"any", 0, NO_LIMIT, 0, NO_LIMIT},
        {"lands>=3", 0, NO_LIMIT, 3, NO_LIMIT},
        {"3-7: lands<=4", 3, 7, 0, 4},  // from below the down-to: the judged sizes among them
    };
    for (const kept_row& r : read_rows) {
        const options_read read = with({r.good});
        ASSERT_EQ(read.problem.message, "") << r.good;
        const acceptable_hand& a = read.asked.g.acceptable[0];
        EXPECT_EQ(a.fewest_kept, r.fewest) << r.good;
        EXPECT_EQ(a.most_kept, r.most) << r.good;
        EXPECT_EQ(a.at_least[0], r.least) << r.good;
        EXPECT_EQ(a.at_most[0], r.at_most) << r.good;
        // And written back as the same terms.
        const options_read again = read_options(options_of(read.asked.g));
        ASSERT_EQ(again.problem.message, "") << r.good;
        EXPECT_EQ(again.asked.g.acceptable[0].fewest_kept, r.fewest) << r.good;
        EXPECT_EQ(again.asked.g.acceptable[0].most_kept, r.most) << r.good;
    }
    struct wrong_row {
        std::initializer_list<const char*> good;
        int index;        // the acceptable hand at fault
        const char* says;  // the start of the problem after its terms
    };
    const wrong_row wrong_rows[] = {
        {{"8: any"}, 0, "no hand is judged at 8 cards kept: the hands judged keep 4 to 7 cards"},
        {{"7: lands>=2", "2-3: any"}, 1, "no hand is judged at 2 to 3 cards kept"},
        {{"5-9: any"}, 0, "a hand keeps at most 7 cards, not 9"},
        {{"any lands>=2"}, 0, "'any lands>=2': any stands alone"},
        {{"6-5: any"}, 0, "'6-5:': the fewer cards first"},
        {{"x: any"}, 0, "'x:': give the cards kept before the terms"},
        {{"7:"}, 0, "an acceptable hand needs at least one term"},
        {{"5 6: any"}, 0, "'5 6: any': give the cards kept before the terms"},
    };
    for (const wrong_row& r : wrong_rows) {
        const options_read read = with(r.good);
        const std::string where = ::testing::PrintToString(std::vector<const char*>(r.good));
        EXPECT_EQ(read.problem.option, "good") << where;
        EXPECT_EQ(read.problem.index, r.index) << where;
        EXPECT_EQ(read.problem.message.rfind(r.says, 0), 0U) << where << ": " << read.problem.message;
    }
}

// An option that is none names the nearest one there is, when one is near.
TEST(Options, AnUnknownOptionNamesTheNearestKnownOne) {
    struct row {
        args given;
        const char* message;
    };
    const row rows[] = {
        {{"--grup", "A=8"}, "not expected: --grup; did you mean --group?"},
        {{"--Group", "A=8"}, "not expected: --Group; did you mean --group?"},
        {{"--deck-size=40"}, "not expected: --deck-size=40"},
        {{"--seeds", "4"}, "not expected: --seeds; did you mean --seed?"},
        {{"--downto", "4"}, "not expected: --downto; did you mean --down-to?"},
        {{"--verison"}, "not expected: --verison; did you mean --version?"},
        {{"--bogus"}, "not expected: --bogus"},
        {{"--x"}, "not expected: --x"},
        {{"group"}, "not expected: group"},
    };
    for (const row& r : rows) {
        const options_read read = read_options(r.given);
        EXPECT_EQ(read.problem.message, r.message) << ::testing::PrintToString(r.given);
        EXPECT_EQ(read.problem.option, "") << ::testing::PrintToString(r.given);
    }
}

}  // namespace

// Each redraw rule is read by its name in any case, written back by options_of under
// that name, named in --help, and no two share a name; a name that is none is refused
// with the list of them.
TEST(Options, EveryRedrawRuleIsReadAndWrittenByItsName) {
    // The help's words, its lines joined as a reader joins them.
    std::string help;
    for (const char c : options_help("handsim-exact", checks_here())) {
        const bool space = c == ' ' || c == '\n';
        if (!space || (!help.empty() && help.back() != ' ')) help += space ? ' ' : c;
    }
    std::vector<std::string> names;
    for (const redraw_rule rule : REDRAW_RULES) {
        const std::string name = words_of(rule).name;
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        for (const std::string& spelled : {name, upper, std::string(1, upper[0]) + name.substr(1)}) {
            const options_read read = read_options({"--redraw", spelled});
            ASSERT_EQ(read.problem.message, "") << spelled;
            EXPECT_EQ(read.asked.g.rule, rule) << spelled;
        }
        game g = ORIGINAL_GAME;
        g.rule = rule;
        EXPECT_EQ(read_options(options_of(g)).asked.g.rule, rule) << name;
        EXPECT_NE(help.find(name + ": " + words_of(rule).words), std::string::npos) << name;
    }
    const options_read wrong = read_options({"--redraw", "half"});
    EXPECT_EQ(wrong.problem.option, "redraw");
    EXPECT_EQ(wrong.problem.message, "'half' is not a redraw rule: smaller, full, same or partial");
}
