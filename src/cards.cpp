#include "cards.hpp"

namespace {

// Puts one card of kind t at the next free position.
void place(deck& d, int t) {
    d.kind[d.placed] = t;
    d.drawn[d.placed] = 0;
    ++d.placed;
}

}  // namespace

deck make_deck() {
    struct block {
        int kind;
        int count;
    };
    constexpr block blocks[] = {{1, 8}, {2, 4}, {3, 10}, {4, 2}};

    deck d{};
    d.size = DECK_SIZE;
    d.placed = 0;
    d.start = 0;
    for (const block& b : blocks) {
        while (d.placed < d.start + b.count) place(d, b.kind);
        d.start = d.placed;
    }
    while (d.placed < d.size) place(d, 0);
    return d;
}
