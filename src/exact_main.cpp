// handsim-exact: prints, under a uniform draw and under the program's own draw side
// by side, the exact chance that a trial reaches a good hand, what a run of handsim
// should show, and where trials end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "exact.hpp"
#include "simulation.hpp"

namespace {

struct law_figures {
    exact_real opening;
    exact_real chain;
    count_range range;
    trial_breakdown ends;
};

law_figures figures_for(const deck& d, draw_law law) {
    const exact_real chain = trial_chance(d, law);
    return {opening_chance(d, law), chain, likely_counts(chain, TRIALS), breakdown(d, law)};
}

// One line of the table: a label and the figure under each law, to 12 decimals.
void row(const char* label, exact_real uniform, exact_real program) {
    std::printf("  %-36s %18.12Lf %18.12Lf\n", label, static_cast<long double>(uniform),
                static_cast<long double>(program));
}

}  // namespace

int main() {
    const deck d = make_deck();
    const law_figures u = figures_for(d, draw_law::uniform);
    const law_figures p = figures_for(d, draw_law::program);

    std::printf("Exact chances of a trial, computed without sampling, under two draw laws:\n"
                "  uniform  every card equally likely\n"
                "  program  this program's draw: a 15-bit value modulo 60, so positions 0 to 7\n"
                "           (the kind-1 cards) weigh 547 against 546 for the others\n\n");
    std::printf("  %-36s %18s %18s\n", "", "uniform", "program");
    row("opening hand alone", u.opening, p.opening);
    row("with the redraw chain", u.chain, p.chain);
    std::printf("  %-36s %18.3Lf %18.3Lf\n", "expected count of 10000000 trials",
                static_cast<long double>(u.chain * TRIALS), static_cast<long double>(p.chain * TRIALS));
    const std::string ur = std::to_string(u.range.low) + " to " + std::to_string(u.range.high);
    const std::string pr = std::to_string(p.range.low) + " to " + std::to_string(p.range.high);
    std::printf("  %-36s %18s %18s\n", "99.9 % of runs count", ur.c_str(), pr.c_str());

    std::printf("\nWhere a trial ends:\n");
    const char* labels[] = {"", "", "", "good hand of 3 cards", "good hand of 4 cards", "good hand of 5 cards",
                            "good hand of 6 cards", "good hand of 7 cards"};
    for (int n = HAND_SIZE; n >= 3; --n) row(labels[n], u.ends.good_with[n], p.ends.good_with[n]);
    row("uncounted (next hand of 2 cards)", u.ends.uncounted, p.ends.uncounted);
    std::printf("\nWhat a trial draws on average:\n");
    row("hands, the 2-card hand included", u.ends.hands, p.ends.hands);
    row("generator values, repeats included", u.ends.values, p.ends.values);

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "handsim-exact: cannot write the figures: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
