// The ways to draw a game's turns' cards so that some goal holds on every card seen,
// counted exactly: read by the exact figures of a game with turns, and by the choice
// of the cards a player keeps.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "game.hpp"
#include "wide_count.hpp"

// The goal kinds: the kinds of the groups some goal of a game names, in order.
std::vector<int> goal_kinds_of(const game& g);

// n choose k, for the counts of cards a deck holds and the turns draw.
wide_count ways_to_choose(int n, int k);

// One goal kind's cards for one kept hand: the cards the hand keeps, and those left in
// the deck for the turns, heavy and light. Under the program's draw a heavy card takes
// one value more than a light one; under the uniform draw every card is light.
struct kind_left {
    int kept;
    int heavy;
    int light;
    friend bool operator<(const kind_left& a, const kind_left& b) {
        return a.kept != b.kept ? a.kept < b.kept : a.heavy != b.heavy ? a.heavy < b.heavy : a.light < b.light;
    }
    friend bool operator==(const kind_left&, const kind_left&) = default;
};
using turn_key = std::vector<kind_left>;  // one for each goal kind, in goal_kinds_of's order

// The ways for many kept hands at once. For a hand, ways[a * (more + 1) + b] is the
// number of ways to draw a of the heavy and b of the light cards left of the goal
// kinds (a + b at most `more`), each way a set of those cards, such that some goal
// holds on the cards kept and those, whatever else the turns draw. The kinds are
// taken one after another, the ways kept apart by the set of goals that can still
// hold (less any goal that another of the set holds wherever it does, on the kinds
// left); hands that agree on their first kinds share those kinds' work.
class turn_ways {
public:
    turn_ways(const game& g, int more);
    int more() const { return more_; }
    std::size_t kinds() const { return alive_.size(); }

    // The most sets of goals that can still hold, summed over the goal kinds: a bound on
    // the rows of ways each kind of a hand works through.
    std::size_t most_goal_sets() const;

    // Calls found(i, ways) for each key i, in an order of its own.
    void for_each(const std::vector<turn_key>& keys,
                  const std::function<void(std::size_t, const std::vector<wide_count>&)>& found) const;

private:
    // A set of goals that can still hold once goal kind j is taken (the last kind: 1 or
    // 0), less the goals another of the set holds wherever they do, on the kinds left.
    unsigned left_after(std::size_t j, unsigned alive) const;
    template <class Count>
    void for_each_in(const std::vector<turn_key>& keys, int heavy_most,
                     const std::function<void(std::size_t, const std::vector<wide_count>&)>& found) const;

    int more_;
    unsigned every_goal_;
    std::vector<std::vector<unsigned>> alive_;  // [j][s]: the goals whose bounds on goal kind j hold s cards
    // [j][k]: the goals that hold wherever goal k holds on the goal kinds from j on (the
    // same bounds or wider on each), so that where one of them can still hold goal k
    // adds nothing; of goals with the same bounds, the first stands for the others.
    std::vector<std::vector<unsigned>> wider_;
};
