// Tiny games for the plain model's own checks against a count of every set of cards:
// groups A and B in a deck of ten or so cards, a 4-card hand; and their decks by
// position, for those counts.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "game.hpp"
#include "plain_model.hpp"

struct tiny_game {
    std::string name;
    game g;
};

inline std::ostream& operator<<(std::ostream& out, const tiny_game& t) { return out << t.name; }

// The name of a tiny game's test: its place in the list.
inline std::string number_of(const ::testing::TestParamInfo<tiny_game>& game_info) { return "game_" + std::to_string(game_info.index); }

// Each group's count between its bounds, for groups A and B, at any number of cards.
inline acceptable_hand bounds(int least_a, int most_a, int least_b, int most_b) {
    acceptable_hand c{};
    for (int i = 0; i < MAX_GROUPS; ++i) c.at_most[i] = NO_LIMIT;
    c.at_least[0] = least_a;
    c.at_most[0] = most_a;
    c.at_least[1] = least_b;
    c.at_most[1] = most_b;
    c.most_kept = NO_LIMIT;
    return c;
}

// Groups A and B, redraw cards and other cards, a 4-card opening hand good with an A and
// a B, and goals by turn `turn`: one or two A with a B, or three B whatever else; too
// many A spoil the first.
inline game tiny_with_goals(int a, int b, int redraw_cards, int size, int turn, turn_order on) {
    game g = needing({a, b}, redraw_cards, size, 4);
    g.turn = turn;
    g.on = on;
    g.goal_count = 2;
    g.goals[0] = bounds(1, 2, 1, NO_LIMIT);
    g.goals[1] = bounds(0, NO_LIMIT, 3, NO_LIMIT);
    return g;
}

// The deck by position, every position's card and weight, and counts of every set of
// cards: positions are bits of a mask.
struct position_deck {
    const game& g;
    int size;
    int kinds;
    std::vector<int> kind;       // of the card at each position
    std::vector<double> weight;  // of each position under the program's draw
    mutable std::unordered_map<std::uint32_t, double> drawn_chance;  // chance_of's, by its masks

    explicit position_deck(const game& played) : g(played), size(played.size), kinds(played.group_count + 2) {
        for (int i = 0; i < g.group_count; ++i) kind.insert(kind.end(), static_cast<std::size_t>(g.groups[i].cards), i + 1);
        kind.insert(kind.end(), static_cast<std::size_t>(g.redraw_cards), g.group_count + 1);
        kind.resize(static_cast<std::size_t>(size), 0);
        for (int p = 0; p < size; ++p) weight.push_back(32768 / size + (p < 32768 % size ? 1 : 0));
    }

    unsigned whole_deck() const { return (1U << size) - 1U; }
    int turns() const { return g.on == turn_order::draw ? g.turn : g.turn - 1; }

    plain_model::kind_tally tally(unsigned mask) const {
        plain_model::kind_tally t{};
        for (int p = 0; p < size; ++p) {
            if (((mask >> p) & 1U) != 0) ++t.n[kind[static_cast<std::size_t>(p)]];
        }
        return t;
    }

    // The masks within `within` of n positions.
    std::vector<unsigned> subsets(unsigned within, int n) const {
        std::vector<unsigned> out;
        for (unsigned s = within;; s = (s - 1U) & within) {
            if (std::popcount(s) == n) out.push_back(s);
            if (s == 0) break;
        }
        return out;
    }

    // Of the choices just as good, the first keeps fewer other cards, then fewer redraw
    // cards, then fewer of the last group, and so on to the first group.
    bool first_in_ties(unsigned a, unsigned b) const {
        const plain_model::kind_tally x = tally(a);
        const plain_model::kind_tally y = tally(b);
        if (x.n[0] != y.n[0]) return x.n[0] < y.n[0];
        for (int k = kinds - 1; k >= 1; --k) {
            if (x.n[k] != y.n[k]) return x.n[k] < y.n[k];
        }
        return false;
    }

    // The chance, under the program's draw, of drawing the cards of `left` one by one
    // from the positions of `from` in any order (the next among those left in
    // proportion to its weight).
    double chance_of(unsigned left, unsigned from) const {
        if (left == 0) return 1.0;
        const std::uint32_t key = left << 16U | from;
        const auto known = drawn_chance.find(key);
        if (known != drawn_chance.end()) return known->second;
        double from_weight = 0.0;
        for (int p = 0; p < size; ++p) from_weight += ((from >> p) & 1U) != 0 ? weight[static_cast<std::size_t>(p)] : 0.0;
        double chance = 0.0;
        for (int p = 0; p < size; ++p) {
            if (((left >> p) & 1U) == 0) continue;
            chance += weight[static_cast<std::size_t>(p)] / from_weight * chance_of(left & ~(1U << p), from & ~(1U << p));
        }
        drawn_chance.emplace(key, chance);
        return chance;
    }
};
