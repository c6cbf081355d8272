// handsim: estimates, over ten million trials, how often an opening hand from the
// 60-card deck reaches a good hand under the redraw rule, and prints one line.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/engine.hpp"
#include "simulation.hpp"

int main() {
    // A monotonic high-resolution counter differs from run to run; its low 32 bits seed the run.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const int good =
        engine::count_good(engine::fastest_path(), ORIGINAL_GAME, static_cast<std::uint32_t>(ticks), TRIALS).good;

    if (std::printf("\n total : %d tests bons sur %d", good, TRIALS) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "handsim: cannot write the report: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
