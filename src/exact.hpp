// The exact chance that a trial reaches a good hand, and where trials end,
// computed without sampling.
#pragma once

#include "game.hpp"

// The arithmetic of the exact sums. Define HANDSIM_EXACT_DOUBLE to compute them in
// double, as where long double is only 64 bits wide (MSVC, Apple arm64).
#ifdef HANDSIM_EXACT_DOUBLE
using exact_real = double;
#else
using exact_real = long double;
#endif

// x / y, as the exact sums divide a chance by a chance. Where long double is emulated
// in software, as in WebAssembly, Emscripten 3.1.6's division (compiler-rt's
// __divtf3) returns twice the quotient of a power of two by the number just below a
// power of two (1 / (1 - 2^-113) gives 2); there such a divisor is taken three times,
// with its dividend.
exact_real divided(exact_real x, exact_real y);

// How a draw picks the next card among those not yet in the hand.
enum class draw_law {
    uniform,  // every card equally likely
    program,  // as the program draws: a 15-bit value modulo the deck size, so the
              // positions below 32768 % size take one value more than the others
};

// Chances for what follows one hand of which a number of cards are kept, as the
// rules say (after), and what drawing it costs.
struct hand_chances {
    exact_real good;                 // the hand is good: the trial ends counted
    exact_real uncounted;            // the trial ends with this hand, uncounted
    exact_real next[MAX_HAND + 1];  // [m]: the hand fails and m cards of the next one are kept
    exact_real values;               // expected generator values the draw consumes, repeats included
};

// Chances for a hand of which `keep` cards are kept (the game's down-to less one, for
// the last hand, to its opening hand), drawn from the game's deck under a law.
hand_chances chances_for_hand(const game& g, draw_law law, int keep);

// Chance that the opening hand alone is good.
exact_real opening_chance(const game& g, draw_law law);

// Chance that a trial, redraw chain included, reaches a good hand.
exact_real trial_chance(const game& g, draw_law law);

// Where trials end, and what one trial draws on average.
struct trial_breakdown {
    exact_real good_with[MAX_HAND + 1];  // [n]: ends with a good hand of which n cards are kept
    exact_real uncounted;                 // ends uncounted: when the next hand would be kept at fewer than down-to,
                                          // or a failed hand is the last redraw a cap allows or a mended hand
    exact_real unjudged;                  // of those, ends with a hand drawn and never judged (the down-to's)
    exact_real hands;                     // expected hands drawn, the last, unjudged hand included
    exact_real values;                    // expected generator values consumed
};
trial_breakdown breakdown(const game& g, draw_law law);
struct turn_chances;
trial_breakdown breakdown(const game& g, draw_law law, const turn_chances& turns);  // the turns already worked out

// A game with turns: after a trial keeps a hand, the cards drawn by each turn, and a
// goal judged on every card seen. The turns' cards come one by one, under the law,
// from the deck less every card of the hand drawn.
struct turn_chances {
    exact_real by_turn[MAX_TURN + 1];  // [t], t from 1 to the game's turn: a trial keeps a hand and a goal holds by turn t
    exact_real seen;                   // cards a kept hand has seen by the last turn, on average, of the trials that keep one
    exact_real values;                 // expected generator values the turns' cards consume, a trial
};
turn_chances turn_chances_of(const game& g, draw_law law);  // the last game's kept for the next ask
class put_back_table;
turn_chances work_out_turns(const game& g, draw_law law, const put_back_table& put_back);  // afresh, with the game's choice of cards kept

// A bound on the work of the exact sums of a game with turns: the kept hands, by the
// cards they hold, times the sets of goals that can still hold as each goal kind is
// taken, times the ways to draw the turns' cards; and why a game with turns is
// refused for taking too long (past MOST_TURN_WORK), or empty. The slowest game of
// the benchmark, 8 goals and 8 acceptable hands each on all of 6 groups, by turn 20
// under the full rule, comes to 2.2e10 and takes about 0.6 s on a machine of today.
inline constexpr double MOST_TURN_WORK = 1e11;
double turn_work(const game& g);
std::string turn_sums_problem(const game& g);

// The counts that hold 99.9 % of single runs of a number of trials with chance p.
struct count_range {
    long long low;
    long long high;
};
count_range likely_counts(exact_real p, int trials);
