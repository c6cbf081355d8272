// What the engine prepares for its kernels once a run: their view of the deck and
// the rules, worked out from the rule functions themselves, and the generator's lanes.
#pragma once

#include <cstdint>

#include "engine/kernels.hpp"
#include "game.hpp"

namespace engine {

// Prepares the kernels' view of a game's deck and rules: each position's kind, the
// exact remainder by the deck size, and what follows a hand of each size and set of
// kinds, from draw and after. False when the engine cannot hold this game: a rule
// other than the smaller one, kinds beyond 0 to 4 or a deck of more than 64 cards, a
// size without an exact 16-bit remainder, rules whose next hand is not of 2 to
// MAX_CARDS cards, or rules that decide two hands with the same kinds differently
// (a count above one, a kind-0 card that makes a difference).
bool prepare(const game& g, block_rules& r);

// The lanes of the PCG32 generator seeded with seed: together they yield its sequence.
lanes lanes_of(std::uint32_t seed);

}  // namespace engine
