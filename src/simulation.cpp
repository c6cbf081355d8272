/*
 * Runs the header's templates with the best keep's judge and a pcg32 source.
 */
#include "simulation.hpp"

#include "pcg32.hpp"

after_hand after(const game& g, const best_keep& best, const hand& h, int keep) {
    return after_judging(g, h, keep, [&best](const hand& x, int k) { return best.keeps(x.counts, k); });
}

int run_trials(const game& g, std::uint32_t seed, int trials, progress* told) {
    // One generator feeds all trials in turn, so a seed repeats its run.
    pcg32 next_value(seed);
    return count_good_trials(g, next_value, trials, told);
}
