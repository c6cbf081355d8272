// handsim-exact: prints, under a uniform draw and under the program's own draw side
// by side, the exact chance that a trial reaches a good hand, what a run of handsim
// should show, and where trials end; for the original game or any game the options
// describe, and on request checks the figures with a simulated run.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define handsim_isatty _isatty
#define handsim_fileno _fileno
#else
#include <unistd.h>
#define handsim_isatty isatty
#define handsim_fileno fileno
#endif

#include "engine/engine.hpp"
#include "report.hpp"

namespace {

constexpr const char* NAME = "handsim-exact";

// Bad input: a message on standard error and exit status 2.
int refuse(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nRun %s --help for the options.\n", NAME, message.c_str(), NAME);
    return 2;
}

// Progress of a long simulation on standard error, when that is a terminal: shown
// from about a second into the run, and cleared at its end.
class terminal_progress : public progress {
public:
    explicit terminal_progress(int trials)
        : trials_(trials), terminal_(handsim_isatty(handsim_fileno(stderr)) != 0) {}
    ~terminal_progress() override {
        if (shown_) std::fprintf(stderr, "\r%60s\r", "");
    }
    void report(int ended) override {
        const auto now = std::chrono::steady_clock::now();
        if (!terminal_ || now - start_ < std::chrono::seconds(1) || now - shown_at_ < std::chrono::milliseconds(200)) {
            return;
        }
        shown_ = true;
        shown_at_ = now;
        std::fprintf(stderr, "\rsimulating: %d of %d trials (%d %%)", ended, trials_,
                     static_cast<int>(100.0 * ended / trials_));
        std::fflush(stderr);
    }
    terminal_progress(const terminal_progress&) = delete;
    terminal_progress& operator=(const terminal_progress&) = delete;

private:
    int trials_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown_at_{};
};

void print_row(const report_row& r) {
    std::printf("  %-36s %18s %18s\n", r.label.c_str(), r.uniform.c_str(), r.program.c_str());
}

void print_report(const game& g) {
    for (const std::string& line : describe(g)) std::printf("%s\n", line.c_str());
    std::printf("\n");
    print_row({"", "uniform", "program"});
    bool first = true;
    for (const report_section& section : exact_report(g)) {
        if (!first) std::printf("\n%s\n", section.title.c_str());
        first = false;
        for (const report_row& r : section.rows) print_row(r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints the exact chances that a trial reaches a good hand, under a uniform draw and under\n"
                 "handsim's own draw, for the original game or the one the options describe; with --trials,\n"
                 "also simulates that many trials.",
                 NAME};
    game g = ORIGINAL_GAME;
    std::vector<int> need(g.needed, g.needed + g.needed_kinds);
    long long trials = 0;
    std::uint32_t seed = 0;
    app.add_option("--need", need, "cards of each kind a good hand needs one of, 1 to 3 kinds")
        ->delimiter(',')
        ->type_name("A[,B[,C]]")
        ->expected(1, 3)
        ->default_str("8,4,10");
    app.add_option("--keep", g.kind4, "cards of kind 4, after which a failed hand is redrawn at the same size")
        ->default_val(g.kind4);
    app.add_option("--deck", g.size, "cards in the deck, at most 60; the rest are of kind 0")->default_val(g.size);
    app.add_option("--hand", g.opening, "cards in the opening hand, 3 to 7")->default_val(g.opening);
    CLI::Option* trials_option =
        app.add_option("--trials", trials, "also simulate this many trials (1 to 2000000000) on the fastest path")
            ->check(CLI::Range(1LL, 2'000'000'000LL));
    CLI::Option* seed_option =
        app.add_option("--seed", seed, "the simulation's seed, 0 to 4294967295 (default: from the clock)")
            ->needs(trials_option);
    app.set_version_flag("--version", std::string(NAME) + " " + HANDSIM_VERSION + " (engine: " +
                                          engine::name_of(engine::fastest_path()) + ")");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
    }

    if (need.size() > 3) return refuse("--need: a good hand needs 1 to 3 kinds");
    g.needed_kinds = static_cast<int>(need.size());
    for (std::size_t k = 0; k < 3; ++k) g.needed[k] = k < need.size() ? need[k] : 0;
    if (const game_problem problem = problem_with(g); !problem.message.empty()) {
        return refuse("--" + problem.option + ": " + problem.message);
    }

    print_report(g);
    if (*trials_option) {
        if (!*seed_option) seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::fflush(stdout);  // the figures first, while the simulation runs
        int good = 0;
        {
            terminal_progress shown(static_cast<int>(trials));
            good = engine::count_good(engine::fastest_path(), g, seed, static_cast<int>(trials), &shown).good;
        }
        std::printf("\n%s\n", simulated_line(g, good, static_cast<int>(trials), seed).c_str());
    }

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the figures: %s\n", NAME, std::strerror(errno));
        return 1;
    }
    return 0;
}
