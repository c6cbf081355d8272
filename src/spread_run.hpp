// A simulation spread over threads: the run cut into pieces at generator values, one
// a thread, each counted as if a trial started there, and joined into the count that
// one thread makes (engine/halves.hpp).
#pragma once

#include <cstdint>

#include "engine/engine.hpp"
#include "engine/halves.hpp"
#include "game.hpp"

// count_good's outcome, on up to `threads` threads at once; a run shorter than
// HALVED_FROM trials, or asked of one thread, runs on one.
engine::outcome count_good_spread(engine::path p, const game& g, std::uint32_t seed, int trials, int threads,
                                  progress* told = nullptr);
