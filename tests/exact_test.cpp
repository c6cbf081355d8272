#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "exact.hpp"
#include "games.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"

namespace {

// n choose k, exactly.
std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::uint64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return r;
}

// The uniform law by another road: count the hands of each composition (the
// multivariate hypergeometric law) with exact integers, for every game of the table.
TEST(Exact, UniformLawMatchesHypergeometricCounts) {
    for (const named_game& tested : games_to_test()) {
        const game& g = tested.g;
        const int kind0 = g.size - named_cards(g);
        for (int n = 3; n <= g.opening; ++n) {
            std::uint64_t good = 0, fail4 = 0, plain = 0;
            for (int k1 = 0; k1 <= n; ++k1)
                for (int k2 = 0; k1 + k2 <= n; ++k2)
                    for (int k3 = 0; k1 + k2 + k3 <= n; ++k3)
                        for (int k4 = 0; k1 + k2 + k3 + k4 <= n; ++k4) {
                            const int k0 = n - k1 - k2 - k3 - k4;
                            const std::uint64_t hands = choose(g.needed[0], k1) * choose(g.needed[1], k2) *
                                                        choose(g.needed[2], k3) * choose(g.kind4, k4) *
                                                        choose(kind0, k0);
                            const int held[] = {k1, k2, k3};
                            bool is_good = true;
                            for (int k = 0; k < g.needed_kinds; ++k) is_good = is_good && held[k] > 0;
                            (is_good ? good : k4 > 0 ? fail4 : plain) += hands;
                        }
            const std::uint64_t all = choose(g.size, n);
            ASSERT_EQ(good + fail4 + plain, all);
            const hand_chances c = chances_for_hand(g, draw_law::uniform, n);
            const auto expect = [all](std::uint64_t count) { return static_cast<double>(static_cast<long double>(count) / all); };
            const std::string where = std::string(tested.name) + ", " + std::to_string(n) + " cards";
            EXPECT_NEAR(static_cast<double>(c.good), expect(good), 1e-14) << where;
            EXPECT_NEAR(static_cast<double>(c.next[n]), expect(fail4), 1e-14) << where;
            EXPECT_NEAR(static_cast<double>(c.next[n - 1]), expect(plain), 1e-14) << where;
            EXPECT_EQ(c.uncounted, 0) << where << ": only a hand of 2 cards ends a trial uncounted";
        }
        EXPECT_NEAR(static_cast<double>(chances_for_hand(g, draw_law::uniform, 2).uncounted), 1.0, 1e-15) << tested.name;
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

TEST(Exact, ValuesPerHandMatchTheCouponCollectorSumUnderTheUniformLaw) {
    // Under the uniform law the i-th new card of a hand from N takes N / (N - i) values on average.
    for (const named_game& tested : games_to_test()) {
        for (int n = 1; n <= tested.g.opening; ++n) {
            double expected = 0;
            for (int i = 0; i < n; ++i) expected += static_cast<double>(tested.g.size) / (tested.g.size - i);
            EXPECT_NEAR(static_cast<double>(chances_for_hand(tested.g, draw_law::uniform, n).values), expected, 1e-13)
                << tested.name << ", " << n << " cards";
        }
    }
}

// The breakdown's sums, for every game of the table: the ends cover every trial, the
// good ones make the chance of the chain (computed by another recursion), and no
// trial ends good above its opening hand or below 3 cards. The tolerances hold in
// 64-bit arithmetic too (HANDSIM_EXACT_DOUBLE).
TEST(Exact, BreakdownAddsUp) {
    for (const named_game& tested : games_to_test()) {
        for (draw_law law : {draw_law::uniform, draw_law::program}) {
            const trial_breakdown b = breakdown(tested.g, law);
            exact_real good = 0;
            for (int n = 3; n <= tested.g.opening; ++n) good += b.good_with[n];
            EXPECT_NEAR(static_cast<double>(good + b.uncounted), 1.0, 1e-14) << tested.name;
            EXPECT_NEAR(static_cast<double>(good), static_cast<double>(trial_chance(tested.g, law)), 1e-14) << tested.name;
            exact_real elsewhere = b.good_with[0] + b.good_with[1] + b.good_with[2];
            for (int n = tested.g.opening + 1; n <= HAND_SIZE; ++n) elsewhere += b.good_with[n];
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
    for (const named_game& tested : games) {
        const double p = std::min(static_cast<double>(trial_chance(tested.g, draw_law::program)), 1.0);
        const double mean = p * trials;
        const double sd = std::sqrt(mean * (1 - p));
        const int count = engine::count_good(engine::fastest_path(), tested.g, 7U, trials).good;
        EXPECT_LE(std::abs(count - mean), 5 * sd) << tested.name << ": " << count << " against " << mean;
    }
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
    long long ended[HAND_SIZE + 1] = {};  // [n]: good with n cards; [0]: uncounted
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
