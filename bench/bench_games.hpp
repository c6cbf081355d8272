// What both benchmarks time: the games, the values their trials consume, and the
// generator floor (the same number of values made one after another and reduced to
// deck positions, no game at all).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fastmod.hpp"
#include "game.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"

namespace {

constexpr std::uint32_t SEED = 42U;
constexpr int BENCH_TRIALS = 1'000'000;

// Another game, to show that the engine runs any game at the same speed per value:
// a 40-card deck with a 6-card opening hand.
constexpr game OTHER_GAME = needing({4, 4, 8}, 2, 40, 6);

// The game a player asks most: at least 2 of 20 resource cards and one each of two
// 8-card groups; the same under the full rule down to 5; the same with exactly 3
// resource cards (a count of 4 makes a difference); three groups of four counts each
// (below); and the slowest game to work out exactly that the options allow (6
// groups, 100 cards, 3 acceptable hands, the full rule down to 1, so that every
// number of cards kept is judged).
const std::vector<std::string> COMMON_QUESTION = {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good",
                                                  "A>=1 B>=1 res>=2", "--keep", "2"};
inline std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}
const std::vector<std::string> FULL_RULE = with(COMMON_QUESTION, {"--redraw", "full", "--down-to", "5"});
const std::vector<std::string> EXACTLY_THREE = {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good",
                                                "A>=1 B>=1 res=3", "--keep", "2"};
// Exactly 1 of each of three groups, or 3 of one and one of each other: levels of
// 3 + 3 + 3 + 1 bits, which the engine looks up by kind counts.
const std::vector<std::string> THREE_GROUPS = {"--group", "A=12", "--group", "B=12", "--group", "C=12",
                                               "--good", "A=1 B=1 C=1", "--good", "A=3 B>=1 C>=1",
                                               "--good", "A>=1 B=3 C>=1", "--good", "A>=1 B>=1 C=3", "--keep", "2"};
const std::vector<std::string> SLOWEST_EXACT = {
    "--deck", "100", "--group", "a=1", "--group", "b=2", "--group", "c=3", "--group", "d=5", "--group", "e=8",
    "--group", "f=13", "--good", "a>=1 b<=1", "--good", "c=1 d>=2", "--good", "e<=3 f>=1", "--keep", "4",
    "--redraw", "full", "--down-to", "1"};

// Turns: 4 lands by turn 4 on the draw, a kept hand of 2 to 5 of 17 lands in 40 cards
// (the question players ask most); and the slowest game with turns the exact sums
// take: six groups of a 100-card deck, three goals over all of them, by turn 20.
const std::vector<std::string> TURNS_GAME = {"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5",
                                             "--turn", "4", "--on", "draw", "--goal", "lands>=4"};
// A common question with turns under the full rule: 3 groups, the cards kept chosen
// for the goal, turn 10 on the play.
const std::vector<std::string> TURNS_FULL = {"--group", "lands=24", "--group", "ramp=8", "--group", "combo=4", "--good",
                                             "7: lands>=2 lands<=5", "--good", "5-6: lands>=1 lands<=4", "--keep", "0",
                                             "--redraw", "full", "--down-to", "5", "--turn", "10", "--goal",
                                             "lands>=5 combo>=1", "--goal", "lands>=3 ramp>=2 combo>=1"};
// The slowest game with turns that I could build for the exact sums: 6 groups in a
// 100-card deck, 8 acceptable hands and 8 goals, each on all 6 groups, their bounds
// above and below apart so that few goals cover others; the full rule down to 1 card,
// so that every hand chooses the cards it keeps; turn 20 on the draw.
const std::vector<std::string> SLOWEST_TURNS = [] {
    std::vector<std::string> options = {"--deck", "100", "--group", "a=12", "--group", "b=11", "--group", "c=10", "--group",
                                        "d=9", "--group", "e=8", "--group", "f=14", "--keep", "3", "--redraw", "full",
                                        "--down-to", "1", "--turn", "20", "--on", "draw"};
    const auto n = [](int x) { return std::to_string(x); };
    for (int i = 1; i <= 8; ++i) {
        options.insert(options.end(), {"--good", "a>=" + n(i % 3) + " b<=" + n(3 + i % 4) + " c>=" + n(i % 2) + " d<=" + n(2 + i % 3) +
                                                     " e>=" + n(i % 2) + " f<=" + n(4 + i % 3)});
    }
    for (int i = 1; i <= 8; ++i) {
        options.insert(options.end(), {"--goal", "a>=" + n(1 + i % 4) + " b>=" + n(i % 3 + 1) + " c<=" + n(3 + i % 5) + " d>=" +
                                                     n(i % 4) + " e<=" + n(2 + i % 6) + " f>=" + n(1 + i % 5)});
    }
    return options;
}();

// A game's options with the best keep in place of its acceptable hands.
inline std::vector<std::string> keeping_best(const std::vector<std::string>& options) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--good") {
            ++i;
            continue;
        }
        out.push_back(options[i]);
    }
    out.insert(out.end(), {"--good", "best"});
    return out;
}
// The best keep of a common game (3 groups in 60 cards, turn 10, the full rule), and of
// the slowest game with turns.
const std::vector<std::string> BEST_COMMON = keeping_best(TURNS_FULL);
const std::vector<std::string> BEST_SLOWEST = keeping_best(SLOWEST_TURNS);

// A game's options under the partial rule in place of the full rule and its down-to;
// and the common game's groups and goals under the partial rule.
inline std::vector<std::string> mending(const std::vector<std::string>& options) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--down-to") {
            ++i;
            continue;
        }
        out.push_back(options[i] == "full" ? "partial" : options[i]);
    }
    return out;
}
const std::vector<std::string> PARTIAL_COMMON = {"--group", "lands=24", "--group", "ramp=8", "--group", "combo=4", "--good",
                                                 "lands>=2 lands<=5", "--keep", "0", "--redraw", "partial", "--turn", "10",
                                                 "--goal", "lands>=5 combo>=1", "--goal", "lands>=3 ramp>=2 combo>=1"};
const std::vector<std::string> PARTIAL_SLOWEST = mending(SLOWEST_TURNS);

// The number of generator values that BENCH_TRIALS trials of a game consume.
inline std::int64_t values_consumed(const game& g = ORIGINAL_GAME) {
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

// The next `values` values of gen, reduced to positions and summed.
inline std::uint32_t positions_summed(pcg32& gen, std::int64_t values, divisor by_size) {
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < values; ++i) sum += remainder_of(static_cast<std::uint32_t>(gen()), by_size);
    return sum;
}

// The generator floor: `values` values of the generator seeded with seed, reduced
// to positions and summed.
inline std::uint32_t generator_floor(std::uint32_t seed, std::int64_t values, divisor by_size) {
    pcg32 gen(seed);
    return positions_summed(gen, values, by_size);
}

}  // namespace
