#include "simulation.hpp"

#include "pcg32.hpp"

int run_trials(std::uint32_t seed, int trials) {
    pcg32 next_value(seed);
    const deck master = make_deck();
    int good = 0;
    for (int left = trials; left > 0; --left) {
        if (run_trial(master, next_value).good_size != 0) ++good;
    }
    return good;
}
