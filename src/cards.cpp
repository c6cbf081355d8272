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
    struct block {
        int kind;
        int count;
    };
    const block blocks[] = {{1, g.needed[0]}, {2, g.needed[1]}, {3, g.needed[2]}, {4, g.kind4}};

    deck d{};
    d.size = g.size;
    d.placed = 0;
    d.start = 0;
    for (const block& b : blocks) {
        while (d.placed < d.start + b.count) place(d, b.kind);
        d.start = d.placed;
    }
    while (d.placed < d.size) place(d, 0);
    return d;
}
