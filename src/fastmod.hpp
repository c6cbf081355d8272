// Remainders by a divisor known only at run time, without a hardware division.
//
// The method is Lemire, Kaser and Kurz's "faster remainder by direct computation":
// with magic = floor((2^32 - 1) / d) + 1, the low 32 bits of magic * n hold the
// fractional part of n / d, and multiplying that by d yields n % d in the high bits.
// It is exact for every n and d below 2^16 (their Theorem 1), which covers the
// 15-bit generator values; the tests check every n below 2^16 for d up to 256.
#pragma once

#include <cstdint>

struct divisor {
    std::uint32_t d;
    std::uint32_t magic;
};

// Prepares a divisor d (1 to 65535) for remainder_of().
constexpr divisor make_divisor(std::uint32_t d) { return {d, UINT32_MAX / d + 1}; }

// Returns n % by.d for n below 2^16. (Not named remainder: that is C's floating-point
// remainder, which a call with a plain integer divisor would reach without a warning.)
constexpr std::uint32_t remainder_of(std::uint32_t n, divisor by) {
    const std::uint32_t fraction = by.magic * n;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(fraction) * by.d) >> 32U);
}
