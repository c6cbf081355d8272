// The engine's quotient by a 16-bit multiply, against plain / and % for every
// divisor it can meet and every value the generator yields.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "fastmod.hpp"

namespace {

// The search runs at compile time too.
static_assert(short_divisor_of(60).has_value() && !short_divisor_of(1).has_value());

// The quotient as the kernels work it out: the high half of the 16-bit product, then
// the shift.
std::uint32_t quotient_of(std::uint32_t value, short_divisor by) {
    const std::uint32_t high = (value * by.magic) >> 16U;
    return high >> by.shift;
}

// Deck sizes run up to 100, and the engine's tables take those up to 64; every
// divisor up to 1024 is checked.
constexpr std::uint32_t LARGEST_DIVISOR = 1024;

TEST(ShortDivisor, GivesThePlainQuotientAndRemainderOfEveryValue) {
    for (std::uint32_t d = 2; d <= LARGEST_DIVISOR; ++d) {
        const std::optional<short_divisor> by = short_divisor_of(d);
        ASSERT_TRUE(by.has_value()) << "no multiplier for " << d;
        for (std::uint32_t v = 0; v <= SHORT_VALUE_MAX; ++v) {
            const std::uint32_t q = quotient_of(v, *by);
            if (q != v / d || v - q * d != v % d) {
                FAIL() << v << " / " << d << ": got " << q << " with multiplier " << by->magic << ", shift " << by->shift;
            }
        }
    }
}

// True when some 16-bit multiplier and shift give every quotient by d, by trying them
// all. Shifts from 16 on need not be tried: the products stay below 2^31, so they
// would make every quotient 0, d / d included.
bool any_multiplier_divides(std::uint32_t d) {
    for (std::uint32_t shift = 0; shift < 16; ++shift) {
        for (std::uint32_t magic = 1; magic <= 0xFFFF; ++magic) {
            const short_divisor by{static_cast<std::uint16_t>(magic), static_cast<std::uint16_t>(shift)};
            bool exact = true;
            for (std::uint32_t v = 0; v <= SHORT_VALUE_MAX && exact; ++v) exact = quotient_of(v, by) == v / d;
            if (exact) return true;
        }
    }
    return false;
}

// The search answers none for a divisor only where no multiplier and shift at all
// give every quotient; among the divisors checked that is 1 alone, whose quotient
// of 1 would need a multiplier of 2^16.
TEST(ShortDivisor, IsNoneWhereNoMultiplierGivesEveryQuotient) {
    std::vector<std::uint32_t> none;
    for (std::uint32_t d = 1; d <= LARGEST_DIVISOR; ++d) {
        if (short_divisor_of(d).has_value()) continue;
        none.push_back(d);
        EXPECT_FALSE(any_multiplier_divides(d)) << d << ": the search missed a multiplier";
    }
    EXPECT_EQ(none, std::vector<std::uint32_t>{1});
}

}  // namespace
