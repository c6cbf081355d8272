// The checks of a run's options on this machine, which the options unit takes from
// its caller: the engine's paths this processor runs, and a simulation's cost from
// the exact sums.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "options.hpp"

// The checks on a processor with the given features (engine/cpu.hpp), and on this one.
run_checks checks_on(std::uint32_t features);
run_checks checks_here();

// Options read with this processor's checks.
options_read read_options(const std::vector<std::string>& args);

// The path --engine named, or none for the fastest.
std::optional<engine::path> path_asked(const request& asked);
