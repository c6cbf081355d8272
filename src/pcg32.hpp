// The random source: PCG32 (XSH-RR output of a 64-bit LCG), read 15 bits at a time.
#pragma once

#include <cstdint>

// Largest value the source yields; values run 0 to RAND_MAX_VALUE.
inline constexpr int RAND_MAX_VALUE = 32767;

// PCG32's XSH-RR output: the 32-bit output of a state, taken before the state steps.
// Static, as is pcg32_value: the engine's plain kernels use them too, and each unit
// keeps its own copy, compiled for its own instruction set.
static inline constexpr std::uint32_t pcg32_output(std::uint64_t state) {
    const auto xorshifted = static_cast<std::uint32_t>(((state >> 18U) ^ state) >> 27U);
    const auto rot = static_cast<std::uint32_t>(state >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

// The value of a state: the top 15 bits of its output, 0 to RAND_MAX_VALUE.
static inline constexpr std::uint16_t pcg32_value(std::uint64_t state) {
    return static_cast<std::uint16_t>(pcg32_output(state) >> 17U);
}

struct pcg32 {
    static constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    static constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;

    std::uint64_t state = 0;

    // Creates the generator for a 32-bit seed: step from 0, add the seed, step again.
    explicit pcg32(std::uint32_t seed) {
        step();
        state += seed;
        step();
    }

    // Advances the underlying LCG by one step.
    void step() { state = state * MULTIPLIER + INCREMENT; }

    // Returns the next 32-bit output, computed from the state before the step.
    std::uint32_t next32() {
        const std::uint64_t old = state;
        step();
        return pcg32_output(old);
    }

    // Returns the next value in 0 to RAND_MAX_VALUE: the top 15 bits of a 32-bit output.
    int operator()() {
        const std::uint64_t old = state;
        step();
        return pcg32_value(old);
    }
};

// A step of the generator's LCG, s -> multiplier * s + increment, taken some number
// of times at once.
struct lcg_jump {
    std::uint64_t multiplier;
    std::uint64_t increment;
};

// PCG32's step composed k times: a state s goes to multiplier * s + increment, as k
// steps one by one take it. Worked out by squaring, so that any k takes at most 64
// rounds: the jump of 2j steps is that of j taken twice, (m, c) -> (m m, m c + c).
// Static, as pcg32_output, so that no copy compiled for another instruction set is
// shared.
static inline constexpr lcg_jump pcg32_jump(std::uint64_t k) {
    lcg_jump total{1, 0};
    lcg_jump power{pcg32::MULTIPLIER, pcg32::INCREMENT};  // the jump of 2^i steps
    for (; k > 0; k >>= 1U) {
        if ((k & 1U) != 0) {
            total = {total.multiplier * power.multiplier, total.increment * power.multiplier + power.increment};
        }
        power = {power.multiplier * power.multiplier, power.increment * power.multiplier + power.increment};
    }
    return total;
}

// Advances a generator k steps at once: it skips k values.
static inline void skip(pcg32& g, std::uint64_t k) {
    const lcg_jump j = pcg32_jump(k);
    g.state = g.state * j.multiplier + j.increment;
}
