#include "cards.hpp"

#include <cassert>

namespace {

// Puts one card of kind t at the next free position.
void place(deck& d, int t) {
    d.kind[d.placed] = t;
    d.drawn[d.placed] = 0;
    ++d.placed;
}

}  // namespace

deck make_deck(const game& g) {
    assert(problem_with(g).message.empty());
    deck d{};
    d.size = g.size;
    d.placed = 0;
    d.start = 0;
    // Kind t's block, for t from 1 to the redraw cards' kind.
    for (int t = 1; t <= redraw_kind(g); ++t) {
        const int count = t == redraw_kind(g) ? g.redraw_cards : g.groups[t - 1].cards;
        while (d.placed < d.start + count) place(d, t);
        d.start = d.placed;
    }
    while (d.placed < d.size) place(d, 0);
    return d;
}
