// The card model: the deck, hands of distinct deck positions, drawing and kind tests.
#pragma once

#include <cassert>
#include <cstdint>

#include "fastmod.hpp"
#include "game.hpp"

// A deck of up to MAX_DECK cards, laid out in blocks by its game. The original
// deck's kinds by position: 0-7 kind 1, 8-11 kind 2, 12-21 kind 3, 22-23 kind 4,
// 24-59 kind 0. The deck is a plain value; copies share nothing.
struct deck {
    std::int32_t placed;           // positions filled while building; the size once built
    std::int32_t start;            // first position of the next block to place; the first kind-0 position once built
    std::int32_t size;             // number of cards; the modulus of every draw
    std::int32_t kind[MAX_DECK];   // kind (0 to KINDS - 1) of the card at each position
    std::int32_t drawn[MAX_DECK];  // 1 where a position is already in the hand being drawn
};

// Up to HAND_SIZE distinct deck positions; only the first `size` are valid.
// `counts` says how many of those positions hold each kind, gathered by draw as it
// places each card, so that judging a hand needs no second look at its cards.
struct hand {
    std::int32_t size;
    std::int32_t pos[HAND_SIZE];
    kind_counts counts;
};

// Builds a game's deck block by block: its groups in order (kinds 1, 2, ...), its
// redraw cards, then kind 0 to the end. The game must be valid (problem_with finds nothing).
deck make_deck(const game& g);

// The original deck.
inline deck make_deck() { return make_deck(ORIGINAL_GAME); }

// Draws a hand of k (1 to HAND_SIZE) distinct positions from the whole deck.
// Each position is next_value() % size; a value landing on a position already in
// the hand is consumed and another is taken. The caller's deck is not changed:
// the drawn marks live in a private bit mask, one bit per position.
// next_value is any callable that yields values from 0 to RAND_MAX_VALUE.
template <class Source>
hand draw(const deck& d, int k, Source& next_value) {
    static_assert(MAX_DECK <= 128, "the drawn marks of a draw fit two 64-bit masks");
    assert(k >= 0 && k <= HAND_SIZE && k <= d.size && d.size >= 1 && d.size <= MAX_DECK);
    const divisor by_size = make_divisor(static_cast<std::uint32_t>(d.size));
    std::uint64_t drawn[2] = {0, 0};
    hand h{};
    h.size = k;
    for (int i = 0; i < k; ++i) {
        std::uint32_t p = 0;
        do {
            p = remainder_of(static_cast<std::uint32_t>(next_value()), by_size);
        } while ((drawn[p >> 6U] >> (p & 63U)) & 1U);
        drawn[p >> 6U] |= std::uint64_t{1} << (p & 63U);
        h.pos[i] = static_cast<std::int32_t>(p);
        h.counts += kind_counts{1} << (4 * d.kind[p]);
    }
    return h;
}

// True when one of the hand's valid positions holds a card of kind t.
inline bool has_kind(const hand& h, int t) { return count_of(h.counts, t) != 0; }
