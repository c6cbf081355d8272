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

namespace {

// The hands a trial draws, on average, of which n cards are kept. A trial that
// reaches n kept cards (with chance reach[n]) draws such hands until one does not
// lead to n again: reach / (1 - next[n]) hands on average (1 - next[n] being the
// chance of leaving n), of which a share next[m] goes on to m.
std::array<exact_real, MAX_HAND + 1> hands_by_keep(const game& g, const chain_chances& chances) {
    std::array<exact_real, MAX_HAND + 1> hands{};
    exact_real reach[MAX_HAND + 1] = {};
    reach[g.opening] = 1;
    for (int n = g.opening; n >= last_keep(g); --n) {
        if (reach[n] == 0) continue;
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        hands[static_cast<std::size_t>(n)] = reach[n] / chance_of_leaving(c, n);
        for (int m = last_keep(g); m < n; ++m) reach[m] += hands[static_cast<std::size_t>(n)] * c.next[m];
    }
    return hands;
}

}  // namespace

trial_breakdown breakdown(const game& g, draw_law law) {
    if (g.turn == 0) return breakdown(g, law, turn_chances{});
    return breakdown(g, law, turn_chances_of(g, law));
}

trial_breakdown breakdown(const game& g, draw_law law, const turn_chances& turns) {
    // Of the hands drawn at n kept cards, a share `good` ends the trial counted and a
    // share `uncounted` ends it uncounted.
    const chain_chances chances = chances_of_chain(g, law);
    const std::array<exact_real, MAX_HAND + 1> hands = hands_by_keep(g, chances);
    trial_breakdown out{};
    for (int n = g.opening; n >= last_keep(g); --n) {
        const exact_real h = hands[static_cast<std::size_t>(n)];
        if (h == 0) continue;
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        out.good_with[n] = h * c.good;
        out.uncounted += h * c.uncounted;
        out.hands += h;
        out.values += h * c.values;
    }
    out.values += turns.values;  // the turns' cards, in a game with turns
    return out;
}

namespace {

// The deck's classes as a goal tells them apart: the kinds of the groups some goal
// names, each by its weights, and every other card by weight alone (kind 0).
struct goal_classes {
    std::vector<int> of_class;  // for each class of the deck, its goal class
    std::vector<int> kind;      // for each goal class, its kind (0 for the others)
    std::vector<exact_real> weight;
    std::vector<int> cards;
};

goal_classes goal_classes_of(const game& g, const std::vector<card_class>& classes) {
    bool named[KINDS] = {};
    for (int k = 0; k < g.goal_count; ++k) {
        for (int i = 0; i < g.group_count; ++i) named[i + 1] |= g.goals[k].at_least[i] > 0 || g.goals[k].at_most[i] < NO_LIMIT;
    }
    goal_classes out;
    for (const card_class& c : classes) {
        const int kind = named[c.kind] ? c.kind : 0;
        int found = -1;
        for (std::size_t j = 0; j < out.kind.size(); ++j) {
            if (out.kind[j] == kind && out.weight[j] == c.weight) found = static_cast<int>(j);
        }
        if (found < 0) {
            found = static_cast<int>(out.kind.size());
            out.kind.push_back(kind);
            out.weight.push_back(c.weight);
            out.cards.push_back(0);
        }
        out.of_class.push_back(found);
        out.cards[static_cast<std::size_t>(found)] += static_cast<int>(c.positions.size());
    }
    return out;
}

}  // namespace

namespace {

// n choose k, as a real: counts of compositions, which may pass any integer's range.
double choose(int n, int k) {
    double out = 1;
    for (int i = 1; i <= k; ++i) out = out * (n - k + i) / i;
    return out;
}

}  // namespace

double turn_states(const game& g) {
    if (g.turn == 0) return 0;
    // Under the program's draw, which splits a class by weight where the heavier
    // positions end: the goal's classes, and the hands and turns' cards over them.
    const goal_classes goal = goal_classes_of(g, classes_of(make_deck(g), draw_law::program));
    const int classes = static_cast<int>(goal.kind.size());
    const int more = drawn_by_turn(g, g.turn);
    return choose(g.opening + classes - 1, classes - 1) * choose(more + classes, classes);
}

std::string turn_sums_problem(const game& g) {
    if (turn_states(g) <= MOST_TURN_STATES) return {};
    return "the exact sums of these turns would take too long: ask an earlier turn, or fewer groups in the goals";
}

turn_chances turn_chances_of(const game& g, draw_law law) {
    turn_chances out{};
    if (g.turn == 0) return out;
    const chain_chances chances = chances_of_chain(g, law);
    const std::array<exact_real, MAX_HAND + 1> hands = hands_by_keep(g, chances);
    const dealt_hands dealt = deal(g, law, g.opening);
    const goal_classes goal = goal_classes_of(g, dealt.classes);
    const good_test acceptable = test_of(g);
    const good_test goal_test = goal_test_of(g);
    const int more = drawn_by_turn(g, g.turn);
    exact_real total = 0;
    for (std::size_t j = 0; j < goal.kind.size(); ++j) total += goal.weight[j] * goal.cards[j];

    // The hands a trial keeps, by what the goal tells apart of them: the chance that a
    // trial keeps such a hand, and the cards it keeps (under the smaller rule, every
    // card of the hand drawn).
    std::map<composition, exact_real> kept;
    exact_real kept_cards = 0;
    exact_real kept_chance = 0;
    for (int n = g.opening; n >= g.down_to; --n) {
        const exact_real h = hands[static_cast<std::size_t>(n)];
        if (h == 0) continue;
        for (const auto& [taken, chance] : dealt.chance_of[static_cast<std::size_t>(drawn_size(g, n))]) {
            if (!after(g, acceptable, hand_of(dealt.d, dealt.classes, taken), n).counted) continue;
            composition held(goal.kind.size(), 0);
            for (std::size_t c = 0; c < taken.size(); ++c) held[static_cast<std::size_t>(goal.of_class[c])] += taken[c];
            kept[held] += h * chance;
            kept_cards += h * chance * n;
            kept_chance += h * chance;
        }
    }
    out.seen = kept_chance > 0 ? kept_cards / kept_chance + more : 0;

    // From each kept hand, the turns' cards one by one, each class's chance its cards
    // left times their weight over the weight left, as a hand's are drawn (deal).
    for (const auto& [held, chance] : kept) {
        std::map<composition, exact_real> drawn{{composition(held.size(), 0), chance}};
        for (int s = 0;; ++s) {
            // The goal on the cards seen once s cards are drawn: by each turn that draws s.
            for (int t = 1; t <= g.turn; ++t) {
                if (drawn_by_turn(g, t) != s) continue;
                for (const auto& [cards_drawn, p] : drawn) {
                    kind_counts seen{};
                    int cards_seen = 0;
                    for (std::size_t j = 0; j < held.size(); ++j) {
                        seen = with_cards(seen, goal.kind[j], held[j] + cards_drawn[j]);
                        cards_seen += held[j] + cards_drawn[j];
                    }
                    if (meets(goal_test, seen, cards_seen, cards_seen)) out.by_turn[t] += p;
                }
            }
            if (s == more) break;
            std::map<composition, exact_real> next;
            for (const auto& [cards_drawn, p] : drawn) {
                exact_real weight_left = total;
                for (std::size_t j = 0; j < held.size(); ++j) weight_left -= goal.weight[j] * (held[j] + cards_drawn[j]);
                out.values += p * total / weight_left;
                for (std::size_t j = 0; j < held.size(); ++j) {
                    const int left = goal.cards[j] - held[j] - cards_drawn[j];
                    if (left == 0) continue;
                    composition grown = cards_drawn;
                    ++grown[j];
                    next[grown] += p * (goal.weight[j] * left / weight_left);
                }
            }
            drawn = std::move(next);
        }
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
