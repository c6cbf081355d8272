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

// Up to MAX_HAND distinct deck positions; only the first `size` are valid.
// `counts` says how many of those positions hold each kind, gathered by draw as it
// places each card, so that judging a hand needs no second look at its cards.
struct hand {
    std::int32_t size;
    std::int32_t pos[MAX_HAND];
    kind_counts counts;
};

// Builds a game's deck block by block: its groups in order (kinds 1, 2, ...), its
// redraw cards, then kind 0 to the end. The game must be valid (problem_with finds nothing).
deck make_deck(const game& g);

// The original deck.
inline deck make_deck() { return make_deck(ORIGINAL_GAME); }

// The positions already in a hand being drawn, one bit each, in registers: an array
// indexed by the position would send every mark through memory, on the path from one
// value to the next. Decks of up to 64 cards take one word, larger decks two.
struct narrow_marks {
    std::uint64_t bits = 0;
    bool has(std::uint32_t p) const { return ((bits >> p) & 1U) != 0; }
    void add(std::uint32_t p) { bits |= std::uint64_t{1} << p; }
};
struct wide_marks {
    std::uint64_t low = 0;   // positions 0 to 63
    std::uint64_t high = 0;  // positions 64 on
    bool has(std::uint32_t p) const { return (((p < 64 ? low : high) >> (p & 63U)) & 1U) != 0; }
    void add(std::uint32_t p) {
        const std::uint64_t bit = std::uint64_t{1} << (p & 63U);
        low |= p < 64 ? bit : 0;
        high |= p < 64 ? 0 : bit;
    }
};
static_assert(MAX_DECK <= 128, "the drawn marks of a draw fit two 64-bit words");

// Draws a hand of k (1 to MAX_HAND) distinct positions from the whole deck.
// Each position is next_value() % size; a value landing on a position already in
// the hand is consumed and another is taken. The caller's deck is not changed:
// the drawn marks live in a set of bits, one per position, the caller's own where
// it gives one (for the cards drawn after the hand, draw_more).
// next_value is any callable that yields values from 0 to RAND_MAX_VALUE.
// One position not yet drawn, marked: values are taken until one lands on such a position.
template <class Marks, class Source>
std::uint32_t draw_position(const divisor& by_size, Source& next_value, Marks& drawn) {
    std::uint32_t p = 0;
    do {
        p = remainder_of(static_cast<std::uint32_t>(next_value()), by_size);
    } while (drawn.has(p));
    drawn.add(p);
    return p;
}
template <class Marks, class Source>
hand draw_marking(const deck& d, int k, Source& next_value, Marks& drawn) {
    const divisor by_size = make_divisor(static_cast<std::uint32_t>(d.size));
    hand h{};
    h.size = k;
    for (int i = 0; i < k; ++i) {
        const std::uint32_t p = draw_position(by_size, next_value, drawn);
        h.pos[i] = static_cast<std::int32_t>(p);
        h.counts = with_cards(h.counts, d.kind[p]);
    }
    return h;
}
template <class Marks, class Source>
hand draw_marking(const deck& d, int k, Source& next_value) {
    Marks drawn;
    return draw_marking(d, k, next_value, drawn);
}

// The counts of a hand's cards and k more, drawn as a hand's are, position by
// position, from the deck less the positions `drawn` marks (which it marks too): a
// kept hand's cards by a later turn.
template <class Marks, class Source>
kind_counts draw_more(const deck& d, int k, Source& next_value, Marks& drawn, kind_counts counts) {
    const divisor by_size = make_divisor(static_cast<std::uint32_t>(d.size));
    for (int i = 0; i < k; ++i) counts = with_cards(counts, d.kind[draw_position(by_size, next_value, drawn)]);
    return counts;
}
template <class Source>
hand draw(const deck& d, int k, Source& next_value) {
    assert(k >= 0 && k <= MAX_HAND && k <= d.size && d.size >= 1 && d.size <= MAX_DECK);
    return d.size <= 64 ? draw_marking<narrow_marks>(d, k, next_value) : draw_marking<wide_marks>(d, k, next_value);
}

// True when one of the hand's valid positions holds a card of kind t.
inline bool has_kind(const hand& h, int t) { return count_of(h.counts, t) != 0; }
