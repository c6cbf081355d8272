/*
 * Checks building a deck, drawing a hand from it and asking which kinds the hand holds. Draws read
 * a scripted list of values instead of random ones, so the exact positions taken, and in two tests
 * the number of values consumed, can be stated in advance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cards.hpp"
#include "scripted_source.hpp"

namespace {

// Compares raw bytes, so every field and array entry counts; padding inside deck, if it ever had
// any, would count too.
bool same_deck(const deck& a, const deck& b) { return std::memcmp(&a, &b, sizeof(deck)) == 0; }

// Copies just the first h.size entries, so a hand of the wrong size fails the comparison and
// leftovers in unused slots don't matter.
std::vector<int> positions(const hand& h) { return {h.pos, h.pos + h.size}; }

TEST(Deck, IsBuiltWithItsCompositionAtTheListedPositions) {
    struct block {
        int first, last, kind;
    };
    // Both ends are inclusive: the blocks hold 8, 4, 10, 2 and 36 cards, 60 in all, and kind 0
    // begins at 24, the expected start.
    const block table[] = {{0, 7, 1}, {8, 11, 2}, {12, 21, 3}, {22, 23, 4}, {24, 59, 0}};

    const deck d = make_deck();
    EXPECT_EQ(d.size, 60);
    EXPECT_EQ(d.placed, 60);
    EXPECT_EQ(d.start, 24);
    for (const block& b : table) {
        for (int p = b.first; p <= b.last; ++p) {
            EXPECT_EQ(d.kind[p], b.kind) << "position " << p;
            EXPECT_EQ(d.drawn[p], 0) << "position " << p;
        }
    }
}

TEST(Draw, TakesPositionsInGeneratorOrderAndSkipsRepeats) {
    const deck d = make_deck();
    scripted_source src({5, 17, 5, 59, 0, 17, 3, 42, 8});
    const hand h = draw(d, 7, src);
    EXPECT_EQ(positions(h), (std::vector<int>{5, 17, 59, 0, 3, 42, 8}));
    EXPECT_EQ(src.used, 9U) << "each repeated value is consumed";
}

TEST(Draw, ReducesValuesModuloTheDeckSize) {
    const deck d = make_deck();
    // 60 -> 0, 125 -> 5, 120 -> 0 (already held, skipped), 32767 -> 7, 119 -> 59.
    scripted_source src({60, 125, 120, 32767, 119});
    EXPECT_EQ(positions(draw(d, 4, src)), (std::vector<int>{0, 5, 7, 59}));
    EXPECT_EQ(src.used, 5U);

    deck small = make_deck();
    small.size = 10;  // the modulus is the deck's size field, not the array bound
    // 15 and 25 both reduce to 5 modulo 10, so the second is skipped and 9 completes the hand;
    // modulo 60 they would stay 15 and 25.
    scripted_source src_small({15, 25, 9});
    EXPECT_EQ(positions(draw(small, 2, src_small)), (std::vector<int>{5, 9}));
}

TEST(Draw, LeavesTheDeckUnchangedAndStartsEveryHandFromTheFullDeck) {
    const deck master = make_deck();
    // The same three values come twice: a mark left by the first hand would make the second skip
    // them as repeats.
    scripted_source src({1, 2, 3, 1, 2, 3});
    const hand first = draw(master, 3, src);
    const hand second = draw(master, 3, src);
    EXPECT_EQ(positions(first), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(positions(second), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(same_deck(master, make_deck()));
}

TEST(HasKind, SeesExactlyTheKindsOfTheValidSlots) {
    struct row {
        std::vector<int> positions;
        int kind;
        bool expected;
    };
    // Positions: 0 kind 1, 8 kind 2, 12 kind 3, 22 kind 4, 30 to 35 kind 0.
    const row rows[] = {
        {{30, 31, 0}, 1, true},                        // kind 1 in the last valid slot
        {{30, 31}, 1, false},                          // the unused slots read 0, a kind-1 position
        {{30, 31, 32, 33, 34, 35, 22}, 4, true},       // a full hand, kind 4 last
        {{30, 31, 32, 33, 34, 35, 8}, 3, false},       // no kind 3 anywhere
        {{30}, 0, true},                               // kind 0 is a kind like any other
        {{0, 8, 12}, 0, false},
    };
    const deck d = make_deck();
    for (const row& r : rows) {
        const hand h = hand_of(d, r.positions);
        EXPECT_EQ(has_kind(h, r.kind), r.expected)
            << "kind " << r.kind << " in " << ::testing::PrintToString(r.positions);
    }
    for (int t = 0; t <= 4; ++t) EXPECT_FALSE(has_kind(hand{}, t)) << "an empty hand holds no kind " << t;
}

}  // namespace
