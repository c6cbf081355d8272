#include "exact.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

#include "pcg32.hpp"
#include "simulation.hpp"

namespace {

// Deck positions that are alike: the same kind and the same chance of being drawn.
struct card_class {
    int kind;
    exact_real weight;  // weight of one card of the class
    std::vector<int> positions;
};

exact_real position_weight(const deck& d, draw_law law, int p) {
    if (law == draw_law::uniform) return 1;
    const int values = RAND_MAX_VALUE + 1;
    return values / d.size + (p < values % d.size ? 1 : 0);
}

std::vector<card_class> classes_of(const deck& d, draw_law law) {
    std::vector<card_class> classes;
    for (int p = 0; p < d.size; ++p) {
        const exact_real w = position_weight(d, law, p);
        card_class* found = nullptr;
        for (card_class& c : classes) {
            if (c.kind == d.kind[p] && c.weight == w) found = &c;
        }
        if (found == nullptr) found = &classes.emplace_back(card_class{d.kind[p], w, {}});
        found->positions.push_back(p);
    }
    return classes;
}

// A hand's composition: how many cards of each class it holds so far.
using composition = std::vector<int>;

// The hand of a composition, drawn for real through the program's own draw, so that
// it is judged exactly as the program judges it. Cards of one class are alike, so
// each class gives up its first positions.
hand hand_of(const deck& d, const std::vector<card_class>& classes, const composition& taken) {
    std::vector<int> positions;
    for (std::size_t c = 0; c < classes.size(); ++c) {
        for (int i = 0; i < taken[c]; ++i) positions.push_back(classes[c].positions[static_cast<std::size_t>(i)]);
    }
    std::size_t next = 0;
    auto chosen_values = [&positions, &next] { return positions[next++]; };
    return draw(d, static_cast<int>(positions.size()), chosen_values);
}

}  // namespace

namespace {

// The hands of each size up to a largest that a game's deck deals under a law, by
// composition, and the values that drawing them takes.
struct dealt_hands {
    deck d;
    std::vector<card_class> classes;
    std::vector<std::map<composition, exact_real>> chance_of;  // [n]: each composition of n cards
    std::vector<exact_real> values;                              // [n]: expected generator values
};

dealt_hands deal(const game& g, draw_law law, int largest) {
    dealt_hands out{make_deck(g), {}, {}, {}};
    out.classes = classes_of(out.d, law);
    const std::vector<card_class>& classes = out.classes;
    exact_real total = 0;  // weight of the whole deck: one value in `total` lands on a card of weight 1
    for (const card_class& c : classes) total += c.weight * static_cast<exact_real>(c.positions.size());

    // The chance of each composition after each card, summed over the orders that
    // reach it. Each composition's chance is a sum of a few short products, which
    // keeps the rounding error near that of one product even in 64-bit arithmetic.
    out.chance_of.push_back({{composition(classes.size(), 0), 1}});
    out.values.push_back(0);
    for (int card = 0; card < largest; ++card) {
        std::map<composition, exact_real> next;
        exact_real values = out.values.back();
        for (const auto& [taken, chance] : out.chance_of.back()) {
            exact_real weight_left = total;
            for (std::size_t c = 0; c < classes.size(); ++c) weight_left -= classes[c].weight * taken[c];
            // Values land on a card already held with chance 1 - weight_left / total,
            // so the next new card takes total / weight_left values on average.
            values += chance * total / weight_left;
            for (std::size_t c = 0; c < classes.size(); ++c) {
                const auto left = static_cast<exact_real>(classes[c].positions.size()) - taken[c];
                if (left == 0) continue;
                composition grown = taken;
                ++grown[c];
                next[grown] += chance * (classes[c].weight * left / weight_left);
            }
        }
        out.chance_of.push_back(std::move(next));
        out.values.push_back(values);
    }
    return out;
}

// What follows each hand of which `keep` cards are kept, as the rules say.
hand_chances judge(const game& g, const dealt_hands& dealt, int keep) {
    const good_test test = test_of(g);
    const int n = drawn_size(g, keep);
    hand_chances out{};
    out.values = dealt.values[static_cast<std::size_t>(n)];
    for (const auto& [taken, chance] : dealt.chance_of[static_cast<std::size_t>(n)]) {
        const after_hand a = after(g, test, hand_of(dealt.d, dealt.classes, taken), keep);
        if (a.next_size != TRIAL_ENDS) {
            assert(a.next_size >= 0 && a.next_size <= keep);  // a chain never grows its hands
            out.next[a.next_size] += chance;
        } else {
            (a.counted ? out.good : out.uncounted) += chance;
        }
    }
    return out;
}

// The fewest cards kept of a hand a trial draws: its last hand, which is never judged.
int last_keep(const game& g) { return g.down_to - 1; }

// The chances of every hand of a trial, by cards kept: its last hand to its opening hand.
using chain_chances = std::array<hand_chances, MAX_HAND + 1>;
chain_chances chances_of_chain(const game& g, draw_law law) {
    const dealt_hands dealt = deal(g, law, g.opening);
    chain_chances out{};
    for (int keep = last_keep(g); keep <= g.opening; ++keep) out[static_cast<std::size_t>(keep)] = judge(g, dealt, keep);
    return out;
}

}  // namespace

hand_chances chances_for_hand(const game& g, draw_law law, int keep) {
    return judge(g, deal(g, law, drawn_size(g, keep)), keep);
}

namespace {

// Chance that a hand of which n cards are kept leads to anything but another such
// hand: the sum of those outcomes rather than 1 - next[n], which loses its digits
// when a game redraws almost every hand without losing a card.
exact_real chance_of_leaving(const hand_chances& c, int n) {
    exact_real leave = c.good + c.uncounted;
    for (int m = 0; m < n; ++m) leave += c.next[m];
    return leave;
}

}  // namespace

exact_real opening_chance(const game& g, draw_law law) { return chances_for_hand(g, law, g.opening).good; }

exact_real trial_chance(const game& g, draw_law law) {
    // G(n): chance to reach a good hand from a fresh hand of which n cards are kept.
    // A failed hand leads to a hand of m <= n kept cards, so G(n) = good + sum over m
    // of next[m] G(m), and G(n) = (good + sum over m < n of next[m] G(m)) / (1 - next[n]),
    // where 1 - next[n] is the chance of leaving n.
    const chain_chances chances = chances_of_chain(g, law);
    exact_real reach_good[MAX_HAND + 1] = {};
    for (int n = last_keep(g); n <= g.opening; ++n) {
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        exact_real good = c.good;
        for (int m = last_keep(g); m < n; ++m) good += c.next[m] * reach_good[m];
        // A hand that never leaves n (every one redrawn at n, none good) never reaches a
        // good hand. No trial reaches such an n, or it would never end, but its 0 / 0
        // must not spoil the sums of those that lead to it with chance 0.
        const exact_real leaving = chance_of_leaving(c, n);
        reach_good[n] = leaving > 0 ? good / leaving : 0;
    }
    return reach_good[g.opening];
}

trial_breakdown breakdown(const game& g, draw_law law) {
    // A trial that reaches n kept cards (with chance reach[n]) draws such hands until
    // one does not lead to n again: reach / (1 - next[n]) hands on average (1 - next[n]
    // being the chance of leaving n), of which a share `good` ends the trial counted,
    // a share `uncounted` ends it uncounted and a share next[m] goes on to m.
    const chain_chances chances = chances_of_chain(g, law);
    trial_breakdown out{};
    exact_real reach[MAX_HAND + 1] = {};
    reach[g.opening] = 1;
    for (int n = g.opening; n >= last_keep(g); --n) {
        if (reach[n] == 0) continue;
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        const exact_real hands = reach[n] / chance_of_leaving(c, n);
        out.good_with[n] = hands * c.good;
        out.uncounted += hands * c.uncounted;
        out.hands += hands;
        out.values += hands * c.values;
        for (int m = last_keep(g); m < n; ++m) reach[m] += hands * c.next[m];
    }
    return out;
}
count_range likely_counts(exact_real p, int trials) {
    // z such that a normal variable lies within z standard deviations with chance
    // 99.9 %: erfc(z / sqrt 2) = 0.001, found by bisection.
    exact_real lo = 0;
    exact_real hi = 10;
    for (int i = 0; i < 200; ++i) {
        const exact_real mid = (lo + hi) / 2;
        (std::erfc(mid / std::sqrt(exact_real{2})) > exact_real{0.001} ? lo : hi) = mid;
    }
    p = std::clamp(p, exact_real{0}, exact_real{1});  // a sum can stray past 1 by a rounding
    const exact_real mean = p * trials;
    const exact_real sd = std::sqrt(mean * (1 - p));
    return {std::llround(std::ceil(mean - lo * sd)), std::llround(std::floor(mean + lo * sd))};
}
