// libFuzzer target: arbitrary option text through the options unit. For every game
// it accepts, the exact chances lie in [0, 1] and a short simulation counts the same
// on the fastest path as on the plain trial loop.
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHANDSIM_FUZZ=ON
//   cmake --build build-fuzz --target options_fuzz
//   build-fuzz/tests/fuzz/options_fuzz -max_total_time=60 NEW_CORPUS_DIR tests/fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "exact.hpp"
#include "options.hpp"
#include "run_checks.hpp"
#include "simulation.hpp"

namespace {

void fail(const char* what, const std::vector<std::string>& args) {
    std::fprintf(stderr, "%s for:", what);
    for (const std::string& a : args) std::fprintf(stderr, " '%s'", a.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One option or value a line.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const options_read read = read_options(args);
    if (!read.problem.message.empty() || read.asked.help || read.asked.version) return 0;
    const game& g = read.asked.g;
    for (draw_law law : {draw_law::uniform, draw_law::program}) {
        const exact_real p = trial_chance(g, law);
        if (!(p >= -1e-12L && p <= 1 + 1e-12L)) fail("a chance outside [0, 1]", args);
        const exact_real opening = opening_chance(g, law);
        if (!(opening >= -1e-12L && opening <= 1 + 1e-12L)) fail("an opening chance outside [0, 1]", args);
    }
    // A short simulation, when its trials draw few values.
    const int trials = 64;
    if (breakdown(g, draw_law::program).values * trials > 200000) return 0;
    const std::uint32_t seed = read.asked.seed;
    const engine::outcome fast = engine::count_good(engine::fastest_path(), g, seed, trials);
    if (fast.good != run_trials(g, seed, trials)) fail("the engine and the plain loop disagree", args);
    return 0;
}
