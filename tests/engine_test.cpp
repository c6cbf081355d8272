#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "path_names.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "games.hpp"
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

// The paths this build holds: the portable one and those of its processor family.
std::vector<engine::path> every_path() {
    std::vector<engine::path> found;
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels != nullptr || p.id == engine::path::portable) found.push_back(p.id);
    }
    return found;
}

INSTANTIATE_TEST_SUITE_P(Paths, EnginePath, ::testing::ValuesIn(every_path()), test_name_of);

TEST(Engine, TheChosenPathRunsHere) { EXPECT_TRUE(engine::can_run(engine::fastest_path())); }

TEST_P(EnginePath, AgreesWithThePlainModelForEveryTrialCountUpToSeveralBlocks) {
    // A block of 512 values holds about 20 trials: counts 0 to 300 end inside the
    // first block, on its edges and across many.
    for (std::uint32_t seed : {0U, 42U, 4294967295U}) {
        for (int trials = 0; trials <= 300; ++trials) {
            ASSERT_EQ(engine::count_good(GetParam(), ORIGINAL_GAME, seed, trials).good, plain_model::count_good(ORIGINAL_GAME, seed, trials))
                << "seed " << seed << ", " << trials << " trials";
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
    for (const named_game& tested : games) {
        for (std::uint32_t seed : {3U, 4000000000U}) {
            for (int trials : {1, 97, 5000}) {
                const engine::outcome got = engine::count_good(GetParam(), tested.g, seed, trials);
                ASSERT_EQ(got.good, plain_model::count_good(tested.g, seed, trials))
                    << tested.name << ", seed " << seed << ", " << trials << " trials";
                // The path asked for, or, for a game its kernels build no table for, the
                // single source's of the same instruction set.
                engine::block_rules rules{};
                const engine::path_info& asked = engine::info_of(GetParam());
                const engine::path runner =
                    !engine::prepare(tested.g, rules) ? engine::path::portable
                    : asked.kernels == nullptr || engine::builds(*asked.kernels, rules) ? GetParam()
                                                                                       : asked.others;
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

}  // namespace
