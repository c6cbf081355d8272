#include "simulation.hpp"

#include "pcg32.hpp"

int run_trials(const game& g, std::uint32_t seed, int trials, progress* told) {
    pcg32 next_value(seed);
    return count_good_trials(g, next_value, trials, told);
}
