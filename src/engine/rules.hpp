// What the engine prepares for its kernels once a run: their view of the deck and
// the rules, worked out from the rule functions themselves, and the generator's lanes.
#pragma once

#include <cstdint>

#include "engine/kernels.hpp"
#include "game.hpp"

namespace engine {

// Prepares the kernels' view of a game's deck and rules: each position's kind, the
// exact remainder by the deck size, and what follows a hand kept at each number of
// cards, by its kind set, its levels or its kind counts (kernels.hpp), from draw and
// after. False when the engine cannot hold this game: kinds beyond 0 to 4 or a deck
// of more than 64 cards, a size without an exact 16-bit remainder, rules whose next
// hand is kept at fewer than 2 cards, or rules that decide two hands with the same
// kind counts differently (a kind-0 card that makes a difference), or none of the
// order's tables decides it: the rules are prepared by the first that does
// (kernel_set::tables).
bool prepare(const game& g, block_rules& r, const table_order& order = COUNTS_TO_3_FIRST);

// The lanes of the PCG32 generator seeded with seed: together they yield its sequence
// from value `first` on (counting from 0).
lanes lanes_of(std::uint32_t seed, std::uint64_t first = 0);

}  // namespace engine
