// The page's view of the library, compiled to WebAssembly: what is wrong with a game,
// its exact figures as handsim-exact prints them, where its trials end, and a run of
// its trials on the engine. The page passes a game as {need: [..], keep, deck, hand}.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "exact.hpp"
#include "game.hpp"
#include "report.hpp"

using emscripten::val;

namespace {

game game_of(const val& fields) {
    const val need = fields["need"];
    game g{};
    g.needed_kinds = need["length"].as<int>();
    for (int k = 0; k < 3 && k < g.needed_kinds; ++k) g.needed[k] = need[k].as<int>();
    g.kind4 = fields["keep"].as<int>();
    g.size = fields["deck"].as<int>();
    g.opening = fields["hand"].as<int>();
    return g;
}

// {field, message}: the field at fault, both empty for a valid game.
val problem(const val& fields) {
    const game_problem p = problem_with(game_of(fields));
    val out = val::object();
    out.set("field", p.option);
    out.set("message", p.message);
    return out;
}

val strings(const std::vector<std::string>& lines) {
    val out = val::array();
    for (const std::string& line : lines) out.call<void>("push", line);
    return out;
}

val description(const val& fields) { return strings(describe(game_of(fields))); }

// [{title, rows: [{label, uniform, program}]}], the figures formatted as handsim-exact prints them.
val exact_figures(const val& fields) {
    val sections = val::array();
    for (const report_section& s : exact_report(game_of(fields))) {
        val rows = val::array();
        for (const report_row& r : s.rows) {
            val row = val::object();
            row.set("label", r.label);
            row.set("uniform", r.uniform);
            row.set("program", r.program);
            rows.call<void>("push", row);
        }
        val section = val::object();
        section.set("title", s.title);
        section.set("rows", rows);
        sections.call<void>("push", section);
    }
    return sections;
}

// Where trials end under the program's draw, for the chart: {good: [{size, chance}]
// from the opening hand down to 3 cards, uncounted}.
val trial_ends(const val& fields) {
    const game g = game_of(fields);
    const trial_breakdown ends = breakdown(g, draw_law::program);
    val good = val::array();
    for (int n = g.opening; n >= 3; --n) {
        val at = val::object();
        at.set("size", n);
        at.set("chance", static_cast<double>(ends.good_with[n]));
        good.call<void>("push", at);
    }
    val out = val::object();
    out.set("good", good);
    out.set("uncounted", static_cast<double>(ends.uncounted));
    return out;
}

// Passes the engine's progress reports to a JavaScript function.
class progress_to_js : public progress {
public:
    explicit progress_to_js(val report) : report_(std::move(report)) {}
    void report(int ended) override { report_(ended); }

private:
    val report_;
};

// Runs the trials of a valid game on the fastest path, telling on_progress (a function
// or undefined) how many have ended now and then: {good, path}.
val simulate(const val& fields, std::uint32_t seed, int trials, const val& on_progress) {
    const game g = game_of(fields);
    val out = val::object();
    if (!problem_with(g).message.empty() || trials < 1) {
        out.set("good", -1);
        return out;
    }
    progress_to_js told(on_progress);
    const engine::outcome o =
        engine::count_good(engine::fastest_path(), g, seed, trials, on_progress.isUndefined() ? nullptr : &told);
    out.set("good", o.good);
    out.set("path", std::string(engine::name_of(o.ran)));
    return out;
}

// The original game, for the form's first values.
val original_game() {
    const game& g = ORIGINAL_GAME;
    val need = val::array();
    for (int k = 0; k < g.needed_kinds; ++k) need.call<void>("push", g.needed[k]);
    val out = val::object();
    out.set("need", need);
    out.set("keep", g.kind4);
    out.set("deck", g.size);
    out.set("hand", g.opening);
    return out;
}

// Why a simulation of so many trials of a valid game is refused, or "".
std::string simulation_refused(const val& fields, double trials) {
    return simulation_problem(game_of(fields), static_cast<long long>(trials));
}

std::string simulated(const val& fields, int good, int trials, std::uint32_t seed) {
    return simulated_line(game_of(fields), good, trials, seed);
}

}  // namespace

EMSCRIPTEN_BINDINGS(handsim) {
    emscripten::function("problem", &problem);
    emscripten::function("describe", &description);
    emscripten::function("exactReport", &exact_figures);
    emscripten::function("trialEnds", &trial_ends);
    emscripten::function("simulate", &simulate);
    emscripten::function("simulatedLine", &simulated);
    emscripten::function("originalGame", &original_game);
    emscripten::function("simulationProblem", &simulation_refused);
}
