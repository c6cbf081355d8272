// handsim-exact: prints the exact chance that a trial reaches a good hand, under a
// uniform draw and under the program's own draw, with what a run of handsim should show.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exact.hpp"
#include "simulation.hpp"

namespace {

void print_law(const char* title, const deck& d, draw_law law) {
    const long double chain = trial_chance(d, law);
    const count_range range = likely_counts(chain, TRIALS);
    std::printf("%s\n", title);
    std::printf("  opening hand alone        %.12Lf\n", opening_chance(d, law));
    std::printf("  with the redraw chain     %.12Lf\n", chain);
    std::printf("  expected count            %.3Lf of %d trials\n", chain * TRIALS, TRIALS);
    std::printf("  99.9 %% of runs count      %lld to %lld\n", range.low, range.high);
}

}  // namespace

int main() {
    const deck d = make_deck();
    std::printf("Chance that a trial reaches a good hand, computed exactly\n\n");
    print_law("uniform draw: every card equally likely", d, draw_law::uniform);
    std::printf("\n");
    print_law("this program's draw: a 15-bit value modulo 60, so positions 0 to 7 (the kind-1 cards)\n"
              "weigh 547 against 546 for the others",
              d, draw_law::program);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "handsim-exact: cannot write the figures: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
