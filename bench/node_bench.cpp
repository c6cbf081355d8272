// The engine in WebAssembly, timed under Node.js: each path the module runs on the
// benchmark's games, against the generator floor made one value after another in
// WebAssembly, in one run; and the kernels alone, per value or table start.
//   emcmake cmake -S . -B build-web && cmake --build build-web && node build-web/handsim_node_bench.js [NAME]
// NAME, or its start, limits the run to one game, to the kernels (`kernels`) or to
// the sweep of the exact sums (`sweep`).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_games.hpp"
#include "engine/engine.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "games.hpp"
#include "sweep.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// The fastest of five runs of f, in milliseconds; runs of different things alternate
// in the caller, so that a slow minute of the machine does not favour one.
template <class F>
double fastest_ms(F f, int repeats = 5) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = clock_type::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
        best = ms < best ? ms : best;
    }
    return best;
}

volatile std::uint32_t sink;

// The generator floor, made in calls of 2^16 values. V8 runs a WebAssembly function
// on its baseline compiler until the function is called again after it has been
// optimised: the floor made in one call stays on baseline code all through (about
// three times slower), while the engine's kernels and the plain loop's trials are
// called many times.
[[gnu::noinline]] std::uint32_t floor_part(pcg32& gen, std::int64_t values, divisor by_size) {
    return positions_summed(gen, values, by_size);
}

std::uint32_t floor_in_parts(std::uint32_t seed, std::int64_t values, divisor by_size) {
    constexpr std::int64_t PART = 1 << 16;
    pcg32 gen(seed);
    std::uint32_t sum = 0;
    for (std::int64_t done = 0; done < values; done += PART) sum += floor_part(gen, std::min(PART, values - done), by_size);
    return sum;
}

// Nanoseconds a value (or a table start) for each kernel of a set, on the original game.
void time_kernels(const engine::path_info& p) {
    engine::block_rules r{};
    if (!engine::prepare(ORIGINAL_GAME, r)) return;
    const engine::kernel_set& k = *p.kernels;
    engine::lanes g = engine::lanes_of(SEED);
    alignas(64) static std::uint8_t buffer[engine::BEHIND + engine::BLOCK + engine::LOOKAHEAD];
    std::uint8_t* pos = buffer + engine::BEHIND;
    alignas(64) static engine::block_scan scanned;
    alignas(64) static std::uint16_t table[engine::TABLE_SIZE];
    constexpr int BLOCKS = 4000;
    const double per = 1e6 / BLOCKS / engine::BLOCK;
    const double generate = fastest_ms([&] {
        for (int b = 0; b < BLOCKS; ++b) k.generate(g, r, pos, engine::BLOCK + engine::LOOKAHEAD, nullptr);
    });
    const double scan = fastest_ms([&] {
        for (int b = 0; b < BLOCKS; ++b) k.scan(r, pos, scanned, nullptr);
    });
    const double rows = fastest_ms([&] {
        for (int b = 0; b < BLOCKS; ++b) k.build_rows(r, scanned, table, 0, engine::BLOCK, nullptr);
    });
    // The same with a walk stepped through the table meanwhile, as the engine steps it.
    for (int s = 0; s < engine::TABLE_SIZE; ++s) {
        if (table[s] >= engine::PAST_BLOCK || table[s] == s) table[s] = static_cast<std::uint16_t>(engine::state_of(r.opening, 0));
    }
    engine::walk w{table, r.row_counts, engine::state_of(r.opening, 0), 0};
    alignas(64) static std::uint16_t second[engine::TABLE_SIZE];
    const double walking = fastest_ms([&] {
        for (int b = 0; b < BLOCKS; ++b) k.build_rows(r, scanned, second, 0, engine::BLOCK, &w);
    });
    sink = table[7] + second[7] + static_cast<std::uint32_t>(w.counts);
    std::printf("kernels/%-10s generate %.2f ns a value, scan %.2f ns a value, build_rows %.2f ns a start, %.2f walking\n",
                p.name, generate * per * engine::BLOCK / (engine::BLOCK + engine::LOOKAHEAD), scan * per, rows * per,
                walking * per);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument names what to time: a game, "kernels", or the start of either.
    const std::string only = argc > 1 ? argv[1] : "";
    const auto wanted = [&](const std::string& name) { return name.rfind(only, 0) == 0; };
    const struct {
        const char* name;
        game g;
    } games[] = {{"original_game", ORIGINAL_GAME},
                 {"common_question", game_of(COMMON_QUESTION)},
                 {"full_rule", game_of(FULL_RULE)}};
    const divisor by_size = make_divisor(DECK_SIZE);
    const std::int64_t values = values_consumed();
    double floor_ms = 0;
    for (const auto& tested : games) {
        const game& g = tested.g;
        const std::string name = tested.name;
        if (!wanted(name)) continue;
        const std::int64_t drawn = values_consumed(g);
        for (const engine::path_info& p : engine::PATHS) {
            if (!engine::can_run(p.id)) continue;
            engine::outcome o{};
            const double ms = fastest_ms([&] { o = engine::count_good(p.id, g, SEED, BENCH_TRIALS); });
            floor_ms = fastest_ms([&] { sink = floor_in_parts(SEED, values, by_size); });
            const double value_ms = ms / static_cast<double>(drawn);
            std::printf("%s/%-10s %8.1f ms a million trials (ran %s), %.2f of the floor, %.2f ns a value\n", name.c_str(), p.name,
                        ms, engine::name_of(o.ran), ms / floor_ms, value_ms * 1e6);
        }
    }
    if (floor_ms > 0) {
        std::printf("generator_floor       %8.1f ms (%.3f values a trial)\n", floor_ms,
                    static_cast<double>(values) / BENCH_TRIALS);
    }
    // "How many should I play?" on the page: a sweep of 30 counts of the slowest game to
    // work out exactly, as the page's worker works it out, against one game of it alone.
    if (wanted("sweep")) {
        const game g = game_of(SLOWEST_EXACT);
        const sweep s{g.group_count - 1, 5, 34};
        std::size_t rows = 0;
        for (int round = 0; round < 3; ++round) {
            const double one = fastest_ms([&] { sink = static_cast<std::uint32_t>(sweep_rows(g, {s.swept, 13, 13}).size()); });
            const double all = fastest_ms([&] { rows = sweep_rows(g, s).size(); }, 3);
            std::printf("sweep/slowest_game_30_counts %8.1f ms (%zu rows; one count alone %.1f ms)\n", all, rows, one);
        }
    }
    for (const engine::path_info& p : engine::PATHS) {
        if (wanted("kernels") && engine::can_run(p.id) && p.kernels != nullptr) time_kernels(p);
    }
    return 0;
}
