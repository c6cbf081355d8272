#include "game.hpp"

game_problem problem_with(const game& g) {
    const auto cards = [](int n) { return std::to_string(n) + (n == 1 ? " card" : " cards"); };
    if (g.needed_kinds < 1 || g.needed_kinds > 3) return {"need", "a good hand needs 1 to 3 kinds"};
    // Each count is checked against the largest deck before any of them are added up.
    for (int k = 0; k < 3; ++k) {
        if (g.needed[k] < 0) return {"need", "a count of cards cannot be negative"};
        if (g.needed[k] > DECK_SIZE) return {"need", "a deck holds at most " + cards(DECK_SIZE)};
        if (k >= g.needed_kinds && g.needed[k] != 0) return {"need", "a kind a good hand does not need has no cards"};
    }
    if (g.kind4 < 0) return {"keep", "a count of cards cannot be negative"};
    if (g.kind4 > DECK_SIZE) return {"keep", "a deck holds at most " + cards(DECK_SIZE)};
    if (g.opening < 3 || g.opening > HAND_SIZE) {
        return {"hand", "the opening hand holds 3 to " + std::to_string(HAND_SIZE) + " cards"};
    }
    if (g.size < 0) return {"deck", "a count of cards cannot be negative"};
    if (g.size > DECK_SIZE) return {"deck", "a deck holds at most " + cards(DECK_SIZE)};
    if (g.size < named_cards(g)) {
        return {"deck", "a deck of " + cards(g.size) + " cannot hold the " + cards(named_cards(g)) +
                            " of the needed kinds and kind 4"};
    }
    if (g.size < g.opening) return {"deck", "a deck of " + cards(g.size) + " cannot deal an opening hand of " + cards(g.opening)};
    // With more kind-4 cards than the deck has others beside an opening hand, every
    // opening hand holds one and is redrawn at the same size until one is good; with no
    // card of a needed kind, none ever is.
    bool can_be_good = true;
    for (int k = 0; k < g.needed_kinds; ++k) can_be_good = can_be_good && g.needed[k] > 0;
    if (!can_be_good && g.kind4 > g.size - g.opening) {
        return {"keep", "with " + cards(g.kind4) + " of kind 4 every opening hand holds one, and with no card of a needed kind none is good: a trial would never end"};
    }
    return {};
}
