// The best keep in a player's words: for each number of cards kept, which hands to
// keep, folded into ranges where it can be ("keep 2 to 5 lands"), and under the full
// rule which cards to put back.
#pragma once

#include <string>
#include <vector>

#include "game.hpp"

struct keep_in_words {
    int keep;                            // cards kept, from the opening hand down
    std::string hands;                   // "keep 2 to 5 lands", "keep any hand", or, where no range says it,
                                         // "keep these hands:" before `listed`
    std::vector<std::string> listed;     // the hands kept, by their counts, where no range says which
    std::vector<std::string> put_back;   // under the full rule, the kept hands that put back other cards
                                         // than the order of ties would: "holding 3 lands and 4 other cards:
                                         // put back 1 land and ..."
};

// The best keep of a game (keeps_best) in words, every card equally likely.
std::vector<keep_in_words> best_in_words(const game& g);

// The cards of a hand's counts in words, the groups' and the redraw cards' (and with
// `others`, the other cards'): "2 lands and 1 redraw card"; "no card" for none.
std::string counts_in_words(const game& g, kind_counts counts, bool others);

// Under the partial rule, the cards a failed opening hand puts back, in words: what
// most do ("put back the other cards and the redraw cards, keeping the groups'"), and
// the hands that put back otherwise ("holding 2 A, 1 B and 4 other cards: put back
// 1 A and 4 other cards"), every card equally likely.
struct mending_words {
    std::string rule;
    std::vector<std::string> otherwise;
};
mending_words mending_in_words(const game& g);
