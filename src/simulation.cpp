#include "simulation.hpp"

#include "pcg32.hpp"

int run_trials(std::uint32_t seed, int trials) {
    pcg32 next_value(seed);
    return count_good_trials(next_value, trials);
}
