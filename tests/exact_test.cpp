#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "exact.hpp"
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
// multivariate hypergeometric law) with exact integers.
TEST(Exact, UniformLawMatchesHypergeometricCounts) {
    const deck d = make_deck();
    for (int n = 1; n <= HAND_SIZE; ++n) {
        std::uint64_t good = 0, fail4 = 0, plain = 0;
        for (int k1 = 0; k1 <= n; ++k1)
            for (int k2 = 0; k1 + k2 <= n; ++k2)
                for (int k3 = 0; k1 + k2 + k3 <= n; ++k3)
                    for (int k4 = 0; k1 + k2 + k3 + k4 <= n; ++k4) {
                        const int k0 = n - k1 - k2 - k3 - k4;
                        const std::uint64_t hands =
                            choose(8, k1) * choose(4, k2) * choose(10, k3) * choose(2, k4) * choose(36, k0);
                        (k1 > 0 && k2 > 0 && k3 > 0 ? good : k4 > 0 ? fail4 : plain) += hands;
                    }
        const std::uint64_t all = choose(60, n);
        ASSERT_EQ(good + fail4 + plain, all);
        const hand_chances c = chances_for_hand(d, draw_law::uniform, n);
        const auto expect = [all](std::uint64_t count) { return static_cast<long double>(count) / all; };
        EXPECT_NEAR(static_cast<double>(c.good), static_cast<double>(expect(good)), 1e-14) << n << " cards";
        EXPECT_NEAR(static_cast<double>(c.fail_kind4), static_cast<double>(expect(fail4)), 1e-14) << n << " cards";
        EXPECT_NEAR(static_cast<double>(c.fail_plain), static_cast<double>(expect(plain)), 1e-14) << n << " cards";
    }
}

TEST(Exact, MatchesIndependentlyComputedChances) {
    struct row {
        draw_law law;
        double opening;
        double chain;
    };
    const row rows[] = {
        {draw_law::uniform, 0.1608784845, 0.3891944362},
        {draw_law::program, 0.1609974590, 0.3894402376},
    };
    const deck d = make_deck();
    for (const row& r : rows) {
        EXPECT_NEAR(static_cast<double>(opening_chance(d, r.law)), r.opening, 5e-11);
        EXPECT_NEAR(static_cast<double>(trial_chance(d, r.law)), r.chain, 5e-11);
    }
}

TEST(Exact, LikelyCountsSpanThreePointTwentyNineStandardDeviations) {
    // p = 0.5 over 1,000,000 trials: sd 500, and 99.9 % lies within 3.2905 sd.
    const count_range r = likely_counts(0.5L, 1'000'000);
    EXPECT_EQ(r.low, 498355);
    EXPECT_EQ(r.high, 501645);
}

// Whole runs land near the exact expectation of the program's own draw law.
TEST(Exact, FullRunsLandWithinFiveStandardDeviations) {
    const long double p = trial_chance(make_deck(), draw_law::program);
    const double mean = static_cast<double>(p * TRIALS);
    const double sd = std::sqrt(mean * static_cast<double>(1 - p));
    for (std::uint32_t seed : {1U, 20261214U, 3735928559U}) {
        const int count = run_trials(seed, TRIALS);
        EXPECT_LT(std::abs(count - mean), 5 * sd) << "seed " << seed << ": " << count << " against " << mean;
    }
}

}  // namespace
