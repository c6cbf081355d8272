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

#include "engine/engine.hpp"
#include "engine/paths.hpp"
#include "fastmod.hpp"
#include "pcg32.hpp"
#include "plain_model.hpp"
#include "simulation.hpp"

namespace {

constexpr std::uint32_t SEED = 42U;
constexpr int BENCH_TRIALS = 1'000'000;

// Another game, to show that the engine runs any game at the same speed per value:
// a 40-card deck with a 6-card opening hand.
constexpr game OTHER_GAME = needing({4, 4, 8}, 2, 40, 6);

// The number of generator values that BENCH_TRIALS trials of a game consume.
std::int64_t values_consumed(const game& g = ORIGINAL_GAME) {
    struct counting_source {
        pcg32 gen{SEED};
        std::int64_t count = 0;
        int operator()() {
            ++count;
            return gen();
        }
    } src;
    const deck master = make_deck(g);
    for (int t = 0; t < BENCH_TRIALS; ++t) run_trial(g, master, src);
    return src.count;
}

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
    for (auto _ : state) benchmark::DoNotOptimize(engine::count_good(p, g, opaque_seed(), BENCH_TRIALS).good);
    set_counters(state, g);
}

void plain_model_bench(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plain_model::count_good(ORIGINAL_GAME, opaque_seed(), BENCH_TRIALS));
    set_counters(state);
}

void generator_floor_bench(benchmark::State& state) {
    const std::int64_t values = values_consumed();
    const divisor by_size = make_divisor(static_cast<std::uint32_t>(make_deck().size));
    for (auto _ : state) {
        pcg32 gen(opaque_seed());
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < values; ++i) sum += remainder_of(static_cast<std::uint32_t>(gen()), by_size);
        benchmark::DoNotOptimize(sum);
    }
    set_counters(state);
    state.counters["values/trial"] = static_cast<double>(values) / BENCH_TRIALS;
}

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
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> aggregated_;
};

}  // namespace

BENCHMARK(plain_model_bench)->Name("plain_model")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(generator_floor_bench)->Name("generator_floor")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
    for (const engine::path_info& p : engine::PATHS) {
        const std::string name = std::string("engine/") + p.name;
        benchmark::RegisterBenchmark(name.c_str(), engine_bench, p.id, ORIGINAL_GAME)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
    }
    // The fastest path on another game: compare values/s with the original's.
    const std::string other = std::string("other_game/") + engine::name_of(engine::fastest_path());
    benchmark::RegisterBenchmark(other.c_str(), engine_bench, engine::fastest_path(), OTHER_GAME)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
