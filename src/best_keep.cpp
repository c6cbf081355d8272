#include "best_keep.hpp"

#include <algorithm>
#include <cassert>
#include "last_game.hpp"

#include "turn_ways.hpp"
#include "wide_count.hpp"

namespace {

// How much more keeping must be worth than redrawing to count as less: the sums'
// own precision, so that a tie keeps.
constexpr exact_real TIE = static_cast<exact_real>(1e-12);

exact_real real_of(wide_count n) { return static_cast<exact_real>(as_real(n)); }

// The chance of dealing a hand of `drawn` cards holding these counts, every card alike.
exact_real chance_dealt(const game& g, kind_counts hand, int drawn) {
    wide_count ways = 1;
    for (int kind = 0; kind < KINDS; ++kind) ways = ways * ways_to_choose(cards_of_kind(g, kind), count_of(hand, kind));
    return divided(real_of(ways), real_of(ways_to_choose(g.size, drawn)));
}

// The best chance from a hand drawn with k cards to keep, v, where a hand with a
// redraw card is redrawn at k again: v = rest + the sum, over those hands, of their
// chance times the better of keeping and v. The right side grows more slowly than v
// (at the rate of the hands redrawn at k, below 1), so v is its one fixed point,
// found by improving the choice: redraw those worth less than v, work v out for that
// choice, and again until the choice holds.
exact_real fixed_point(exact_real rest, const std::vector<const best_keep::verdict*>& again) {
    exact_real v = rest;
    for (const best_keep::verdict* h : again) v += h->dealt * h->goal;  // every such hand kept
    for (std::size_t round = 0; round <= again.size(); ++round) {
        exact_real kept = rest;    // the hands kept, for their goal's chance
        exact_real redrawn = 0;    // the chance of a redraw at k again
        for (const best_keep::verdict* h : again) {
            if (h->goal + TIE < v) {
                redrawn += h->dealt;
            } else {
                kept += h->dealt * h->goal;
            }
        }
        if (redrawn >= 1) break;  // some hand is always worth keeping
        const exact_real next = divided(kept, 1 - redrawn);  // v = kept + redrawn * v
        if (next <= v) break;  // no better choice left
        v = next;
    }
    return v;
}

}  // namespace

best_keep::best_keep(const game& g) : fewest_(g.down_to), opening_(g.opening) {
    const int more = drawn_by_turn(g, g.turn);
    // The hands of each number of cards kept, with their best cards and the goal's
    // chance from them: the opening hands at every number under the full rule, the
    // hands of k cards under the smaller rule.
    std::vector<hand_choices> dealt[MAX_HAND + 1];
    if (drawn_every_hand(g) != 0) {
        const std::vector<hand_choices> all = choose_kept(g, g.opening, g.down_to, g.opening, nullptr, true);
        for (int keep = g.down_to; keep <= g.opening; ++keep) dealt[keep] = all;
    } else {
        for (int keep = g.down_to; keep <= g.opening; ++keep) dealt[keep] = choose_kept(g, keep, keep, keep, nullptr, true);
    }

    std::vector<put_back_table::choice> choices;
    for (int keep = g.down_to; keep <= g.opening; ++keep) {
        const int drawn = drawn_size(g, keep);
        const exact_real turns = real_of(ways_to_choose(g.size - drawn, more));
        std::vector<verdict>& mine = verdicts_[keep];
        for (const hand_choices& h : dealt[keep]) {
            const kept_choice& c = h.at[keep];
            assert(c.any);
            mine.push_back({h.hand, chance_dealt(g, h.hand, drawn), c.kept, divided(real_of(c.ways), turns), false});
        }
        // Redrawing is worth the next number's best chance: one fewer, or with a redraw
        // card the same, this one's own.
        const exact_real fewer = keep > g.down_to ? from_[keep - 1] : 0;
        exact_real rest = 0;
        std::vector<const verdict*> again;
        for (const verdict& v : mine) {
            if (count_of(v.hand, redraw_kind(g)) > 0) {
                again.push_back(&v);
            } else {
                rest += v.dealt * std::max(v.goal, fewer);
            }
        }
        from_[keep] = fixed_point(rest, again);
        for (verdict& v : mine) v.keeps = v.goal + TIE >= (count_of(v.hand, redraw_kind(g)) > 0 ? from_[keep] : fewer);
        std::sort(mine.begin(), mine.end(), [](const verdict& a, const verdict& b) { return a.hand.word < b.hand.word; });
    }
    if (puts_back(g)) {
        for (const verdict& v : verdicts_[g.opening]) {
            put_back_table::choice c{v.hand, {}};
            for (int keep = 0; keep <= MAX_HAND; ++keep) c.kept[keep] = v.hand;
            for (int keep = g.down_to; keep < g.opening; ++keep) c.kept[keep] = find(v.hand, keep).kept;
            choices.push_back(c);
        }
    }
    put_back_ = std::make_shared<const put_back_table>(puts_back(g) ? g.opening : 0, std::move(choices));
}

bool best_keep::keeps(kind_counts hand, int keep) const { return find(hand, keep).keeps; }

const best_keep::verdict& best_keep::find(kind_counts hand, int keep) const {
    assert(keep >= fewest_ && keep <= opening_);
    const std::vector<verdict>& mine = verdicts_[static_cast<std::size_t>(keep)];
    const auto at = std::lower_bound(mine.begin(), mine.end(), hand, [](const verdict& v, kind_counts h) { return v.hand.word < h.word; });
    assert(at != mine.end() && at->hand == hand);
    return *at;
}

std::shared_ptr<const best_keep> best_keep_of(const game& g) { return kept_for_last_game<best_keep>(g); }
