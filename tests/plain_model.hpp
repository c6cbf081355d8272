// A plain, independent model of the game rules, used as the reference for run_trials
// and the engine: a whole-deck copy with drawn flags for every hand and a hardware %
// for every value.
#pragma once

#include <cstdint>

#include "game.hpp"
#include "pcg32.hpp"

namespace plain_model {

struct cards {
    int size;
    int kind[60];
    int drawn[60];
};

// The deck, written out from a game: kinds 1, 2, 3 and 4 in blocks, then kind 0.
inline cards full_deck(const game& g) {
    const int block[] = {g.needed[0], g.needed[1], g.needed[2], g.kind4};
    cards c{};
    c.size = g.size;
    int p = 0;
    for (int t = 1; t <= 4; ++t) {
        for (int i = 0; i < block[t - 1]; ++i) c.kind[p++] = t;
    }
    while (p < g.size) c.kind[p++] = 0;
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

// Good: at least one card of each of kinds 1 to the game's needed kinds.
inline bool good(const game& g, const cards& c, const cards_in_hand& h) {
    for (int t = 1; t <= g.needed_kinds; ++t) {
        if (!holds(c, h, t)) return false;
    }
    return true;
}

// Counts the trials that reach a good hand, with the redraw chain down to 3 cards,
// on the values of any generator.
template <class Generator>
int count_good(const game& g, Generator& gen, int trials) {
    const cards master = full_deck(g);
    int count = 0;
    for (int t = 0; t < trials; ++t) {
        int n = g.opening;
        cards_in_hand h = draw_hand(master, n, gen);
        for (;;) {
            if (good(g, master, h)) {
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
inline int count_good(const game& g, std::uint32_t seed, int trials) {
    pcg32 gen(seed);
    return count_good(g, gen, trials);
}

}  // namespace plain_model
