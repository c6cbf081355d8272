// The simulation: the good-hand rule, one trial with its redraw chain, and the trial loop.
#pragma once

#include <cstdint>

#include "cards.hpp"

inline constexpr int TRIALS = 10'000'000;  // trials in one run of the program

// True when the hand holds at least one card of each kind the game needs (kinds 1,
// 2 and 3 in the original game); cards of kinds 0 and 4 play no part. One mask
// test checks every kind at once: testing them one by one compiles to branches
// that mispredict.
inline bool is_good(const game& g, const hand& h) {
    const std::uint32_t needed = ((1U << g.needed_kinds) - 1U) << 1U;  // kinds 1 to needed_kinds
    return (h.kinds & needed) == needed;
}

// Size of the hand that replaces a failed hand: the same with a kind-4 card, else one fewer.
inline int next_size(const hand& h) { return has_kind(h, 4) ? h.size : h.size - 1; }

// How one trial ended.
struct trial_end {
    int good_size;  // cards in the good hand that ended it, or 0 when it ended uncounted
    int hands;      // hands drawn, the untested 2-card hand included
};

// What follows a hand just drawn: the size of the next hand, or 0 when the trial
// ends with this one. A hand of 2 cards is drawn, which consumes its values, but
// it ends the trial untested.
struct after_hand {
    int next_size;  // cards in the next hand; 0: the trial ends
    bool counted;   // the trial ended with a good hand
};
inline after_hand after(const game& g, const hand& h) {
    if (h.size <= 2) return {0, false};
    if (is_good(g, h)) return {0, true};
    return {next_size(h), false};
}

// Runs one trial of a game on its deck: an opening hand, then fresh hands from the
// whole deck while the last one failed.
template <class Source>
trial_end run_trial(const game& g, const deck& master, Source& next_value) {
    int n = g.opening;
    for (int hands = 1;; ++hands) {
        const after_hand a = after(g, draw(master, n, next_value));
        if (a.next_size == 0) return {a.counted ? n : 0, hands};
        n = a.next_size;
    }
}

// Told now and then, during a long run, how many trials have ended.
class progress {
public:
    virtual ~progress() = default;
    virtual void report(int ended) = 0;
};
inline constexpr int PROGRESS_EVERY = 1 << 20;  // trials between two reports, about

// Builds the game's deck, runs `trials` trials one after another on one sequence of
// values and returns how many reached a good hand.
template <class Source>
int count_good_trials(const game& g, Source& next_value, int trials, progress* told = nullptr) {
    const deck master = make_deck(g);
    int good = 0;
    for (int ended = 0; ended < trials; ++ended) {
        if (told != nullptr && ended % PROGRESS_EVERY == 0) told->report(ended);
        if (run_trial(g, master, next_value).good_size != 0) ++good;
    }
    return good;
}

// The same on the sequence of the random source seeded with seed.
int run_trials(const game& g, std::uint32_t seed, int trials, progress* told = nullptr);
