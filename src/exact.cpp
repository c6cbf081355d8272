#include "exact.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "pcg32.hpp"
#include "put_back.hpp"
#include "turn_ways.hpp"
#include "wide_count.hpp"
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
    const trial_tests test = judging_tests_of(g);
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

namespace {

using by_keep = std::array<exact_real, MAX_HAND + 1>;

// The hands a trial draws, on average, of which n cards are kept, from hands of which
// n are kept reached with chance reach[n] (a trial's opening hand, with chance 1). A
// trial that reaches n kept cards draws such hands until one does not lead to n
// again: reach / (1 - next[n]) hands on average (1 - next[n] being the chance of
// leaving n), of which a share next[m] goes on to m.
by_keep hands_by_keep(const game& g, const chain_chances& chances, by_keep reach) {
    by_keep hands{};
    for (int n = g.opening; n >= last_keep(g); --n) {
        if (reach[static_cast<std::size_t>(n)] == 0) continue;
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        const exact_real drawn = divided(reach[static_cast<std::size_t>(n)], chance_of_leaving(c, n));
        hands[static_cast<std::size_t>(n)] = drawn;
        for (int m = last_keep(g); m < n; ++m) reach[static_cast<std::size_t>(m)] += drawn * c.next[m];
    }
    return hands;
}

// The same with a game's cap on redraws and its free redraws: the hands of each
// number of cards kept, and the chance that a trial ends uncounted on a failed hand
// that was the last redraw the cap allows. The hands are followed redraw by redraw,
// the r-th redraw reached with the chance that the hands before it led there, up to
// the cap, or, without one, past the free redraws, from where the chain goes on as
// without them. A free redraw keeps as many cards as the failed hand.
struct chain_visits {
    by_keep hands{};
    exact_real capped = 0;
};
chain_visits visits_of(const game& g, const chain_chances& chances) {
    by_keep reach{};
    reach[static_cast<std::size_t>(g.opening)] = 1;
    chain_visits out;
    const int followed = g.limits_redraws ? g.most_redraws : g.free_redraws;  // the redraws taken one by one
    for (int r = 0; r <= followed; ++r) {
        if (r == followed && !g.limits_redraws) break;  // past the free redraws, without a cap
        by_keep next{};
        const bool free = r < g.free_redraws;  // the redraw after this hand loses no card
        for (int n = g.opening; n >= last_keep(g); --n) {
            const exact_real p = reach[static_cast<std::size_t>(n)];
            if (p == 0) continue;
            out.hands[static_cast<std::size_t>(n)] += p;
            const hand_chances& c = chances[static_cast<std::size_t>(n)];
            for (int m = last_keep(g); m <= n; ++m) {
                exact_real& to = r == g.most_redraws && g.limits_redraws ? out.capped : next[static_cast<std::size_t>(free ? n : m)];
                to += p * c.next[m];
            }
        }
        reach = next;
    }
    if (!g.limits_redraws) {
        const by_keep rest = hands_by_keep(g, chances, reach);
        for (std::size_t n = 0; n < rest.size(); ++n) out.hands[n] += rest[n];
    }
    return out;
}

}  // namespace

namespace {

// Under the partial rule, where a trial ends: with a good hand (the opening hand, or
// the hand mended from it), or not; and the hands and generator values it takes, the
// turns' cards' apart. With turns, the mended hand is kept whatever it holds.
struct mended_chances {
    exact_real good = 0;
    exact_real uncounted = 0;
    exact_real hands = 1;
    exact_real values = 0;
    turn_chances turns{};  // in a game with turns
};
mended_chances mended_of(const game& g, draw_law law, const put_back_table& table);

}  // namespace

exact_real trial_chance(const game& g, draw_law law) {
    if (replaces_once(g)) return mended_of(g, law, *put_back_of(g)).good;
    if (g.limits_redraws || g.free_redraws != 0) {
        // Every trial that ends counted ends on a good hand, among the hands it draws.
        const chain_chances chances = chances_of_chain(g, law);
        const chain_visits visits = visits_of(g, chances);
        exact_real good = 0;
        for (int n = last_keep(g); n <= g.opening; ++n) good += visits.hands[static_cast<std::size_t>(n)] * chances[static_cast<std::size_t>(n)].good;
        return good;
    }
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


trial_breakdown breakdown(const game& g, draw_law law) {
    if (g.turn == 0) return breakdown(g, law, turn_chances{});
    return breakdown(g, law, turn_chances_of(g, law));
}

trial_breakdown breakdown(const game& g, draw_law law, const turn_chances& turns) {
    if (replaces_once(g)) {
        const mended_chances m = mended_of(g, law, *put_back_of(g));
        trial_breakdown out{};
        out.good_with[g.opening] = m.good;
        out.uncounted = m.uncounted;
        out.hands = m.hands;
        out.values = m.values + turns.values;
        return out;
    }
    // Of the hands drawn at n kept cards, a share `good` ends the trial counted and a
    // share `uncounted` ends it uncounted.
    const chain_chances chances = chances_of_chain(g, law);
    const chain_visits visits = visits_of(g, chances);
    const std::array<exact_real, MAX_HAND + 1>& hands = visits.hands;
    trial_breakdown out{};
    out.uncounted = visits.capped;
    for (int n = g.opening; n >= last_keep(g); --n) {
        const exact_real h = hands[static_cast<std::size_t>(n)];
        if (h == 0) continue;
        const hand_chances& c = chances[static_cast<std::size_t>(n)];
        out.good_with[n] = h * c.good;
        out.uncounted += h * c.uncounted;
        out.unjudged += h * c.uncounted;
        out.hands += h;
        out.values += h * c.values;
    }
    out.values += turns.values;  // the turns' cards, in a game with turns
    return out;
}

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
    // The kept hands, by the cards of each class they hold (and, under the full rule,
    // at each number of cards kept), times the rows of ways each works through, each
    // row a table of the heavy and light cards drawn, spread over the counts drawn.
    const std::vector<card_class> classes = classes_of(make_deck(g), draw_law::program);
    // Under the partial rule a mended hand draws up to an opening hand's cards before the turns'.
    const int drawn = drawn_by_turn(g, g.turn) + (replaces_once(g) ? g.opening : 0);
    const double more = drawn;
    const double hands = choose(g.opening + static_cast<int>(classes.size()) - 1, static_cast<int>(classes.size()) - 1);
    const double keeps = puts_back(g) ? g.opening - std::max(g.down_to, 0) + 1 : 1;
    const double rows = static_cast<double>(turn_ways(g, drawn).most_goal_sets());
    return hands * keeps * rows * (more + 1) * (more + 1) * (more + 1);
}

std::string turn_sums_problem(const game& g) {
    if (turn_work(g) <= MOST_TURN_WORK) return {};
    return "the exact sums of these turns would take too long: ask an earlier turn, fewer goals, or fewer groups in them";
}

namespace {

// A kept hand as the turns' cards see it: the goal kinds' cards it keeps and leaves,
// and the other cards it leaves, heavy and light.
struct kept_hand {
    turn_key goal;
    int heavy_others;
    int light_others;
    friend bool operator<(const kept_hand& a, const kept_hand& b) {
        if (a.goal != b.goal) return a.goal < b.goal;
        return a.heavy_others != b.heavy_others ? a.heavy_others < b.heavy_others : a.light_others < b.light_others;
    }
};

// Each position's weight is heavy or light, and the whole deck's weight `deck`: a
// value lands on a position already drawn with chance 1 - weight left / deck weight,
// so a new card takes deck / weight left values on average.
struct turn_weights {
    exact_real heavy;
    exact_real light;
    exact_real deck;
};

// A count of ways in the sums' arithmetic.
exact_real real_of(wide_count n) { return static_cast<exact_real>(as_real(n)); }

// n choose k as a real, from a table.
exact_real real_choose(int n, int k) {
    static const auto table = [] {
        std::vector<exact_real> out((MAX_DECK + 1) * (MAX_SEEN + 1));
        for (int m = 0; m <= MAX_DECK; ++m) {
            for (int j = 0; j <= MAX_SEEN; ++j) out[static_cast<std::size_t>(m * (MAX_SEEN + 1) + j)] = real_of(ways_to_choose(m, j));
        }
        return out;
    }();
    return k < 0 || k > n ? 0 : table[static_cast<std::size_t>(n * (MAX_SEEN + 1) + k)];
}

// The chain of heavy cards among the turns' cards, for a hand that leaves `heavy`
// heavy and `light` light cards: share[s * (more + 1) + h], the chance that h of the
// first s cards drawn are heavy over the number of sets of h heavy and s - h light
// cards, each alike; and the values the draws take on average.
struct heavy_chain {
    std::vector<exact_real> share;
    std::vector<exact_real> values;  // [s]: the values the first s cards take
};
heavy_chain chain_of(int heavy, int light, int more, const turn_weights& w) {
    const auto width = static_cast<std::size_t>(more) + 1;
    heavy_chain out{std::vector<exact_real>(width * width, 0), std::vector<exact_real>(width, 0)};
    std::vector<exact_real> at_step{1};
    for (int step = 0;; ++step) {
        for (int h = 0; h <= step; ++h) {
            const exact_real p = at_step[static_cast<std::size_t>(h)];
            if (p != 0) out.share[static_cast<std::size_t>(step) * width + static_cast<std::size_t>(h)] = p / (real_choose(heavy, h) * real_choose(light, step - h));
        }
        if (step == more) break;
        out.values[static_cast<std::size_t>(step) + 1] = out.values[static_cast<std::size_t>(step)];
        std::vector<exact_real> next(static_cast<std::size_t>(step) + 2, 0);
        for (int h = 0; h <= step; ++h) {
            const exact_real p = at_step[static_cast<std::size_t>(h)];
            if (p == 0) continue;
            const exact_real heavy_left = w.heavy * (heavy - h);
            const exact_real light_left = w.light * (light - (step - h));
            const exact_real left = heavy_left + light_left;
            out.values[static_cast<std::size_t>(step) + 1] += p * w.deck / left;
            next[static_cast<std::size_t>(h) + 1] += p * heavy_left / left;
            next[static_cast<std::size_t>(h)] += p * light_left / left;
        }
        at_step = std::move(next);
    }
    return out;
}

// The chains of the hands that leave the same heavy and light cards, worked out once.
class chains_by_cards_left {
public:
    chains_by_cards_left(int more, const turn_weights& weights) : more_(more), weights_(weights) {}
    const heavy_chain& of(const kept_hand& hand) {
        int heavy = hand.heavy_others;
        int light = hand.light_others;
        for (const kind_left& k : hand.goal) heavy += k.heavy, light += k.light;
        auto at = chains_.find({heavy, light});
        if (at == chains_.end()) at = chains_.emplace(std::pair{heavy, light}, chain_of(heavy, light, more_, weights_)).first;
        return at->second;
    }

private:
    int more_;
    turn_weights weights_;
    std::map<std::pair<int, int>, heavy_chain> chains_;
};

// The chance, for a kept hand, that a goal holds once s of the turns' cards are drawn,
// s from 0 to `more`, from its ways (turn_ways). A turn's card is one of the deck's
// positions not yet drawn (not in the hand, kept or not, nor drawn on a turn before),
// each with its weight's share of the weight left: under the uniform law every card
// weighs the same; under the program's draw the positions below 32768 % size weigh
// one value more (the heavy ones) than the others (the light ones). So the number of
// heavy cards among the first s drawn follows a chain of its own (heavy_chain), and
// given that number the heavy cards drawn are any of the heavy cards left alike, and
// so are the light ones.
std::vector<exact_real> goal_by_drawn(const kept_hand& hand, const std::vector<wide_count>& ways, int more, const heavy_chain& chain) {
    const auto width = static_cast<std::size_t>(more) + 1;
    // by_light[a][l]: the ways to draw a heavy cards of the goal kinds and l light
    // cards in all, some goal holding, the light ones beyond the goal kinds' from the
    // other cards: counts still, exact.
    const std::size_t heavy_rows = ways.size() / width;
    std::vector<wide_count> by_light(heavy_rows * width, 0);
    for (std::size_t a = 0; a < heavy_rows; ++a) {
        for (int b = 0; b <= more; ++b) {
            const wide_count n = ways[a * width + static_cast<std::size_t>(b)];
            if (!n) continue;
            for (int l = b; l <= more; ++l) by_light[a * width + static_cast<std::size_t>(l)] += n * ways_to_choose(hand.light_others, l - b);
        }
    }
    // Once s are drawn, h of them heavy: the heavy ones beyond the goal kinds' from the
    // other cards.
    std::vector<exact_real> out(width, 0);
    for (int step = 0; step <= more; ++step) {
        exact_real holds = 0;
        for (int h = 0; h <= step; ++h) {
            const exact_real share = chain.share[static_cast<std::size_t>(step) * width + static_cast<std::size_t>(h)];
            if (share == 0) continue;
            const auto l = static_cast<std::size_t>(step - h);
            wide_count ways_here = 0;
            for (std::size_t a = 0; a < heavy_rows && static_cast<int>(a) <= h; ++a) {
                ways_here += ways_to_choose(hand.heavy_others, h - static_cast<int>(a)) * by_light[a * width + l];
            }
            if (ways_here) holds += share * real_of(ways_here);
        }
        out[static_cast<std::size_t>(step)] = holds;
    }
    return out;
}

}  // namespace

namespace {

// The weights of a dealt deck's positions: the heavy's, the light's and the deck's.
turn_weights weights_of(const dealt_hands& dealt) {
    turn_weights w{0, 0, 0};
    w.light = dealt.classes.empty() ? 1 : dealt.classes[0].weight;
    for (const card_class& c : dealt.classes) {
        w.light = std::min(w.light, c.weight);
        w.heavy = std::max(w.heavy, c.weight);
        w.deck += c.weight * static_cast<exact_real>(c.positions.size());
    }
    return w;
}

// A hand drawn (its cards of each class, `taken`) of which `kept` are kept, as the
// cards drawn after it see it: the goal kinds' cards kept, and those left in the deck
// of each goal kind and of the others, heavy and light.
kept_hand kept_hand_of(const dealt_hands& dealt, const composition& taken, kind_counts kept, const std::vector<int>& goal_kinds,
                       const turn_weights& weights) {
    kept_hand key{turn_key(goal_kinds.size(), kind_left{0, 0, 0}), 0, 0};
    for (std::size_t j = 0; j < goal_kinds.size(); ++j) key.goal[j].kept = count_of(kept, goal_kinds[j]);
    for (std::size_t c = 0; c < taken.size(); ++c) {
        const card_class& cls = dealt.classes[c];
        const int left = static_cast<int>(cls.positions.size()) - taken[c];
        const bool heavy = cls.weight > weights.light;
        const auto at = std::find(goal_kinds.begin(), goal_kinds.end(), cls.kind);
        if (at == goal_kinds.end()) {
            (heavy ? key.heavy_others : key.light_others) += left;
        } else {
            kind_left& k = key.goal[static_cast<std::size_t>(at - goal_kinds.begin())];
            (heavy ? k.heavy : k.light) += left;
        }
    }
    return key;
}

}  // namespace

turn_chances work_out_turns(const game& g, draw_law law, const put_back_table& put_back) {
    turn_chances out{};
    if (g.turn == 0) return out;
    if (replaces_once(g)) return mended_of(g, law, put_back).turns;
    const chain_chances chances = chances_of_chain(g, law);
    const std::array<exact_real, MAX_HAND + 1> hands = visits_of(g, chances).hands;
    const dealt_hands dealt = deal(g, law, g.opening);
    const trial_tests acceptable = judging_tests_of(g);
    const std::vector<int> goal_kinds = goal_kinds_of(g);
    const int more = drawn_by_turn(g, g.turn);
    const turn_weights weights = weights_of(dealt);

    // The hands a trial keeps, as the turns see them: the chance that a trial keeps
    // such a hand, and the cards it keeps (under the full rule, the player's choice of
    // them; under the smaller rule, every card of the hand drawn).
    std::map<kept_hand, exact_real> kept;
    exact_real kept_cards = 0;
    exact_real kept_chance = 0;
    for (int n = g.opening; n >= g.down_to; --n) {
        const exact_real h = hands[static_cast<std::size_t>(n)];
        if (h == 0) continue;
        for (const auto& [taken, chance] : dealt.chance_of[static_cast<std::size_t>(drawn_size(g, n))]) {
            const hand drawn = hand_of(dealt.d, dealt.classes, taken);
            if (!after(g, acceptable, drawn, n).counted) continue;
            const kept_hand key = kept_hand_of(dealt, taken, put_back.kept(drawn.counts, n), goal_kinds, weights);
            kept[key] += h * chance;
            kept_cards += h * chance * n;
            kept_chance += h * chance;
        }
    }
    out.seen = kept_chance > 0 ? divided(kept_cards, kept_chance) + more : 0;

    // From each kept hand, the turns' cards.
    std::vector<const std::pair<const kept_hand, exact_real>*> listed;
    std::vector<turn_key> keys;
    for (const auto& entry : kept) {
        listed.push_back(&entry);
        keys.push_back(entry.first.goal);
    }
    chains_by_cards_left chains(more, weights);
    turn_ways(g, more).for_each(keys, [&](std::size_t i, const std::vector<wide_count>& ways) {
        const kept_hand& hand = listed[i]->first;
        const exact_real chance = listed[i]->second;
        const heavy_chain& chain = chains.of(hand);
        out.values += chance * chain.values.back();
        const std::vector<exact_real> by_drawn = goal_by_drawn(hand, ways, more, chain);
        for (int t = 1; t <= g.turn; ++t) out.by_turn[t] += chance * by_drawn[static_cast<std::size_t>(drawn_by_turn(g, t))];
    });
    return out;
}

namespace {

// A failed opening hand keeps the cards the game's choice keeps (put_back_table) and
// draws as many as it put back, one by one as the turns' cards are, from the deck less
// the whole opening hand: its chance of being good then is the chance that a goal of
// the game judged_at_opening holds once those are drawn (goal_by_drawn). With turns
// the mended hand is kept, and the turns' cards follow those drawn to mend it, after a
// good opening hand at once: a goal of the game's own holds on the cards kept and
// those drawn.
mended_chances mended_of(const game& g, draw_law law, const put_back_table& table) {
    const dealt_hands dealt = deal(g, law, g.opening);
    const good_test acceptable = test_of(g);
    const bool with_turns = g.turn != 0;  // on the play, turn 1 draws no card
    const int turns = with_turns ? drawn_by_turn(g, g.turn) : 0;
    const game judged = with_turns ? g : judged_at_opening(g);
    const std::vector<int> goal_kinds = goal_kinds_of(judged);
    const turn_weights weights = weights_of(dealt);
    const int h = g.opening;
    mended_chances out;
    out.values = dealt.values[static_cast<std::size_t>(h)];
    // The hands that draw more, by what the cards drawn next see of them, and how many
    // are drawn before the turns': the failed hands, and with turns the good ones too.
    std::map<std::pair<kept_hand, int>, exact_real> mended;
    exact_real failed = 0;
    for (const auto& [taken, chance] : dealt.chance_of[static_cast<std::size_t>(h)]) {
        const hand drawn = hand_of(dealt.d, dealt.classes, taken);
        if (meets(acceptable, drawn.counts, h, h)) {
            out.good += chance;
            if (with_turns) mended[{kept_hand_of(dealt, taken, drawn.counts, goal_kinds, weights), 0}] += chance;
            continue;
        }
        failed += chance;
        const kind_counts kept = table.kept_before_mending(drawn.counts);
        int kept_cards = 0;
        for (int t = 0; t < KINDS; ++t) kept_cards += count_of(kept, t);
        mended[{kept_hand_of(dealt, taken, kept, goal_kinds, weights), h - kept_cards}] += chance;
    }
    out.hands += failed;
    std::vector<const std::pair<const std::pair<kept_hand, int>, exact_real>*> listed;
    std::vector<turn_key> keys;
    for (const auto& entry : mended) {
        listed.push_back(&entry);
        keys.push_back(entry.first.first.goal);
    }
    exact_real mended_good = 0;
    const int most = h + turns;
    chains_by_cards_left chains(most, weights);
    turn_ways(judged, most).for_each(keys, [&](std::size_t i, const std::vector<wide_count>& ways) {
        const kept_hand& hand = listed[i]->first.first;
        const auto more = static_cast<std::size_t>(listed[i]->first.second);
        const exact_real chance = listed[i]->second;
        const heavy_chain& chain = chains.of(hand);
        out.values += chance * chain.values[more];
        const std::vector<exact_real> by_drawn = goal_by_drawn(hand, ways, most, chain);
        if (!with_turns) {
            mended_good += chance * by_drawn[more];
            return;
        }
        out.turns.values += chance * (chain.values[more + static_cast<std::size_t>(turns)] - chain.values[more]);
        for (int t = 1; t <= g.turn; ++t) out.turns.by_turn[t] += chance * by_drawn[more + static_cast<std::size_t>(drawn_by_turn(g, t))];
    });
    if (!with_turns) {
        out.good += mended_good;
        out.uncounted = failed - mended_good;
    } else {
        out.good += failed;  // every trial keeps a hand
        out.turns.seen = most;
    }
    return out;
}

}  // namespace

turn_chances turn_chances_of(const game& g, draw_law law) {
    if (g.turn == 0) return {};
    // The last game's under each law, kept: a run with --trials asks them of one game
    // for its figures, the check of its length and the values its pieces draw.
    static std::mutex guard;
    struct worked_out {
        game g;
        draw_law law;
        turn_chances turns;
    };
    static std::vector<worked_out> kept;
    const std::lock_guard<std::mutex> lock(guard);
    for (const worked_out& w : kept) {
        if (w.law == law && same_play(w.g, g)) return w.turns;
    }
    if (kept.size() == 2) kept.erase(kept.begin());
    kept.push_back({g, law, work_out_turns(g, law, *put_back_of(g))});
    return kept.back().turns;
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
