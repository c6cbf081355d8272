// The exact chance that a trial reaches a good hand, computed without sampling.
#pragma once

#include "cards.hpp"

// How a draw picks the next card among those not yet in the hand.
enum class draw_law {
    uniform,  // every card equally likely
    program,  // as the program draws: a 15-bit value modulo the deck size, so the
              // positions below 32768 % size are one value in 546 more likely
};

// Chances for the outcome of one hand of a given size.
struct hand_chances {
    long double good;        // the hand is good
    long double fail_kind4;  // not good, holds kind 4: the next hand has the same size
    long double fail_plain;  // not good, no kind 4: the next hand is one card smaller
};

// Chances for a hand of n cards (1 to HAND_SIZE) drawn from the deck under a law.
hand_chances chances_for_hand(const deck& d, draw_law law, int n);

// Chance that the opening hand alone is good.
long double opening_chance(const deck& d, draw_law law);

// Chance that a trial, redraw chain included, reaches a good hand.
long double trial_chance(const deck& d, draw_law law);

// The counts that hold 99.9 % of single runs of a number of trials with chance p.
struct count_range {
    long long low;
    long long high;
};
count_range likely_counts(long double p, int trials);
