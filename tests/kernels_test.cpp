// Each instruction set's kernels against the plain reference kernels, block by block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "path_names.hpp"
#include "engine/kernels.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "games.hpp"
#include "pcg32.hpp"

namespace {

const engine::kernel_set& reference = engine::REFERENCE_KERNELS;

// The paths that run kernels of their own.
std::vector<engine::path> paths_with_kernels() {
    std::vector<engine::path> found;
    for (const engine::path_info& p : engine::PATHS) {
        if (p.kernels != nullptr) found.push_back(p.id);
    }
    return found;
}

// Each test of the fast kernels runs once for each instruction set, and is skipped,
// saying why, on a processor that cannot run it.
class FastKernels : public ::testing::TestWithParam<engine::path> {
protected:
    void SetUp() override {
        if (!engine::can_run(GetParam())) GTEST_SKIP() << "this processor cannot run these kernels";
    }
    const engine::kernel_set& kernels() const { return *engine::info_of(GetParam()).kernels; }
};

INSTANTIATE_TEST_SUITE_P(InstructionSets, FastKernels, ::testing::ValuesIn(paths_with_kernels()), test_name_of);

engine::block_rules rules_of_the_deck() {
    engine::block_rules r{};
    EXPECT_TRUE(engine::prepare(ORIGINAL_GAME, r));
    return r;
}

TEST(Rules, HoldEveryDeckSizeAndOpeningHand) {
    // The table kernels need an exact 16-bit remainder by the deck size.
    for (int size = 3; size <= DECK_SIZE; ++size) {
        for (int opening = 3; opening <= std::min(size, MAX_HAND); ++opening) {
            const game g = needing({1, 1, 1}, 0, size, opening);
            engine::block_rules r{};
            EXPECT_TRUE(engine::prepare(g, r)) << size << " cards, opening hand of " << opening;
            EXPECT_EQ(r.opening, opening);
        }
    }
}

// The engine holds a game when the kinds a hand holds, its levels (for each group
// and the redraw cards, how many of up to seven counts it reaches in each row, 7 bits
// in all), or else its counts of kinds 1 to 4 decide it, under either rule: every
// game of hands of 3 to 7 cards, down to 3 or more, positions below 64 and kinds
// that matter 1 to 4 only. It declines every other game, which then runs on the
// plain trial loop.
TEST(Rules, HoldTheGamesTheirTablesDecide) {
    struct row {
        std::vector<std::string> options;
        bool held;
    };
    const row rows[] = {
        {{}, true},
        {{"--need", "8,4"}, true},
        {{"--group", "A=8", "--group", "B=8", "--good", "A>=1 B<=0", "--keep", "2"}, true},     // none of B: a kind set decides it
        {{"--group", "A=8", "--group", "B=8", "--good", "A>=1", "--good", "B>=1", "--keep", "2"}, true},  // either kind
        {{"--group", "A=8", "--group", "B=8", "--group", "C=8", "--good", "A=0 B=0 C=0", "--keep", "2"}, true},
        {{"--down-to", "4"}, true},
        {{"--deck", "64", "--need", "8,4,10"}, true},
        // Levels: counts up to 3.
        {{"--group", "A=8", "--group", "B=8", "--good", "A>=2", "--keep", "2"}, true},
        {{"--group", "A=8", "--group", "B=8", "--group", "R=20", "--good", "A>=1 B>=1 R>=3", "--keep", "2"}, true},
        {{"--group", "A=8", "--good", "A<=1", "--keep", "2"}, true},
        {{"--group", "A=8", "--good", "A=1", "--keep", "2"}, true},
        {{"--group", "A=20", "--group", "B=8", "--good", "A=2 B<=2", "--good", "B>=3", "--keep", "2"}, true},
        {{"--redraw", "full"}, true},
        {{"--redraw", "full", "--down-to", "3", "--hand", "6"}, true},
        {{"--group", "A=8", "--group", "B=8", "--group", "R=20", "--good", "A>=1 B>=1 R>=2", "--redraw", "full", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A<=2", "--keep", "2"}, true},  // the smaller rule keeps every card drawn
        // Levels of a code of the game's own: counts of 4.
        {{"--group", "A=20", "--good", "A>=4", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A<=3", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A=3", "--keep", "2"}, true},
        {{"--group", "A=8", "--group", "B=8", "--group", "R=20", "--good", "A>=1 B>=1 R>=2 R<=3", "--keep", "2"}, true},
        {{"--group", "A=8", "--group", "B=8", "--group", "R=20", "--good", "A=1 B<=3 R=3", "--good", "R>=4", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A=2", "--redraw", "full", "--down-to", "6", "--keep", "2"}, true},  // counts 2, 3 and 4
        // The full rule puts back cards past a most: each row has its own counts
        // (kernels.hpp), one past the most for each card put back.
        {{"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--down-to", "5", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A<=3", "--redraw", "full", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A=2", "--redraw", "full", "--down-to", "5", "--keep", "2"}, true},
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "6", "--keep", "2"}, true},
        // Two groups past their mosts together: with 3 cards put back, A 0 to 3 past
        // its most and B as many, 4 counts each, 3 bits each; with the redraw cards' 1, 7.
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"}, true},
        // With a third group that needs a bit, 8: by kind counts.
        {{"--group", "A=20", "--group", "B=20", "--group", "C=4", "--good", "A<=1 B<=1 C>=1", "--redraw", "full",
          "--down-to", "4", "--keep", "2"},
         true},
        {{"--group", "A=20", "--good", "A>=5", "--keep", "2"}, true},
        {{"--group", "lands=24", "--group", "A=8", "--good", "lands>=2 lands<=4 A>=1", "--keep", "2"}, true},
        // Four counts of one group: 3 bits.
        {{"--group", "A=20", "--good", "A=1", "--good", "A=3", "--keep", "2"}, true},
        {{"--group", "A=20", "--good", "A=1", "--good", "A=3", "--good", "A>=6", "--keep", "2"}, true},  // counts 1, 2, 3, 4 and 6
        // Four counts of each of two groups and the redraw cards' one count: 3 + 3 + 1 bits.
        {{"--group", "A=20", "--group", "B=20", "--good", "A=1 B=1", "--good", "A=3 B=3", "--keep", "2"}, true},
        // Of each of three groups: 9 bits, by kind counts.
        {{"--group", "A=12", "--group", "B=12", "--group", "C=12", "--good", "A=1 B=1 C=1", "--good", "A=3 B>=1 C>=1",
          "--good", "A>=1 B=3 C>=1", "--good", "A>=1 B>=1 C=3", "--keep", "2"},
         true},
        {{"--down-to", "2"}, false},   // the last hand, of one card, is a row the table lacks
        {{"--redraw", "full", "--down-to", "2"}, false},
        {{"--down-to", "1"}, false},
        {{"--deck", "65"}, false},     // positions past 63
        {{"--group", "A=1", "--group", "B=1", "--group", "C=1", "--group", "D=1", "--keep", "2"}, false},  // redraw cards of kind 5
    };
    for (const row& r : rows) {
        engine::block_rules rules{};
        EXPECT_EQ(engine::prepare(game_of(r.options), rules), r.held) << ::testing::PrintToString(r.options);
    }
    engine::block_rules rules{};
    EXPECT_FALSE(engine::prepare(needing({1, 1, 1}, 0, 101, 7), rules)) << "a game that is not valid";
}

// Kernels whose lookups of 16 entries are faster than of 128 try a game's own codes
// first where they fit in 4 bits (small codes), of counts up to 3 only; the others,
// and these where small codes do not decide, the levels of COUNTS_TO_3 first.
TEST(Rules, SmallCodesWhereFourBitsHoldTheLevels) {
    using engine::table_index;
    struct row {
        std::vector<std::string> options;
        table_index small_first;  // the index prepared with small codes first
        table_index wide_first;   // with COUNTS_TO_3 first
    };
    const std::vector<std::string> three = {"--group", "A=8", "--group", "B=8", "--group", "C=20"};
    const auto with = [](std::vector<std::string> options, const std::vector<std::string>& more) {
        options.insert(options.end(), more.begin(), more.end());
        return options;
    };
    const row rows[] = {
        {{}, table_index::kind_set, table_index::kind_set},
        {with(three, {"--keep", "2", "--good", "A>=1 B>=1 C>=2"}), table_index::small_codes, table_index::counts_to_3},  // 1 + 1 + 1 + 1 bits
        {with(three, {"--keep", "2", "--good", "A>=1 B>=1 C>=2", "--redraw", "full"}), table_index::small_codes, table_index::counts_to_3},
        {with(three, {"--good", "A>=1 B>=1 C>=2", "--keep", "0"}), table_index::small_codes, table_index::counts_to_3},
        {with(three, {"--keep", "2", "--good", "A>=1 B>=1 C>=2 C<=2"}), table_index::counts_to_3, table_index::counts_to_3},  // C: 2 bits, 5 in all
        {with(three, {"--keep", "2", "--good", "A=1 B>=1 C>=1"}), table_index::counts_to_3, table_index::counts_to_3},        // A: 2 bits
        {with(three, {"--good", "A=1 B>=1", "--keep", "0"}), table_index::small_codes, table_index::counts_to_3},  // 2 + 1 + 0
        {with(three, {"--keep", "2", "--good", "C=3"}), table_index::own_codes, table_index::own_codes},  // a count of 4
        {{"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--down-to", "5", "--keep", "2"}, table_index::own_codes,
         table_index::own_codes},  // 4 when 5 are kept
        // Kind counts only where the levels take more than 7 bits.
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"},
         table_index::own_codes, table_index::own_codes},  // 3 + 3 + 1 bits
        {{"--group", "A=20", "--group", "B=20", "--group", "C=4", "--good", "A<=1 B<=1 C>=1", "--redraw", "full",
          "--down-to", "4", "--keep", "2"},
         table_index::kind_counts, table_index::kind_counts},  // 3 + 3 + 1 + 1
        {with(three, {"--keep", "2", "--good", "A=1 B=1 C=1", "--good", "A=3", "--good", "B=3", "--good", "C=3"}),
         table_index::kind_counts, table_index::kind_counts},  // 3 + 3 + 3 + 1
        {{"--group", "A=10", "--group", "B=6", "--group", "C=14", "--keep", "3", "--good", "A=1 B>=2 C<=3", "--good",
          "A=3 B=1", "--good", "C=2 A<=2 B=0", "--good", "B=3 C>=4"},
         table_index::kind_counts, table_index::kind_counts},  // A 1 to 4, B 1 to 4, C 2 to 4: 3 + 3 + 2 + 1
    };
    for (const row& r : rows) {
        for (const auto& [first, expected] :
             {std::pair{engine::SMALL_CODES_FIRST, r.small_first}, std::pair{engine::COUNTS_TO_3_FIRST, r.wide_first}}) {
            engine::block_rules rules{};
            ASSERT_TRUE(engine::prepare(game_of(r.options), rules, first)) << ::testing::PrintToString(r.options);
            EXPECT_EQ(rules.index, expected) << ::testing::PrintToString(r.options) << ", small codes first: "
                                             << (first.first[1] == table_index::small_codes);
        }
    }
}

// A table by levels tells two hands apart exactly when, for some kind, a count the
// game asks about lies between theirs: the counts each row gives are worked out by
// hand from its good hands (and, under the full rule, from the cards put back past
// a most), and every hand of up to 7 cards of each of kinds 1 to 3 and up to 2 of
// kind 4 is looked up by the code prepare chose.
TEST(Rules, LevelsTellApartExactlyTheCountsAGameAsksAbout) {
    struct row {
        std::vector<std::string> options;
        int keep;                    // the row of the table: cards kept
        std::vector<int> counts[4];  // for kinds 1 to 4, the counts at which the game changes there
        engine::table_order order = engine::COUNTS_TO_3_FIRST;
    };
    constexpr auto SMALL = engine::SMALL_CODES_FIRST;
    const std::vector<std::string> groups = {"--group", "A=8", "--group", "B=8", "--group", "res=20", "--keep", "2"};
    const auto with = [](std::vector<std::string> options, const std::vector<std::string>& more) {
        options.insert(options.end(), more.begin(), more.end());
        return options;
    };
    const row rows[] = {
        {with(groups, {"--good", "A>=1 B>=1 res>=2"}), 7, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1}}},  // COUNTS_TO_3
        {with(groups, {"--good", "A>=1 B>=1 res=3"}), 7, {{1}, {1}, {3, 4}, {1}}},
        {with(groups, {"--good", "A>=1 B>=1 res=3"}), 4, {{1}, {1}, {3, 4}, {1}}},
        {with(groups, {"--good", "A>=1 B<=3 res>=4"}), 5, {{1}, {4}, {4}, {1}}},
        {with(groups, {"--good", "A=1 B>=2", "--good", "res>=2 res<=3"}), 6, {{1, 2}, {2}, {2, 4}, {1}}},
        {{"--group", "A=20", "--good", "A<=3", "--keep", "0"}, 3, {{4}, {}, {}, {}}},
        // Under the full rule a hand of 7 keeps `keep` cards and puts back the others:
        // past a most of 1, a count of 2 fails when it keeps 7, of 4 when it keeps 5.
        {{"--group", "A=20", "--group", "B=2", "--good", "A<=1 B>=1", "--keep", "3", "--redraw", "full"}, 7, {{2}, {1}, {1}, {}}},
        {{"--group", "A=20", "--group", "B=2", "--good", "A<=1 B>=1", "--keep", "3", "--redraw", "full"}, 5, {{4}, {1}, {1}, {}}},
        {{"--group", "A=20", "--good", "A=3", "--keep", "3", "--redraw", "full"}, 6, {{3, 5}, {1}, {}, {}}},
        // Two groups limited at once: the cards past both mosts add up.
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=2 B<=2", "--redraw", "full", "--down-to", "6", "--keep", "2"}, 6, {{3, 4}, {3, 4}, {1}, {}}},
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"}, 4,
         {{2, 3, 4, 5}, {2, 3, 4, 5}, {1}, {}}},
        {{"--group", "A=20", "--group", "B=20", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"}, 6,
         {{2, 3}, {2, 3}, {1}, {}}},
        // Four counts of one group, and more: a level of 3 bits.
        {{"--group", "A=20", "--good", "A=1", "--good", "A=3", "--keep", "2"}, 5, {{1, 2, 3, 4}, {1}, {}, {}}},
        {{"--group", "A=30", "--group", "B=8", "--good", "A=1 B>=1", "--good", "A=3", "--good", "A>=5 B=0", "--keep", "2"}, 7,
         {{1, 2, 3, 4, 5}, {1}, {1}, {}}},
        {{"--group", "A=20", "--group", "B=10", "--good", "A=0 B<=1", "--good", "A=2", "--good", "A>=4 B=2", "--keep", "0"},
         6, {{1, 2, 3, 4}, {2, 3}, {}, {}}},
        // Small codes, where kernels look 16 entries up faster than 128: 4 bits.
        {with(groups, {"--good", "A>=1 B>=1 res>=2"}), 7, {{1}, {1}, {2}, {1}}, SMALL},
        {with(groups, {"--good", "A>=1 B>=1 res>=2", "--redraw", "full", "--down-to", "5"}), 5, {{1}, {1}, {2}, {1}}, SMALL},
        {with(groups, {"--good", "A>=2 B<=1 res>=3"}), 6, {{2}, {2}, {3}, {1}}, SMALL},
        {{"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 res>=2 res<=2", "--good", "B>=3", "--keep", "0"},
         5, {{1}, {3}, {2, 3}, {}}, SMALL},
    };
    for (const row& r : rows) {
        engine::block_rules rules{};
        ASSERT_TRUE(engine::prepare(game_of(r.options), rules, r.order)) << ::testing::PrintToString(r.options);
        ASSERT_NE(rules.index, engine::table_index::kind_set) << ::testing::PrintToString(r.options);
        if (r.order.first[1] == engine::table_index::small_codes) {
            ASSERT_EQ(rules.index, engine::table_index::small_codes) << ::testing::PrintToString(r.options);
        }
        std::vector<int> index_of_levels(1 << 12, -1);  // by the four kinds' levels, 3 bits each
        std::vector<int> levels_of_index(engine::LEVEL_SETS, -1);
        for (int hand = 0; hand < 8 * 8 * 8 * 3; ++hand) {
            const int held[4] = {hand % 8, hand / 8 % 8, hand / 64 % 8, hand / 512};
            unsigned reached[engine::COUNTED] = {};
            int levels = 0;
            for (int t = 0; t < 4; ++t) {
                for (int k = 0; k < engine::COUNTED; ++k) reached[k] |= (held[t] > k ? 1U : 0U) << t;
                const auto passed = std::count_if(r.counts[t].begin(), r.counts[t].end(), [&](int c) { return held[t] >= c; });
                levels |= static_cast<int>(passed) << (3 * t);
            }
            const unsigned index = engine::level_index(reached, rules.code[r.keep], rules.bits);
            ASSERT_LT(index, engine::LEVEL_SETS);
            int& index_seen = index_of_levels[static_cast<std::size_t>(levels)];
            int& levels_seen = levels_of_index[index];
            if (index_seen == -1) index_seen = static_cast<int>(index);
            if (levels_seen == -1) levels_seen = levels;
            ASSERT_EQ(index_seen, static_cast<int>(index)) << ::testing::PrintToString(r.options) << ": hands of the same levels apart";
            ASSERT_EQ(levels_seen, levels) << ::testing::PrintToString(r.options) << ": hands of other levels alike";
        }
    }
}

// A small generator for test positions.
struct test_random {
    std::uint64_t x;
    std::uint32_t operator()() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(x >> 33U);
    }
};

constexpr int SPAN = engine::BEHIND + engine::BLOCK + engine::LOOKAHEAD;

// Positions for a block of a deck of deck_size cards: from the whole deck, or from
// only `spread` positions across it so that hands repeat many of them, some more
// than a table hand holds.
std::vector<std::uint8_t> block_positions(std::uint64_t seed, std::uint32_t spread, std::uint32_t deck_size = 60) {
    test_random random{seed};
    spread = std::min(spread, deck_size);
    std::vector<std::uint8_t> pos(SPAN);
    for (auto& p : pos) p = static_cast<std::uint8_t>(random() % spread * (deck_size / spread));
    return pos;
}


// The positions of the serial sequence from seed, made by a kernel set three blocks
// and look-aheads at a time.
std::vector<std::uint8_t> generated(const engine::kernel_set& k, std::uint32_t seed) {
    const engine::block_rules r = rules_of_the_deck();
    engine::lanes g = engine::lanes_of(seed);
    std::vector<std::uint8_t> pos(3 * (engine::BLOCK + engine::LOOKAHEAD));
    for (std::size_t from = 0; from < pos.size(); from += engine::BLOCK + engine::LOOKAHEAD) {
        k.generate(g, r, pos.data() + from, engine::BLOCK + engine::LOOKAHEAD, nullptr);
    }
    return pos;
}

TEST(Kernels, GenerateThePositionsOfTheSerialSequence) {
    for (std::uint32_t seed : {0U, 42U}) {
        pcg32 serial(seed);
        std::vector<std::uint8_t> expected(3 * (engine::BLOCK + engine::LOOKAHEAD));
        for (auto& p : expected) p = static_cast<std::uint8_t>(serial() % 60);
        EXPECT_EQ(generated(reference, seed), expected) << "seed " << seed;
    }
}

TEST_P(FastKernels, GenerateTheReferencePositions) {
    for (std::uint32_t seed : {0U, 42U}) EXPECT_EQ(generated(kernels(), seed), generated(reference, seed));
}

// Checks that a kernel set's generate steps a walk as often as it says: round a
// loop of two states that counts a good trial at every step.
void check_generate_steps_a_walk(const engine::kernel_set& k) {
    const engine::block_rules r = rules_of_the_deck();
    std::vector<std::uint16_t> loop(engine::TABLE_SIZE);
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::uint16_t>(i);
    const unsigned a = engine::state_of(engine::AFTER_COUNTED, 0);
    const unsigned b = engine::state_of(engine::AFTER_COUNTED, 1);
    loop[a] = static_cast<std::uint16_t>(b);
    loop[b] = static_cast<std::uint16_t>(a);
    const int steps = engine::BLOCK / 64 * engine::GENERATE_STEPS;
    engine::walk walked{loop.data(), r.row_counts, a, 0};
    engine::lanes g = engine::lanes_of(1U);
    std::vector<std::uint8_t> pos(engine::BLOCK);
    k.generate(g, r, pos.data(), engine::BLOCK, &walked);
    EXPECT_EQ(walked.counts, static_cast<std::uint64_t>(steps) * (engine::ENDED + engine::GOOD));
    EXPECT_EQ(walked.state, steps % 2 == 0 ? a : b);
}

TEST(Kernels, GenerateStepsAWalk) { check_generate_steps_a_walk(reference); }
TEST_P(FastKernels, GenerateStepsAWalk) { check_generate_steps_a_walk(kernels()); }

// Every 15-bit value reduced by a kernel set, with a tail for the scalar end of its loop.
std::vector<std::uint8_t> reduced(const engine::kernel_set& k) {
    const engine::block_rules r = rules_of_the_deck();
    std::vector<std::uint16_t> values(32768);
    for (std::size_t v = 0; v < values.size(); ++v) values[v] = static_cast<std::uint16_t>(v);
    std::vector<std::uint8_t> pos(values.size());
    k.positions(r, values.data(), pos.data(), static_cast<int>(values.size()) - 5);
    k.positions(r, values.data() + values.size() - 5, pos.data() + values.size() - 5, 5);
    return pos;
}

TEST(Kernels, ReducePositionsExactlyForEveryValue) {
    std::vector<std::uint8_t> expected(32768);
    for (std::size_t v = 0; v < expected.size(); ++v) expected[v] = static_cast<std::uint8_t>(v % 60);
    EXPECT_EQ(reduced(reference), expected);
}

TEST_P(FastKernels, ReducePositionsAsTheReference) { EXPECT_EQ(reduced(kernels()), reduced(reference)); }

// The reference kernels' table against the rules themselves: for every start of a
// block and every row a trial reaches, the hand drawn there by draw, judged by after,
// gives the entry: the next row (or how the trial ended) at the start after the
// hand, or, for a hand of more repeats than the table holds, its own state in the
// row of its cards kept.
// Each game twice, its rules prepared with either levels first (kernel_set::tables).
std::vector<std::pair<named_game, engine::table_order>> with_each_levels_first(const std::vector<named_game>& games) {
    std::vector<std::pair<named_game, engine::table_order>> both;
    for (const named_game& g : games) {
        for (const engine::table_order& first : {engine::COUNTS_TO_3_FIRST, engine::SMALL_CODES_FIRST}) both.emplace_back(g, first);
    }
    return both;
}

TEST(Kernels, TablesSayWhatTheRulesSayOfEveryHand) {
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(40, 2028U)) games.push_back(g);
    int held = 0;
    int by_small_codes = 0;
    int by_kind_counts = 0;
    for (const auto& [tested, levels_first] : with_each_levels_first(games)) {
        const named_game& game = tested;  // a name lambdas can capture
        engine::block_rules r{};
        if (!engine::prepare(game.g, r, levels_first)) continue;
        ++held;
        by_small_codes += r.index == engine::table_index::small_codes ? 1 : 0;
        by_kind_counts += r.index == engine::table_index::kind_counts ? 1 : 0;
        const deck master = make_deck(game.g);
        for (std::uint32_t spread : {60U, 12U, 3U}) {
            const std::vector<std::uint8_t> pos = block_positions(spread, spread, static_cast<std::uint32_t>(game.g.size));
            const std::uint8_t* block = pos.data() + engine::BEHIND;
            engine::block_scan scanned;
            reference.scan(r, block, scanned, nullptr);
            std::vector<std::uint16_t> table(engine::TABLE_SIZE);
            reference.build_rows(r, scanned, table.data(), 0, engine::BLOCK, nullptr);
            std::vector<int> rows = {engine::AFTER_UNCOUNTED, engine::AFTER_COUNTED};
            for (int row = std::max(2, game.g.down_to - 1); row <= game.g.opening; ++row) rows.push_back(row);
            for (int start = 0; start < engine::BLOCK; ++start) {
                for (int row : rows) {
                    const int keep = row <= engine::AFTER_COUNTED ? game.g.opening : row;
                    // Past the values a table hand may span, the hand is too long whatever
                    // comes: every position in turn, so that draw ends.
                    int taken = 0;
                    const auto next_position = [&] {
                        const int at = taken++;
                        return at < engine::HAND_VALUES ? static_cast<int>(block[start + at]) : (at - engine::HAND_VALUES) % game.g.size;
                    };
                    const after_hand a = after(game.g, draw(master, drawn_size(game.g, keep), next_position), keep);
                    const int next_row = a.next_size != TRIAL_ENDS ? a.next_size
                                         : a.counted               ? engine::AFTER_COUNTED
                                                                   : engine::AFTER_UNCOUNTED;
                    // A new trial's hand too long for the table moves to the opening row,
                    // where it stays for draw: the trial that ended is counted once.
                    const unsigned expected = taken > drawn_size(game.g, keep) + engine::REPEATS
                                                  ? engine::state_of(keep, start)
                                                  : engine::state_of(next_row, start + taken);
                    ASSERT_EQ(table[engine::state_of(row, start)], expected)
                        << game.name << ", spread " << spread << ", start " << start << ", row " << row;
                }
            }
        }
    }
    EXPECT_GE(held, 30) << "the games of the table and random ones that the engine holds";
    EXPECT_GE(by_small_codes, 3) << "games of the table looked up by their small codes";
    EXPECT_GE(by_kind_counts, 6) << "games of the table looked up by their kind counts, with either levels first";
}

TEST_P(FastKernels, ScanAndTablesMatchTheReference) {
    const engine::kernel_set k = kernels();
    // Every game of the table, and of random ones, that the engine holds and these
    // kernels build tables for: decks without kind-0 or kind-4 cards, fewer needed
    // kinds, other deck sizes and opening hands, levels, kind counts, the full rule.
    int held = 0;
    int by_levels = 0;
    int by_own_code = 0;
    int by_small_codes = 0;
    int by_kind_counts = 0;
    int full_rule = 0;
    int full_rule_by_kind_sets = 0;
    int full_rule_by_small_codes = 0;
    std::set<int> full_rule_openings;  // a table loop for each
    std::vector<named_game> games = games_to_test();
    for (const named_game& g : random_games(40, 2027U)) games.push_back(g);
    // With either levels first, so that every set is checked on every table it builds.
    for (const auto& [tested, levels_first] : with_each_levels_first(games)) {
        const named_game& game = tested;  // a name lambdas can capture
        engine::block_rules r{};
        if (!engine::prepare(game.g, r, levels_first) || !engine::builds(k, r)) continue;
        ++held;
        by_levels += r.index != engine::table_index::kind_set ? 1 : 0;
        by_own_code += r.index == engine::table_index::own_codes ? 1 : 0;
        by_small_codes += r.index == engine::table_index::small_codes ? 1 : 0;
        by_kind_counts += r.index == engine::table_index::kind_counts ? 1 : 0;
        const bool full = game.g.rule == redraw_rule::full;
        full_rule += full ? 1 : 0;
        full_rule_by_kind_sets += full && r.index == engine::table_index::kind_set ? 1 : 0;
        full_rule_by_small_codes += full && r.index == engine::table_index::small_codes ? 1 : 0;
        if (full) full_rule_openings.insert(game.g.opening);
        const auto deck_size = static_cast<std::uint32_t>(game.g.size);
        for (std::uint32_t spread : {60U, 12U, 3U}) {
            for (std::uint64_t seed : {1ULL, 2ULL, 3ULL}) {
                const std::vector<std::uint8_t> pos = block_positions(seed, spread, deck_size);
                const std::uint8_t* block = pos.data() + engine::BEHIND;
                engine::block_scan expected_scan;
                reference.scan(r, block, expected_scan, nullptr);
                // Past the block every state leads to itself; what the kernels write lies before.
                std::vector<std::uint16_t> expected_table(engine::TABLE_SIZE);
                for (std::size_t i = 0; i < expected_table.size(); ++i) expected_table[i] = static_cast<std::uint16_t>(i);
                reference.build_rows(r, expected_scan, expected_table.data(), 0, engine::BLOCK, nullptr);

                // A walk through this table, stepped while the kernels scan and build a second
                // copy: as many steps as they promise, the same states and counts as stepping
                // it alone.
                const engine::walk start{expected_table.data(), r.row_counts, engine::state_of(r.opening, 0), 0};
                const int scan_steps = (engine::BLOCK + engine::LOOKAHEAD) / 64 * engine::SCAN_STEPS;
                const int rows_steps = (engine::BLOCK - 256) / 64 * engine::ROWS_STEPS;
                engine::walk alone = start;
                for (int s = 0; s < scan_steps + rows_steps; ++s) engine::step(alone);

                engine::block_scan scanned;
                engine::walk walked = start;
                k.scan(r, block, scanned, &walked);
                ASSERT_EQ(std::memcmp(scanned.kind_bit, expected_scan.kind_bit, sizeof scanned.kind_bit), 0)
                    << game.name << ", kind bits, spread " << spread << ", seed " << seed;
                ASSERT_EQ(std::memcmp(scanned.repeat, expected_scan.repeat, sizeof scanned.repeat), 0)
                    << game.name << ", repeats, spread " << spread << ", seed " << seed;
                std::vector<std::uint16_t> table(expected_table.size());
                for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>(i);
                // In two parts, the second with the walk.
                k.build_rows(r, scanned, table.data(), 0, 256, nullptr);
                k.build_rows(r, scanned, table.data(), 256, engine::BLOCK, &walked);
                EXPECT_EQ(table, expected_table) << game.name << ", spread " << spread << ", seed " << seed;
                EXPECT_EQ(walked.state, alone.state) << game.name << ", spread " << spread << ", seed " << seed;
                EXPECT_EQ(walked.counts, alone.counts) << game.name << ", spread " << spread << ", seed " << seed;
            }
        }
    }
    EXPECT_GE(held, 13) << "the games of the table that the engine holds";
    if (k.tables.holds(engine::table_index::counts_to_3)) {
        EXPECT_GE(by_levels, 3) << "games of the table looked up by their levels";
    }
    if (k.full_rule) {
        EXPECT_GE(full_rule, 2) << "games of the table under the full rule";
        EXPECT_GE(full_rule_by_kind_sets, 2) << "games under the full rule looked up by their kind sets";
        EXPECT_GE(full_rule_openings.size(), 3U) << "opening hands of games under the full rule";
        if (k.tables.holds(engine::table_index::small_codes)) {
            EXPECT_GE(full_rule_by_small_codes, 4) << "games under the full rule looked up by their small codes";
        }
    }
    if (k.tables.holds(engine::table_index::own_codes)) {
        EXPECT_GE(by_own_code, 3) << "games of the table looked up by levels of their own code";
    }
    if (k.tables.holds(engine::table_index::small_codes)) {
        EXPECT_GE(by_small_codes, 3) << "games of the table looked up by their small codes";
    }
    if (k.tables.holds(engine::table_index::kind_counts)) {
        EXPECT_GE(by_kind_counts, 6) << "games of the table looked up by their kind counts";
    }
}

}  // namespace
