// The best keep: the rule that gives the goal by a game's last turn its best chance,
// in place of the player's acceptable hands.
//
// With k cards to keep, from the down-to to the opening hand, a player who draws a hand
// (k cards under the smaller rule, the opening hand's under the full rule) either keeps
// it, its best k cards under the full rule (put_back.hpp, but of every choice of them),
// or redraws, and the redraw goes on under the same rule: at k cards again when the
// hand holds a redraw card, else at one fewer, and below the down-to the trial ends
// uncounted. Keeping is worth the goal's chance from those cards; redrawing, the best
// chance from the next hand's number of cards kept. The player keeps a hand when
// keeping is worth at least as much (so that a hand at the down-to without a redraw
// card is always kept). Worked out exactly under the uniform draw, from the down-to up to the opening
// hand, and followed under either draw: the chances of keeping are compared to within
// 1e-12, the sums' own precision, so that a tie keeps the hand whatever the rounding.
#pragma once

#include <memory>
#include <vector>

#include "exact.hpp"
#include "game.hpp"
#include "put_back.hpp"

class best_keep {
public:
    explicit best_keep(const game& g);

    // One hand the deck deals with `keep` cards to keep: the cards it holds, its chance
    // of being dealt, the cards kept if kept and the goal's chance from them, and
    // whether the player keeps it; every card equally likely.
    struct verdict {
        kind_counts hand;
        exact_real dealt;
        kind_counts kept;
        exact_real goal;
        bool keeps;
    };

    // True when a hand holding `hand`, drawn with `keep` cards to keep, is kept.
    bool keeps(kind_counts hand, int keep) const;
    // The goal's best chance from a hand drawn with `keep` cards to keep.
    exact_real chance_from(int keep) const { return from_[static_cast<std::size_t>(keep)]; }
    // The hands drawn with `keep` cards to keep, in the order of their counts' words.
    const std::vector<verdict>& verdicts(int keep) const { return verdicts_[static_cast<std::size_t>(keep)]; }
    // The cards a kept hand keeps.
    std::shared_ptr<const put_back_table> put_back() const { return put_back_; }

private:
    const verdict& find(kind_counts hand, int keep) const;
    int fewest_;
    int opening_;
    std::vector<verdict> verdicts_[MAX_HAND + 1];
    exact_real from_[MAX_HAND + 1] = {};
    std::shared_ptr<const put_back_table> put_back_;
};

// A game's best keep, worked out once and kept for the next ask of the same game, as
// the choice of the cards put back is. Safe to call from several threads at once.
std::shared_ptr<const best_keep> best_keep_of(const game& g);
