// A run of trials in two halves, for two threads. The first half runs from the
// sequence's first value, the second from a value in the middle, as if a trial
// started there. It does not, most likely: the second half's first trials are not the
// run's. But from the first value at which a trial starts in both halves, they run
// the same trials on the same values, and that comes soon, within a few hundred values
// for most games. Each half notes the trials that start in a watch of WATCH values
// from the middle; the join counts the first half's trials up to the first start the
// two share and the second half's after it, and what is left of the run is a stretch
// from where the second half stopped. When the halves share no start in the watch (a
// game whose trials all draw alike can keep them apart), the rest of the run goes on
// from where the first half stopped: the count is the run's either way, only slower.
#pragma once

#include <cstdint>

#include "engine/engine.hpp"
#include "game.hpp"

namespace engine {

// Runs shorter than this are not worth a second thread.
inline constexpr int HALVED_FROM = 1 << 18;

struct halves {
    stretch first;   // from the first value to the end of the watch
    stretch second;  // from the middle, a little short of the run's end
};

// The halves of a run of `trials` trials of a game whose trials draw about
// values_per_trial values each (breakdown's figure). The second half stops short of
// the run's end by a margin far past the spread of its trials' count, so that the
// rest is run after the join, never undone.
halves halves_of(int trials, double values_per_trial);

// The trials of a run counted from its halves: the first `ended` of them, `good` of
// them good, and where the rest begin.
struct joined {
    int ended;
    int good;
    std::uint64_t next;
};
joined join(const stretch_count& first, const stretch_count& second, int trials);

// Joins the halves of a run of `trials` trials and runs the rest on the given path:
// count_good's outcome, with the path that ran the halves. A progress, when given, is
// told now and then how many of the run's trials have ended while the rest runs.
outcome finish_halves(path p, const game& g, std::uint32_t seed, int trials, const stretch_count& first,
                      const stretch_count& second, progress* told = nullptr);

}  // namespace engine
