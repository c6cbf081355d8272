#include "exact.hpp"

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

hand_chances chances_for_hand(const deck& d, draw_law law, int n) {
    const std::vector<card_class> classes = classes_of(d, law);
    exact_real total = 0;  // weight of the whole deck: one value in `total` lands on a card of weight 1
    for (const card_class& c : classes) total += c.weight * static_cast<exact_real>(c.positions.size());

    // The chance of each composition after each card, summed over the orders that
    // reach it. Each composition's chance is a sum of a few short products, which
    // keeps the rounding error near that of one product even in 64-bit arithmetic.
    hand_chances out{};
    std::map<composition, exact_real> chance_of{{composition(classes.size(), 0), 1}};
    for (int card = 0; card < n; ++card) {
        std::map<composition, exact_real> next;
        for (const auto& [taken, chance] : chance_of) {
            exact_real weight_left = total;
            for (std::size_t c = 0; c < classes.size(); ++c) weight_left -= classes[c].weight * taken[c];
            // Values land on a card already held with chance 1 - weight_left / total,
            // so the next new card takes total / weight_left values on average.
            out.values += chance * total / weight_left;
            for (std::size_t c = 0; c < classes.size(); ++c) {
                const auto left = static_cast<exact_real>(classes[c].positions.size()) - taken[c];
                if (left == 0) continue;
                composition grown = taken;
                ++grown[c];
                next[grown] += chance * (classes[c].weight * left / weight_left);
            }
        }
        chance_of = std::move(next);
    }
    for (const auto& [taken, chance] : chance_of) {
        const hand h = hand_of(d, classes, taken);
        if (is_good(h)) {
            out.good += chance;
        } else if (next_size(h) == n) {
            out.fail_kind4 += chance;
        } else {
            out.fail_plain += chance;
        }
    }
    return out;
}

exact_real opening_chance(const deck& d, draw_law law) { return chances_for_hand(d, law, HAND_SIZE).good; }

exact_real trial_chance(const deck& d, draw_law law) {
    // G(n): chance to reach a good hand from a fresh hand of n cards. A hand of 2
    // cards ends the trial; a kind-4 failure draws the same size again, so
    // G(n) = good + kind4 * G(n) + plain * G(n - 1).
    exact_real g = 0;  // G(2)
    for (int n = 3; n <= HAND_SIZE; ++n) {
        const hand_chances c = chances_for_hand(d, law, n);
        g = (c.good + c.fail_plain * g) / (1 - c.fail_kind4);
    }
    return g;
}

trial_breakdown breakdown(const deck& d, draw_law law) {
    // A trial that reaches size n (with chance `reach`) draws hands of n cards until
    // one is good or fails without kind 4: reach / (1 - kind4) hands on average, of
    // which a share `good` ends the trial counted and a share `plain` goes on to n - 1.
    trial_breakdown out{};
    exact_real reach = 1;
    for (int n = HAND_SIZE; n >= 3; --n) {
        const hand_chances c = chances_for_hand(d, law, n);
        const exact_real hands = reach / (1 - c.fail_kind4);
        out.good_with[n] = hands * c.good;
        out.hands += hands;
        out.values += hands * c.values;
        reach = hands * c.fail_plain;
    }
    // The 2-card hand is drawn once, then the trial ends uncounted.
    out.uncounted = reach;
    out.hands += reach;
    out.values += reach * chances_for_hand(d, law, 2).values;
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
    const exact_real mean = p * trials;
    const exact_real sd = std::sqrt(mean * (1 - p));
    return {std::llround(std::ceil(mean - lo * sd)), std::llround(std::floor(mean + lo * sd))};
}
