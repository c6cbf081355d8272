#include "put_back.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

#include "best_keep.hpp"
#include "last_game.hpp"
#include "turn_ways.hpp"
#include "wide_count.hpp"

namespace {

// Calls found(kept) for every choice of `left` more cards of a hand's counts, kind by
// kind from `kind` on.
void each_choice(kind_counts hand, int kind, int left, kind_counts kept, const std::function<void(kind_counts)>& found) {
    if (kind == KINDS) {
        if (left == 0) found(kept);
        return;
    }
    for (int n = std::min(left, count_of(hand, kind)); n >= 0; --n) each_choice(hand, kind + 1, left - n, with_cards(kept, kind, n), found);
}

// True when, of two equally good choices, a player keeps a rather than b: a keeps
// fewer other cards, then fewer redraw cards, then fewer of the last group, and so on
// to the first.
bool kept_rather(const game& g, kind_counts a, kind_counts b) {
    if (count_of(a, 0) != count_of(b, 0)) return count_of(a, 0) < count_of(b, 0);
    for (int kind = redraw_kind(g); kind >= 1; --kind) {
        if (count_of(a, kind) != count_of(b, kind)) return count_of(a, kind) < count_of(b, kind);
    }
    return false;
}

}  // namespace

game judged_at_opening(const game& g) {
    game out = g;
    out.goal_count = 0;
    for (int k = 0; k < g.acceptable_count; ++k) {
        const acceptable_hand& a = g.acceptable[k];
        if (a.fewest_kept <= g.opening && g.opening <= a.most_kept) out.goals[out.goal_count++] = a;
    }
    return out;
}

std::vector<hand_choices> choose_kept(const game& g, int drawn, int fewest, int most, const good_test* allowed, bool every_way) {
    const std::vector<int> goal_kinds = goal_kinds_of(g);
    const int more = drawn_by_turn(g, g.turn);
    fewest = std::max(fewest, 0);

    // Every choice let through, and the goal kinds' cards it keeps and leaves (under the
    // uniform draw, every card light).
    struct candidate {
        kind_counts kept;
        std::size_t key;
    };
    std::vector<turn_key> keys;
    // The goal kinds' fields of the cards kept and of the hand: what tells the keys apart.
    struct key_words {
        kind_counts::word_type kept;
        kind_counts::word_type hand;
        bool operator==(const key_words&) const = default;
    };
    struct hash_words {
        std::size_t operator()(const key_words& k) const { return std::hash<kind_counts::word_type>{}(k.kept * 0x9e3779b97f4a7c15ULL ^ k.hand); }
    };
    std::unordered_map<key_words, std::size_t, hash_words> key_of;
    kind_counts::word_type goal_fields = 0;
    for (const int kind : goal_kinds) goal_fields |= kind_counts::VALUE << (kind_counts::BITS * kind);
    std::vector<hand_choices> out;
    std::vector<std::vector<candidate>> candidates;  // [hand * (MAX_HAND + 1) + keep]
    any_deal(g, drawn, [&](kind_counts hand) {
        hand_choices c{hand, {}};
        for (int keep = 0; keep <= MAX_HAND; ++keep) c.at[keep] = {hand, 0, false};
        out.push_back(c);
        for (int keep = 0; keep <= MAX_HAND; ++keep) {
            std::vector<candidate>& mine = candidates.emplace_back();
            if (keep < fewest || keep > most) continue;
            each_choice(hand, 0, keep, kind_counts{}, [&](kind_counts kept) {
                if (allowed != nullptr && !meets(*allowed, kept, keep, keep)) return;
                const auto [at, added] = key_of.try_emplace(key_words{kept.word & goal_fields, hand.word & goal_fields}, keys.size());
                if (added) {
                    turn_key key;
                    for (const int kind : goal_kinds) key.push_back({count_of(kept, kind), 0, cards_of_kind(g, kind) - count_of(hand, kind)});
                    keys.push_back(std::move(key));
                }
                mine.push_back({kept, at->second});
            });
        }
        return false;
    });

    // Each choice's ways to meet the goal: the goal kinds' cards drawn, the rest of
    // the turns' cards from the others left; unless every way is asked for, worked out
    // only where a hand has choices that the goal tells apart.
    std::vector<turn_key> asked;
    std::vector<std::size_t> asked_at(keys.size(), keys.size());
    for (const std::vector<candidate>& mine : candidates) {
        const bool apart = every_way || std::any_of(mine.begin(), mine.end(), [&mine](const candidate& c) { return c.key != mine.front().key; });
        for (const candidate& c : mine) {
            if (!apart || asked_at[c.key] != keys.size()) continue;
            asked_at[c.key] = asked.size();
            asked.push_back(keys[c.key]);
        }
    }
    std::vector<wide_count> ways_of(keys.size(), 0);
    const int left_after_hand = g.size - drawn;
    std::vector<std::size_t> key_of_asked(asked.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (asked_at[k] != keys.size()) key_of_asked[asked_at[k]] = k;
    }
    turn_ways(g, more).for_each(asked, [&](std::size_t i, const std::vector<wide_count>& ways) {
        int goal_left = 0;
        for (const kind_left& k : asked[i]) goal_left += k.light;
        wide_count total = 0;
        for (int b = 0; b <= more; ++b) total += ways[static_cast<std::size_t>(b)] * ways_to_choose(left_after_hand - goal_left, more - b);
        ways_of[key_of_asked[i]] = total;
    });

    for (std::size_t h = 0; h < out.size(); ++h) {
        for (int keep = fewest; keep <= most && keep <= MAX_HAND; ++keep) {
            const std::vector<candidate>& mine = candidates[h * (MAX_HAND + 1) + static_cast<std::size_t>(keep)];
            const candidate* best = nullptr;
            for (const candidate& c : mine) {
                if (best == nullptr || ways_of[c.key] > ways_of[best->key] ||
                    (ways_of[c.key] == ways_of[best->key] && kept_rather(g, c.kept, best->kept))) {
                    best = &c;
                }
            }
            if (best != nullptr) out[h].at[keep] = {best->kept, ways_of[best->key], true};
        }
    }
    return out;
}

put_back_table::put_back_table(const game& g) : opening_(g.opening) {
    if (!choice_matters(g)) return;
    if (replaces_once(g)) {
        choose_for_mending(g);
        return;
    }
    const good_test acceptable = test_of(g);
    for (const hand_choices& h : choose_kept(g, g.opening, g.down_to, g.opening - 1, &acceptable, false)) {
        choice c{h.hand, {}};
        for (int keep = 0; keep <= MAX_HAND; ++keep) c.kept[keep] = h.at[keep].kept;
        choices_.push_back(c);
    }
    std::sort(choices_.begin(), choices_.end(), [](const choice& a, const choice& b) { return a.hand.word < b.hand.word; });
}

put_back_table::put_back_table(int opening, std::vector<choice> choices) : opening_(opening), choices_(std::move(choices)) {
    std::sort(choices_.begin(), choices_.end(), [](const choice& a, const choice& b) { return a.hand.word < b.hand.word; });
}

const put_back_table::choice& put_back_table::choice_of(kind_counts hand) const {
    const auto at = std::lower_bound(choices_.begin(), choices_.end(), hand,
                                     [](const choice& c, kind_counts h) { return c.hand.word < h.word; });
    assert(at != choices_.end() && at->hand == hand);
    return *at;
}

kind_counts put_back_table::kept(kind_counts hand, int keep) const {
    if (choices_.empty() || keep >= opening_) return hand;
    return choice_of(hand).kept[keep];
}

kind_counts put_back_table::kept_before_mending(kind_counts hand) const { return choice_of(hand).kept[0]; }

namespace {

// Which of two chances, ways_a over the sets of a of `left` cards and ways_b over the
// sets of b, is the larger (1: a's, -1: b's, 0: neither). Exactly where both draw as
// many cards, or cross-multiplied where each product fits 128 bits; else, as for a
// mended hand that goes on to draw the turns' cards, as reals, within 1e-14 of each
// other taken as a tie.
int compared(wide_count ways_a, int a, wide_count ways_b, int b, int left) {
    if (a == b) return ways_a > ways_b ? 1 : ways_b > ways_a ? -1 : 0;
    const wide_count sets_a = ways_to_choose(left, a);
    const wide_count sets_b = ways_to_choose(left, b);
    constexpr wide_count FITS{std::uint64_t{1} << 63};
    if (sets_a < FITS && sets_b < FITS) {
        const wide_count mine = ways_a * sets_b;
        const wide_count theirs = ways_b * sets_a;
        return mine > theirs ? 1 : theirs > mine ? -1 : 0;
    }
    const long double mine = as_real(ways_a) / as_real(sets_a);
    const long double theirs = as_real(ways_b) / as_real(sets_b);
    if (std::fabs(mine - theirs) <= 1e-14L * std::max(mine, theirs)) return 0;
    return mine > theirs ? 1 : -1;
}

}  // namespace

void put_back_table::choose_for_mending(const game& g) {
    const good_test acceptable = test_of(g);
    // What the mended hand is judged by: without turns, the acceptable hands at the
    // opening size, on the cards drawn to mend it; with them, the goals, on those and
    // the turns' cards.
    const game judged = g.turn != 0 ? g : judged_at_opening(g);
    const int turns = g.turn != 0 ? drawn_by_turn(g, g.turn) : 0;
    const std::vector<int> goal_kinds = goal_kinds_of(judged);
    const int h = g.opening;
    kind_counts::word_type goal_fields = 0;
    for (const int kind : goal_kinds) goal_fields |= kind_counts::VALUE << (kind_counts::BITS * kind);
    // Each failed opening hand's choices, and the goal kinds' cards each keeps and
    // leaves with the cards it draws: the ways to draw them are counted once for each.
    struct candidate {
        kind_counts kept;
        std::size_t key;
        int drawn;
    };
    std::vector<turn_key> keys;
    std::map<std::pair<kind_counts::word_type, kind_counts::word_type>, std::size_t> key_of;
    std::vector<std::vector<candidate>> candidates;
    any_deal(g, h, [&](kind_counts hand) {
        choice c{hand, {}};
        for (int keep = 0; keep <= MAX_HAND; ++keep) c.kept[keep] = hand;
        choices_.push_back(c);
        std::vector<candidate>& mine = candidates.emplace_back();
        if (meets(acceptable, hand, h, h)) return false;  // kept as it is
        for (int keep = 0; keep <= h; ++keep) {
            each_choice(hand, 0, keep, kind_counts{}, [&](kind_counts kept) {
                const auto [at, added] = key_of.try_emplace({kept.word & goal_fields, hand.word & goal_fields}, keys.size());
                if (added) {
                    turn_key key;
                    for (const int kind : goal_kinds) key.push_back({count_of(kept, kind), 0, cards_of_kind(g, kind) - count_of(hand, kind)});
                    keys.push_back(std::move(key));
                }
                mine.push_back({kept, at->second, h - keep + turns});
            });
        }
        return false;
    });
    // The ways each choice's hand is good once mended (or meets a goal by the last
    // turn): the goal kinds' cards drawn, the rest from the other cards left.
    const int most = h + turns;
    std::vector<std::vector<wide_count>> ways_of(keys.size());
    turn_ways(judged, most).for_each(keys, [&](std::size_t i, const std::vector<wide_count>& ways) {
        ways_of[i].assign(ways.begin(), ways.begin() + most + 1);
    });
    // Choices that draw different numbers of cards are compared by their chances, ways
    // over the sets of that many of the cards left.
    const int left_after_hand = g.size - h;
    for (std::size_t k = 0; k < choices_.size(); ++k) {
        const candidate* best = nullptr;
        wide_count best_ways = 0;
        for (const candidate& c : candidates[k]) {
            int goal_left = 0;
            for (const kind_left& l : keys[c.key]) goal_left += l.light;
            wide_count total = 0;
            for (int b = 0; b <= c.drawn; ++b) {
                total += ways_of[c.key][static_cast<std::size_t>(b)] * ways_to_choose(left_after_hand - goal_left, c.drawn - b);
            }
            const int better = best == nullptr ? 1 : compared(total, c.drawn, best_ways, best->drawn, left_after_hand);
            if (better > 0 || (better == 0 && kept_rather(g, c.kept, best->kept))) {
                best = &c;
                best_ways = total;
            }
        }
        if (best != nullptr) choices_[k].kept[0] = best->kept;
    }
    std::sort(choices_.begin(), choices_.end(), [](const choice& a, const choice& b) { return a.hand.word < b.hand.word; });
}

std::shared_ptr<const put_back_table> put_back_of(const game& g) {
    if (g.keeps_best) return best_keep_of(g)->put_back();
    return kept_for_last_game<put_back_table>(g);
}
