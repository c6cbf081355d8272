// The best keep: its decisions and chances against the plain model's, worked out
// apart from the library; the best chance against the players' own rules; the exact
// sums and the trial loop following its table; its words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "best_keep.hpp"
#include "best_words.hpp"
#include "engine/engine.hpp"
#include "exact.hpp"
#include "games.hpp"
#include "plain_model.hpp"
#include "report.hpp"
#include "simulation.hpp"

namespace {

// Games of the best keep: the smaller and the full rules, on the play and on the draw,
// redraw cards that keep a hand's size, one goal kind and several.
std::vector<named_game> best_games() {
    const std::vector<std::vector<std::string>> asked = {
        {"--deck", "40", "--group", "lands=17", "--good", "best", "--turn", "4", "--on", "draw", "--goal", "lands>=4"},
        {"--deck", "40", "--group", "lands=17", "--good", "best", "--turn", "4", "--on", "draw", "--goal", "lands>=4", "--redraw",
         "full", "--down-to", "4"},
        {"--group", "lands=24", "--group", "spells=20", "--good", "best", "--turn", "3", "--goal", "lands>=3 spells>=2", "--redraw",
         "full", "--down-to", "4"},
        {"--group", "lands=24", "--group", "A=8", "--group", "B=8", "--keep", "2", "--good", "best", "--turn", "3", "--goal",
         "lands>=3 A>=1", "--goal", "lands>=2 B>=2", "--redraw", "full", "--down-to", "4"},
        {"--deck", "30", "--group", "key=4", "--group", "lands=12", "--keep", "6", "--good", "best", "--hand", "5", "--turn", "2",
         "--on", "draw", "--goal", "key>=1 lands>=2", "--down-to", "2"},
        {"--deck", "20", "--group", "A=5", "--group", "B=4", "--keep", "9", "--good", "best", "--hand", "4", "--turn", "2",
         "--goal", "A>=2 B>=1", "--goal", "B>=3", "--redraw", "full", "--down-to", "2"},
        {"--group", "lands=24", "--good", "best", "--turn", "6", "--goal", "lands>=3 lands<=4", "--down-to", "5"},
    };
    std::vector<named_game> out;
    for (const std::vector<std::string>& options : asked) {
        std::string name;
        for (const std::string& o : options) name += (name.empty() ? "" : " ") + o;
        out.push_back({name, game_of(options)});
    }
    return out;
}

// Every decision, the cards kept, the goal's chance from them and the best chance
// from each number of cards kept, against the plain model's.
TEST(BestKeep, MatchesThePlainModel) {
    for (const named_game& tested : best_games()) {
        const game& g = tested.g;
        const best_keep best(g);
        int kept = 0;
        int redrawn = 0;
        for (int keep = g.down_to; keep <= g.opening; ++keep) {
            EXPECT_NEAR(static_cast<double>(best.chance_from(keep)), static_cast<double>(plain_model::best_value(g, keep)), 1e-12)
                << tested.name << " at " << keep;
            for (const best_keep::verdict& v : best.verdicts(keep)) {
                const plain_model::best_keep& plain = plain_model::best_keeps(g, v.hand, keep);
                EXPECT_EQ(v.keeps, plain.kept) << tested.name << " at " << keep << ": " << counts_in_words(g, v.hand, true);
                EXPECT_NEAR(static_cast<double>(v.goal), static_cast<double>(plain.keep_value), 1e-12) << tested.name;
                if (v.keeps) {
                    for (int kind = 0; kind < KINDS; ++kind) {
                        EXPECT_EQ(count_of(v.kept, kind), plain.cards.n[kind])
                            << tested.name << " at " << keep << ": " << counts_in_words(g, v.hand, true) << ", kind " << kind;
                    }
                }
                (v.keeps ? kept : redrawn) += 1;
            }
        }
        EXPECT_GT(kept, 0) << tested.name;
        EXPECT_GT(redrawn, 0) << tested.name << ": the rule decides nothing";
    }
}

// The exact sums follow the table: under the uniform draw they give the best chance
// the table was worked out with, and under the program's draw the trial loop lands
// within five standard deviations of them.
TEST(BestKeep, TheSumsAndTheTrialsFollowTheTable) {
    constexpr int trials = 1'000'000;
    for (const named_game& tested : best_games()) {
        const game& g = tested.g;
        const exact_real uniform = turn_chances_of(g, draw_law::uniform).by_turn[g.turn];
        EXPECT_NEAR(static_cast<double>(uniform), static_cast<double>(best_keep_of(g)->chance_from(g.opening)), 1e-12) << tested.name;
        const double p = static_cast<double>(turn_chances_of(g, draw_law::program).by_turn[g.turn]);
        const double mean = p * trials;
        const double sd = std::sqrt(mean * (1 - p));
        const int count = engine::count_good(engine::fastest_path(), g, 5U, trials).good;
        EXPECT_LE(std::abs(count - mean), 5 * sd) << tested.name << ": " << count << " against " << mean;
        // The same trials judged by the game's acceptable hands count apart from it.
        game own = own_rule_of(g);
        const double p_own = static_cast<double>(turn_chances_of(own, draw_law::program).by_turn[g.turn]);
        EXPECT_GT(std::abs(p - p_own), 10 * sd / trials) << tested.name;
    }
}

// The best keep against the players' own rules, the articles' among them: never worse,
// and better than each of them in some game.
TEST(BestKeep, IsAtLeastAsGoodAsEveryPlayersRule) {
    struct rule {
        std::string name;
        std::vector<std::string> good;
    };
    const std::vector<rule> rules = {
        {"keep every hand", {"any"}},
        {"2 to 5 lands at 7, 2 to 4 at 6, 1 to 4 at 5, any at 4",
         {"7: lands>=2 lands<=5", "6: lands>=2 lands<=4", "5: lands>=1 lands<=4", "4: any"}},
        {"2 to 5 lands", {"lands>=2 lands<=5"}},
        {"3 or 4 lands at 7, any smaller", {"7: lands>=3 lands<=4", "1-6: any"}},
        {"2 to 4 lands and a spell", {"lands>=2 lands<=4 spells>=1"}},
        {"at least 1 land", {"lands>=1"}},
    };
    const std::vector<std::vector<std::string>> games = {
        {"--group", "lands=24", "--group", "spells=20", "--turn", "3", "--goal", "lands>=3 spells>=2"},
        {"--group", "lands=24", "--group", "spells=20", "--turn", "3", "--goal", "lands>=3 spells>=2", "--redraw", "full",
         "--down-to", "4"},
        {"--deck", "40", "--group", "lands=17", "--group", "spells=10", "--turn", "4", "--on", "draw", "--goal", "lands>=4"},
        {"--group", "lands=22", "--group", "spells=16", "--turn", "2", "--goal", "lands>=2 lands<=3 spells>=2", "--redraw", "full",
         "--down-to", "4"},
    };
    std::vector<int> beaten(rules.size(), 0);
    for (const std::vector<std::string>& asked : games) {
        std::vector<std::string> options = asked;
        options.insert(options.end(), {"--good", "best"});
        const game best = game_of(options);
        const double best_chance = static_cast<double>(turn_chances_of(best, draw_law::uniform).by_turn[best.turn]);
        for (std::size_t r = 0; r < rules.size(); ++r) {
            std::vector<std::string> own = asked;
            for (const std::string& good : rules[r].good) own.insert(own.end(), {"--good", good});
            const game g = game_of(own);
            const double chance = static_cast<double>(turn_chances_of(g, draw_law::uniform).by_turn[g.turn]);
            EXPECT_GE(best_chance, chance - 1e-12) << rules[r].name;
            if (best_chance > chance + 1e-6) ++beaten[r];
        }
    }
    for (std::size_t r = 0; r < rules.size(); ++r) EXPECT_GT(beaten[r], 0) << rules[r].name << " is never beaten";
}

// The rule in words, folded into ranges: 17 lands in 40, at least 4 lands by turn 4
// on the draw; the counts of lands kept at each number of cards are read from the
// plain model's decisions.
TEST(BestKeep, TheRuleInWordsFoldsIntoRanges) {
    const game g = game_of({"--deck", "40", "--group", "lands=17", "--good", "best", "--turn", "4", "--on", "draw", "--goal",
                            "lands>=4", "--hand", "6", "--down-to", "3"});
    const std::vector<keep_in_words> words = best_in_words(g);
    ASSERT_EQ(words.size(), 4U);
    for (const keep_in_words& w : words) {
        // The lands a hand of w.keep cards holds that the plain model keeps, as one run.
        int least = -1;
        int most = -1;
        bool one_run = true;
        for (int lands = 0; lands <= w.keep; ++lands) {
            kind_counts hand = with_cards(with_cards(kind_counts{}, 1, lands), 0, w.keep - lands);
            if (!plain_model::best_keeps(g, hand, w.keep).kept) continue;
            one_run &= most < 0 || most == lands - 1;
            if (least < 0) least = lands;
            most = lands;
        }
        ASSERT_TRUE(one_run) << w.keep;
        const std::string expected = least == 0 && most == w.keep ? "keep any hand"
                                     : most == w.keep             ? "keep at least " + count_of(least, "lands")
                                     : least == 0                 ? "keep at most " + count_of(most, "lands")
                                     : least == most              ? "keep " + count_of(least, "lands")
                                                                  : "keep " + std::to_string(least) + " to " + count_of(most, "lands");
        EXPECT_EQ(w.hands, expected) << w.keep;
        EXPECT_TRUE(w.listed.empty());
    }
}

}  // namespace
