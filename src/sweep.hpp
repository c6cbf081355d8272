// "How many should I play?": one game answered for each count of one group's cards
// (or of the redraw cards) in a range, the deck keeping its size, the other cards
// making room.
#pragma once

#include <string>
#include <vector>

#include "game.hpp"

// Which cards a sweep counts: a group by its index, or the redraw cards.
inline constexpr int SWEEP_REDRAW_CARDS = -1;

struct sweep {
    int swept = SWEEP_REDRAW_CARDS;  // a group's index, or SWEEP_REDRAW_CARDS
    int from = 0;                    // the counts from .. to, both included
    int to = 0;
};

// The game with n of the swept cards, everything else as it is.
game with_count(const game& g, const sweep& s, int n);

// The swept cards' name in a player's words: the group's, or "redraw cards".
std::string swept_name(const game& g, const sweep& s);

// The count the game itself holds of the swept cards.
int count_in(const game& g, const sweep& s);

// The widest range of counts within `reach` of the count the game holds of the swept
// cards, each of which makes a valid game: the range a player sweeps when they give
// none. The game must be valid.
sweep sweep_around(const game& g, int swept, int reach);

// One row a count: the chance of keeping a good hand, and of the opening hand alone,
// every card equally likely; in a game with turns, the chance that a trial keeps a
// hand and meets a goal by the last turn too (else 0).
struct sweep_row {
    int count;
    double chance;
    double opening;
    double goal = 0;
};
std::vector<sweep_row> sweep_rows(const game& g, const sweep& s);

// The chance a row counts, which a target asks of it: the goal's in a game with
// turns, else that of keeping a good hand.
inline double counted(const game& g, const sweep_row& r) { return g.turn != 0 ? r.goal : r.chance; }

// The first row whose counted chance reaches `target` (a chance, 0 to 1), or -1 when
// none does: within 1e-12, the exact sums' own precision, as the chances are shown.
int first_reaching(const game& g, const std::vector<sweep_row>& rows, double target);
