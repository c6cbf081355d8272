// The engine: runs trials by the rules of simulation.hpp, at speed.
//
// Data flow, one block of 512 values at a time:
//   values    the generator's sequence, made 64 lanes at a time (jump-ahead PCG32),
//   positions and each value reduced by the deck size, exactly as draw reduces it;
//   scan      for each position, its kind and how far back the same position last came;
//   table     for every start in the block and every hand size, the state that
//             follows the hand: where it ends and what comes next (same size, one
//             fewer, a new trial), worked out for 64 starts at once, from rules
//             prepared with the rule functions themselves (rules.hpp);
//   walk      from the current state, one table load per hand, counting trials.
// The walk of one block steps inside the loops that make the next block's values
// and table, where its chain of loads costs next to nothing. Hands the table cannot
// hold (more than 3 repeated positions) are drawn by draw itself. The counts equal
// run_trials' for every seed and trial count: the same values are consumed in the
// same order. docs/engine.md has the design and the figures.
#pragma once

#include <cstdint>
#include <vector>

#include "game.hpp"
#include "simulation.hpp"

namespace engine {

// The implementations: the plain loop, and the block engine's kernels for each
// instruction set; all give the same counts. paths.hpp lists them with what each
// needs of the processor.
enum class path {
    plain,    // the plain trial loop of simulation.hpp, for any processor
    avx2,     // the block engine's kernels for AVX2
    avx512,   // the block engine's kernels for AVX-512
    neon,     // the block engine's kernels for AArch64's NEON
    wasm128,  // the block engine's kernels for WebAssembly's SIMD128
    count,    // not a path: how many there are, so that paths.hpp can check it lists them all
};

const char* name_of(path p);

// True when this processor can run the path.
bool can_run(path p);

// The fastest path this processor can run; chosen once per run.
path fastest_path();

// The same for a processor with the given features (cpu.hpp).
bool can_run(path p, std::uint32_t features);
path fastest_path(std::uint32_t features);

// A source of the generator's values (0 to RAND_MAX_VALUE), read in blocks.
class value_stream {
public:
    virtual ~value_stream() = default;
    // Writes the next count values of the sequence.
    virtual void fill(std::uint16_t* values, int count) = 0;
};

// What a run counted, and the path that ran it: the plain loop where the path's
// kernels build no table for the game.
struct outcome {
    int good;
    path ran;
};

// Runs `trials` trials of a valid game on the sequence of the PCG32 generator seeded
// with seed, on the given path (which this processor must run), and returns how many
// reached a good hand: run_trials(g, seed, trials), faster. A progress, when given,
// is told now and then how many trials have ended.
outcome count_good(path p, const game& g, std::uint32_t seed, int trials, progress* told = nullptr);

// The same on any stream of values, for the tests.
outcome count_good(path p, const game& g, value_stream& values, int trials);

// A stretch of a run, so that threads can share one (halves.hpp): trials on the
// sequence of the generator seeded with seed, the first starting at value `from`
// (counting from 0), the others each where the one before ended, until `trials` have
// ended or the next would start at `to` or later. The trials that start in the watch
// from `watch`, WATCH values long, are noted, and in the one from `other_watch`.
inline constexpr std::uint64_t NEVER = ~std::uint64_t{0};
inline constexpr int WATCH = 1 << 15;
struct stretch {
    std::uint64_t from;
    std::uint64_t to;
    int trials;
    std::uint64_t watch;
    std::uint64_t other_watch = NEVER;
};

// A trial that started in the watch: its first value, and the trials that the
// stretch had ended before it, and the good ones among them.
struct trial_start {
    std::uint64_t at;
    int ended;
    int good;
};

struct stretch_count {
    int ended;
    int good;
    std::uint64_t next;               // the first value of the trial after the last that ended
    std::vector<trial_start> starts;  // the trials that started in the watch, in order
    path ran;
};

// Runs a stretch of trials of a valid game on the given path, as count_good does.
stretch_count count_stretch(path p, const game& g, std::uint32_t seed, const stretch& s, progress* told = nullptr);

}  // namespace engine
