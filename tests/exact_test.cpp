#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "report.hpp"
#include "exact.hpp"
#include "games.hpp"
#include "options.hpp"
#include "run_checks.hpp"
#include "pcg32.hpp"
#include "plain_model.hpp"
#include "simulation.hpp"

namespace {

// n choose k, exactly.
std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::uint64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return r;
}

// Calls visit(counts, hands) for each composition of n cards over the kinds with the
// given numbers of cards: counts[t] cards of kind t, in `hands` of the C(size, n) hands.
template <class Visit>
void each_composition(const std::vector<int>& available, std::size_t kind, int left, std::vector<int>& counts,
                      std::uint64_t hands, const Visit& visit) {
    if (kind == available.size()) {
        if (left == 0) visit(counts, hands);
        return;
    }
    for (int k = 0; k <= left; ++k) {
        counts[kind] = k;
        each_composition(available, kind + 1, left - k, counts, hands * choose(available[kind], k), visit);
    }
}

// The uniform law by another road: count the hands of each composition (the
// multivariate hypergeometric law) with exact integers, judged by the plain model of
// the rules, for every game of the table and every number of cards kept.
TEST(Exact, UniformLawMatchesHypergeometricCounts) {
    for (const named_game& tested : games_to_test()) {
        const game& g = tested.g;
        const plain_model::cards deck = plain_model::full_deck(g);
        std::vector<int> available(static_cast<std::size_t>(g.group_count) + 2, 0);
        std::vector<int> first(available.size(), 0);
        for (int p = g.size - 1; p >= 0; --p) {
            ++available[static_cast<std::size_t>(deck.kind[p])];
            first[static_cast<std::size_t>(deck.kind[p])] = p;
        }
        const int redraw = g.group_count + 1;
        // Each hand's size, and whether a failed hand without a redraw card costs a card.
        int fewest = g.down_to;
        bool loses = true;
        switch (g.rule) {
            case redraw_rule::smaller:
            case redraw_rule::full:
                break;
            case redraw_rule::same:  // every hand an opening hand, kept whole
            case redraw_rule::partial:  // judged at the opening hand's size, whole or mended
                fewest = g.opening;
                loses = false;
                break;
        }
        for (int keep = fewest; keep <= g.opening; ++keep) {
            const int n = g.rule == redraw_rule::smaller ? keep : g.opening;
            std::uint64_t good = 0, fail_redraw = 0, plain = 0;
            std::vector<int> counts(available.size(), 0);
            each_composition(available, 0, n, counts, 1, [&](const std::vector<int>& held, std::uint64_t hands) {
                plain_model::cards_in_hand h{};
                for (std::size_t t = 0; t < held.size(); ++t) {
                    for (int i = 0; i < held[t]; ++i) h.pos[h.size++] = first[t] + i;
                }
                if (hands == 0) return;  // more cards of a kind than the deck holds
                // Under the best keep, good is kept: the plain model's decision.
                plain_model::kind_tally tally{};
                for (std::size_t t = 0; t < held.size(); ++t) tally.n[t] = held[t];
                const bool is_good = g.keeps_best ? plain_model::best_keeps(g, tally, keep).kept : plain_model::good(g, deck, h, keep);
                (is_good ? good : held[static_cast<std::size_t>(redraw)] > 0 ? fail_redraw : plain) += hands;
            });
            const std::uint64_t all = choose(g.size, n);
            ASSERT_EQ(good + fail_redraw + plain, all);
            const hand_chances c = chances_for_hand(g, draw_law::uniform, keep);
            const auto expect = [all](std::uint64_t count) { return static_cast<double>(static_cast<long double>(count) / all); };
            const std::string where = std::string(tested.name) + ", " + std::to_string(keep) + " cards kept";
            EXPECT_NEAR(static_cast<double>(c.good), expect(good), 1e-14) << where;
            EXPECT_NEAR(static_cast<double>(c.next[keep]), expect(loses ? fail_redraw : fail_redraw + plain), 1e-14) << where;
            EXPECT_NEAR(static_cast<double>(c.next[keep - 1]), expect(loses ? plain : 0), 1e-14) << where;
            EXPECT_EQ(c.uncounted, 0) << where << ": only the last hand ends a trial uncounted";
        }
        if (loses) {
            EXPECT_NEAR(static_cast<double>(chances_for_hand(g, draw_law::uniform, g.down_to - 1).uncounted), 1.0, 1e-15)
                << tested.name;
        }
    }
}

// The known answers of the original game.
TEST(Exact, MatchesIndependentlyComputedChancesOfTheOriginalGame) {
    struct row {
        draw_law law;
        double opening;
        double chain;
    };
    const row rows[] = {
        {draw_law::uniform, 0.1608784845, 0.3891944362},
        {draw_law::program, 0.1609974590, 0.3894402376},
    };
    for (const row& r : rows) {
        EXPECT_NEAR(static_cast<double>(opening_chance(ORIGINAL_GAME, r.law)), r.opening, 5e-11);
        EXPECT_NEAR(static_cast<double>(trial_chance(ORIGINAL_GAME, r.law)), r.chain, 5e-11);
    }
}

// Figures of games with counts above one, several acceptable hands, the full rule and
// a 100-card deck, worked out independently with exact rationals by
// tests/exact_rationals.py (python3 tests/exact_rationals.py prints them all).
TEST(Exact, MatchesIndependentRationalsForEveryKindOfQuestion) {
    struct law_figures {
        double opening, chain, uncounted, hands, values;
        std::vector<double> good_with;  // from the opening hand down to the game's down-to
    };
    struct row {
        const char* name;
        std::vector<std::string> options;
        law_figures uniform, program;
    };
    const row rows[] = {
        {"count2",
         {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--keep", "2"},
         {0.262782904045, 0.524375008712, 0.475624991288, 4.253697050023, 22.377743773558,
          {0.321214025139, 0.136123960943, 0.053002905783, 0.014034116848, 0.0}},
         {0.262965088243, 0.524645039466, 0.475354960534, 4.252070948556, 22.370652672801,
          {0.321409726581, 0.136178069438, 0.053018947346, 0.014038296101, 0.0}}},
        {"pairs",
         {"--group", "A=4", "--group", "B=4", "--group", "C=4", "--group", "D=4", "--good", "A>=1 B>=1", "--good",
          "C>=1 D>=1", "--keep", "3"},
         {0.277738161709, 0.693612496195, 0.306387503805, 3.860895098034, 21.535738616399,
          {0.367557577901, 0.175022445232, 0.087790173615, 0.043701713613, 0.019540585835}},
         {0.278028588962, 0.694035838018, 0.305964161982, 3.858098220361, 21.523199665376,
          {0.367879381113, 0.175105550370, 0.087807823064, 0.043703297135, 0.019539786336}}},
        // A cap on redraws: beside redraw cards that keep the size, under the full rule,
        // and none at all.
        {"cap_redraw",
         {"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "3", "--redraws", "2"},
         {0.406410035325, 0.731419666468, 0.268580333532, 1.976371105425, 13.575651516734,
          {0.507928100824, 0.178699649746, 0.044791915898, 0.0, 0.0}},
         {0.406758909152, 0.731818794994, 0.268181205006, 1.975606848116, 13.570824412136,
          {0.508281724417, 0.178740876355, 0.044796194222, 0.0, 0.0}}},
        {"cap_full",
         {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "full",
          "--down-to", "4", "--keep", "2", "--redraws", "2"},
         {0.262782904045, 0.599330583406, 0.400669416594, 2.280706142523, 16.825937536035,
          {0.319280527447, 0.199015912721, 0.081034143238, 0.0}},
         {0.262965088243, 0.599627555353, 0.400372444647, 2.280255372906, 16.822612332956,
          {0.319477242185, 0.199093128833, 0.081057184335, 0.0}}},
        // Free redraws: two beside redraw cards, and one beside a cap.
        {"free_smaller",
         {"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "2", "--free", "2"},
         {0.406410035325, 0.940898975138, 0.059101024862, 2.577532022089, 17.552030166469,
          {0.815366877423, 0.070539416730, 0.032509748945, 0.015523850324, 0.006959081715}},
         {0.406758909152, 0.941085397293, 0.058914602707, 2.575242247393, 17.539116983881,
          {0.815707561140, 0.070469182001, 0.032464136348, 0.015497968288, 0.006946549516}}},
        {"free_cap",
         {"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "3", "--redraws", "2", "--free", "1"},
         {0.406410035325, 0.772784956184, 0.227215043816, 1.945939010838, 14.101189183768,
          {0.697578136752, 0.075206819432, 0.0, 0.0, 0.0}},
         {0.406758909152, 0.773164921055, 0.226835078945, 1.945176082719, 14.095846354735,
          {0.697971106142, 0.075193814914, 0.0, 0.0, 0.0}}},
        // The same rule: every hand an opening hand until one is good, or a cap.
        {"same_two",
         {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "same", "--keep", "2"},
         {0.262782904045, 1.0, 0.0, 3.805422592588, 28.074551844844, {1.0, 0.0, 0.0, 0.0, 0.0}},
         {0.262965088243, 1.0, 0.0, 3.802786167097, 28.055102175985, {1.0, 0.0, 0.0, 0.0, 0.0}}},
        {"same_cap",
         {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "same", "--keep", "2",
          "--redraws", "2"},
         {0.262782904045, 0.599330583406, 0.400669416594, 2.280706142523, 16.825937536035, {0.599330583406, 0.0, 0.0, 0.0, 0.0}},
         {0.262965088243, 0.599627555353, 0.400372444647, 2.280255372906, 16.822612332956, {0.599627555353, 0.0, 0.0, 0.0, 0.0}}},
        // The partial rule: a failed opening hand mended once, the cards kept chosen.
        {"partial_keys",
         {"--group", "A=4", "--group", "B=4", "--good", "A>=1 B>=1", "--keep", "0", "--redraw", "partial"},
         {0.145405680458, 0.406345864035, 0.593654135965, 1.854594319542, 13.918872061443, {0.406345864035, 0.0, 0.0, 0.0, 0.0}},
         {0.145786216671, 0.407117868620, 0.592882131380, 1.854213783329, 13.915298008984, {0.407117868620, 0.0, 0.0, 0.0, 0.0}}},
        {"partial_three",
         {"--group", "lands=24", "--group", "A=8", "--group", "B=8", "--good", "lands>=2 lands<=4 A>=1", "--good", "lands>=3 B>=1",
          "--keep", "2", "--redraw", "partial"},
         {0.678096933116, 0.958156536379, 0.041843463621, 1.321903066884, 9.168177851272, {0.958156536379, 0.0, 0.0, 0.0, 0.0}},
         {0.678203195881, 0.958173920327, 0.041826079673, 1.321796804119, 9.167652561759, {0.958173920327, 0.0, 0.0, 0.0, 0.0}}},
        {"cap_none",
         {"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "3", "--redraws", "0"},
         {0.406410035325, 0.406410035325, 0.593589964675, 1.0, 7.377512263559, {0.406410035325, 0.0, 0.0, 0.0, 0.0}},
         {0.406758909152, 0.406758909152, 0.593241090848, 1.0, 7.377512419374, {0.406758909152, 0.0, 0.0, 0.0, 0.0}}},
        {"full5",
         {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "full",
          "--down-to", "5", "--keep", "2"},
         {0.262782904045, 0.687249090793, 0.312750909207, 2.928024126047, 21.601533897907,
          {0.321214025139, 0.218035575193, 0.147999490462}},
         {0.262965088243, 0.687519521364, 0.312480478636, 2.926970204087, 21.593759031792,
          {0.321409726581, 0.218105514240, 0.148004280542}}},
        {"deck100",
         {"--deck", "100", "--group", "A=10", "--group", "B=12", "--group", "C=5", "--good", "A>=1 B>=1", "--good", "C=2",
          "--keep", "4", "--hand", "6"},
         {0.261815570356, 0.590030207486, 0.409969792514, 3.553259475344, 16.466638561363,
          {0.318315759087, 0.157455585917, 0.078480923958, 0.035777938523}},
         {0.262207327738, 0.590752399542, 0.409247600458, 3.550710309957, 16.458256757363,
          {0.318823687160, 0.157610778477, 0.078526960325, 0.035790973581}}},
        {"atmost",
         {"--group", "res=24", "--group", "sit=6", "--good", "res>=2 res<=4 sit=0", "--keep", "0", "--redraw", "full",
          "--down-to", "1"},
         {0.357168473315, 0.999918002889, 0.000081997111, 1.854453491387, 13.681253374907,
          {0.357168473315, 0.464140940032, 0.150527074762, 0.024134429523, 0.003454292802, 0.000492792455, 0.0}},
         {0.357220705734, 0.999918445518, 0.000081554482, 1.854240984431, 13.679685891151,
          {0.357220705734, 0.464187645061, 0.150474530310, 0.024099710798, 0.003445003091, 0.000490850524, 0.0}}},
        {"sizes",
         {"--group", "lands=24", "--group", "spells=20", "--good", "7: lands>=2 lands<=5", "--good",
          "5-6: lands>=1 lands<=4 spells>=1", "--good", "4: any", "--keep", "0", "--redraw", "full", "--down-to", "4"},
         {0.843901688763, 1.0, 0.0, 1.168928917537, 8.623787424357,
          {0.843901688763, 0.144105503383, 0.011155009408, 0.000837798446}},
         {0.844052417164, 1.0, 0.0, 1.168769024849, 8.622607996207,
          {0.844052417164, 0.143963392830, 0.011146938000, 0.000837252006}}},
        {"near_certain",
         {"--need", "1", "--keep", "53"},
         {0.116666666667, 1.0, 0.0, 8.571428571429, 63.235819401936, {1.0, 0.0, 0.0, 0.0, 0.0}},
         {0.116841935068, 1.0, 0.0, 8.558571025185, 63.140964030399, {1.0, 0.0, 0.0, 0.0, 0.0}}},
    };
    for (const row& r : rows) {
        const game g = game_of(r.options);
        for (const auto& [law, want] : {std::pair{draw_law::uniform, r.uniform}, {draw_law::program, r.program}}) {
            const std::string where = std::string(r.name) + (law == draw_law::uniform ? ", uniform" : ", program");
            const trial_breakdown b = breakdown(g, law);
            EXPECT_NEAR(static_cast<double>(opening_chance(g, law)), want.opening, 6e-13) << where;
            EXPECT_NEAR(static_cast<double>(trial_chance(g, law)), want.chain, 6e-13) << where;
            EXPECT_NEAR(static_cast<double>(b.uncounted), want.uncounted, 6e-13) << where;
            EXPECT_NEAR(static_cast<double>(b.hands), want.hands, 6e-13) << where;
            EXPECT_NEAR(static_cast<double>(b.values), want.values, 6e-12) << where;
            ASSERT_EQ(static_cast<int>(want.good_with.size()), g.opening - g.down_to + 1) << where;
            for (int n = g.opening; n >= g.down_to; --n) {
                EXPECT_NEAR(static_cast<double>(b.good_with[n]), want.good_with[static_cast<std::size_t>(g.opening - n)], 6e-13)
                    << where << ", good with " << n << " kept";
            }
        }
    }
}

// A game that redraws almost every hand at the same size: its figures are sums of
// many near-certain redraws, which lose their digits when a size's leaving chance is
// taken as 1 - its redraw chance. The hands a trial draws, from exact rationals
// (tests/exact_rationals.py), pinned to the arithmetic's own precision: written with
// the 36 digits of a 128-bit long double (AArch64 Linux), not only x87's 21.
TEST(Exact, NearCertainRedrawsKeepTheirDigits) {
    const game g = needing({0}, 53, 60, 7);
    const struct {
        draw_law law;
        long double hands;
    } rows[] = {{draw_law::uniform, 393633883.142857142857142857142857143L},
                {draw_law::program, 394341502.027741087067728307803512534L}};
    for (const auto& r : rows) {
        const long double hands = breakdown(g, r.law).hands;
        const long double tolerance = 8 * static_cast<long double>(std::numeric_limits<exact_real>::epsilon()) * r.hands;
        EXPECT_LE(std::fabs(hands - r.hands), tolerance)
            << std::setprecision(std::numeric_limits<long double>::max_digits10) << hands << " hands against "
            << r.hands << ", within " << tolerance;
    }
}

// Under the full rule every 7-card hand of this 9-card deck holds one of its 3 redraw
// cards, so every failed hand is redrawn at 7 cards and a trial ends good for certain;
// the rows of fewer cards kept, which no trial reaches, hold hands that never leave
// them (1 card kept: never 2 B), whose 0 / 0 once made the whole chance not a number.
TEST(Exact, RowsNoTrialReachesLeaveTheChanceAlone) {
    const options_read read = read_options({"--group", "A=4", "--group", "B=2", "--good", "A>=9", "--good", "B=2",
                                            "--redraw", "full", "--down-to", "1", "--deck", "9", "--keep", "3"});
    ASSERT_TRUE(read.problem.message.empty()) << read.problem.message;
    for (draw_law law : {draw_law::uniform, draw_law::program}) {
        EXPECT_NEAR(static_cast<double>(trial_chance(read.asked.g, law)), 1.0, 1e-12);
    }
    // Both B cards among 7 of 9: C(7, 5) of C(9, 7) hands.
    EXPECT_NEAR(static_cast<double>(opening_chance(read.asked.g, draw_law::uniform)), 21.0 / 36.0, 1e-12);
}

TEST(Exact, ValuesPerHandMatchTheCouponCollectorSumUnderTheUniformLaw) {
    // Under the uniform law the i-th new card of a hand from N takes N / (N - i) values on average.
    for (const named_game& tested : games_to_test()) {
        for (int keep = tested.g.down_to - 1; keep <= tested.g.opening; ++keep) {
            const int n = drawn_size(tested.g, keep);
            double expected = 0;
            for (int i = 0; i < n; ++i) expected += static_cast<double>(tested.g.size) / (tested.g.size - i);
            EXPECT_NEAR(static_cast<double>(chances_for_hand(tested.g, draw_law::uniform, keep).values), expected, 1e-13)
                << tested.name << ", " << n << " cards";
        }
    }
}

// The breakdown's sums, for every game of the table: the ends cover every trial, the
// good ones make the chance of the chain (computed by another recursion), and no
// trial ends good above its opening hand or below its down-to. The tolerances hold in
// 64-bit arithmetic too (HANDSIM_EXACT_DOUBLE).
TEST(Exact, BreakdownAddsUp) {
    for (const named_game& tested : games_to_test()) {
        for (draw_law law : {draw_law::uniform, draw_law::program}) {
            const trial_breakdown b = breakdown(tested.g, law);
            exact_real good = 0;
            for (int n = tested.g.down_to; n <= tested.g.opening; ++n) good += b.good_with[n];
            EXPECT_NEAR(static_cast<double>(good + b.uncounted), 1.0, 1e-14) << tested.name;
            EXPECT_NEAR(static_cast<double>(good), static_cast<double>(trial_chance(tested.g, law)), 1e-14) << tested.name;
            exact_real elsewhere = 0;
            for (int n = 0; n < tested.g.down_to; ++n) elsewhere += b.good_with[n];
            for (int n = tested.g.opening + 1; n <= MAX_HAND; ++n) elsewhere += b.good_with[n];
            EXPECT_EQ(elsewhere, 0) << tested.name;
        }
    }
}

TEST(Exact, BreakdownMatchesKnownAnswersOfTheOriginalGame) {
    EXPECT_NEAR(static_cast<double>(breakdown(ORIGINAL_GAME, draw_law::uniform).good_with[7]), 0.200036465574, 5e-13);
    EXPECT_NEAR(static_cast<double>(breakdown(ORIGINAL_GAME, draw_law::program).values), 25.853936876, 5e-10);
}

TEST(Exact, LikelyCountsSpanThreePointTwentyNineStandardDeviations) {
    // p = 0.5 over 1,000,000 trials: sd 500, and 99.9 % lies within 3.2905 sd.
    const count_range r = likely_counts(0.5L, 1'000'000);
    EXPECT_EQ(r.low, 498355);
    EXPECT_EQ(r.high, 501645);
}

// Whole runs of the original game land near the exact expectation of the program's
// own draw law.
// Games with turns: a goal's chance by each turn, of all trials, the cards a kept
// hand has seen by the last and the values a trial draws, against exact rationals
// worked out apart from the library (python3 tests/exact_rationals.py).
TEST(Exact, MatchesIndependentRationalsForGamesWithTurns) {
    struct law_turns {
        double chain, values, seen;
        std::vector<double> by_turn;  // turns 1 to the game's last
    };
    struct row {
        const char* name;
        std::vector<std::string> options;
        law_turns uniform, program;
    };
    const row rows[] = {
        {"turns40",
         {"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--keep", "0", "--turn", "4", "--on", "draw",
          "--goal", "lands>=4"},
         {0.998408842352, 13.575021317056, 10.854266487301, {0.491247649856, 0.641675633771, 0.763087805476, 0.851407046467}},
         {0.998414466019, 13.574094944210, 10.854415876044, {0.491539868083, 0.641963192966, 0.763337251409, 0.851603476952}}},
        {"combo",
         {"--group", "combo=4", "--group", "tutor=4", "--group", "lands=24", "--good", "lands>=2 lands<=5", "--keep", "2",
          "--turn", "3", "--goal", "combo>=2", "--goal", "combo>=1 tutor>=1"},
         {0.998553278599, 10.925628645888, 8.862184616637, {0.157578880420, 0.204473153662, 0.253046392362}},
         {0.998549187361, 10.926621710576, 8.862066875044, {0.157975897914, 0.204963261238, 0.253621950307}}},
        // Under the full rule, the cards kept chosen for the goal: keeping a land fewer
        // where a fourth breaks "lands<=4"; two groups the goal treats alike, the tie
        // going to the first; a group the goal leaves, kept by the order of ties.
        {"full_turns",
         {"--deck", "30", "--group", "lands=12", "--group", "spells=8", "--good", "lands>=2 lands<=4", "--good", "5: lands>=1",
          "--keep", "2", "--redraw", "full", "--down-to", "5", "--turn", "3", "--on", "draw", "--goal",
          "lands>=3 lands<=4 spells>=1", "--goal", "lands>=2 spells>=2"},
         {0.999956580723, 13.702978278594, 9.875194009451, {0.888743412735, 0.898590853173, 0.904286478287}},
         {0.999956701857, 13.702232869437, 9.875189773149, {0.888701620225, 0.898515611274, 0.904204910711}}},
        {"full_ties",
         {"--deck", "40", "--group", "A=5", "--group", "B=5", "--group", "lands=16", "--good", "6-7: lands>=2 lands<=4", "--good",
          "4-5: lands>=4", "--keep", "1", "--redraw", "full", "--down-to", "4", "--turn", "2", "--on", "play", "--goal", "A>=1 B>=1"},
         {0.990649998087, 10.868434709189, 7.815776074704, {0.364952797204, 0.443672246880}},
         {0.990635356582, 10.869177493409, 7.815751661636, {0.365274413565, 0.444026967689}}},
        {"free_full_turns",
         {"--deck", "30", "--group", "lands=12", "--group", "spells=8", "--good", "lands>=2 lands<=4", "--good", "5: lands>=1",
          "--keep", "2", "--redraw", "full", "--down-to", "5", "--free", "1", "--turn", "3", "--on", "draw", "--goal",
          "lands>=3 lands<=4 spells>=1", "--goal", "lands>=2 spells>=2"},
         {0.999991614052, 13.772797304297, 9.975895963336, {0.891858438273, 0.897001817447, 0.902058859594}},
         {0.999991639863, 13.772126680295, 9.975902105281, {0.891813886699, 0.896923463874, 0.901976022333}}},
        {"same_turns",
         {"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--keep", "0", "--redraw", "same", "--turn", "4",
          "--on", "draw", "--goal", "lands>=4"},
         {1.0, 13.725351881833, 11.0, {0.508912655971, 0.657085561497, 0.775384897361, 0.860703812317}},
         {1.0, 13.724325982753, 11.0, {0.509189975861, 0.657355346764, 0.775616076310, 0.860883162749}}},
        {"cap_full_turns",
         {"--deck", "30", "--group", "lands=12", "--group", "spells=8", "--good", "lands>=2 lands<=4", "--good", "5: lands>=1",
          "--keep", "2", "--redraw", "full", "--down-to", "5", "--redraws", "1", "--turn", "3", "--on", "draw", "--goal",
          "lands>=3 lands<=4 spells>=1", "--goal", "lands>=2 spells>=2"},
         {0.969075707593, 13.301254423834, 9.904197537897, {0.862480772906, 0.870613778386, 0.875813972297}},
         {0.969107923718, 13.300962615962, 9.904168216868, {0.862466832612, 0.870568869488, 0.875763874495}}},
        {"full_free",
         {"--group", "lands=24", "--group", "combo=4", "--group", "tutor=4", "--good", "lands>=2 lands<=5", "--keep", "2",
          "--redraw", "full", "--down-to", "4", "--turn", "3", "--goal", "combo>=2", "--goal", "combo>=1 tutor>=1"},
         {0.999875828875, 11.012726946974, 8.871684239251, {0.164821464501, 0.212273365571, 0.261215195845}},
         {0.999876425163, 11.011164711775, 8.871819173565, {0.164779758694, 0.212218512687, 0.261147844880}}},
        // The best keep: the hands kept and their cards those that give the goal its
        // best chance, every card alike, followed under either draw; every trial keeps a
        // hand. Under the smaller and the full rules, with redraw cards that keep a
        // hand's size, on the play and on the draw.
        {"best40",
         {"--deck", "40", "--group", "lands=17", "--keep", "0", "--good", "best", "--turn", "4", "--on", "draw", "--goal", "lands>=4"},
         {1.0, 16.001353616199, 10.409373013282, {0.616623220665, 0.753972424783, 0.844756135133, 0.903714113178}},
         {1.0, 15.997794951160, 10.410062833273, {0.616939283657, 0.754257433479, 0.844988965853, 0.903892140243}}},
        {"best_full",
         {"--deck", "40", "--group", "lands=16", "--group", "spells=12", "--good", "lands>=2 lands<=4", "--good", "best",
          "--compare", "--keep", "0", "--redraw", "full", "--down-to", "4", "--turn", "2", "--on", "draw", "--goal",
          "lands>=4 spells>=2", "--goal", "lands>=3 spells>=3"},
         {1.0, 18.311695981696, 7.911724897437, {0.648554122454, 0.816185113949}},
         {1.0, 18.309347567502, 7.912036349224, {0.648736268809, 0.816321126418}}},
        {"best_full_redraw",
         {"--deck", "40", "--group", "lands=16", "--group", "spells=12", "--good", "best", "--keep", "2", "--redraw", "full",
          "--down-to", "4", "--turn", "2", "--on", "draw", "--goal", "lands>=4 spells>=2", "--goal", "lands>=3 spells>=3"},
         {1.0, 20.673728547658, 8.197307317705, {0.742572646045, 0.880706865370}},
         {1.0, 20.669534670042, 8.197536343882, {0.742716587981, 0.880803238690}}},
        {"best_redraw",
         {"--group", "combo=4", "--group", "lands=24", "--good", "lands>=2 lands<=5", "--good", "BEST", "--compare", "--keep", "2",
          "--turn", "3", "--goal", "combo>=1 lands>=3"},
         {1.0, 20.308585773741, 7.455420411192, {0.357499952397, 0.497238684629, 0.602198318179}},
         {1.0, 20.295684061348, 7.457469784936, {0.357885310171, 0.497708370919, 0.602705525669}}},
        {"best_play",
         {"--group", "lands=24", "--group", "ramp=6", "--keep", "0", "--good", "best", "--down-to", "5", "--turn", "3", "--on",
          "play", "--goal", "lands>=3", "--goal", "lands>=2 ramp>=1"},
         {1.0, 11.460809266657, 8.701804042473, {0.934436302691, 0.962307403526, 0.978481312071}},
         {1.0, 11.458843164757, 8.702140199630, {0.934549953727, 0.962385913682, 0.978533608520}}},
        // The partial rule with turns: a failed opening hand keeps the cards that give
        // the goal its best chance and is kept once mended; a failed hand of five lands or
        // more keeping fewer lands than it holds for "lands<=4".
        {"partial_turns",
         {"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--keep", "0", "--redraw", "partial", "--turn", "3",
          "--on", "draw", "--goal", "lands>=3"},
         {1.0, 12.377516518444, 10.0, {0.860198814370, 0.926039050730, 0.962025072904}},
         {1.0, 12.376418222149, 10.0, {0.860332280683, 0.926129146579, 0.962081565328}}},
        {"partial_goals",
         {"--group", "A=4", "--group", "B=4", "--group", "lands=24", "--good", "lands>=2 lands<=4", "--keep", "1", "--redraw",
          "partial", "--turn", "2", "--on", "play", "--goal", "A>=1 B>=1 lands>=2", "--goal", "A>=2 lands>=3"},
         {1.0, 10.032464985099, 8.0, {0.210662271121, 0.269414873769}},
         {1.0, 10.032212330406, 8.0, {0.211136631105, 0.269990530112}}},
        {"partial_fewer",
         {"--deck", "40", "--group", "lands=16", "--group", "spells=12", "--good", "lands>=2 lands<=4", "--keep", "0", "--redraw",
          "partial", "--turn", "2", "--on", "draw", "--goal", "lands>=3 lands<=4 spells>=2"},
         {1.0, 11.061316662579, 9.0, {0.562631221702, 0.605129313218}},
         {1.0, 11.061146681286, 9.0, {0.562688624401, 0.605067568113}}},
        // Turn 1 on the play draws no card: the mended hand alone meets the goal or not.
        {"partial_turn1_play",
         {"--deck", "20", "--group", "A=3", "--group", "B=6", "--good", "A>=1", "--keep", "0", "--hand", "5", "--redraw", "partial",
          "--turn", "1", "--goal", "A>=1 B>=2"},
         {1.0, 7.623280013760, 5.0, {0.445827521292}},
         {1.0, 7.622293582136, 5.0, {0.445982782109}}},
    };
    for (const row& r : rows) {
        const game g = game_of(r.options);
        for (const auto& [law, want] : {std::pair{draw_law::uniform, r.uniform}, {draw_law::program, r.program}}) {
            const std::string where = std::string(r.name) + (law == draw_law::uniform ? ", uniform" : ", program");
            const turn_chances t = turn_chances_of(g, law);
            EXPECT_NEAR(static_cast<double>(trial_chance(g, law)), want.chain, 6e-13) << where;
            EXPECT_NEAR(static_cast<double>(breakdown(g, law).values), want.values, 6e-12) << where;
            EXPECT_NEAR(static_cast<double>(t.seen), want.seen, 6e-12) << where;
            ASSERT_EQ(static_cast<int>(want.by_turn.size()), g.turn) << where;
            for (int turn = 1; turn <= g.turn; ++turn) {
                EXPECT_NEAR(static_cast<double>(t.by_turn[turn]), want.by_turn[static_cast<std::size_t>(turn - 1)], 6e-13)
                    << where << ", by turn " << turn;
            }
        }
    }
}

// Figures the articles players trust print, to their printed digits: of the hands
// kept, every card equally likely. A 40-card deck of 17 lands, a kept 7-card hand of
// exactly 2 lands (or 3) and no redraw; and a 60-card deck, a land every turn to turn
// T on the draw: at least T lands among the 7 + T cards seen, whatever the hand.
TEST(Exact, ReproducesPublishedFiguresForGamesWithTurns) {
    struct row {
        std::vector<std::string> options;
        double percent;  // as printed, to one decimal
    };
    const std::vector<std::string> forty = {"--deck", "40", "--group", "lands=17", "--down-to", "7"};
    const auto with = [](std::vector<std::string> options, std::initializer_list<const char*> more) {
        options.insert(options.end(), more.begin(), more.end());
        return options;
    };
    const row rows[] = {
        {with(forty, {"--good", "lands=2", "--turn", "3", "--on", "draw", "--goal", "lands>=3"}), 85.0},
        {with(forty, {"--good", "lands=2", "--turn", "4", "--on", "draw", "--goal", "lands>=4"}), 62.6},
        {with(forty, {"--good", "lands=3", "--turn", "4", "--on", "draw", "--goal", "lands>=4"}), 90.5},
        {with(forty, {"--good", "lands=2", "--turn", "3", "--on", "play", "--goal", "lands<=2"}), 29.0},  // misses its third
        {{"--group", "lands=20", "--good", "any", "--down-to", "7", "--turn", "4", "--on", "draw", "--goal", "lands>=4"}, 53.6},
        {{"--group", "lands=24", "--good", "any", "--down-to", "7", "--turn", "5", "--on", "draw", "--goal", "lands>=5"}, 57.3},
        {{"--group", "lands=28", "--good", "any", "--down-to", "7", "--turn", "7", "--on", "draw", "--goal", "lands>=7"}, 50.7},
    };
    for (const row& r : rows) {
        const game g = game_of(r.options);
        const exact_real of_kept = turn_chances_of(g, draw_law::uniform).by_turn[g.turn] / trial_chance(g, draw_law::uniform);
        EXPECT_NEAR(std::round(static_cast<double>(of_kept) * 1000) / 10, r.percent, 1e-9) << ::testing::PrintToString(r.options);
    }
}

TEST(Exact, FullRunsLandWithinFiveStandardDeviations) {
    const exact_real p = trial_chance(ORIGINAL_GAME, draw_law::program);
    const double mean = static_cast<double>(p * TRIALS);
    const double sd = std::sqrt(mean * static_cast<double>(1 - p));
    for (std::uint32_t seed : {1U, 20261214U, 3735928559U}) {
        const int count = run_trials(ORIGINAL_GAME, seed, TRIALS);
        EXPECT_LT(std::abs(count - mean), 5 * sd) << "seed " << seed << ": " << count << " against " << mean;
    }
}

// Every game, of the table and random ones: a million simulated trials on the fastest
// path land within 5 standard deviations of the exact chance of the program's draw.
TEST(Exact, SimulatedGamesLandWithinFiveStandardDeviations) {
    constexpr int trials = 1'000'000;
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(12, 20261214U)) games.push_back(g);
    for (const named_game& g : random_games(8, 20261220U, true)) games.push_back(g);
    for (const named_game& tested : games) {
        const double p = std::min(program_chance(tested.g), 1.0);  // in a game with turns, a goal's by the last
        const double mean = p * trials;
        const double sd = std::sqrt(mean * (1 - p));
        const int count = engine::count_good(engine::fastest_path(), tested.g, 7U, trials).good;
        EXPECT_LE(std::abs(count - mean), 5 * sd) << tested.name << ": " << count << " against " << mean;
    }
}

// Games with turns, under both rules: 2,000,000 simulated trials land within 5
// standard deviations of the exact chance, under the program's draw, that a trial
// keeps a hand and meets a goal by the last turn.
TEST(Exact, SimulatedTurnsLandWithinFiveStandardDeviations) {
    constexpr int trials = 2'000'000;
    std::vector<named_game> games;
    for (const named_game& g : games_to_test()) {
        if (g.g.turn != 0) games.push_back(g);
    }
    for (const named_game& g : random_games(6, 20261221U, true)) games.push_back(g);
    ASSERT_GE(games.size(), 12U);
    for (const named_game& tested : games) {
        const double p = std::min(static_cast<double>(turn_chances_of(tested.g, draw_law::program).by_turn[tested.g.turn]), 1.0);
        const double mean = p * trials;
        const double sd = std::sqrt(mean * (1 - p));
        const int count = engine::count_good(engine::fastest_path(), tested.g, 11U, trials).good;
        EXPECT_LE(std::abs(count - mean), 5 * sd) << tested.name << ": " << count << " against " << mean;
    }
}

// A cap on redraws: 36 cards, a single redraw one card smaller (--redraws 1), at
// least one of k copies in the 7-card hand or in the 6-card one after it, from a
// published table of the chances at 7 and at 6 cards: 32.87, 55.50, 70.90 and 81.24 %.
TEST(Exact, ASingleRedrawMatchesThePublishedTable) {
    const double published[] = {32.87, 55.50, 70.90, 81.24};
    for (int k = 1; k <= 4; ++k) {
        const game g = game_of({"--deck", "36", "--group", "key=" + std::to_string(k), "--good", "key>=1", "--keep", "0", "--redraws", "1"});
        const double chance = 100 * static_cast<double>(trial_chance(g, draw_law::uniform));
        EXPECT_NEAR(chance, published[k - 1], 0.005) << k << " copies";
        // The same without the cap would go on redrawing down to 3 cards.
        const game uncapped = game_of({"--deck", "36", "--group", "key=" + std::to_string(k), "--good", "key>=1", "--keep", "0"});
        EXPECT_GT(static_cast<double>(trial_chance(uncapped, draw_law::uniform)), static_cast<double>(trial_chance(g, draw_law::uniform)));
    }
}

// A free first redraw: 59 cards holding one card of a kind, the full rule with a free
// first redraw, down to 5. Every hand has 7 cards, so the card is in a kept hand
// unless it misses the four hands drawn: 1 - (52/59)^4, 39.66 % (published as "40 %").
TEST(Exact, AFreeFirstRedrawMatchesThePublishedFigure) {
    const game g = game_of({"--deck", "59", "--group", "key=1", "--good", "key>=1", "--keep", "0", "--redraw", "full", "--free", "1",
                            "--down-to", "5"});
    EXPECT_NEAR(static_cast<double>(trial_chance(g, draw_law::uniform)), 1 - std::pow(52.0 / 59.0, 4), 1e-15);
    EXPECT_NEAR(100 * static_cast<double>(trial_chance(g, draw_law::uniform)), 39.66, 0.005);
}

// The same rule: every hand a fresh opening hand until one is good, so every trial
// ends good, after 1 / p hands on average, p the chance that a 7-card hand of 60
// holds one of 4 key cards: 1 - C(56, 7) / C(60, 7).
TEST(Exact, TheSameRuleRedrawsUntilAHandIsGood) {
    const game g = game_of({"--group", "key=4", "--good", "key>=1", "--redraw", "same"});
    const double p = 1 - static_cast<double>(choose(56, 7)) / static_cast<double>(choose(60, 7));
    EXPECT_NEAR(static_cast<double>(opening_chance(g, draw_law::uniform)), p, 1e-15);
    EXPECT_NEAR(static_cast<double>(trial_chance(g, draw_law::uniform)), 1.0, 1e-15);
    const trial_breakdown b = breakdown(g, draw_law::uniform);
    EXPECT_NEAR(static_cast<double>(b.hands), 1 / p, 1e-13);
    EXPECT_NEAR(static_cast<double>(b.good_with[7]), 1.0, 1e-15);
    EXPECT_EQ(static_cast<double>(b.uncounted), 0.0);
}

// The partial rule: 60 cards with 4 copies each of two key cards, both keys wanted.
// Published: 14.54 % without a redraw, 40.63 % after the best replacement, and 40.1 %
// for a player who keeps every key card and replaces the rest, worked out here by the
// hypergeometric law: the best rule keeps one copy of a key held twice, and does better.
TEST(Exact, APartialRedrawMatchesThePublishedFigures) {
    const game g = game_of({"--group", "A=4", "--group", "B=4", "--good", "A>=1 B>=1", "--redraw", "partial"});
    EXPECT_NEAR(100 * static_cast<double>(opening_chance(g, draw_law::uniform)), 14.54, 0.005);
    const double best = static_cast<double>(trial_chance(g, draw_law::uniform));
    EXPECT_NEAR(100 * best, 40.63, 0.005);
    double keep_every_key = 0;
    for (int a = 0; a <= 4; ++a) {
        for (int b = 0; a + b <= 7 && b <= 4; ++b) {
            const int o = 7 - a - b;
            const double opening = static_cast<double>(choose(4, a) * choose(4, b) * choose(52, o)) / static_cast<double>(choose(60, 7));
            if (a > 0 && b > 0) {
                keep_every_key += opening;
                continue;
            }
            const int drawn = 7 - a - b;  // from the 53 cards the opening hand left
            double mended = 0;
            for (int da = 0; da <= 4 - a && da <= drawn; ++da) {
                for (int db = 0; db <= 4 - b && da + db <= drawn; ++db) {
                    if (a + da == 0 || b + db == 0) continue;
                    mended += static_cast<double>(choose(4 - a, da) * choose(4 - b, db) * choose(52 - o, drawn - da - db)) /
                              static_cast<double>(choose(53, drawn));
                }
            }
            keep_every_key += opening * mended;
        }
    }
    EXPECT_NEAR(100 * keep_every_key, 40.1, 0.05);
    EXPECT_GT(best, keep_every_key + 0.003);
}

// A value source that counts what it yields.
struct counting_source {
    pcg32 gen;
    long long used = 0;
    int operator()() {
        ++used;
        return gen();
    }
};

// Running mean and variance of a sample.
struct sample {
    double n = 0, sum = 0, squares = 0;
    void add(double x) {
        n += 1;
        sum += x;
        squares += x * x;
    }
    double mean() const { return sum / n; }
    double sd_of_mean() const { return std::sqrt((squares / n - mean() * mean()) * n / (n - 1) / n); }
};

// Simulated trials of the original game end where the exact breakdown of the program's draw law says,
// and draw as many hands and values: every figure within 5 standard deviations.
TEST(Exact, SimulatedTrialsEndWhereTheBreakdownSays) {
    constexpr int trials = 4'000'000;
    const deck master = make_deck(ORIGINAL_GAME);
    counting_source src{pcg32(20261214U)};
    long long ended[MAX_HAND + 1] = {};  // [n]: good with n cards; [0]: uncounted
    sample hands, values;
    for (int t = 0; t < trials; ++t) {
        const long long before = src.used;
        const trial_end end = run_trial(ORIGINAL_GAME, master, src);
        ++ended[end.good_size];
        hands.add(end.hands);
        values.add(static_cast<double>(src.used - before));
    }

    const trial_breakdown b = breakdown(ORIGINAL_GAME, draw_law::program);
    for (int n : {7, 6, 5, 4, 3, 0}) {
        const double p = static_cast<double>(n == 0 ? b.uncounted : b.good_with[n]);
        const double sd = std::sqrt(p * (1 - p) / trials);
        const double seen = static_cast<double>(ended[n]) / trials;
        EXPECT_LT(std::abs(seen - p), 5 * sd) << "ends with " << n << " cards: " << seen << " against " << p;
    }
    EXPECT_LT(std::abs(hands.mean() - static_cast<double>(b.hands)), 5 * hands.sd_of_mean())
        << "hands a trial: " << hands.mean() << " against " << static_cast<double>(b.hands);
    EXPECT_LT(std::abs(values.mean() - static_cast<double>(b.values)), 5 * values.sd_of_mean())
        << "values a trial: " << values.mean() << " against " << static_cast<double>(b.values);
    EXPECT_EQ(ended[1] + ended[2], 0) << "no trial ends good below 3 cards";
}

}  // namespace
