// Times each path of the engine this processor can run against the plain model of
// the rules and against the generator floor (the same number of values produced one
// after another and reduced to positions, no game logic), over the same trials, and
// prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_games.hpp"
#include "best_keep.hpp"
#include "engine/engine.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "exact.hpp"
#include "games.hpp"
#include "fastmod.hpp"
#include "pcg32.hpp"
#include "put_back.hpp"
#include "report.hpp"
#include "plain_model.hpp"
#include "simulation.hpp"
#include "spread_run.hpp"
#include "sweep.hpp"
#include "threads.hpp"

namespace {

// The fastest of the repetitions.
double fastest(const std::vector<double>& times) {
    double best = times.empty() ? 0 : times.front();
    for (double t : times) best = t < best ? t : best;
    return best;
}

void set_counters(benchmark::State& state, const game& g = ORIGINAL_GAME) {
    state.counters["trials/s"] =
        benchmark::Counter(static_cast<double>(BENCH_TRIALS), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["values/s"] =
        benchmark::Counter(static_cast<double>(values_consumed(g)), benchmark::Counter::kIsIterationInvariantRate);
}

// The seed, hidden from the optimiser so that no run can be folded or hoisted away.
std::uint32_t opaque_seed() {
    std::uint32_t seed = SEED;
    benchmark::DoNotOptimize(seed);
    return seed;
}

void engine_bench(benchmark::State& state, engine::path p, const game& g) {
    if (!engine::can_run(p)) {
        state.SkipWithError("this processor cannot run this path");
        return;
    }
    engine::path ran = p;
    for (auto _ : state) {
        const engine::outcome o = engine::count_good(p, g, opaque_seed(), BENCH_TRIALS);
        benchmark::DoNotOptimize(o.good);
        ran = o.ran;
    }
    set_counters(state, g);
    state.SetLabel(std::string("ran on ") + engine::name_of(ran));  // the path asked for, or the one that runs this game
}

void plain_model_bench(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plain_model::count_good(ORIGINAL_GAME, opaque_seed(), BENCH_TRIALS));
    set_counters(state);
}

void generator_floor_bench(benchmark::State& state) {
    const std::int64_t values = values_consumed();
    const divisor by_size = make_divisor(static_cast<std::uint32_t>(make_deck().size));
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator_floor(opaque_seed(), values, by_size));
    }
    set_counters(state);
    state.counters["values/trial"] = static_cast<double>(values) / BENCH_TRIALS;
}

// The exact figures of a game under both laws, as handsim-exact works them out.
void exact_bench(benchmark::State& state, const game& g) {
    for (auto _ : state) benchmark::DoNotOptimize(figures_of(g).program.ends.values);
}

// The exact figures of a game with turns under both laws, worked out afresh (where
// handsim-exact keeps them, and the choice of cards kept, for the next ask of the same
// game): the choice, then each law's chain and turns.
void turns_bench(benchmark::State& state, const game& g) {
    for (auto _ : state) {
        const put_back_table choice(g);
        for (const draw_law law : {draw_law::uniform, draw_law::program}) {
            benchmark::DoNotOptimize(trial_chance(g, law));
            benchmark::DoNotOptimize(work_out_turns(g, law, choice).by_turn[g.turn]);
        }
    }
}

// The best keep of a game worked out afresh, and its figures under both laws.
void best_bench(benchmark::State& state, const game& g) {
    for (auto _ : state) {
        const best_keep best(g);
        for (const draw_law law : {draw_law::uniform, draw_law::program}) {
            benchmark::DoNotOptimize(work_out_turns(g, law, *best.put_back()).by_turn[g.turn]);
        }
    }
}

// "How many should I play?": a sweep of 30 counts of the game's last group, the rows
// handsim-exact --sweep prints.
void sweep_bench(benchmark::State& state, const game& g) {
    const int last = g.group_count - 1;
    const sweep s{last, 5, 34};
    for (auto _ : state) benchmark::DoNotOptimize(sweep_rows(g, s).size());
}

// Ten million trials of the original game on the fastest path, spread over n threads;
// or, apart, n whole runs of ten million at once, one a thread and never joined: what
// the machine's cores give together, the ceiling of a run spread over them (the cores
// of a shared virtual machine slow each other down).
void threads_bench(benchmark::State& state, int n, bool apart) {
    const engine::path p = engine::fastest_path();
    for (auto _ : state) {
        if (apart) {
            run_at_once(n, [p](int) { benchmark::DoNotOptimize(engine::count_good(p, ORIGINAL_GAME, opaque_seed(), TRIALS).good); });
        } else {
            benchmark::DoNotOptimize(count_good_spread(p, ORIGINAL_GAME, opaque_seed(), TRIALS, n).good);
        }
    }
}
std::vector<int> thread_counts;  // the counts of threads timed

// Values each game's benchmark draws, for the cost per value.
std::map<std::string, double> values_of;

// The console report, followed by each benchmark's time as a ratio of the others.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    ratio_reporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With --benchmark_repetitions the fastest repetition stands for the benchmark
            // (the machine's other work only ever adds time); otherwise its one run.
            const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            const std::string name = r.run_name.function_name;
            if (fastest) {
                aggregated_.insert(name);
                times_[name] = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Iteration && aggregated_.count(name) == 0) {
                times_[name] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [this](const char* a, const char* b) {
            if (times_.count(a) != 0 && times_.count(b) != 0) {
                std::printf("%-34s %6.2f\n", (std::string(a) + " / " + b).c_str(), times_[a] / times_[b]);
            }
        };
        for (const engine::path_info& p : engine::PATHS) {
            const std::string name = std::string("engine/") + p.name;
            ratio("plain_model", name.c_str());
            ratio(name.c_str(), "generator_floor");
        }
        // Time per value drawn, against the original game's on the same path.
        for (const auto& [name, values] : values_of) {
            const std::string path = name.substr(name.find('/') + 1);
            const std::string original = "engine/" + path;
            if (name == original || times_.count(name) == 0 || times_.count(original) == 0) continue;
            std::printf("%-34s %6.2f\n", (name + " / " + original + ", a value").c_str(),
                        times_[name] / values * values_of[original] / times_[original]);
        }
        // Speed-ups over one thread: of a run spread over n threads, and of n runs apart.
        const auto time_of = [this](const std::string& name) { return times_.count(name) != 0 ? times_[name] : 0.0; };
        for (const int n : thread_counts) {
            const double spread = time_of("threads/spread/" + std::to_string(n));
            const double apart = time_of("threads/apart/" + std::to_string(n));
            const double one = time_of("threads/spread/1");
            const double one_apart = time_of("threads/apart/1");
            if (spread <= 0 || apart <= 0 || one <= 0 || one_apart <= 0) continue;
            std::printf("threads/spread/%-3d speed-up %5.2f (%.2f n), %d runs apart %5.2f: %.2f of that\n", n, one / spread,
                        one / spread / n, n, n * one_apart / apart, (one / spread) / (n * one_apart / apart));
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> aggregated_;
};

// Each kernel of a set alone, on the original game, a block at a time: where a tuned
// set gains on its instruction set's single source. The same block is generated,
// scanned and made rows of over and over.
enum class kernel_part { generate, scan, build_rows };

void kernel_bench(benchmark::State& state, engine::path p, kernel_part part) {
    const engine::kernel_set* k = engine::info_of(p).kernels;
    engine::block_rules r{};
    if (!engine::can_run(p) || k == nullptr || !engine::prepare(ORIGINAL_GAME, r, k->tables)) {
        state.SkipWithError("this processor cannot run these kernels");
        return;
    }
    engine::lanes g = engine::lanes_of(SEED);
    alignas(64) static std::uint8_t buffer[engine::BEHIND + engine::BLOCK + engine::LOOKAHEAD];
    std::uint8_t* pos = buffer + engine::BEHIND;
    alignas(64) static engine::block_scan scanned;
    alignas(64) static std::uint16_t table[engine::TABLE_SIZE];
    k->generate(g, r, pos, engine::BLOCK + engine::LOOKAHEAD, nullptr);
    k->scan(r, pos, scanned, nullptr);
    for (auto _ : state) {
        switch (part) {
            case kernel_part::generate:
                k->generate(g, r, pos, engine::BLOCK + engine::LOOKAHEAD, nullptr);
                break;
            case kernel_part::scan:
                k->scan(r, pos, scanned, nullptr);
                break;
            case kernel_part::build_rows:
                k->build_rows(r, scanned, table, 0, engine::BLOCK, nullptr);
                break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns/value"] = benchmark::Counter(static_cast<double>(engine::BLOCK),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(plain_model_bench)->Name("plain_model")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(generator_floor_bench)->Name("generator_floor")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels == nullptr && p.id != engine::path::plain) continue;  // not built for this processor family
        const std::string name = std::string("engine/") + p.name;
        benchmark::RegisterBenchmark(name.c_str(), engine_bench, p.id, ORIGINAL_GAME)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
    }
    // Other games on the fastest path, on AVX2 (the fastest path of processors without
    // AVX-512) and on the plain loop: compare their cost per value with the original's.
    std::vector<engine::path> game_paths = {engine::fastest_path()};
    for (const engine::path_info& p : engine::PATHS) {
        if (p.id == engine::path::avx2 && p.kernels != nullptr && engine::can_run(p.id)) game_paths.push_back(p.id);
    }
    game_paths.push_back(engine::path::plain);
    for (engine::path p : game_paths) values_of[std::string("engine/") + engine::name_of(p)] = static_cast<double>(values_consumed());
    const struct {
        const char* name;
        game g;
    } games[] = {{"other_game", OTHER_GAME}, {"common_question", game_of(COMMON_QUESTION)}, {"full_rule", game_of(FULL_RULE)},
                   {"exactly_three", game_of(EXACTLY_THREE)}, {"three_groups", game_of(THREE_GROUPS)}};
    // A game with turns runs on the plain loop, whatever the path asked for.
    values_of["turns/plain"] = static_cast<double>(values_consumed(game_of(TURNS_GAME)));
    benchmark::RegisterBenchmark("turns/plain", engine_bench, engine::path::plain, game_of(TURNS_GAME))
        ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
    for (const auto& [name, g] : games) {
        for (engine::path p : game_paths) {
            const std::string bench = std::string(name) + "/" + engine::name_of(p);
            if (values_of.count(bench) != 0) continue;
            values_of[bench] = static_cast<double>(values_consumed(g));
            benchmark::RegisterBenchmark(bench.c_str(), engine_bench, p, g)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
        }
    }
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels == nullptr) continue;
        for (const auto& [part, name] : {std::pair{kernel_part::generate, "generate"}, {kernel_part::scan, "scan"},
                                         {kernel_part::build_rows, "build_rows"}}) {
            const std::string bench = std::string("kernels/") + p.name + "/" + name;
            benchmark::RegisterBenchmark(bench.c_str(), kernel_bench, p.id, part)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("exact/original_game", exact_bench, ORIGINAL_GAME)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/slowest_game", exact_bench, game_of(SLOWEST_EXACT))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/turns_common", turns_bench, game_of(TURNS_GAME))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/turns_common_full", turns_bench, game_of(TURNS_FULL))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/turns_slowest", turns_bench, game_of(SLOWEST_TURNS))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/best_common", best_bench, game_of(BEST_COMMON))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/best_slowest", best_bench, game_of(BEST_SLOWEST))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/partial_common", turns_bench, game_of(PARTIAL_COMMON))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("exact/partial_slowest", turns_bench, game_of(PARTIAL_SLOWEST))->Unit(benchmark::kMillisecond);
    for (const int n : {1, 2, 4, 8, usable_cores()}) {
        if (n > usable_cores() || (!thread_counts.empty() && n <= thread_counts.back())) continue;
        thread_counts.push_back(n);
        for (const bool apart : {false, true}) {
            const std::string name = std::string("threads/") + (apart ? "apart/" : "spread/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), threads_bench, n, apart)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);
        }
    }
    benchmark::RegisterBenchmark("sweep/slowest_game_30_counts", sweep_bench, game_of(SLOWEST_EXACT))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
