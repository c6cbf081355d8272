// A game: the deck's composition, the kinds a good hand needs and the opening hand.
// The program plays the original game; handsim-exact and the page play any other.
#pragma once

#include <string>

inline constexpr int DECK_SIZE = 60;  // cards in the original deck, and the most a deck holds
inline constexpr int HAND_SIZE = 7;   // the original opening hand, and the largest hand

// The deck is laid out in blocks: the needed kinds first (kind 1, then 2, then 3),
// then kind 4, then kind 0 to the end of the deck.
struct game {
    int needed[3];     // cards of kinds 1, 2 and 3; 0 for a kind a good hand does not need
    int needed_kinds;  // a good hand holds at least one card of each of kinds 1 to needed_kinds (1 to 3)
    int kind4;         // cards of kind 4: a failed hand holding one is redrawn at the same size
    int size;          // cards in the deck; those not named above are of kind 0
    int opening;       // cards in the opening hand (3 to HAND_SIZE)
};

// The game the program plays.
inline constexpr game ORIGINAL_GAME{{8, 4, 10}, 3, 2, DECK_SIZE, HAND_SIZE};

// Cards of kinds 1 to 4, the ones laid out before kind 0.
inline int named_cards(const game& g) { return g.needed[0] + g.needed[1] + g.needed[2] + g.kind4; }

// What is wrong with a game, as a player is told: the option at fault ("need",
// "keep", "deck" or "hand") and the problem. Both are empty for a valid game.
struct game_problem {
    std::string option;
    std::string message;
};
game_problem problem_with(const game& g);
