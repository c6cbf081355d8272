// handsim-exact: prints, under a uniform draw and under the program's own draw side
// by side, the exact chance that a trial reaches a good hand, what a run of handsim
// should show, and where trials end; for the original game or any game the options
// describe, and on request checks the figures with a simulated run.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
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

void print_report(const game& g) {
    for (const std::string& line : describe(g)) std::printf("%s\n", line.c_str());
    std::printf("\n");
    for (const std::string& line : table_lines(exact_report(g))) std::printf("%s\n", line.c_str());
}

// A whole number as a player types it: decimal digits, a minus sign first at most.
// Anything else (an empty value, spaces, a fraction, hex) is not.
std::optional<long long> whole_number(const std::string& text) {
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || stop != end || error != std::errc{}) return std::nullopt;
    return n;
}

// Reads the options into a game, or says what is wrong with them.
struct options {
    std::string need, keep, deck, hand, trials, seed;
};
std::string read_game(const options& o, game& g) {
    const auto number = [](const char* option, const std::string& text, long long& out) -> std::string {
        const std::optional<long long> n = whole_number(text);
        if (!n) return std::string(option) + ": '" + text + "' is not a whole number";
        out = *n;
        return {};
    };
    // Counts beyond an int are as wrong as any count beyond the deck: problem_with says why.
    const auto count = [](long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); };
    std::vector<std::string> items;
    for (std::size_t from = 0;;) {
        const std::size_t comma = o.need.find(',', from);
        items.push_back(o.need.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (items.size() > 3) return "--need: a good hand needs 1 to 3 kinds, not " + std::to_string(items.size());
    g.needed_kinds = static_cast<int>(items.size());
    for (std::size_t k = 0; k < 3; ++k) {
        long long n = 0;
        if (k < items.size()) {
            if (items[k].empty()) return "--need: '" + o.need + "': a count is missing";
            if (std::string wrong = number("--need", items[k], n); !wrong.empty()) return wrong;
        }
        g.needed[k] = count(n);
    }
    long long n = 0;
    if (std::string wrong = number("--keep", o.keep, n); !wrong.empty()) return wrong;
    g.kind4 = count(n);
    if (std::string wrong = number("--deck", o.deck, n); !wrong.empty()) return wrong;
    g.size = count(n);
    if (std::string wrong = number("--hand", o.hand, n); !wrong.empty()) return wrong;
    g.opening = count(n);
    if (const game_problem problem = problem_with(g); !problem.message.empty()) {
        return "--" + problem.option + ": " + problem.message;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints the exact chances that a trial reaches a good hand, under a uniform draw and under\n"
                 "handsim's own draw, for the original game or the one the options describe; with --trials,\n"
                 "also simulates that many trials.",
                 NAME};
    const game& original = ORIGINAL_GAME;
    options o;
    for (int k = 0; k < original.needed_kinds; ++k) o.need += (k > 0 ? "," : "") + std::to_string(original.needed[k]);
    o.keep = std::to_string(original.kind4);
    o.deck = std::to_string(original.size);
    o.hand = std::to_string(original.opening);
    app.add_option("--need", o.need, "cards of each kind a good hand needs one of, 1 to 3 kinds")
        ->type_name("A[,B[,C]]")
        ->capture_default_str();
    app.add_option("--keep", o.keep, "cards of kind 4, after which a failed hand is redrawn at the same size")
        ->type_name("K")
        ->capture_default_str();
    app.add_option("--deck", o.deck, "cards in the deck, at most " + std::to_string(DECK_SIZE) + "; the rest are of kind 0")
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--hand", o.hand, "cards in the opening hand, 3 to " + std::to_string(HAND_SIZE))
        ->type_name("H")
        ->capture_default_str();
    CLI::Option* trials_option =
        app.add_option("--trials", o.trials, "also simulate this many trials (1 to 2000000000) on the fastest path")
            ->type_name("T");
    CLI::Option* seed_option =
        app.add_option("--seed", o.seed, "the simulation's seed, 0 to 4294967295 (default: from the clock)")
            ->type_name("S")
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

    game g = ORIGINAL_GAME;
    if (std::string wrong = read_game(o, g); !wrong.empty()) return refuse(wrong);
    long long trials = 0;
    long long seed = 0;
    if (*trials_option) {
        const std::optional<long long> t = whole_number(o.trials);
        if (!t) return refuse("--trials: '" + o.trials + "' is not a whole number");
        if (*t < 1 || *t > 2'000'000'000) return refuse("--trials: " + o.trials + " is not in 1 to 2000000000");
        trials = *t;
        if (std::string wrong = simulation_problem(g, trials); !wrong.empty()) return refuse("--trials: " + wrong);
        if (*seed_option) {
            const std::optional<long long> s = whole_number(o.seed);
            if (!s) return refuse("--seed: '" + o.seed + "' is not a whole number");
            if (*s < 0 || *s > UINT32_MAX) return refuse("--seed: " + o.seed + " is not in 0 to 4294967295");
            seed = *s;
        } else {
            seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }

    print_report(g);
    if (trials > 0) {
        std::fflush(stdout);  // the figures first, while the simulation runs
        int good = 0;
        {
            terminal_progress shown(static_cast<int>(trials));
            good = engine::count_good(engine::fastest_path(), g, static_cast<std::uint32_t>(seed),
                                      static_cast<int>(trials), &shown).good;
        }
        std::printf("\n%s\n", simulated_line(g, good, static_cast<int>(trials), static_cast<std::uint32_t>(seed)).c_str());
    }

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the figures: %s\n", NAME, std::strerror(errno));
        return 1;
    }
    return 0;
}
