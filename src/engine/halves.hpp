// A run of trials in pieces, one for each thread, and in two halves, the page's two
// workers' (the run's pieces when there are two). Of two halves: The first half runs from the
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
// In more pieces, each joins the ones before it the same way, in turn: a piece in the
// middle notes the trials that start in the watch at its own start and in the one at
// the next piece's, and runs into the next piece's watch.
#pragma once

#include <cstdint>
#include <vector>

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

// The pieces of a run of `trials` trials, `n` of them (1 or more), of a game whose
// trials draw about values_per_trial values each: the halves' for 2.
std::vector<stretch> pieces_of(int trials, double values_per_trial, int n);

// The trials of a run counted from its halves, or from its pieces in order: the
// first `ended` of them, `good` of them good, and where the rest begin.
struct joined {
    int ended;
    int good;
    std::uint64_t next;
};
joined join(const stretch_count& first, const stretch_count& second, int trials);
joined join(const std::vector<stretch_count>& pieces, int trials);

// Joins the pieces of a run and runs the rest on the given path, as finish_halves does.
outcome finish_pieces(path p, const game& g, std::uint32_t seed, int trials, const std::vector<stretch_count>& pieces,
                      progress* told = nullptr);

// Joins the halves of a run of `trials` trials and runs the rest on the given path:
// count_good's outcome, with the path that ran the halves. A progress, when given, is
// told now and then how many of the run's trials have ended while the rest runs.
outcome finish_halves(path p, const game& g, std::uint32_t seed, int trials, const stretch_count& first,
                      const stretch_count& second, progress* told = nullptr);

}  // namespace engine
