#include "engine/rules.hpp"

#include "pcg32.hpp"
#include "simulation.hpp"

namespace engine {

namespace {

// Yields the given deck positions in turn, for draw.
struct position_list {
    const int* next;
    int operator()() { return *next++; }
};

// A hand of n cards holding exactly the kinds of the set, if the deck has one.
bool hand_with_kinds(const deck& d, int n, unsigned kinds, hand& out) {
    int chosen[HAND_SIZE];
    int count = 0;
    std::uint64_t used = 0;
    // One card of each kind of the set first, then any more of those kinds.
    for (int round = 0; round < 2; ++round) {
        for (int t = 0; t < 32; ++t) {
            if (((kinds >> t) & 1U) == 0) continue;
            for (int p = 0; p < d.size && count < n; ++p) {
                if (d.kind[p] != t || ((used >> p) & 1U) != 0) continue;
                chosen[count++] = p;
                used |= std::uint64_t{1} << p;
                if (round == 0) break;
            }
        }
    }
    if (count < n) return false;
    position_list src{chosen};
    out = draw(d, n, src);
    for (int t = 0; t < 32; ++t) {
        if (has_kind(out, t) != (((kinds >> t) & 1U) != 0)) return false;
    }
    return true;
}

inline constexpr int NO_HAND = -1;  // the deck has no such hand: its entry is never read
inline constexpr int NO_ROW = -2;   // the rules lead to a hand the table cannot hold

// The row of the hand that follows a hand of n cards holding exactly the kinds of the
// set (bit t for kind t), as the rules say: a hand size, or AFTER_COUNTED or
// AFTER_UNCOUNTED when the trial ends.
int row_after(const game& g, const deck& d, int n, unsigned kinds) {
    hand h{};
    if (!hand_with_kinds(d, n, kinds, h)) return NO_HAND;
    const after_hand a = after(g, h);
    if (a.next_size == 0) return a.counted ? AFTER_COUNTED : AFTER_UNCOUNTED;
    return a.next_size >= 2 && a.next_size <= MAX_CARDS ? a.next_size : NO_ROW;
}

}  // namespace

bool prepare(const game& g, block_rules& r) {
    r = block_rules{};
    if (!problem_with(g).message.empty() || g.opening > MAX_CARDS) return false;
    const deck d = make_deck(g);
    r.opening = static_cast<std::uint8_t>(g.opening);
    for (int p = 0; p < d.size; ++p) {
        if (d.kind[p] < 0 || d.kind[p] > 4) return false;
        r.kind_bit[p] = static_cast<std::uint8_t>((1U << d.kind[p]) >> 1U);
    }

    // The first multiplier that gives value / size exactly for every value.
    const auto size = static_cast<std::uint32_t>(d.size);
    bool exact = false;
    for (std::uint32_t shift = 0; shift < 16 && !exact; ++shift) {
        const std::uint32_t magic = ((std::uint32_t{1} << (16 + shift)) + size - 1) / size;
        if (magic > 0xFFFF) continue;
        exact = true;
        for (std::uint32_t v = 0; v <= RAND_MAX_VALUE && exact; ++v) exact = ((v * magic) >> (16 + shift)) == v / size;
        r.size = static_cast<std::uint16_t>(size);
        r.magic = static_cast<std::uint16_t>(magic);
        r.shift = static_cast<std::uint16_t>(shift);
    }
    if (!exact) return false;

    // What follows each hand, from the rules themselves: for each set of kinds 1 to 4,
    // a hand with it and one with kind 0 too must lead to the same row.
    for (int n = 2; n <= MAX_CARDS; ++n) {
        r.next_row_times_tile[n][TOO_LONG] = static_cast<std::uint8_t>(n * TILE);
        for (unsigned set = 0; set < KIND_SETS; ++set) {
            const int without_kind_0 = row_after(g, d, n, set << 1U);
            const int with_kind_0 = row_after(g, d, n, (set << 1U) | 1U);
            if (without_kind_0 == NO_ROW || with_kind_0 == NO_ROW) return false;
            if (without_kind_0 != NO_HAND && with_kind_0 != NO_HAND && without_kind_0 != with_kind_0) {
                return false;  // kind 0 would matter
            }
            const int row = without_kind_0 != NO_HAND ? without_kind_0 : with_kind_0;
            static_assert(ROWS * TILE <= 256, "a row times TILE fits in a byte");
            if (row != NO_HAND) r.next_row_times_tile[n][set] = static_cast<std::uint8_t>(row * TILE);
        }
    }
    r.row_counts[AFTER_UNCOUNTED] = ENDED;
    r.row_counts[AFTER_COUNTED] = ENDED + GOOD;
    return true;
}

lanes lanes_of(std::uint32_t seed) {
    lanes g{};
    pcg32 serial(seed);
    g.multiplier = 1;
    g.increment = 0;
    for (int j = 0; j < LANES; ++j) {
        g.state[j] = serial.state;
        serial.step();
        // Compose one more step into the lanes' step: s -> m s + c.
        g.increment = g.increment * pcg32::MULTIPLIER + pcg32::INCREMENT;
        g.multiplier *= pcg32::MULTIPLIER;
    }
    return g;
}

}  // namespace engine
