#include "exact.hpp"

#include <cmath>
#include <vector>

#include "pcg32.hpp"
#include "simulation.hpp"

namespace {

// Deck positions that are alike: the same kind and the same chance of being drawn.
struct card_class {
    int kind;
    long double weight;  // weight of one card of the class
    std::vector<int> positions;
};

long double position_weight(const deck& d, draw_law law, int p) {
    if (law == draw_law::uniform) return 1.0L;
    const int values = RAND_MAX_VALUE + 1;
    return values / d.size + (p < values % d.size ? 1 : 0);
}

std::vector<card_class> classes_of(const deck& d, draw_law law) {
    std::vector<card_class> classes;
    for (int p = 0; p < d.size; ++p) {
        const long double w = position_weight(d, law, p);
        card_class* found = nullptr;
        for (card_class& c : classes) {
            if (c.kind == d.kind[p] && c.weight == w) found = &c;
        }
        if (found == nullptr) found = &classes.emplace_back(card_class{d.kind[p], w, {}});
        found->positions.push_back(p);
    }
    return classes;
}

// Walks every sequence of classes a hand of n cards can be drawn in, carrying the
// chance of the sequence so far, and judges each complete hand by the game's rules.
// Cards of one class are interchangeable, so each class gives up its positions in order.
struct hand_walk {
    const deck& d;
    const std::vector<card_class>& classes;
    int n;
    std::vector<int> taken = std::vector<int>(classes.size(), 0);
    std::vector<int> chosen{};  // the positions drawn so far, in order
    hand_chances out{};

    void walk(long double chance, long double weight_left) {
        if (static_cast<int>(chosen.size()) == n) {
            // Draw the chosen positions for real, so the hand is judged as the program judges it.
            std::size_t next = 0;
            auto chosen_values = [this, &next] { return chosen[next++]; };
            const hand h = draw(d, n, chosen_values);
            if (is_good(h)) {
                out.good += chance;
            } else if (next_size(h) == n) {
                out.fail_kind4 += chance;
            } else {
                out.fail_plain += chance;
            }
            return;
        }
        for (std::size_t c = 0; c < classes.size(); ++c) {
            const auto left = static_cast<long double>(classes[c].positions.size()) - taken[c];
            if (left == 0) continue;
            chosen.push_back(classes[c].positions[static_cast<std::size_t>(taken[c]++)]);
            walk(chance * classes[c].weight * left / weight_left, weight_left - classes[c].weight);
            --taken[c];
            chosen.pop_back();
        }
    }
};

}  // namespace

hand_chances chances_for_hand(const deck& d, draw_law law, int n) {
    const std::vector<card_class> classes = classes_of(d, law);
    long double total = 0;
    for (const card_class& c : classes) total += c.weight * static_cast<long double>(c.positions.size());
    hand_walk w{d, classes, n};
    w.walk(1.0L, total);
    return w.out;
}

long double opening_chance(const deck& d, draw_law law) { return chances_for_hand(d, law, HAND_SIZE).good; }

long double trial_chance(const deck& d, draw_law law) {
    // G(n): chance to reach a good hand from a fresh hand of n cards. A hand of 2
    // cards ends the trial; a kind-4 failure draws the same size again, so
    // G(n) = good + kind4 * G(n) + plain * G(n - 1).
    long double g = 0;  // G(2)
    for (int n = 3; n <= HAND_SIZE; ++n) {
        const hand_chances c = chances_for_hand(d, law, n);
        g = (c.good + c.fail_plain * g) / (1 - c.fail_kind4);
    }
    return g;
}

count_range likely_counts(long double p, int trials) {
    // z such that a normal variable lies within z standard deviations with chance
    // 99.9 %: erfc(z / sqrt 2) = 0.001, found by bisection.
    long double lo = 0;
    long double hi = 10;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (std::erfc(mid / std::sqrt(2.0L)) > 0.001L ? lo : hi) = mid;
    }
    const long double mean = p * trials;
    const long double sd = std::sqrt(mean * (1 - p));
    return {std::llround(std::ceil(mean - lo * sd)), std::llround(std::floor(mean + lo * sd))};
}
