// The page's view of the library, compiled to WebAssembly: what is wrong with a game,
// its exact figures as handsim-exact prints them and writes them in JSON, a sweep of
// a group's count, a run of its
// trials on the engine, and the options and settings of a game for the page's address
// and form. The page passes a game as handsim-exact's options, an array of strings
// such as ["--need", "8,4,10", "--deck", "60"], read by the same options unit.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/halves.hpp"
#include "engine/paths.hpp"
#include "exact.hpp"
#include "game.hpp"
#include "options.hpp"
#include "run_checks.hpp"
#include "report.hpp"
#include "simulation.hpp"
#include "sweep.hpp"

using emscripten::val;

namespace {

options_read read(const val& options) {
    std::vector<std::string> args;
    const int count = options["length"].as<int>();
    for (int i = 0; i < count; ++i) args.push_back(options[i].as<std::string>());
    return read_options(args);
}

// The game the options ask for; only called with options read without a problem.
game game_of(const val& options) { return read(options).asked.g; }

// {option, index, message}: the option at fault (without its dashes), which of its
// repeats, and the problem; option and message are empty when nothing is wrong.
val problem(const val& options) {
    const option_problem p = read(options).problem;
    val out = val::object();
    out.set("option", p.option);
    out.set("index", p.index);
    out.set("message", p.message);
    return out;
}

val strings(const std::vector<std::string>& lines) {
    val out = val::array();
    for (const std::string& line : lines) out.call<void>("push", line);
    return out;
}

val description(const val& fields) { return strings(describe(game_of(fields))); }

// The player's answer, as handsim-exact prints it by default: {chance, opening, words,
// ends: [{label, chance}], redraws}, the figures in percent, every card equally likely;
// in a game with turns also goal: {kept, all, byTurn: [{label, chance}], seen}, else null;
// under the best keep, best: [{keep, hands, listed, putBack}], which hands to keep at
// each number of cards kept (keep_in_words), else empty, and ownGoal, the goal's chance
// with the player's own acceptable hands beside it (of all trials), else null; under
// the partial rule mending: {rule, otherwise}, the cards a failed opening hand puts
// back (mending_in_words: what most do, and the hands that put back otherwise), else null;
// keepsEveryTrial, whether every trial keeps a hand, good or not.
// [{label, chance}]: labelled figures, as the answer shows them.
val figures_to_js(const std::vector<worded_figure>& figures) {
    val out = val::array();
    for (const worded_figure& f : figures) {
        val figure = val::object();
        figure.set("label", f.label);
        figure.set("chance", f.figure);
        out.call<void>("push", figure);
    }
    return out;
}

val answer_to_js(const player_answer& a) {
    std::string words;
    for (const std::string& line : a.asked) words += (words.empty() ? "" : " ") + line;
    val out = val::object();
    out.set("chance", a.chance);
    out.set("opening", a.opening);
    out.set("words", words);
    out.set("ends", figures_to_js(a.ends));
    out.set("redraws", a.redraws);
    out.set("goal", val::null());
    if (!a.goal.empty()) {
        val goal = val::object();
        goal.set("kept", a.goal_kept);
        goal.set("all", a.goal);
        goal.set("byTurn", figures_to_js(a.by_turn));
        goal.set("seen", a.seen);
        out.set("goal", goal);
    }
    val best = val::array();
    for (const keep_in_words& k : a.best) {
        val keep = val::object();
        keep.set("keep", k.keep);
        keep.set("hands", k.hands);
        keep.set("listed", strings(k.listed));
        keep.set("putBack", strings(k.put_back));
        best.call<void>("push", keep);
    }
    out.set("best", best);
    out.set("ownGoal", a.own_goal.empty() ? val::null() : val(a.own_goal));
    out.set("keepsEveryTrial", a.keeps_every_trial);
    out.set("mending", val::null());
    if (a.mending) {
        val mending = val::object();
        mending.set("rule", a.mending->rule);
        mending.set("otherwise", strings(a.mending->otherwise));
        out.set("mending", mending);
    }
    return out;
}

// [{title, rows: [{label, uniform, program}]}], the figures formatted as handsim-exact --details prints them.
val report_to_js(const std::vector<report_section>& report) {
    val sections = val::array();
    for (const report_section& s : report) {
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

// A valid game's figures, worked out once: {answer, report, json}, the player's
// answer (answer_to_js), the table of --details (report_to_js) and every figure at
// full precision as --format json writes it (docs/json.md), for the page to read
// numbers rather than text.
val figures(const val& fields) {
    const game g = game_of(fields);
    const game_figures f = figures_of(g);
    val out = val::object();
    out.set("answer", answer_to_js(answer_of(g, f.uniform)));
    out.set("report", report_to_js(exact_report(g, f, TRIALS)));
    out.set("json", figures_json(g, f, options_of(g), TRIALS, nullptr));
    return out;
}

// "How many should I play?" for options with --sweep (and --target) read without a
// problem: {swept, asked, intro, goalHead, rows: [{count, chance, opening, goal,
// counted, chanceText, openingText, goalText, note}], fewest (a row's index, or -1),
// target (0 to 1, or null), conclusion}, the chances from 0 to 1 and in percent, as
// handsim-exact prints them; in a game with turns goalHead names the goal's column
// ("goal by turn 4"), goal is its chance and counted, the chance a target asks of a
// row, is the goal's (else goalHead is empty, goal 0, and counted the good hand's).
val sweep_figures(const val& options) {
    const request asked = read(options).asked;
    const sweep_answer a = sweep_answer_of(asked.g, *asked.swept, asked.target);
    val rows = val::array();
    for (const sweep_line& l : a.lines) {
        val row = val::object();
        row.set("count", l.figures.count);
        row.set("chance", l.figures.chance);
        row.set("opening", l.figures.opening);
        row.set("goal", l.figures.goal);
        row.set("counted", counted(asked.g, l.figures));
        row.set("chanceText", l.chance);
        row.set("openingText", l.opening);
        row.set("goalText", l.goal);
        row.set("note", l.note);
        rows.call<void>("push", row);
    }
    val out = val::object();
    out.set("swept", a.swept);
    out.set("asked", a.asked);
    out.set("intro", a.intro);
    out.set("goalHead", asked.g.turn != 0 ? "goal by turn " + std::to_string(asked.g.turn) : std::string());
    out.set("rows", rows);
    out.set("fewest", a.fewest);
    out.set("target", asked.target ? val(*asked.target) : val::null());
    out.set("conclusion", a.conclusion);
    return out;
}

// {from, to}: the counts a sweep of a valid game's group (its index; -1 for the
// redraw cards) takes when the player gives none, six either side of the count within
// what the deck allows.
val sweep_range(const val& options, int swept) {
    const sweep s = sweep_around(game_of(options), swept, 6);
    val out = val::object();
    out.set("from", s.from);
    out.set("to", s.to);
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

// What a run of a valid game counted, as the page shows it: {good, trials, seed, share,
// away, line, path}, where away is the distance from the exact chance in standard
// deviations and line is handsim-exact's simulated line.
val run_result(const game& g, std::uint32_t seed, int trials, const engine::outcome& o) {
    const simulated s = simulated_figures(g, o.good, trials);
    val out = val::object();
    out.set("good", o.good);
    out.set("trials", trials);
    out.set("seed", seed);
    out.set("share", s.share);
    out.set("away", s.away);
    out.set("line", simulated_line(s, o.good, trials, seed));
    out.set("path", std::string(engine::name_of(o.ran)));
    return out;
}

// {field: -1}: what a call answers for options with a problem.
val refused(const char* field) {
    val out = val::object();
    out.set(field, -1);
    return out;
}

// The game of options read without a problem, or none.
const game* valid_game(const options_read& asked) { return asked.problem.message.empty() ? &asked.asked.g : nullptr; }

// Runs the trials of a valid game on the fastest path, telling on_progress (a function
// or undefined) how many have ended now and then: run_result's object, or {good: -1}
// when the game is not valid.
val simulate(const val& options, std::uint32_t seed, int trials, const val& on_progress) {
    const options_read asked = read(options);
    const game* g = valid_game(asked);
    if (g == nullptr || trials < 1) return refused("good");
    progress_to_js told(on_progress);
    const engine::outcome o =
        engine::count_good(engine::fastest_path(), *g, seed, trials, on_progress.isUndefined() ? nullptr : &told);
    return run_result(*g, seed, trials, o);
}

// A run in pieces, one a worker (engine/halves.hpp). Values of the sequence
// are JavaScript numbers, exact up to 2^53, far past any run's; the end of a stretch
// that has none is -1.
double number_of(std::uint64_t value) { return value == engine::NEVER ? -1.0 : static_cast<double>(value); }
std::uint64_t value_of(const val& number) {
    const double d = number.as<double>();
    // Not a number, negative or past every value: none.
    return d >= 0 && d < 0x1p63 ? static_cast<std::uint64_t>(d) : engine::NEVER;
}

val stretch_to_js(const engine::stretch& s) {
    val out = val::object();
    out.set("from", number_of(s.from));
    out.set("to", number_of(s.to));
    out.set("trials", s.trials);
    out.set("watch", number_of(s.watch));
    return out;
}

engine::stretch stretch_from_js(const val& s) {
    return {value_of(s["from"]), value_of(s["to"]), s["trials"].as<int>(), value_of(s["watch"])};
}

// The stretches of a run of a valid game in n pieces, one a worker (engine/halves.hpp),
// or null when the run is too short to be worth more than one.
val pieces_of(const val& options, int trials, int n) {
    const options_read asked = read(options);
    const game* g = valid_game(asked);
    if (g == nullptr || n < 2 || trials < engine::HALVED_FROM) return val::null();
    const std::vector<engine::stretch> pieces =
        engine::pieces_of(trials, static_cast<double>(breakdown(*g, draw_law::program).values), n);
    val out = val::array();
    for (const engine::stretch& s : pieces) out.call<void>("push", stretch_to_js(s));
    return out;
}

// A stretch's count as the page passes it from one worker to another: {ended, good,
// next, starts: [at, ended, good, at, ...], path}.
val count_to_js(const engine::stretch_count& c) {
    val starts = val::array();
    for (const engine::trial_start& t : c.starts) {
        starts.call<void>("push", number_of(t.at));
        starts.call<void>("push", t.ended);
        starts.call<void>("push", t.good);
    }
    val out = val::object();
    out.set("ended", c.ended);
    out.set("good", c.good);
    out.set("next", number_of(c.next));
    out.set("starts", starts);
    out.set("path", std::string(engine::name_of(c.ran)));
    return out;
}

engine::stretch_count count_from_js(const val& c) {
    engine::stretch_count out{c["ended"].as<int>(), c["good"].as<int>(), value_of(c["next"]), {}, engine::path::plain};
    const val starts = c["starts"];
    const int values = starts["length"].as<int>();
    for (int i = 0; i + 2 < values; i += 3) {
        out.starts.push_back({value_of(starts[i]), starts[i + 1].as<int>(), starts[i + 2].as<int>()});
    }
    for (const engine::path_info& p : engine::PATHS) {
        if (c["path"].as<std::string>() == p.name) out.ran = p.id;
    }
    return out;
}

// Runs a stretch of a valid game's trials on the fastest path, telling on_progress (a
// function or undefined) how many have ended now and then.
val count_stretch(const val& options, std::uint32_t seed, const val& stretch, const val& on_progress) {
    const options_read asked = read(options);
    const game* g = valid_game(asked);
    if (g == nullptr) return refused("ended");
    progress_to_js told(on_progress);
    return count_to_js(engine::count_stretch(engine::fastest_path(), *g, seed, stretch_from_js(stretch),
                                             on_progress.isUndefined() ? nullptr : &told));
}

// Joins the pieces of a run of a valid game, counted by count_stretch in order, and
// runs the rest, telling on_progress (a function or undefined) how many of the run's
// trials have ended now and then: simulate's object for the whole run.
val finish_pieces(const val& options, std::uint32_t seed, int trials, const val& counts, const val& on_progress) {
    const options_read asked = read(options);
    const game* g = valid_game(asked);
    if (g == nullptr) return refused("good");
    std::vector<engine::stretch_count> pieces;
    const int n = counts["length"].as<int>();
    for (int k = 0; k < n; ++k) pieces.push_back(count_from_js(counts[k]));
    if (pieces.empty()) return refused("good");
    progress_to_js told(on_progress);
    const engine::outcome o =
        engine::finish_pieces(engine::fastest_path(), *g, seed, trials, pieces, on_progress.isUndefined() ? nullptr : &told);
    return run_result(*g, seed, trials, o);
}

// The options that ask for a valid game as handsim-exact's options_of writes them,
// the ones left at their defaults left out: the page's address and command line.
val canonical_options(const val& options) { return strings(options_of(game_of(options))); }

// Every setting of a valid game, defaults included, as the form shows it: {groups:
// [{name, cards}], good: [terms] (none when a good hand is the default, at least one
// card of every group; under the best keep, the player's own beside it), best (the
// best keep asked), compare (the player's own acceptable hands beside it), redrawCards,
// deck, hand, redraw, downTo, redraws (empty for no cap), free, turn, on, goals}.
val form_fields(const val& options) {
    const game g = game_of(options);
    val groups = val::array();
    for (int i = 0; i < g.group_count; ++i) {
        val group = val::object();
        group.set("name", std::string(g.groups[i].name));
        group.set("cards", std::to_string(g.groups[i].cards));
        groups.call<void>("push", group);
    }
    // The acceptable hands in --good's terms, as options_of writes them when they are not
    // the default, the best keep apart; --compare stands alone, without a value.
    val good = val::array();
    val goals = val::array();
    const std::vector<std::string> written = options_of(g);
    for (std::size_t i = 0; i + 1 < written.size(); ++i) {
        const std::string& value = written[i + 1];
        if (written[i] == "--good" && !(g.keeps_best && value == "best")) good.call<void>("push", value);
        if (written[i] == "--goal") goals.call<void>("push", value);
    }
    val out = val::object();
    out.set("groups", groups);
    out.set("good", good);
    out.set("best", g.keeps_best);
    out.set("compare", g.compares_own);
    out.set("redrawCards", std::to_string(g.redraw_cards));
    out.set("deck", std::to_string(g.size));
    out.set("hand", std::to_string(g.opening));
    out.set("redraw", std::string(words_of(g.rule).name));
    out.set("downTo", std::to_string(g.down_to));
    out.set("redraws", g.limits_redraws ? std::to_string(g.most_redraws) : std::string());
    out.set("free", std::to_string(g.free_redraws));
    out.set("turn", g.turn == 0 ? std::string() : std::to_string(g.turn));
    out.set("on", std::string(name_of(g.on)));
    out.set("goals", goals);
    return out;
}

// The trials of a valid game on a path named, for the tests: {good, path}, or {good:
// -1} when the game is not valid or this module cannot run the path. Every path
// counts the same; the page itself runs the fastest.
val count_on(const val& options, std::uint32_t seed, int trials, const std::string& name) {
    const options_read asked = read(options);
    val out = val::object();
    out.set("good", -1);
    for (const engine::path_info& p : engine::PATHS) {
        if (name != p.name || !engine::can_run(p.id) || !asked.problem.message.empty() || trials < 0) continue;
        const engine::outcome o = engine::count_good(p.id, asked.asked.g, seed, trials);
        out.set("good", o.good);
        out.set("path", std::string(engine::name_of(o.ran)));
    }
    return out;
}

// What the options unit allows, for the page's form and hints: {groups, good, need,
// name, deck, leastOpening, mostOpening, trials, turn, goals, redraws, rules: [{name,
// words}]}, the most groups, acceptable hands, --need counts, characters of a name and
// cards of a deck, the opening hand's sizes, the most trials, the last turn, the most
// goals and redraws, and the redraw rules in order.
val limits() {
    val rules = val::array();
    for (const redraw_rule r : REDRAW_RULES) {
        val rule = val::object();
        rule.set("name", std::string(words_of(r).name));
        rule.set("words", std::string(words_of(r).words));
        rules.call<void>("push", rule);
    }
    val out = val::object();
    out.set("groups", MAX_GROUPS);
    out.set("good", MAX_ACCEPTABLE);
    out.set("need", MAX_NEED);
    out.set("name", MAX_NAME);
    out.set("deck", MAX_DECK);
    out.set("leastOpening", MIN_OPENING);
    out.set("mostOpening", MAX_HAND);
    out.set("trials", static_cast<double>(MAX_TRIALS));
    out.set("turn", MAX_TURN);
    out.set("goals", MAX_GOALS);
    out.set("redraws", MAX_REDRAWS);
    out.set("rules", rules);
    return out;
}

// The names of the paths this module runs.
val paths() {
    val out = val::array();
    for (const engine::path_info& p : engine::PATHS) {
        if (engine::can_run(p.id)) out.call<void>("push", std::string(p.name));
    }
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(handsim) {
    emscripten::function("countOn", &count_on);
    emscripten::function("paths", &paths);
    emscripten::function("limits", &limits);
    emscripten::function("problem", &problem);
    emscripten::function("describe", &description);
    emscripten::function("figures", &figures);
    emscripten::function("sweep", &sweep_figures);
    emscripten::function("sweepRange", &sweep_range);
    emscripten::function("simulate", &simulate);
    emscripten::function("piecesOf", &pieces_of);
    emscripten::function("countStretch", &count_stretch);
    emscripten::function("finishPieces", &finish_pieces);
    emscripten::function("optionsOf", &canonical_options);
    emscripten::function("fieldsOf", &form_fields);
}
