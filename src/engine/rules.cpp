#include "engine/rules.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "fastmod.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"

namespace engine {

namespace {

// Yields the given deck positions in turn, for draw.
struct position_list {
    const int* next;
    int operator()() { return *next++; }
};

inline constexpr int TABLE_KINDS = 5;  // kinds 0 to 4: kind 0 and the four of a hand's kind set

// Calls visit(hand) for every hand of n cards the game's deck can deal, by how many
// cards of each kind it holds, each drawn through draw itself from the first
// positions of each kind, while visit returns true; false when it did not.
template <class Visit>
bool every_hand(const game& g, const deck& d, int n, Visit visit) {
    int first[KINDS] = {};
    for (int p = d.size - 1; p >= 0; --p) first[d.kind[p]] = p;
    return !any_deal(g, n, [&](kind_counts counts) {
        int chosen[MAX_HAND];
        int c = 0;
        for (int t = 0; t < KINDS; ++t) {
            for (int i = 0; i < count_of(counts, t); ++i) chosen[c++] = first[t] + i;
        }
        position_list src{chosen};
        return !visit(draw(d, n, src));
    });
}

// The kind set of a hand: bit t - 1 for each kind t, 1 to 4, it holds.
unsigned kind_set(const hand& h) {
    unsigned set = 0;
    for (int t = 1; t < TABLE_KINDS; ++t) set |= (has_kind(h, t) ? 1U : 0U) << (t - 1);
    return set;
}

// The index of a hand in a row of the rules' table, as the kernels work it out: its
// kind set, its levels by the row's code, or its kind counts (kernels.hpp).
unsigned index_of(const hand& h, const block_rules& r, int row) {
    if (r.index == table_index::kind_set) return kind_set(h);
    if (r.index == table_index::kind_counts) {
        unsigned held[LEVEL_KINDS];
        for (int t = 1; t < TABLE_KINDS; ++t) held[t - 1] = static_cast<unsigned>(count_of(h.counts, t));
        return kind_counts_index(held[0], held[1], held[2], held[3]);
    }
    unsigned reached[COUNTED] = {};
    for (int t = 1; t < TABLE_KINDS; ++t) {
        for (int k = 0; k < COUNTED; ++k) reached[k] |= (count_of(h.counts, t) > k ? 1U : 0U) << (t - 1);
    }
    return level_index(reached, r.code[row], r.bits);
}

// Row by row, the level codes of the counts at which a game's acceptable hands change
// whether a hand is good: for each group (kinds 1 to 3), each acceptable hand's least and
// the count past its most; under the full rule, where a hand of the opening size
// keeps `row` cards and puts back the rest, the count past its most plus the cards
// put back (and every count from past its most to that one when the acceptable hand
// limits other groups too); for the redraw cards, holding one. Counts a group cannot
// reach are left out: fill_table checks every hand regardless. The rows a trial
// judges, from the opening hand's down to the down-to; the hands of the row below,
// drawn last, all end their trial unjudged, and any code serves there. Each kind's
// level, the number of its counts a hand reaches, is spelled in binary in as many
// bits as the kind's most counts in a row need. False when those are more than 7.
bool own_codes(const game& g, level_code (&codes)[ROWS], level_bits& bits) {
    // The groups whose most a hand can go past, in an acceptable hand.
    const auto limited = [&](const acceptable_hand& asked) {
        int groups = 0;
        for (int i = 0; i < g.group_count; ++i) groups += asked.at_most[i] < std::min(cards_of_kind(g, i + 1), g.opening) ? 1 : 0;
        return groups;
    };
    // The counts of kind t at which a hand kept at `row` cards changes.
    const auto changes_of = [&](int t, int row) {
        std::vector<int> counts;
        const int put_back = drawn_size(g, row) - row;
        bool changes[COUNTED + 1] = {};  // at counts 1 to 7
        const int held_at_most = std::min(cards_of_kind(g, t), g.opening);
        const auto changes_at = [&](int count) {
            if (count >= 1 && count <= held_at_most) changes[count] = true;
        };
        if (t == redraw_kind(g)) changes_at(1);
        for (int c = 0; c < g.acceptable_count && t <= g.group_count; ++c) {
            const acceptable_hand& asked = g.acceptable[c];
            changes_at(asked.at_least[t - 1]);
            const int most = asked.at_most[t - 1];
            if (most >= held_at_most) continue;  // no hand holds more
            const int last = most + put_back + 1;
            for (int count = limited(asked) == 1 ? last : most + 1; count <= last; ++count) changes_at(count);
        }
        for (int count = 1; count <= COUNTED; ++count) {
            if (changes[count]) counts.push_back(count);
        }
        return counts;
    };
    std::fill(std::begin(codes), std::end(codes), level_code{});
    int used = 0;  // index bits given to kinds so far
    for (int t = 1; t <= LEVEL_KINDS; ++t) {
        std::vector<int> changes[ROWS];
        std::size_t most_counts = 0;
        for (int row = g.down_to; row <= g.opening; ++row) {
            changes[row] = changes_of(t, row);
            most_counts = std::max(most_counts, changes[row].size());
        }
        int width = 0;  // bits for levels 0 to most_counts
        while ((std::size_t{1} << width) <= most_counts) ++width;
        if (used + width > 7) return false;
        bits.of[t - 1] = static_cast<std::uint8_t>(((1U << width) - 1) << used);
        for (int row = g.down_to; row <= g.opening; ++row) {
            const std::vector<int>& counts = changes[row];
            // Reaching the level-th count takes the kind's bits from level - 1 to level.
            for (std::size_t level = 1; level <= counts.size(); ++level) {
                codes[row].flips[counts[level - 1] - 1] ^= static_cast<std::uint8_t>((level ^ (level - 1)) << used);
            }
        }
        used += width;
    }
    if (drawn_every_hand(g) == 0) {
        // Under the smaller rule every row has the same code (kernels.hpp), rows no trial reaches too.
        const level_code every_row = codes[g.opening];
        std::fill(std::begin(codes), std::end(codes), every_row);
    }
    return true;
}

// The row of the hand that follows a hand of which `keep` cards are kept, as the
// rules say: the cards kept of the next, or AFTER_COUNTED or AFTER_UNCOUNTED when
// the trial ends; NO_ROW when the table cannot hold it.
inline constexpr int NO_ROW = -2;
int row_after(const game& g, const hand& h, int keep) {
    const after_hand a = after(g, h, keep);
    if (a.next_size == TRIAL_ENDS) return a.counted ? AFTER_COUNTED : AFTER_UNCOUNTED;
    return a.next_size >= 2 && a.next_size <= MAX_CARDS ? a.next_size : NO_ROW;
}

// Fills the rules' table by one index from the rules themselves: every hand the deck
// can deal for each row a trial reaches is judged by after, and the table holds its
// answer at the hand's index. False when two hands with the same index get different answers: the
// index cannot decide them.
bool fill_table(const game& g, const deck& d, table_index by, const level_code (&codes)[ROWS], block_rules& r) {
    static_assert(ROWS * TILE <= 256, "a row times TILE fits in a byte");
    r.index = by;
    std::copy(std::begin(codes), std::end(codes), std::begin(r.code));
    r.drawn_every_row = static_cast<std::uint8_t>(drawn_every_hand(g));
    for (int row = 2; row <= MAX_CARDS; ++row) {
        const int n = drawn_size(g, row);
        const bool by_counts = by == table_index::kind_counts;
        std::vector<int> row_of_index(by_counts ? KIND_COUNTS : LEVEL_SETS, NO_ROW);
        // No trial reaches a row of more cards than the opening hand's, or of fewer
        // than the hand drawn last, one card short of the down-to, which ends a
        // trial unjudged. The hands of a row no trial reaches lead to the row itself.
        const bool reached = row <= g.opening && row >= g.down_to - 1;
        const bool decided = !reached || every_hand(g, d, n, [&](const hand& h) {
            const int next = row_after(g, h, row);
            int& entry = row_of_index[index_of(h, r, row)];
            if (next == NO_ROW || (entry != NO_ROW && entry != next)) return false;
            entry = next;
            return true;
        });
        if (!decided) return false;
        std::uint8_t* entries = by_counts ? r.next_row_by_counts + counts_row_at(row) : r.next_row_times_tile[row];
        for (std::size_t index = 0; index < row_of_index.size(); ++index) {
            const int next = row_of_index[index] != NO_ROW ? row_of_index[index] : row;
            entries[index] = static_cast<std::uint8_t>(next * TILE);
        }
        if (by == table_index::kind_set) r.next_row_times_tile[row][TOO_LONG] = static_cast<std::uint8_t>(row * TILE);
    }
    return true;
}

}  // namespace

bool prepare(const game& g, block_rules& r, const table_order& order) {
    r = block_rules{};
    // The table's rows are the cards kept of a hand, each hand drawn whole. Its
    // positions are bytes whose kinds a 64-byte table holds. A game with turns draws
    // cards after the hand it keeps, a cap on redraws or free redraws count a trial's
    // hands, the partial rule mends a hand and the best keep judges hands by a table
    // of its own, which no table of the engine follows: the plain loop
    // runs them.
    if (!problem_with(g).message.empty() || g.turn != 0 || g.keeps_best || g.limits_redraws || g.free_redraws != 0 || replaces_once(g) ||
        g.opening > MAX_CARDS ||
        g.size > static_cast<int>(sizeof r.kind_bit) || redraw_kind(g) >= TABLE_KINDS) {
        return false;
    }
    const deck d = make_deck(g);
    r.opening = static_cast<std::uint8_t>(g.opening);
    // Each position's kind bit, bit t - 1 for kind t, as kind sets, COUNTS_TO_3 and kind counts read it.
    const auto kind_bits = [&] {
        for (int p = 0; p < d.size; ++p) r.kind_bit[p] = static_cast<std::uint8_t>((1U << d.kind[p]) >> 1U);
    };
    kind_bits();

    // The quotient by the deck size with a 16-bit multiply, checked for every value.
    static_assert(SHORT_VALUE_MAX == static_cast<std::uint32_t>(RAND_MAX_VALUE), "a multiplier for every value the generator yields");
    const std::optional<short_divisor> by_size = short_divisor_of(static_cast<std::uint32_t>(d.size));
    if (!by_size) return false;
    r.size = static_cast<std::uint16_t>(d.size);
    r.magic = by_size->magic;
    r.shift = by_size->shift;

    // What follows each hand, looked up by its kind set where that decides the game,
    // else by its levels: those of counts 1, 2 and 3, or those of the counts at which
    // the game's acceptable hands change, row by row, whose kernels read each position's
    // kind as the bits of its level (kernels.hpp); else by its kind counts.
    const level_code no_code[ROWS] = {};
    level_code codes[ROWS];
    level_bits bits{};
    const bool coded = own_codes(g, codes, bits);
    // A game's own codes in 4 bits, of counts 1 to 3 only.
    const bool small = coded && (bits.of[0] | bits.of[1] | bits.of[2] | bits.of[3]) < KIND_SETS &&
                       std::all_of(std::begin(codes), std::end(codes), [](const level_code& c) {
                           return std::all_of(c.flips + 3, c.flips + COUNTED, [](std::uint8_t f) { return f == 0; });
                       });
    const auto by_own = [&](table_index by) {
        r.bits = bits;
        if (!fill_table(g, d, by, codes, r)) return false;
        for (int p = 0; p < d.size; ++p) r.kind_bit[p] = d.kind[p] == 0 ? 0 : r.bits.of[d.kind[p] - 1];
        return true;
    };
    const auto by_counts_to_3 = [&] {
        level_code every_row[ROWS];
        std::fill(std::begin(every_row), std::end(every_row), COUNTS_TO_3);
        r.bits = COUNTS_TO_3_BITS;
        return fill_table(g, d, table_index::counts_to_3, every_row, r);
    };
    const auto by_kind_counts = [&] {
        kind_bits();
        return fill_table(g, d, table_index::kind_counts, no_code, r);
    };
    // Each table of the order in turn, until one decides the game.
    const auto decides = [&](table_index by) {
        switch (by) {
            case table_index::kind_set:
                return fill_table(g, d, table_index::kind_set, no_code, r);
            case table_index::small_codes:
                return small && by_own(table_index::small_codes);
            case table_index::counts_to_3:
                return by_counts_to_3();
            case table_index::own_codes:
                return coded && by_own(table_index::own_codes);
            case table_index::kind_counts:
                return by_kind_counts();
        }
        return false;
    };
    if (std::none_of(order.first, order.first + order.count, decides)) return false;
    r.row_counts[AFTER_UNCOUNTED] = ENDED;
    r.row_counts[AFTER_COUNTED] = ENDED + GOOD;
    return true;
}

lanes lanes_of(std::uint32_t seed, std::uint64_t first) {
    lanes g{};
    pcg32 serial(seed);
    skip(serial, first);
    for (int j = 0; j < LANES; ++j) {
        g.state[j] = serial.state;
        serial.step();
    }
    const lcg_jump each_lane = pcg32_jump(LANES);
    g.multiplier = each_lane.multiplier;
    g.increment = each_lane.increment;
    return g;
}

}  // namespace engine
