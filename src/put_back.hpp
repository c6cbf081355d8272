// The cards a player keeps of a hand that keeps fewer than it drew: under the full
// rule, in a game with turns, the choice decides the goal's chance.
//
// A hand kept after r redraws keeps opening - r of its cards. Of the choices of that
// many cards that meet an acceptable hand (at that many cards kept), the player keeps
// the one that gives the goal by the game's last turn its best chance under the
// uniform draw: the turns' cards drawn, every card alike, from the deck less every
// card of the hand drawn, kept or put back (the cards put back lie at the bottom, out
// of the turns' reach), a goal judged on the cards kept and those. Cards of one kind
// are alike, so a choice is how many cards of each kind are kept, and the chances are
// compared exactly, as counts of the ways to draw the turns' cards. Of equally good
// choices, the player puts back the other cards first, then the redraw cards, then
// the groups' from the last group to the first: the choice that keeps fewer other
// cards, then fewer redraw cards, then fewer of the last group, and so on. The cards
// kept of each kind are the first of that kind in the hand's order.
#pragma once

#include <memory>
#include <vector>

#include "game.hpp"
#include "wide_count.hpp"

// True when a game's hands may keep fewer cards than they drew, so that which cards
// go back can matter: under the full rule.
constexpr bool puts_back(const game& g) {
    switch (g.rule) {
        case redraw_rule::smaller:
            return false;
        case redraw_rule::full:
            return true;
        case redraw_rule::same:
        case redraw_rule::partial:
            return false;
    }
    return false;
}

// True when the cards put back change a game's figures: the full rule with turns, and
// the partial rule.
constexpr bool choice_matters(const game& g) { return (puts_back(g) && g.turn != 0) || replaces_once(g); }

// A game whose goals are its acceptable hands that hold at the opening hand's size:
// what a mended hand is judged by, in the terms of the ways to draw the cards a goal needs.
game judged_at_opening(const game& g);

// The choice of the cards kept of every hand of `drawn` cards a game's deck deals, at
// each number kept from `fewest` to `most`: of the choices an acceptable hand of
// `allowed` lets through (any, where it is null), the one that gives the goal by the
// game's last turn its best chance as above, with the ways to draw the turns' cards
// so that a goal holds, out of the sets of the cards left after the hand. With
// `every_way` the ways of each choice are counted; else only where a hand's choices
// differ in the goal's kinds (elsewhere the ways are 0).
struct kept_choice {
    kind_counts kept;
    wide_count ways;
    bool any;  // some choice was let through
};
struct hand_choices {
    kind_counts hand;
    kept_choice at[MAX_HAND + 1];  // [keep]
};
std::vector<hand_choices> choose_kept(const game& g, int drawn, int fewest, int most, const good_test* allowed, bool every_way);

// The choice for every hand of the opening size a game's deck deals, by how many
// cards of each kind it holds, worked out once a game; empty (every card kept) for a
// game whose choice does not matter.
class put_back_table {
public:
    struct choice {
        kind_counts hand;
        kind_counts kept[MAX_HAND + 1];  // [keep], for keep from the down-to to opening - 1
    };
    put_back_table() = default;
    explicit put_back_table(const game& g);
    put_back_table(int opening, std::vector<choice> choices);  // a choice made elsewhere (the best keep's)

    // The counts of the cards kept of a hand holding `hand`, at `keep` cards kept: the
    // hand's own where it keeps every card or the game's choice does not matter. The
    // hand meets an acceptable hand at keep cards kept.
    kind_counts kept(kind_counts hand, int keep) const;

    // Under the partial rule, the counts of the cards a failed opening hand holding
    // `hand` keeps before it draws as many as it puts back: of every choice of its
    // cards (any number of them), the one that gives the hand so made its best chance
    // of being good under the uniform draw, the cards drawn from the deck less the
    // whole opening hand; of equally good choices, the one the order above keeps.
    kind_counts kept_before_mending(kind_counts hand) const;

private:
    void choose_for_mending(const game& g);
    const choice& choice_of(kind_counts hand) const;
    int opening_ = 0;
    std::vector<choice> choices_;  // in the order of their hands' words
};

// A game's table (under the best keep, its choice), worked out once and kept for the next ask of the same game: its
// figures, the check of a run's length and every piece of a run on many threads ask
// for it. Safe to call from several threads at once.
std::shared_ptr<const put_back_table> put_back_of(const game& g);
