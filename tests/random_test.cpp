#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "fastmod.hpp"
#include "pcg32.hpp"

namespace {

TEST(Pcg32, YieldsTheKnownFirstValues) {
    struct row {
        std::uint32_t seed;
        std::vector<int> first;
    };
    const row rows[] = {
        {0U, {29713, 15679, 17662, 22322, 26270, 12546, 3270, 9470}},
        {42U, {24954, 13699, 14683, 8720, 31447, 13407, 26083, 27383}},
        {4294967295U, {12899, 8969, 4590, 11101, 20286, 32580, 18114, 18288}},
    };
    for (const row& r : rows) {
        pcg32 gen(r.seed);
        std::vector<int> got;
        for (std::size_t i = 0; i < r.first.size(); ++i) got.push_back(gen());
        EXPECT_EQ(got, r.first) << "seed " << r.seed;
    }
}

TEST(Pcg32, StaysWithinFifteenBits) {
    pcg32 gen(7U);
    int lowest = RAND_MAX_VALUE;
    int highest = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const int v = gen();
        lowest = v < lowest ? v : lowest;
        highest = v > highest ? v : highest;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, RAND_MAX_VALUE);
}

// The composed step takes a state where as many steps one by one take it.
TEST(Pcg32, JumpsAsFarAsStepsOneByOne) {
    for (std::uint64_t k : {0ULL, 1ULL, 2ULL, 3ULL, 63ULL, 64ULL, 65ULL, 1000ULL, 12'345'679ULL}) {
        for (std::uint32_t seed : {0U, 42U}) {
            pcg32 stepped(seed);
            const std::uint64_t start = stepped.state;
            for (std::uint64_t i = 0; i < k; ++i) stepped.step();
            const lcg_jump jump = pcg32_jump(k);
            EXPECT_EQ(jump.multiplier * start + jump.increment, stepped.state) << k << " steps from seed " << seed;
        }
    }
}

// The LCG's period is 2^64 (an odd increment, and a multiplier one more than a
// multiple of 4): 2^64 - 1 steps and then one more bring every state back.
TEST(Pcg32, JumpsAFullPeriodBackToTheStart) {
    const lcg_jump all_but_one = pcg32_jump(UINT64_MAX);
    for (std::uint32_t seed : {0U, 7U, 4294967295U}) {
        pcg32 g(seed);
        const std::uint64_t start = g.state;
        g.state = all_but_one.multiplier * start + all_but_one.increment;
        g.step();
        EXPECT_EQ(g.state, start) << "seed " << seed;
    }
}

// The divisor must be prepared: a plain integer in its place does not compile.
static_assert(!std::is_invocable_v<decltype(remainder_of), std::uint32_t, std::uint32_t>);

TEST(Fastmod, MatchesTheHardwareRemainderForEverySixteenBitValue) {
    for (std::uint32_t d = 1; d <= 256; ++d) {
        const divisor by = make_divisor(d);
        for (std::uint32_t n = 0; n <= 65535; ++n) {
            if (remainder_of(n, by) != n % d) {
                FAIL() << n << " % " << d << ": got " << remainder_of(n, by);
            }
        }
    }
}

}  // namespace
