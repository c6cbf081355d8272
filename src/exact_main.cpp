// handsim-exact: prints, under a uniform draw and under the program's own draw side
// by side, the exact chance that a trial reaches a good hand, what a run of handsim
// should show, and where trials end; for the original game or any game the options
// describe, and on request checks the figures with a simulated run.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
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
#include "options.hpp"
#include "run_checks.hpp"
#include "report.hpp"
#include "spread_run.hpp"
#include "threads.hpp"
#include "simulation.hpp"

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

// The path that ran a simulation asked of a given one: another where the asked path's
// kernels build no table for the game.
std::string ran_on(engine::path asked, engine::path ran) {
    std::string line = std::string("engine path: ") + engine::name_of(ran);
    if (ran != asked) line += std::string(" (") + engine::name_of(asked) + "'s kernels build no table for this game)";
    return line;
}

// A player's answer, or with --details every figure of a run of that many trials.
void print_report(const game& g, bool details, int trials) {
    if (!details) {
        for (const std::string& line : answer_lines(g)) std::printf("%s\n", line.c_str());
        return;
    }
    for (const std::string& line : describe(g)) std::printf("%s\n", line.c_str());
    std::printf("\n");
    for (const std::string& line : table_lines(exact_report(g, trials))) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const options_read read = read_options(std::vector<std::string>(argv + 1, argv + argc));
    const request& asked = read.asked;
    if (asked.help) {
        std::printf("%s", options_help(NAME, checks_here()).c_str());
        return 0;
    }
    if (asked.version) {
        std::printf("%s %s (engine: %s)\n", NAME, HANDSIM_VERSION, engine::name_of(engine::fastest_path()));
        return 0;
    }
    if (!read.problem.message.empty()) return refuse(to_text(read.problem));
    const std::uint32_t seed =
        asked.seeded ? asked.seed : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const int trials = static_cast<int>(asked.trials);

    const std::vector<std::string> options = options_of(asked.g);
    if (asked.swept && asked.format == output_format::json) {
        std::printf("%s", sweep_json(asked.g, options, *asked.swept, asked.target).c_str());
    } else if (asked.swept && asked.format == output_format::csv) {
        std::printf("%s", sweep_csv(asked.g, *asked.swept).c_str());
    } else if (asked.swept) {
        for (const std::string& line : asked_in_words(asked.g)) std::printf("%s\n", line.c_str());
        std::printf("\n");
        for (const std::string& line : sweep_lines(asked.g, *asked.swept, asked.target)) std::printf("%s\n", line.c_str());
    } else {
        // The simulation asked for, with its progress on a terminal.
        const engine::path path = path_asked(asked).value_or(engine::fastest_path());
        const auto simulate = [&] {
            terminal_progress shown(trials);
            return count_good_spread(path, asked.g, seed, trials, asked.threads > 0 ? asked.threads : usable_cores(), &shown);
        };
        if (asked.format == output_format::json) {
            // The figures and the simulation in one object, written once the run is done.
            std::optional<simulation_run> run;
            if (trials > 0) {
                const engine::outcome counted = simulate();
                run = simulation_run{counted.good, trials, seed, engine::name_of(counted.ran)};
            }
            std::printf("%s", figures_json(asked.g, options, trials > 0 ? trials : TRIALS, run ? &*run : nullptr).c_str());
        } else {
            print_report(asked.g, asked.details, trials > 0 ? trials : TRIALS);
            if (trials > 0) {
                std::fflush(stdout);  // the figures first, while the simulation runs
                const engine::outcome counted = simulate();
                std::printf("\n%s\n", simulated_line(asked.g, counted.good, trials, seed).c_str());
                if (!asked.engine.empty()) std::printf("%s\n", ran_on(path, counted.ran).c_str());
            }
        }
    }

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the figures: %s\n", NAME, std::strerror(errno));
        return 1;
    }
    return 0;
}
