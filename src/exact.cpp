#include "exact.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

#include "pcg32.hpp"
#include "simulation.hpp"

exact_real divided(exact_real x, exact_real y) {
#ifdef __EMSCRIPTEN__
    int exponent = 0;
    if (std::frexp(y, &exponent) == std::nextafter(exact_real{1}, exact_real{0})) return (3 * x) / (3 * y);
#endif
    return x / y;
}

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
        reach_good[n] = leaving > 0 ? divided(good, leaving) : 0;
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
        const exact_real drawn = divided(reach[n], chance_of_leaving(c, n));
        hands[static_cast<std::size_t>(n)] = drawn;
        for (int m = last_keep(g); m < n; ++m) reach[m] += drawn * c.next[m];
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

double turn_work(const game& g) {
    if (g.turn == 0) return 0;
    // Under the program's draw, which splits a class by weight where the heavier
    // positions end: the goal's classes, and the hands over them.
    const goal_classes goal = goal_classes_of(g, classes_of(make_deck(g), draw_law::program));
    const int classes = static_cast<int>(goal.kind.size());
    int kinds = 0;
    for (int t = 1; t < KINDS; ++t) kinds += std::count(goal.kind.begin(), goal.kind.end(), t) > 0 ? 1 : 0;
    const double more = drawn_by_turn(g, g.turn);
    const double sets = std::pow(2.0, g.goal_count) - 1;
    return choose(g.opening + classes - 1, classes - 1) * sets * std::max(kinds, 1) * (more + 1) * (more + 2) / 2 * (more + 1);
}

std::string turn_sums_problem(const game& g) {
    if (turn_work(g) <= MOST_TURN_WORK) return {};
    return "the exact sums of these turns would take too long: ask an earlier turn, fewer goals, or fewer groups in them";
}

namespace {

// The turns' cards drawn onto a kept hand, and the chance that a goal holds on the
// cards seen, by the number drawn. A turn's card is one of the deck's positions not
// yet drawn (not in the hand, kept or not, nor drawn on a turn before), each with its
// weight's share of the weight left: under the uniform law every card weighs the same;
// under the program's draw the positions below 32768 % size weigh one value more (the
// heavy ones) than the others (the light ones). So the number of heavy cards among the
// first s drawn follows a chain of its own, a heavy card coming with chance heavy
// weight left over weight left, and given that number the heavy cards drawn are any
// of the heavy cards left alike, and so are the light ones: counts of cards of each
// goal class out of two urns, each drawn without weights. A goal holds where every
// group it names has its count within the goal's bounds; "some goal holds" is summed
// by inclusion and exclusion over the sets of goals, each set's goals holding together
// within the intersection of their bounds.
class turn_draws {
public:
    turn_draws(const game& g, const goal_classes& goal, int more) : goal_(goal), more_(more) {
        const std::size_t classes = goal.kind.size();
        light_weight_ = goal.weight.empty() ? 1 : *std::min_element(goal.weight.begin(), goal.weight.end());
        heavy_.resize(classes);
        exact_real heavy_weight = light_weight_;
        for (std::size_t c = 0; c < classes; ++c) {
            heavy_[c] = goal.weight[c] > light_weight_;
            if (heavy_[c]) heavy_weight = goal.weight[c];
            total_weight_ += goal.weight[c] * goal.cards[c];
        }
        heavy_weight_ = heavy_weight;
        // The goal kinds and, for each set of goals that can hold together, its bounds.
        for (std::size_t c = 0; c < classes; ++c) {
            if (goal.kind[c] != 0 && std::find(kinds_.begin(), kinds_.end(), goal.kind[c]) == kinds_.end()) kinds_.push_back(goal.kind[c]);
        }
        for (unsigned set = 1; set < (1U << g.goal_count); ++set) {
            goal_set s{std::popcount(set) % 2 == 1 ? 1 : -1, {}, {}};
            bool possible = true;
            for (const int kind : kinds_) {
                int least = 0;
                int most = NO_LIMIT;
                for (int k = 0; k < g.goal_count; ++k) {
                    if ((set >> k & 1U) == 0) continue;
                    least = std::max(least, g.goals[k].at_least[kind - 1]);
                    most = std::min(most, g.goals[k].at_most[kind - 1]);
                }
                possible &= least <= most;
                s.least.push_back(least);
                s.most.push_back(most);
            }
            if (possible) sets_.push_back(std::move(s));
        }
        for (int n = 0; n <= MAX_DECK; ++n) {
            choose_[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(n) + 1, 0);
            choose_[static_cast<std::size_t>(n)][0] = 1;
            for (int k = 1; k <= n; ++k) {
                choose_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
                    choose_[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k - 1)] +
                    (k < n ? choose_[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k)] : 0);
            }
        }
    }

    // For a kept hand holding `held` cards of each goal class, reached with chance
    // `chance`: chance times the chance that a goal holds once s more cards are drawn,
    // s from 0 to the last turn's; adds chance times the values those draws take.
    std::vector<exact_real> goal_by_drawn(const composition& held, exact_real chance, exact_real& values) const {
        // Cards left of each goal kind, heavy and light, and of the others.
        const std::size_t kinds = kinds_.size();
        std::vector<int> heavy_left(kinds, 0), light_left(kinds, 0), held_of(kinds, 0);
        int heavy_others = 0, light_others = 0;
        for (std::size_t c = 0; c < held.size(); ++c) {
            const int left = goal_.cards[c] - held[c];
            const auto at = std::find(kinds_.begin(), kinds_.end(), goal_.kind[c]);
            if (at == kinds_.end()) {
                (heavy_[c] ? heavy_others : light_others) += left;
                continue;
            }
            const auto j = static_cast<std::size_t>(at - kinds_.begin());
            (heavy_[c] ? heavy_left[j] : light_left[j]) += left;
            held_of[j] += held[c];
        }
        int heavy_all = heavy_others, light_all = light_others;
        for (std::size_t j = 0; j < kinds; ++j) heavy_all += heavy_left[j], light_all += light_left[j];

        // The chain of heavy cards drawn: at_step[s][h], and the values each draw takes.
        std::vector<std::vector<exact_real>> at_step(static_cast<std::size_t>(more_) + 1);
        at_step[0] = {1};
        for (int step = 0; step < more_; ++step) {
            std::vector<exact_real>& next = at_step[static_cast<std::size_t>(step) + 1];
            next.assign(static_cast<std::size_t>(step) + 2, 0);
            for (int h = 0; h <= step; ++h) {
                const exact_real p = at_step[static_cast<std::size_t>(step)][static_cast<std::size_t>(h)];
                if (p == 0) continue;
                const exact_real heavy = heavy_weight_ * (heavy_all - h);
                const exact_real light = light_weight_ * (light_all - (step - h));
                const exact_real left = heavy + light;
                values += chance * p * total_weight_ / left;
                next[static_cast<std::size_t>(h) + 1] += p * heavy / left;
                next[static_cast<std::size_t>(h)] += p * light / left;
            }
        }

        std::vector<exact_real> out(static_cast<std::size_t>(more_) + 1, 0);
        for (const goal_set& set : sets_) {
            // Ways to draw a heavy and b light cards of the goal kinds, each kind's count
            // within the set's bounds less what the hand holds of it.
            std::vector<std::vector<exact_real>> ways(static_cast<std::size_t>(more_) + 1,
                                                      std::vector<exact_real>(static_cast<std::size_t>(more_) + 1, 0));
            ways[0][0] = 1;
            bool possible = true;
            for (std::size_t j = 0; j < kinds && possible; ++j) {
                const int least = std::max(0, set.least[j] - held_of[j]);
                const int most = set.most[j] == NO_LIMIT ? more_ : set.most[j] - held_of[j];
                possible = most >= least;
                std::vector<std::vector<exact_real>> grown(ways.size(), std::vector<exact_real>(ways.size(), 0));
                for (int a = 0; a <= more_ && possible; ++a) {
                    for (int b = 0; a + b <= more_; ++b) {
                        const exact_real w = ways[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                        if (w == 0) continue;
                        for (int x = 0; x <= heavy_left[j] && a + b + x <= more_; ++x) {
                            for (int y = 0; y <= light_left[j] && a + b + x + y <= more_; ++y) {
                                if (x + y < least || x + y > most) continue;
                                grown[static_cast<std::size_t>(a + x)][static_cast<std::size_t>(b + y)] +=
                                    w * choose(heavy_left[j], x) * choose(light_left[j], y);
                            }
                        }
                    }
                }
                ways = std::move(grown);
            }
            if (!possible) continue;
            // Once s are drawn, h of them heavy: the rest from the others.
            for (int step = 0; step <= more_; ++step) {
                exact_real holds = 0;
                for (int h = 0; h <= step; ++h) {
                    const exact_real p = at_step[static_cast<std::size_t>(step)][static_cast<std::size_t>(h)];
                    if (p == 0) continue;
                    const int l = step - h;
                    exact_real share = 0;
                    for (int a = 0; a <= h; ++a) {
                        for (int b = 0; b <= l; ++b) {
                            const exact_real w = ways[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                            if (w != 0) share += w * choose(heavy_others, h - a) * choose(light_others, l - b);
                        }
                    }
                    holds += p * share / (choose(heavy_all, h) * choose(light_all, l));
                }
                out[static_cast<std::size_t>(step)] += set.sign * chance * holds;
            }
        }
        return out;
    }

private:
    struct goal_set {
        int sign;                // +1 for an odd number of goals, -1 for an even one
        std::vector<int> least;  // for each goal kind, the bounds all its goals set
        std::vector<int> most;
    };
    exact_real choose(int n, int k) const {
        return k < 0 || k > n ? 0 : choose_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
    }

    const goal_classes& goal_;
    int more_;
    std::vector<bool> heavy_;
    exact_real light_weight_ = 1;
    exact_real heavy_weight_ = 1;
    exact_real total_weight_ = 0;
    std::vector<int> kinds_;
    std::vector<goal_set> sets_;
    std::array<std::vector<exact_real>, MAX_DECK + 1> choose_;
};

}  // namespace

turn_chances turn_chances_of(const game& g, draw_law law) {
    turn_chances out{};
    if (g.turn == 0) return out;
    const chain_chances chances = chances_of_chain(g, law);
    const std::array<exact_real, MAX_HAND + 1> hands = hands_by_keep(g, chances);
    const dealt_hands dealt = deal(g, law, g.opening);
    const goal_classes goal = goal_classes_of(g, dealt.classes);
    const good_test acceptable = test_of(g);
    const int more = drawn_by_turn(g, g.turn);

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
    out.seen = kept_chance > 0 ? divided(kept_cards, kept_chance) + more : 0;

    // From each kept hand, the turns' cards (turn_draws).
    const turn_draws draws(g, goal, more);
    for (const auto& [held, chance] : kept) {
        const std::vector<exact_real> by_drawn = draws.goal_by_drawn(held, chance, out.values);
        for (int t = 1; t <= g.turn; ++t) out.by_turn[t] += by_drawn[static_cast<std::size_t>(drawn_by_turn(g, t))];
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
