// The simulation: the good-hand rule, one trial with its redraw chain, and the trial loop.
#pragma once

#include <cstdint>

#include "cards.hpp"

inline constexpr int TRIALS = 10'000'000;  // trials in one run of the program

// True when the hand holds at least one card of each of kinds 1, 2 and 3.
inline bool is_good(const deck& d, const hand& h) {
    return has_kind(d, h, 1) && has_kind(d, h, 2) && has_kind(d, h, 3);
}

// Size of the hand that replaces a failed hand: the same with a kind-4 card, else one fewer.
inline int next_size(const deck& d, const hand& h) {
    return has_kind(d, h, 4) ? h.size : h.size - 1;
}

// Runs one trial: an opening hand, then fresh hands from the whole deck while the
// last one failed. A hand of 2 cards is still drawn, which consumes its values,
// but it ends the trial untested. True when the trial reached a good hand.
template <class Source>
bool run_trial(const deck& master, Source& next_value) {
    hand h = draw(master, HAND_SIZE, next_value);
    while (!is_good(master, h)) {
        const int m = next_size(master, h);
        h = draw(master, m, next_value);
        if (m <= 2) return false;
    }
    return true;
}

// Seeds the random source with seed, builds the deck, runs `trials` trials one
// after another on one generator sequence and returns how many reached a good hand.
int run_trials(std::uint32_t seed, int trials);
