#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "engine/halves.hpp"
#include "spread_run.hpp"
#include "path_names.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "exact.hpp"
#include "games.hpp"
#include "pcg32.hpp"
#include "plain_model.hpp"

namespace {

// Each test runs once for each path, and is skipped, saying why, on a processor
// that cannot run that path.
class EnginePath : public ::testing::TestWithParam<engine::path> {
protected:
    void SetUp() override {
        if (!engine::can_run(GetParam())) GTEST_SKIP() << "this processor cannot run this path";
    }
};

// The paths this build holds: the plain loop and those of its processor family.
std::vector<engine::path> every_path() {
    std::vector<engine::path> found;
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels != nullptr || p.id == engine::path::plain) found.push_back(p.id);
    }
    return found;
}

INSTANTIATE_TEST_SUITE_P(Paths, EnginePath, ::testing::ValuesIn(every_path()), test_name_of);

TEST(Engine, TheChosenPathRunsHere) { EXPECT_TRUE(engine::can_run(engine::fastest_path())); }

// Every kernel set prefers kind sets, the fastest lookup, first, and lists each
// table once.
TEST(Engine, EachKernelSetTriesKindSetsFirstAndEachTableOnce) {
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels == nullptr) continue;
        const engine::table_order& tables = p.kernels->tables;
        ASSERT_GE(tables.count, 1) << p.name;
        EXPECT_EQ(tables.first[0], engine::table_index::kind_set) << p.name;
        for (int i = 0; i < tables.count; ++i) {
            for (int j = 0; j < i; ++j) EXPECT_NE(tables.first[i], tables.first[j]) << p.name << ", tables " << j << " and " << i;
        }
    }
}

// A game that only kind counts decide runs on AVX-512's kernels, the one set that
// builds such tables, and on the plain loop wherever else it is asked for.
TEST_P(EnginePath, RunsGamesOfKindCountsOnAvx512OrThePlainLoop) {
    const game three_groups = game_of({"--group", "A=12", "--group", "B=12", "--group", "C=12", "--good", "A=1 B=1 C=1",
                                       "--good", "A=3 B>=1 C>=1", "--good", "A>=1 B=3 C>=1", "--good", "A>=1 B>=1 C=3", "--keep", "2"});
    const engine::outcome got = engine::count_good(GetParam(), three_groups, 5U, 2000);
    EXPECT_EQ(got.ran, GetParam() == engine::path::avx512 ? engine::path::avx512 : engine::path::plain);
    EXPECT_EQ(got.good, plain_model::count_good(three_groups, 5U, 2000));
}

TEST_P(EnginePath, AgreesWithThePlainModelForEveryTrialCountUpToSeveralBlocks) {
    // A block of 512 values holds about 20 trials of the original game: counts 0 to
    // 300 end inside the first block, on its edges and across many. A game whose
    // every 3-card hand is good holds about 170, more than the kernels' steps in a
    // block end (113): there the driver must take over before the kernels' steps can
    // reach the last trial.
    const game every_hand_good = game_of({"--group", "A=8", "--good", "A>=0", "--hand", "3", "--deck", "61", "--keep", "2"});
    for (const game& g : {ORIGINAL_GAME, every_hand_good}) {
        for (std::uint32_t seed : {0U, 42U, 4294967295U}) {
            for (int trials = 0; trials <= 300; ++trials) {
                ASSERT_EQ(engine::count_good(GetParam(), g, seed, trials).good, plain_model::count_good(g, seed, trials))
                    << "seed " << seed << ", " << trials << " trials";
            }
        }
    }
}

TEST_P(EnginePath, AgreesWithThePlainModelOverManySeeds) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const std::uint32_t s = seed * 2654435761U;
        const int trials = 20000 + static_cast<int>(seed) * 37;
        EXPECT_EQ(engine::count_good(GetParam(), ORIGINAL_GAME, s, trials).good, plain_model::count_good(ORIGINAL_GAME, s, trials)) << "seed " << s;
    }
}

TEST_P(EnginePath, AgreesWithThePlainModelForEveryGame) {
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(30, 2026U)) games.push_back(g);
    for (const named_game& g : random_games(16, 2030U, true)) games.push_back(g);
    for (const named_game& tested : games) {
        for (std::uint32_t seed : {3U, 4000000000U}) {
            for (int trials : {1, 97, 5000}) {
                const engine::outcome got = engine::count_good(GetParam(), tested.g, seed, trials);
                ASSERT_EQ(got.good, plain_model::count_good(tested.g, seed, trials))
                    << tested.name << ", seed " << seed << ", " << trials << " trials";
                // The path asked for, or, for a game its kernels build no table for, the
                // plain loop.
                engine::block_rules rules{};
                const engine::path_info& asked = engine::info_of(GetParam());
                const bool own = asked.kernels != nullptr && engine::prepare(tested.g, rules, asked.kernels->tables) &&
                                 engine::builds(*asked.kernels, rules);
                const engine::path runner = own ? GetParam() : engine::path::plain;
                EXPECT_EQ(got.ran, runner) << tested.name << ": the path that ran";
            }
        }
    }
}

// A stream that is hard on the engine, segment by segment: plain random values;
// values that land on 8 positions only (a hand of 7 then repeats many positions,
// often more than a table hand holds), spread over the whole 15-bit range; and
// one value over and over, for longer than a block, so that a hand waits on it.
class rough_stream : public engine::value_stream {
public:
    explicit rough_stream(std::uint64_t seed) : x_(seed) {}

    int operator()() {
        if (left_ == 0) {
            left_ = 4096;
            kind_ = static_cast<int>(random() % 3);
            same_ = static_cast<int>(random() % 32768);
        }
        --left_;
        constexpr int few[] = {0, 8, 12, 22, 24, 25, 26, 27};
        switch (kind_) {
        case 1: return few[random() % 8] + 60 * static_cast<int>(random() % 546);
        case 2: return same_;
        default: return static_cast<int>(random() % 32768);
        }
    }
    void fill(std::uint16_t* values, int count) override {
        for (int i = 0; i < count; ++i) values[i] = static_cast<std::uint16_t>((*this)());
    }

private:
    std::uint32_t random() {
        x_ = x_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(x_ >> 33U);
    }
    std::uint64_t x_;
    int left_ = 0;
    int kind_ = 0;
    int same_ = 0;
};

TEST_P(EnginePath, AgreesWithThePlainModelOnAStreamFullOfRepeats) {
    for (std::uint64_t seed : {1ULL, 7ULL, 2026ULL}) {
        for (int trials : {1, 45, 3000, 30000}) {
            rough_stream reference(seed);
            rough_stream values(seed);
            EXPECT_EQ(engine::count_good(GetParam(), ORIGINAL_GAME, values, trials).good, plain_model::count_good(ORIGINAL_GAME, reference, trials))
                << "seed " << seed << ", " << trials << " trials";
        }
    }
}

// The plain model's trials one at a time, on a generator that counts the values it
// gives: where each trial starts, and how many of the trials before it were good.
struct model_trial {
    std::uint64_t at;
    int good_before;
};
std::vector<model_trial> model_trials(const game& g, std::uint32_t seed, int trials) {
    struct counted {
        pcg32 g;
        std::uint64_t read = 0;
        int operator()() {
            ++read;
            return g();
        }
    } gen{pcg32(seed)};
    std::vector<model_trial> out;
    int good = 0;
    for (int t = 0; t <= trials; ++t) {
        out.push_back({gen.read, good});
        if (t < trials) good += plain_model::count_good(g, gen, 1);
    }
    return out;
}

std::vector<named_game> some_games() {
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(8, 77U)) games.push_back(g);
    return games;
}

TEST_P(EnginePath, StretchesRunTheTrialsThatStartInThem) {
    constexpr int RUN = 3000;
    for (const named_game& tested : some_games()) {
        const std::vector<model_trial> trials = model_trials(tested.g, 5U, RUN);
        const auto run = [&](int t) { return trials[static_cast<std::size_t>(t)]; };
        // {first trial, end (a value), most trials, watch from (a value)}: stopped by the
        // end at a trial's start and between two, by the trial count, watching the
        // middle, the start, a watch past the end, nothing; one starting at the end.
        struct stretch_case {
            int first;
            std::uint64_t to;
            int trials;
            std::uint64_t watch;
        };
        const std::vector<stretch_case> cases = {
            {0, run(2000).at, RUN, run(900).at - 3},
            {37, run(2500).at - 1, RUN, run(37).at},
            {450, engine::NEVER, 1234, run(1000).at + 1},
            {1, engine::NEVER, RUN - 1, run(RUN).at + 1},
            {2999, engine::NEVER, 1, engine::NEVER},
            {12, run(12).at, 10, run(12).at},
        };
        for (const stretch_case& c : cases) {
            const engine::stretch s{run(c.first).at, c.to, c.trials, c.watch};
            const engine::stretch_count got = engine::count_stretch(GetParam(), tested.g, 5U, s);
            // A trial runs when it starts before the end, up to the count.
            int ended = 0;
            std::vector<engine::trial_start> noted;
            for (int t = c.first; t <= RUN; ++t) {
                if (c.watch != engine::NEVER && run(t).at >= c.watch && run(t).at < c.watch + engine::WATCH) {
                    noted.push_back({run(t).at, t - c.first, run(t).good_before - run(c.first).good_before});
                }
                if (t == RUN || run(t).at >= c.to || ended == c.trials) break;
                ++ended;
            }
            const int last = c.first + ended;
            const std::string where = tested.name + ", from trial " + std::to_string(c.first);
            ASSERT_LE(last, RUN) << where;
            EXPECT_EQ(got.ended, ended) << where;
            EXPECT_EQ(got.good, run(last).good_before - run(c.first).good_before) << where;
            EXPECT_EQ(got.next, run(last).at) << where;
            ASSERT_EQ(got.starts.size(), noted.size()) << where;
            for (std::size_t i = 0; i < noted.size(); ++i) {
                EXPECT_EQ(got.starts[i].at, noted[i].at) << where << ", start " << i;
                EXPECT_EQ(got.starts[i].ended, noted[i].ended) << where << ", start " << i;
                EXPECT_EQ(got.starts[i].good, noted[i].good) << where << ", start " << i;
            }
        }
    }
}

// The two halves of a run, one after the other, joined.
engine::outcome in_halves(engine::path p, const game& g, std::uint32_t seed, int trials, const engine::halves& h) {
    const engine::stretch_count first = engine::count_stretch(p, g, seed, h.first);
    const engine::stretch_count second = engine::count_stretch(p, g, seed, h.second);
    return engine::finish_halves(p, g, seed, trials, first, second);
}

double values_per_trial(const game& g) { return static_cast<double>(breakdown(g, draw_law::program).values); }

TEST_P(EnginePath, HalvesJoinToTheRunsCount) {
    for (const named_game& tested : some_games()) {
        for (std::uint32_t seed : {9U, 3000000000U}) {
            for (int trials : {1, 700, 30000}) {
                const engine::halves h = engine::halves_of(trials, values_per_trial(tested.g));
                const engine::outcome got = in_halves(GetParam(), tested.g, seed, trials, h);
                EXPECT_EQ(got.good, plain_model::count_good(tested.g, seed, trials))
                    << tested.name << ", seed " << seed << ", " << trials << " trials";
                EXPECT_EQ(got.ran, engine::count_good(GetParam(), tested.g, seed, 0).ran) << tested.name;
            }
        }
    }
}

TEST_P(EnginePath, HalvesJoinToTheRunsCountWhereverTheyMeet) {
    // Halves cut well, and cut badly: the second half running past the run's end, a
    // middle past the run's end, halves that watch no common start, and a game
    // whose trials often keep the halves apart (every trial draws two full hands of a
    // 100-card deck, nearly always 14 values).
    constexpr int TRIALS = 20000;
    const game apart = game_of({"--deck", "100", "--group", "all=100", "--good", "all<=6", "--keep", "0", "--redraw",
                                "full", "--down-to", "4"});
    const double original = values_per_trial(ORIGINAL_GAME);
    enum class meeting { in_the_watch, never, either };
    struct cut {
        const char* name;
        game g;
        engine::halves h;
        meeting met;
    };
    engine::halves past_the_end = engine::halves_of(TRIALS, original);
    past_the_end.second.trials = TRIALS;
    engine::halves unwatched = engine::halves_of(TRIALS, original);
    unwatched.second.watch = unwatched.second.from + engine::WATCH;
    const std::vector<cut> cuts = {
        {"well", ORIGINAL_GAME, engine::halves_of(TRIALS, original), meeting::in_the_watch},
        {"the second half past the end", ORIGINAL_GAME, past_the_end, meeting::never},
        {"the middle past the end", ORIGINAL_GAME, engine::halves_of(TRIALS, 3 * original), meeting::never},
        {"no common start watched", ORIGINAL_GAME, unwatched, meeting::never},
        {"trials that keep apart", apart, engine::halves_of(TRIALS, values_per_trial(apart)), meeting::either},
    };
    for (const cut& c : cuts) {
        for (std::uint32_t seed : {1U, 2U, 3U}) {
            const engine::stretch_count first = engine::count_stretch(GetParam(), c.g, seed, c.h.first);
            const engine::stretch_count second = engine::count_stretch(GetParam(), c.g, seed, c.h.second);
            const engine::joined j = engine::join(first, second, TRIALS);
            if (c.met != meeting::either) {
                EXPECT_EQ(j.next == second.next && j.ended > first.ended, c.met == meeting::in_the_watch)
                    << c.name << ", seed " << seed;
            }
            EXPECT_EQ(engine::finish_halves(GetParam(), c.g, seed, TRIALS, first, second).good,
                      plain_model::count_good(c.g, seed, TRIALS))
                << c.name << ", seed " << seed;
        }
    }
}

// A run in 3 to 8 pieces, counted one after another and joined, counts what one
// thread counts: cut well (by the game's values a trial), and cut badly (pieces far
// too long, so that they run past the run's end, or far too short, so that most meet
// no neighbour in their watch).
TEST_P(EnginePath, PiecesJoinToTheRunsCountHoweverTheyAreCut) {
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(4, 31U)) games.push_back(g);
    for (const named_game& tested : games) {
        const double per_trial = values_per_trial(tested.g);
        for (const double cut : {1.0, 3.0, 0.2}) {
            for (const int n : {3, 8}) {
                for (const int trials : {1, 5000}) {
                    const std::uint32_t seed = 11U + static_cast<std::uint32_t>(n);
                    std::vector<engine::stretch_count> counts;
                    for (const engine::stretch& piece : engine::pieces_of(trials, cut * per_trial, n)) {
                        counts.push_back(engine::count_stretch(GetParam(), tested.g, seed, piece));
                    }
                    EXPECT_EQ(engine::finish_pieces(GetParam(), tested.g, seed, trials, counts).good,
                              plain_model::count_good(tested.g, seed, trials))
                        << tested.name << ", " << n << " pieces cut at " << cut << " of a trial's values, " << trials << " trials";
                }
            }
        }
    }
}

// Cut well, neighbouring pieces meet in their watches: every piece's trials but the
// overlaps are counted once, and only the margin is left to run after the join.
TEST_P(EnginePath, PiecesCutWellMeetTheirNeighbours) {
    constexpr int TRIALS = 200000;
    const std::vector<engine::stretch> pieces = engine::pieces_of(TRIALS, values_per_trial(ORIGINAL_GAME), 6);
    std::vector<engine::stretch_count> counts;
    for (const engine::stretch& piece : pieces) counts.push_back(engine::count_stretch(GetParam(), ORIGINAL_GAME, 4U, piece));
    const engine::joined j = engine::join(counts, TRIALS);
    EXPECT_EQ(j.next, counts.back().next) << "the join reaches the last piece";
    EXPECT_GT(j.ended, TRIALS - 2 * (8 * 448 + 1000)) << "no more than about the margin is left";
    EXPECT_LE(j.ended, TRIALS);
}

// Spread over 1 to 8 threads at once, a run counts what one thread counts, on the
// engine's own games and on one with turns.
TEST_P(EnginePath, ARunSpreadOverThreadsCountsWhatOneThreadCounts) {
    const game turns = game_of({"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--turn", "4",
                                "--goal", "lands>=4"});
    for (const game& g : {ORIGINAL_GAME, turns}) {
        const int trials = engine::HALVED_FROM + 12345;
        const int alone = engine::count_good(GetParam(), g, 8U, trials).good;
        for (const int threads : {1, 2, 3, 8}) {
            EXPECT_EQ(count_good_spread(GetParam(), g, 8U, trials, threads).good, alone) << threads << " threads";
        }
    }
}

}  // namespace
