// The generator floor as a whole program, to time handsim against: the PCG32 values
// that ten million trials of the original game consume on average, made one after
// another from a seed taken from the clock, each reduced to a deck position, and the
// positions summed. No game at all: handsim below this time beats simply making its
// random values. Compare with /usr/bin/time or alternating runs of the two programs.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "fastmod.hpp"
#include "game.hpp"
#include "pcg32.hpp"

int main() {
    // Ten million trials at 25.853937 values a trial, as handsim-exact computes it for
    // the program's draw.
    constexpr std::int64_t VALUES = 258'539'369;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    pcg32 gen(static_cast<std::uint32_t>(ticks));
    const divisor by_size = make_divisor(DECK_SIZE);
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < VALUES; ++i) sum += remainder_of(static_cast<std::uint32_t>(gen()), by_size);
    std::printf("%u\n", sum);
    return 0;
}
