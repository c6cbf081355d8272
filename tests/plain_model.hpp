// A plain, independent model of the game rules, used as the reference for run_trials
// and the engine: a whole-deck copy with drawn flags for every hand, a hardware % for
// every value, and the cards a player keeps found by trying every choice of them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "game.hpp"
#include "pcg32.hpp"

namespace plain_model {

struct cards {
    int size;
    int kind[MAX_DECK];
    int drawn[MAX_DECK];
};

// The deck, written out from a game: each group's cards in a block (group i is kind
// i + 1), then the redraw cards (the kind after the last group's), then kind 0.
inline cards full_deck(const game& g) {
    cards c{};
    c.size = g.size;
    int p = 0;
    for (int i = 0; i < g.group_count; ++i) {
        for (int n = 0; n < g.groups[i].cards; ++n) c.kind[p++] = i + 1;
    }
    for (int n = 0; n < g.redraw_cards; ++n) c.kind[p++] = g.group_count + 1;
    while (p < g.size) c.kind[p++] = 0;
    return c;
}

struct cards_in_hand {
    int size;
    int pos[7];
};

// Draws k distinct positions from a copy of the deck, marking drawn flags on the copy.
template <class Generator>
cards_in_hand draw_hand(cards copy, int k, Generator& gen) {
    cards_in_hand h{};
    h.size = k;
    for (int i = 0; i < k; ++i) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        h.pos[i] = r;
    }
    return h;
}

inline bool holds(const cards& c, const cards_in_hand& h, int t) {
    for (int i = 0; i < h.size; ++i) {
        if (c.kind[h.pos[i]] == t) return true;
    }
    return false;
}

// True when the cards of the hand picked by the bits of `chosen` meet the acceptable hand:
// each group's count within its bounds.
inline bool chosen_meet(const game& g, const acceptable_hand& cond, const cards& c, const cards_in_hand& h, unsigned chosen) {
    for (int i = 0; i < g.group_count; ++i) {
        int n = 0;
        for (int s = 0; s < h.size; ++s) {
            if (((chosen >> s) & 1U) != 0 && c.kind[h.pos[s]] == i + 1) ++n;
        }
        if (n < cond.at_least[i] || n > cond.at_most[i]) return false;
    }
    return true;
}

// Good: some `keep` of the hand's cards meet one of the acceptable hands. Every choice of
// `keep` cards is tried: the numbers below 2^size with `keep` bits set, in increasing
// order, each found from the one before (the lowest run of ones moves up by one, its
// other ones drop to the bottom).
inline bool good(const game& g, const cards& c, const cards_in_hand& h, int keep) {
    const unsigned every = 1U << h.size;
    unsigned chosen = (1U << keep) - 1U;
    while (chosen < every) {
        for (int k = 0; k < g.acceptable_count; ++k) {
            const acceptable_hand& a = g.acceptable[k];
            const bool holds_here = a.fewest_kept <= keep && keep <= a.most_kept;  // "7: ...", "5-6: ..."
            if (holds_here && chosen_meet(g, a, c, h, chosen)) return true;
        }
        if (chosen == 0) break;  // keeping no card: the one choice
        const unsigned lowest = chosen & (~chosen + 1U);
        const unsigned ripple = chosen + lowest;
        chosen = ripple | (((ripple ^ chosen) >> 2U) / lowest);
    }
    return false;
}

// A game with turns: after a kept hand (every card of it, under the smaller rule),
// the cards of each turn to the last, but the first turn's on the play, drawn one by
// one with the same % from the deck less the hand's cards; true when some goal holds
// on all of them, each group's count of every card seen within its bounds.
template <class Generator>
bool goal_met(const game& g, const cards& master, const cards_in_hand& h, Generator& gen) {
    cards copy = master;
    int seen[MAX_GROUPS + 2] = {};
    for (int i = 0; i < h.size; ++i) {
        copy.drawn[h.pos[i]] = 1;
        ++seen[copy.kind[h.pos[i]]];
    }
    const int turns_drawing = g.on == turn_order::draw ? g.turn : g.turn - 1;
    for (int t = 0; t < turns_drawing; ++t) {
        int r = gen() % copy.size;
        while (copy.drawn[r] != 0) r = gen() % copy.size;
        copy.drawn[r] = 1;
        ++seen[copy.kind[r]];
    }
    for (int k = 0; k < g.goal_count; ++k) {
        bool holds = true;
        for (int i = 0; i < g.group_count; ++i) holds = holds && seen[i + 1] >= g.goals[k].at_least[i] && seen[i + 1] <= g.goals[k].at_most[i];
        if (holds) return true;
    }
    return false;
}

// More hands than any test game's trial draws, with a margin: a trial that draws more
// is taken for one that never ends.
inline constexpr long long MOST_HANDS = 100'000'000;

// Counts the trials that reach a good hand, on the values of any generator. Each
// trial draws hands until one is good, a failed hand without a redraw card costing
// the player a card of the next one, and ends uncounted with a hand, drawn but not
// judged, that would keep fewer than the game's down-to.
template <class Generator>
int count_good(const game& g, Generator& gen, int trials) {
    const cards master = full_deck(g);
    int count = 0;
    for (int t = 0; t < trials; ++t) {
        int keep = g.opening;
        for (long long hands = 1;; ++hands) {
            if (hands > MOST_HANDS) throw std::runtime_error("a trial drew " + std::to_string(hands) + " hands");
            int drawn = keep;  // under the smaller rule the hand is the cards kept
            switch (g.rule) {
                case redraw_rule::smaller:
                    break;
                case redraw_rule::full:
                    drawn = g.opening;  // every hand is an opening hand, of which the best keep are kept
                    break;
            }
            const cards_in_hand h = draw_hand(master, drawn, gen);
            if (keep < g.down_to) break;
            if (good(g, master, h, keep)) {
                if (g.turn == 0 || goal_met(g, master, h, gen)) ++count;
                break;
            }
            if (!holds(master, h, g.group_count + 1)) --keep;
        }
    }
    return count;
}

// The same on the sequence of the PCG32 generator seeded with seed.
inline int count_good(const game& g, std::uint32_t seed, int trials) {
    pcg32 gen(seed);
    return count_good(g, gen, trials);
}

}  // namespace plain_model
