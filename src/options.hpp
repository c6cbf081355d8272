// A game's options, read in one place for every front end: handsim-exact's command
// line and the page both hand their option text here and get back a game and a run,
// or the option at fault and the problem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "game.hpp"
#include "sweep.hpp"

inline constexpr long long MAX_TRIALS = 2'000'000'000;  // the most trials one simulation runs
inline constexpr int MAX_NEED = 3;  // the groups --need names, kind-1 to kind-3

// How handsim-exact writes its figures: for a player to read, as JSON, or as CSV.
enum class output_format { text, json, csv };

// What the options ask for.
struct request {
    game g = ORIGINAL_GAME;
    long long trials = 0;     // trials to simulate; 0 for none
    bool seeded = false;      // the seed was given; otherwise the front end chooses one
    std::uint32_t seed = 0;
    std::optional<engine::path> path;  // --engine: the path the simulation runs on; else the fastest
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

// Reads options as a command line gives them: "--name value" or "--name=value", the
// repeated options (--group, --good) once for each repeat.
options_read read_options(const std::vector<std::string>& args);

// The same on a processor with the given features (engine/cpu.hpp): --engine names a
// path that processor runs.
options_read read_options(const std::vector<std::string>& args, std::uint32_t features);

// The options that ask for a game (and a simulation, when trials > 0), the ones left
// at their defaults left out: read_options gives the game back from them.
std::vector<std::string> options_of(const game& g, long long trials = 0, bool seeded = false, std::uint32_t seed = 0);

// The options' help, as handsim-exact --help prints it.
std::string options_help(const std::string& program);
