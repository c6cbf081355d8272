// A game's options, read in one place for every front end: handsim-exact's command
// line and the page both hand their option text here and get back a game and a run,
// or the option at fault and the problem. What a run's options ask of the engine and
// of the exact sums comes in from the caller (run_checks.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game.hpp"
#include "sweep.hpp"

inline constexpr long long MAX_TRIALS = 2'000'000'000;  // the most trials one simulation runs
inline constexpr int MAX_NEED = 3;  // the groups --need names, kind-1 to kind-3

// How handsim-exact writes its figures: for a player to read, as JSON, or as CSV.
enum class output_format { text, json, csv };

// What the options ask for.
inline constexpr int MAX_THREADS = 256;  // threads a simulation may be spread over

struct request {
    game g = ORIGINAL_GAME;
    long long trials = 0;     // trials to simulate; 0 for none
    bool seeded = false;      // the seed was given; otherwise the front end chooses one
    std::uint32_t seed = 0;
    std::string engine;       // --engine: the name of the path the simulation runs on (one this
                              // processor runs); empty for the fastest
    int threads = 0;          // --threads: the threads the simulation runs on, 1 to MAX_THREADS; 0 for the cores
    bool details = false;     // --details: every figure, under both draw laws, not a player's answer
    output_format format = output_format::text;  // --format
    std::optional<sweep> swept;   // --sweep NAME=A..B: the game for each count of those cards
    std::optional<double> target;  // --target P: the chance (0 to 1) the fewest swept cards should reach
    bool help = false;        // --help: the options' help, and nothing else
    bool version = false;     // --version
};

// The option at fault, without its dashes ("need", "group", ...; "" for text that is
// no option at all), which of its repeats when it is given several times (else -1),
// and the problem in a player's words. The message is empty when nothing is wrong.
struct option_problem {
    std::string option;
    int index = -1;
    std::string message;
};

// "--need: a good hand needs 1 to 3 kinds, not 4", as handsim-exact says it.
std::string to_text(const option_problem& p);

struct options_read {
    request asked;
    option_problem problem;  // asked is meaningful only when problem.message is empty
};

// What the options of a run are checked against, from beyond this unit: the engine's
// paths by name, the fastest first, and whether the processor runs each; and what is
// wrong with simulating so many trials of a game, or with working out its exact
// figures (empty when nothing).
struct run_checks {
    struct named_path {
        std::string name;
        bool runs_here;
        std::string former_name = {};  // a name it had before, which --engine still takes
    };
    std::vector<named_path> paths;
    std::function<std::string(const game&, long long)> simulation_problem;
    std::function<std::string(const game&)> exact_problem;  // why the exact sums of a game would take too long, or empty
};

// Reads options as a command line gives them: "--name value" or "--name=value", the
// repeated options (--group, --good) once for each repeat; --engine names a path the
// processor runs, and --trials a simulation the checks allow.
options_read read_options(const std::vector<std::string>& args, const run_checks& checks);

// The options that ask for a game (and a simulation, when trials > 0), the ones left
// at their defaults left out: read_options gives the game back from them.
std::vector<std::string> options_of(const game& g, long long trials = 0, bool seeded = false, std::uint32_t seed = 0);

// The options' help, as handsim-exact --help prints it, naming the checks' paths.
std::string options_help(const std::string& program, const run_checks& checks);
