// The engine's block-wide loops as plain loops: the reference kernels, which no path
// runs and the kernels of each instruction set are tested against. ENGINE_ISA names
// the namespace of a copy: `reference`, and on processors other than x86 also each
// instruction set's, as stand-ins the engine never picks (see CMakeLists.txt).
#include "engine/kernels.hpp"
#include "pcg32.hpp"

#ifndef ENGINE_ISA
#error "ENGINE_ISA names the instruction set this copy is compiled for"
#endif

namespace engine::ENGINE_ISA {

void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count) {
    const std::uint16_t size = r.size;
    const std::uint16_t magic = r.magic;
    const std::uint16_t shift = r.shift;
    for (int j = 0; j < count; ++j) {
        const auto high = static_cast<std::uint16_t>((static_cast<std::uint32_t>(values[j]) * magic) >> 16U);
        const auto quotient = static_cast<std::uint16_t>(high >> shift);
        pos[j] = static_cast<std::uint8_t>(values[j] - quotient * size);
    }
}

void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w) {
    static_assert(LANES == 64, "a walk step for every 64 values");
    std::uint16_t values[LANES];
    for (int round = 0; round < count; round += LANES) {
        for (int s = 0; w != nullptr && s < GENERATE_STEPS; ++s) step(*w);
        for (int j = 0; j < LANES; ++j) {
            values[j] = pcg32_value(g.state[j]);
            g.state[j] = g.state[j] * g.multiplier + g.increment;
        }
        positions(r, values, pos + round, LANES);
    }
}

void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out, walk* w) {
    for (int j = 0; j < BLOCK + LOOKAHEAD; ++j) out.kind_bit[j] = r.kind_bit[pos[j] & 63U];
    for (int j = 0; j < BLOCK + LOOKAHEAD; ++j) {
        if (w != nullptr && j % 64 < SCAN_STEPS) step(*w);
        // Before pos[0] lie BEHIND readable bytes; an equal value there is more than
        // j back, so no hand starting at 0 or later takes it for a repeat.
        std::uint8_t back_to = HAND_VALUES;
        for (int back = HAND_VALUES - 1; back >= 1; --back) {
            if (pos[j] == pos[j - back]) back_to = static_cast<std::uint8_t>(back);
        }
        out.repeat[j] = back_to;
    }
}

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    for (int i = from; i < to; ++i) {
        if (w != nullptr && i % 64 < ROWS_STEPS) step(*w);
        // New cards among the values before each value t of a hand starting at i.
        int fresh[HAND_VALUES + 1] = {};
        for (int t = 0; t < HAND_VALUES; ++t) fresh[t + 1] = fresh[t] + (in.repeat[i + t] > t ? 1 : 0);
        for (int n = 2; n <= MAX_CARDS; ++n) {
            // A hand of n holds the values before its n-th new card and that card; with
            // more than REPEATS repeats it is too long for the table, and leads to itself.
            unsigned state = state_of(n, i);
            if (fresh[n + REPEATS] >= n) {
                int taken = 0;
                unsigned kinds = 0;
                for (int t = 0; t < HAND_VALUES && fresh[t] < n; ++t) {
                    ++taken;
                    kinds |= in.kind_bit[i + t];
                }
                state = state_of(r.next_row_times_tile[n][kinds % KIND_SETS] / TILE, i + taken);
            }
            table[state_of(n, i)] = static_cast<std::uint16_t>(state);
        }
        // The opening hand of a new trial, in the rows that say how the last one ended.
        table[state_of(AFTER_UNCOUNTED, i)] = table[state_of(r.opening, i)];
        table[state_of(AFTER_COUNTED, i)] = table[state_of(r.opening, i)];
    }
}

}  // namespace engine::ENGINE_ISA
