// Remainders by a divisor known only at run time, without a hardware division: two
// ways of the same thing, side by side so that one test file holds them both against
// plain / and %. remainder_of serves scalar code; short_divisor_of finds the 16-bit
// multiplier the engine's vector kernels use, which multiply 16-bit lanes and keep
// the high halves of the products.
//
// remainder_of is Lemire, Kaser and Kurz's "faster remainder by direct computation":
// with magic = floor((2^32 - 1) / d) + 1, the low 32 bits of magic * n hold the
// fractional part of n / d, and multiplying that by d yields n % d in the high bits.
// It is exact for every n and d below 2^16 (their Theorem 1), which covers the
// 15-bit generator values; the tests check every n below 2^16 for d up to 256.
#pragma once

#include <cstdint>
#include <optional>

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

// The largest value short_divisor_of answers for: the generator's 15-bit values.
inline constexpr std::uint32_t SHORT_VALUE_MAX = 32767;

// A quotient by a 16-bit multiply: value / d == (value * magic) >> (16 + shift) for
// every value from 0 to SHORT_VALUE_MAX, and so value % d == value - quotient * d.
struct short_divisor {
    std::uint16_t magic;
    std::uint16_t shift;
};

// The multiplier and shift of d (1 to 65535) with the smallest shift, 0 to 15, found
// by checking every value; none when no 16-bit multiplier gives every quotient. For a
// shift, the multiplier 2^(16 + shift) / d rounded up is the only one to try: a
// smaller one makes d / d 0, and a larger one never makes a quotient smaller, so it
// is too large wherever the rounded-up one is. No formula answers for every d at
// once, hence the search. It finds one for every d from 2 to 65535, and none for 1,
// whose multiplier would be 2^16; the tests check every d up to 1024.
constexpr std::optional<short_divisor> short_divisor_of(std::uint32_t d) {
    for (std::uint32_t shift = 0; shift < 16; ++shift) {
        const std::uint32_t magic = ((std::uint32_t{1} << (16 + shift)) + d - 1) / d;
        if (magic > 0xFFFF) continue;
        bool exact = true;
        for (std::uint32_t v = 0; v <= SHORT_VALUE_MAX && exact; ++v) exact = ((v * magic) >> (16 + shift)) == v / d;
        if (exact) return short_divisor{static_cast<std::uint16_t>(magic), static_cast<std::uint16_t>(shift)};
    }
    return std::nullopt;
}
