#include "turn_ways.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <numeric>

std::vector<int> goal_kinds_of(const game& g) {
    std::vector<int> kinds;
    for (int i = 0; i < g.group_count; ++i) {
        bool named = false;
        for (int k = 0; k < g.goal_count; ++k) named |= g.goals[k].at_least[i] > 0 || g.goals[k].at_most[i] < NO_LIMIT;
        if (named) kinds.push_back(i + 1);
    }
    return kinds;
}

namespace {

// Pascal's triangle to the deck's size, as far as a hand and the turns see.
struct choose_table {
    std::array<std::array<wide_count, MAX_SEEN + 1>, MAX_DECK + 1> at{};
    choose_table() {
        for (std::size_t n = 0; n <= MAX_DECK; ++n) {
            at[n][0] = 1;
            for (std::size_t k = 1; k <= MAX_SEEN && k <= n; ++k) at[n][k] = at[n - 1][k - 1] + (k < n ? at[n - 1][k] : wide_count{0});
        }
    }
};

}  // namespace

wide_count ways_to_choose(int n, int k) {
    static const choose_table table;
    assert(n <= MAX_DECK && k <= MAX_SEEN);
    return k < 0 || k > n || n < 0 ? wide_count{0} : table.at[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

turn_ways::turn_ways(const game& g, int more) : more_(more), every_goal_((1U << g.goal_count) - 1U) {
    assert(more >= 0 && more <= MAX_SEEN);
    // The cards of a goal kind seen: those kept, and as many as are drawn.
    constexpr int MOST_SEEN = MAX_HAND + MAX_SEEN;
    for (const int kind : goal_kinds_of(g)) {
        std::vector<unsigned> alive(MOST_SEEN + 1, 0);
        for (int s = 0; s <= MOST_SEEN; ++s) {
            for (int k = 0; k < g.goal_count; ++k) {
                const acceptable_hand& goal = g.goals[k];
                if (goal.at_least[kind - 1] <= s && s <= goal.at_most[kind - 1]) alive[static_cast<std::size_t>(s)] |= 1U << k;
            }
        }
        alive_.push_back(std::move(alive));
    }
    const std::vector<int> kinds = goal_kinds_of(g);
    wider_.assign(kinds.size() + 1, std::vector<unsigned>(static_cast<std::size_t>(g.goal_count), 0));
    for (std::size_t j = 0; j <= kinds.size(); ++j) {
        for (int k = 0; k < g.goal_count; ++k) {
            for (int o = 0; o < g.goal_count; ++o) {
                if (o == k) continue;
                bool wider = true;
                bool same = true;
                for (std::size_t i = j; i < kinds.size(); ++i) {
                    const auto t = static_cast<std::size_t>(kinds[i] - 1);
                    const acceptable_hand& mine = g.goals[k];
                    const acceptable_hand& other = g.goals[o];
                    wider &= other.at_least[t] <= mine.at_least[t] && mine.at_most[t] <= other.at_most[t];
                    same &= other.at_least[t] == mine.at_least[t] && mine.at_most[t] == other.at_most[t];
                }
                if (wider && (!same || o < k)) wider_[j][static_cast<std::size_t>(k)] |= 1U << o;
            }
        }
    }
}

unsigned turn_ways::left_after(std::size_t j, unsigned alive) const {
    if (alive != 0 && j + 1 == alive_.size()) return 1;  // past the last kind, a goal holds or none does
    for (unsigned rest = alive; rest != 0; rest &= rest - 1) {
        const auto goal = static_cast<std::size_t>(std::countr_zero(rest));
        if ((alive & wider_[j + 1][goal]) != 0) alive &= ~(1U << goal);
    }
    return alive;
}

std::size_t turn_ways::most_goal_sets() const {
    std::vector<unsigned> sets{every_goal_};
    std::size_t out = 0;
    for (std::size_t j = 0; j < alive_.size(); ++j) {
        std::vector<unsigned> next;
        for (const unsigned set : sets) {
            for (const unsigned alive : alive_[j]) {
                const unsigned left = left_after(j, set & alive);
                if (left != 0 && std::find(next.begin(), next.end(), left) == next.end()) next.push_back(left);
            }
        }
        out += sets.size();
        sets = std::move(next);
    }
    return out;
}

namespace {

// The ways so far, apart by the set of goals that can still hold: for each such set,
// a table by heavy and light cards drawn. Sets no goal is left in are dropped.
template <class Count>
struct ways_by_goals {
    std::vector<unsigned> alive;
    std::vector<Count> ways;  // [row * cells + a * (more + 1) + b]
};

}  // namespace

void turn_ways::for_each(const std::vector<turn_key>& keys,
                         const std::function<void(std::size_t, const std::vector<wide_count>&)>& found) const {
    // Every count is a number of sets of the goal kinds' cards left, of at most `more`
    // cards: where the largest fits 64 bits, the ways are counted in them, faster
    // wherever 128-bit arithmetic is done in pieces (WebAssembly).
    int heavy_most = 0;  // the most heavy cards of the goal kinds that any hand can draw
    int cards_most = 0;  // the most cards of the goal kinds left
    for (const turn_key& key : keys) {
        assert(key.size() == alive_.size());
        int heavy = 0;
        int cards = 0;
        for (const kind_left& k : key) heavy += k.heavy, cards += k.heavy + k.light;
        heavy_most = std::max(heavy_most, std::min(heavy, more_));
        cards_most = std::max(cards_most, cards);
    }
    wide_count largest = 0;
    for (int d = 0; d <= more_; ++d) largest = std::max(largest, ways_to_choose(cards_most, d));
    if (largest < wide_count{std::uint64_t{1} << 63}) {
        for_each_in<std::uint64_t>(keys, heavy_most, found);
    } else {
        for_each_in<wide_count>(keys, heavy_most, found);
    }
}

template <class Count>
void turn_ways::for_each_in(const std::vector<turn_key>& keys, int heavy_most,
                            const std::function<void(std::size_t, const std::vector<wide_count>&)>& found) const {
    const std::size_t kinds = alive_.size();
    const int width = more_ + 1;
    const auto choose = [](int n, int k) { return static_cast<Count>(ways_to_choose(n, k)); };
    const auto cells = static_cast<std::size_t>((heavy_most + 1) * width);

    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&keys](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });

    std::vector<ways_by_goals<Count>> level(kinds + 1);
    struct drawn_so_far {
        int heavy;  // the most heavy cards the kinds so far can give
        int light;  // the most light cards
    };
    std::vector<drawn_so_far> reach(kinds + 1, drawn_so_far{0, 0});
    level[0].alive = {every_goal_};
    level[0].ways.assign(cells, 0);
    level[0].ways[0] = 1;
    std::vector<wide_count> total(cells);
    std::vector<std::pair<unsigned, std::array<int, MAX_SEEN + 1>>> merged;  // the last kind's sources: counts let through, and rows
    std::vector<Count> merged_ways;
    const turn_key* before = nullptr;
    for (const std::size_t i : order) {
        const turn_key& key = keys[i];
        std::size_t same = 0;  // the first kinds, whose ways the hand before worked out
        if (before != nullptr) {
            while (same < kinds && (*before)[same] == key[same]) ++same;
        }
        for (std::size_t j = same; j < kinds; ++j) {
            const ways_by_goals<Count>& from = level[j];
            ways_by_goals<Count>& to = level[j + 1];
            to.alive.clear();
            to.ways.clear();
            const kind_left k = key[j];
            std::array<Count, MAX_SEEN + 1> heavy_ways{};  // the sets of x of this kind's heavy cards left, and of y light
            std::array<Count, MAX_SEEN + 1> light_ways{};
            for (std::size_t n = 0; n <= static_cast<std::size_t>(more_); ++n) {
                heavy_ways[n] = choose(k.heavy, static_cast<int>(n));
                light_ways[n] = choose(k.light, static_cast<int>(n));
            }
            // The ways of a source row, its row for each count d of this kind's cards
            // seen given: d of them, x heavy and y light, onto the ways so far.
            const auto spread = [&](const Count* in, const std::array<int, MAX_SEEN + 1>& target) {
                for (int d = 0; d <= more_ && d <= k.heavy + k.light; ++d) {
                    const int t = target[static_cast<std::size_t>(d)];
                    if (t < 0) continue;
                    Count* out = &to.ways[static_cast<std::size_t>(t) * cells];
                    for (int x = std::max(0, d - k.light); x <= std::min(d, k.heavy); ++x) {
                        const int y = d - x;
                        const Count ways = heavy_ways[static_cast<std::size_t>(x)] * light_ways[static_cast<std::size_t>(y)];
                        for (int a = 0; a <= reach[j].heavy && a + x <= heavy_most; ++a) {
                            const int top = std::min(reach[j].light, more_ - d - a);  // the most light cards so far
                            const Count* source = in + a * width;
                            Count* sink = out + (a + x) * width + y;
                            for (int b = 0; b <= top; ++b) sink[b] += source[b] * ways;
                        }
                    }
                }
            };
            // Past the last kind a goal holds or none does: the rows that let the same
            // counts of it through are summed first, and spread once.
            const bool last_kind = j + 1 == kinds;
            merged.clear();
            merged_ways.clear();
            for (std::size_t row = 0; row < from.alive.size(); ++row) {
                // The row each count of this kind's cards seen leads to, or none.
                std::array<int, MAX_SEEN + 1> target{};
                unsigned through = 0;
                for (std::size_t d = 0; d <= static_cast<std::size_t>(more_); ++d) {
                    unsigned alive = from.alive[row] & alive_[j][static_cast<std::size_t>(k.kept) + d];
                    target[d] = -1;
                    if (alive == 0) continue;
                    through |= 1U << d;
                    alive = left_after(j, alive);
                    const auto at = std::find(to.alive.begin(), to.alive.end(), alive);
                    target[d] = static_cast<int>(at - to.alive.begin());
                    if (at == to.alive.end()) {
                        to.alive.push_back(alive);
                        to.ways.resize(to.ways.size() + cells, 0);
                    }
                }
                const Count* in = &from.ways[row * cells];
                if (!last_kind) {
                    spread(in, target);
                    continue;
                }
                auto at = std::find_if(merged.begin(), merged.end(), [through](const auto& m) { return m.first == through; });
                if (at == merged.end()) {
                    merged.emplace_back(through, target);
                    merged_ways.resize(merged_ways.size() + cells, 0);
                    at = merged.end() - 1;
                }
                Count* sum = &merged_ways[static_cast<std::size_t>(at - merged.begin()) * cells];
                for (std::size_t c = 0; c < cells; ++c) sum[c] += in[c];
            }
            for (std::size_t m = 0; m < merged.size(); ++m) spread(&merged_ways[m * cells], merged[m].second);
            reach[j + 1] = {std::min(heavy_most, reach[j].heavy + k.heavy), std::min(more_, reach[j].light + k.light)};
        }
        std::fill(total.begin(), total.end(), wide_count{0});
        const ways_by_goals<Count>& last = level[kinds];
        for (std::size_t row = 0; row < last.alive.size(); ++row) {
            for (std::size_t c = 0; c < cells; ++c) total[c] += last.ways[row * cells + c];
        }
        found(i, total);
        before = &key;
    }
}
