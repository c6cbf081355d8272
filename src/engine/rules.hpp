// What the engine's kernels need to know of the deck and the rules, worked out
// once a run from the deck and from the rule functions themselves.
#pragma once

#include "cards.hpp"
#include "engine/kernels.hpp"

namespace engine {

// Prepares the kernels' view of the deck and the rules: each position's kind, the
// exact remainder by the deck size, and what follows a hand of each size and set of
// kinds, from draw, is_good and next_size. False when the engine cannot hold this
// deck (more than 64 cards, kinds beyond 0 to 4, a size without an exact 16-bit
// remainder, or rules whose next hand is not of 2 to HAND_SIZE cards).
bool prepare(const deck& d, block_rules& r);

}  // namespace engine
