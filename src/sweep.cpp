/*
 * Replays one game with the swept cards at each count in a range. sweep_around finds the range by
 * trying changed copies of the game, sweep_rows works out the chances at each count, and
 * first_reaching searches those rows for a target.
 */
#include "sweep.hpp"

#include "exact.hpp"

game with_count(const game& g, const sweep& s, int n) {
    game out = g;
    if (s.swept == SWEEP_REDRAW_CARDS) {
        out.redraw_cards = n;
    } else {
        out.groups[s.swept].cards = n;
    }
    return out;
}

std::string swept_name(const game& g, const sweep& s) {
    return s.swept == SWEEP_REDRAW_CARDS ? "redraw cards" : g.groups[s.swept].name;
}

int count_in(const game& g, const sweep& s) { return s.swept == SWEEP_REDRAW_CARDS ? g.redraw_cards : g.groups[s.swept].cards; }

sweep sweep_around(const game& g, int swept, int reach) {
    sweep s{swept, 0, 0};
    const int asked = count_in(g, s);
    const auto fits = [&](int n) { return n >= 0 && problem_with(with_count(g, s, n)).message.empty(); };
    // The range grows one count at a time from the game's own and stops at the first that fails,
    // so it has no gaps: 2 cards with a reach of 3 go no lower than 0.
    s.from = s.to = asked;
    while (s.from > asked - reach && fits(s.from - 1)) --s.from;
    while (s.to < asked + reach && fits(s.to + 1)) ++s.to;
    return s;
}

std::vector<sweep_row> sweep_rows(const game& g, const sweep& s) {
    std::vector<sweep_row> rows;
    for (int n = s.from; n <= s.to; ++n) {
        const game at = with_count(g, s, n);
        rows.push_back({n, static_cast<double>(trial_chance(at, draw_law::uniform)),
                        static_cast<double>(opening_chance(at, draw_law::uniform)),
                        at.turn != 0 ? static_cast<double>(turn_chances_of(at, draw_law::uniform).by_turn[at.turn]) : 0.0});
    }
    return rows;
}

int first_reaching(const game& g, const std::vector<sweep_row>& rows, double target) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The slack lets a sum that rounding left just under the target still reach it.
        if (counted(g, rows[i]) >= target - 1e-12) return static_cast<int>(i);
    }
    return -1;
}
