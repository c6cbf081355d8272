// A count of ways to draw cards, exact to 128 bits: the turns' cards of a 100-card
// deck by turn 20 can be chosen in more ways than 64 bits hold (C(93, 20) > 2^66),
// and the cards a player keeps are chosen by comparing such counts exactly.
#pragma once

#include <cstdint>

// Two 64-bit halves, with the sum, the product (modulo 2^128, as an unsigned
// integer's) and the order the counts need: the count where the compiler has no
// 128-bit integer (MSVC).
struct wide_count_parts {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    constexpr wide_count_parts() = default;
    constexpr wide_count_parts(std::uint64_t n) : low(n) {}  // NOLINT: a count converts as an integer does
    constexpr wide_count_parts(std::uint64_t h, std::uint64_t l) : high(h), low(l) {}

    friend constexpr wide_count_parts operator+(wide_count_parts a, wide_count_parts b) {
        const std::uint64_t sum = a.low + b.low;
        return {a.high + b.high + (sum < a.low ? 1U : 0U), sum};
    }
    constexpr wide_count_parts& operator+=(wide_count_parts b) { return *this = *this + b; }
    friend constexpr wide_count_parts operator*(wide_count_parts a, wide_count_parts b) {
        // The low halves' full product, from 32-bit pieces, and the cross terms' low halves.
        const std::uint64_t a0 = a.low & 0xffffffffU, a1 = a.low >> 32, b0 = b.low & 0xffffffffU, b1 = b.low >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffU) + (p10 & 0xffffffffU);
        const std::uint64_t bottom = (p00 & 0xffffffffU) | (middle << 32);
        const std::uint64_t top = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
        return {top + a.high * b.low + a.low * b.high, bottom};
    }
    friend constexpr bool operator==(wide_count_parts a, wide_count_parts b) = default;
    friend constexpr bool operator<(wide_count_parts a, wide_count_parts b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
    friend constexpr bool operator>(wide_count_parts a, wide_count_parts b) { return b < a; }
    explicit constexpr operator bool() const { return high != 0 || low != 0; }
    explicit constexpr operator std::uint64_t() const { return low; }
};
inline long double as_real(wide_count_parts n) {
    return static_cast<long double>(n.high) * 18446744073709551616.0L + static_cast<long double>(n.low);
}

#if defined(__SIZEOF_INT128__) && !defined(HANDSIM_NO_INT128)
__extension__ typedef unsigned __int128 wide_count;  // NOLINT: the extension takes a typedef
inline long double as_real(wide_count n) {
    return static_cast<long double>(static_cast<std::uint64_t>(n >> 64)) * 18446744073709551616.0L +
           static_cast<long double>(static_cast<std::uint64_t>(n));
}
#else
using wide_count = wide_count_parts;
#endif
