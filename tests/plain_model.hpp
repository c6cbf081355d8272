// A plain, independent model of the game rules, used as the reference for run_trials:
// a whole-deck copy with drawn flags for every hand and a hardware % for every value.
#pragma once

#include <cstdint>

#include "pcg32.hpp"

namespace plain_model {

struct cards {
    int size;
    int kind[60];
    int drawn[60];
};

// The deck, written out from its composition table.
inline cards full_deck() {
    cards c{};
    c.size = 60;
    for (int p = 0; p < 60; ++p) {
        c.kind[p] = p < 8 ? 1 : p < 12 ? 2 : p < 22 ? 3 : p < 24 ? 4 : 0;
    }
    return c;
}

struct cards_in_hand {
    int size;
    int pos[7];
};

// Draws k distinct positions from a copy of the deck, marking drawn flags on the copy.
template <class Generator>
cards_in_hand draw_hand(cards copy, int k, Generator& gen) {
    cards_in_hand h{};
    h.size = k;
    for (int i = 0; i < k; ++i) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        h.pos[i] = r;
    }
    return h;
}

inline bool holds(const cards& c, const cards_in_hand& h, int t) {
    for (int i = 0; i < h.size; ++i) {
        if (c.kind[h.pos[i]] == t) return true;
    }
    return false;
}

inline bool good(const cards& c, const cards_in_hand& h) {
    return holds(c, h, 1) && holds(c, h, 2) && holds(c, h, 3);
}

// Counts the trials that reach a good hand, with the redraw chain down to 3 cards,
// on the values of any generator.
template <class Generator>
int count_good(Generator& gen, int trials) {
    const cards master = full_deck();
    int count = 0;
    for (int t = 0; t < trials; ++t) {
        int n = 7;
        cards_in_hand h = draw_hand(master, n, gen);
        for (;;) {
            if (good(master, h)) {
                ++count;
                break;
            }
            n = holds(master, h, 4) ? n : n - 1;
            h = draw_hand(master, n, gen);
            if (n < 3) break;
        }
    }
    return count;
}

// The same on the sequence of the PCG32 generator seeded with seed.
inline int count_good(std::uint32_t seed, int trials) {
    pcg32 gen(seed);
    return count_good(gen, trials);
}

}  // namespace plain_model
