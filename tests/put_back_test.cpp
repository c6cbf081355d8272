// The cards a player keeps under the full rule in a game with turns, the ways to draw
// the turns' cards that the choice compares, and the 128-bit count they are kept in,
// each against a plain count of every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "games.hpp"
#include "put_back.hpp"
#include "turn_ways.hpp"
#include "wide_count.hpp"

namespace {

// A small deterministic generator for the tests' random cases.
struct lcg {
    std::uint64_t x;
    std::uint64_t next() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return x;
    }
    int below(int n) { return static_cast<int>((next() >> 33U) % static_cast<std::uint64_t>(n)); }
};

#if defined(__SIZEOF_INT128__)
// The two-halves count, for compilers without a 128-bit integer, against the compiler's
// own, on sums and products of every size of operand (products taken modulo 2^128).
TEST(WideCount, HalvesAgreeWithTheCompilersInteger) {
    __extension__ typedef unsigned __int128 u128;
    lcg gen{12345};
    const auto parts = [](u128 n) { return wide_count_parts{static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n)}; };
    for (int i = 0; i < 20000; ++i) {
        const int bits_a = gen.below(129);
        const int bits_b = gen.below(129);
        u128 a = (static_cast<u128>(gen.next()) << 64) | gen.next();
        u128 b = (static_cast<u128>(gen.next()) << 64) | gen.next();
        a = bits_a == 128 ? a : a & ((static_cast<u128>(1) << bits_a) - 1);
        b = bits_b == 128 ? b : b & ((static_cast<u128>(1) << bits_b) - 1);
        ASSERT_EQ(parts(a) + parts(b), parts(a + b)) << i;
        ASSERT_EQ(parts(a) * parts(b), parts(a * b)) << i;
        ASSERT_EQ(parts(a) < parts(b), a < b) << i;
        ASSERT_EQ(as_real(parts(a)), static_cast<long double>(a)) << i;  // each rounded once
    }
}
#endif

// The deck written out from a game, kind by position: the groups, the redraw cards,
// then the other cards (kind 0).
std::vector<int> kinds_of_deck(const game& g) {
    std::vector<int> kinds;
    for (int i = 0; i < g.group_count; ++i) kinds.insert(kinds.end(), static_cast<std::size_t>(g.groups[i].cards), i + 1);
    kinds.insert(kinds.end(), static_cast<std::size_t>(g.redraw_cards), g.group_count + 1);
    kinds.resize(static_cast<std::size_t>(g.size), 0);
    return kinds;
}

// True when some goal of the game holds on cards of these counts by kind.
bool some_goal(const game& g, const std::vector<int>& seen) {
    for (int k = 0; k < g.goal_count; ++k) {
        bool holds = true;
        for (int i = 0; i < g.group_count; ++i) {
            const int n = seen[static_cast<std::size_t>(i + 1)];
            holds = holds && n >= g.goals[k].at_least[i] && n <= g.goals[k].at_most[i];
        }
        if (holds) return true;
    }
    return false;
}

// Calls f(chosen) for every set of k of the numbers below n, as a list.
template <class F>
void each_subset(int n, int k, F&& f) {
    std::vector<int> chosen;
    const auto walk = [&](auto&& self, int from) -> void {
        if (static_cast<int>(chosen.size()) == k) {
            f(chosen);
            return;
        }
        for (int i = from; i < n; ++i) {
            chosen.push_back(i);
            self(self, i + 1);
            chosen.pop_back();
        }
    };
    walk(walk, 0);
}

// The ways for one kept hand, the plain way: every set of the cards left, by position,
// of each size up to `more`, sorted by the heavy and light ones of the goal kinds.
std::vector<std::uint64_t> plain_ways(const game& g, const turn_key& key, const std::vector<int>& goal_kinds, int more) {
    // The cards left, written out: each goal kind's heavy ones, then its light ones.
    std::vector<int> kind;
    std::vector<bool> heavy;
    for (std::size_t j = 0; j < key.size(); ++j) {
        kind.insert(kind.end(), static_cast<std::size_t>(key[j].heavy + key[j].light), goal_kinds[j]);
        heavy.insert(heavy.end(), static_cast<std::size_t>(key[j].heavy), true);
        heavy.insert(heavy.end(), static_cast<std::size_t>(key[j].light), false);
    }
    int heavy_cards = 0;
    for (const kind_left& k : key) heavy_cards += k.heavy;
    const auto width = static_cast<std::size_t>(more) + 1;
    std::vector<std::uint64_t> ways(static_cast<std::size_t>(std::min(heavy_cards, more) + 1) * width, 0);
    for (int d = 0; d <= more && d <= static_cast<int>(kind.size()); ++d) {
        each_subset(static_cast<int>(kind.size()), d, [&](const std::vector<int>& drawn) {
            std::vector<int> seen(KINDS, 0);
            for (std::size_t j = 0; j < key.size(); ++j) seen[static_cast<std::size_t>(goal_kinds[j])] += key[j].kept;
            std::size_t a = 0;
            std::size_t b = 0;
            for (const int p : drawn) {
                ++seen[static_cast<std::size_t>(kind[static_cast<std::size_t>(p)])];
                (heavy[static_cast<std::size_t>(p)] ? a : b) += 1;
            }
            if (some_goal(g, seen)) ++ways[a * width + b];
        });
    }
    return ways;
}

// The ways of random kept hands, heavy and light cards of each goal kind, against
// every set of the cards left tried one by one; the goals of each game narrow the
// goal kinds' counts from below, above and both, and overlap.
TEST(TurnWays, CountEverySetOfTheCardsLeftThatMeetsAGoal) {
    const std::vector<std::vector<std::string>> goals_of = {
        {"--goal", "A>=2"},
        {"--goal", "A>=1 B>=1", "--goal", "C>=2"},
        {"--goal", "A<=1 B>=2", "--goal", "A>=2 B<=1", "--goal", "C=1"},
        {"--goal", "A>=1 A<=2 B>=1 C<=1", "--goal", "B>=3", "--goal", "A>=1 C>=1", "--goal", "A<=0 B<=0"},
    };
    lcg gen{2026};
    for (const std::vector<std::string>& goals : goals_of) {
        std::vector<std::string> options = {"--deck", "30", "--group", "A=6", "--group", "B=6", "--group", "C=6", "--turn", "5"};
        options.insert(options.end(), goals.begin(), goals.end());
        const game g = game_of(options);
        const std::vector<int> goal_kinds = goal_kinds_of(g);
        for (const int more : {0, 1, 3, 5}) {
            std::vector<turn_key> keys;
            for (int i = 0; i < 40; ++i) {
                turn_key key;
                for (std::size_t j = 0; j < goal_kinds.size(); ++j) key.push_back({gen.below(4), gen.below(4), gen.below(4)});
                keys.push_back(key);
            }
            keys.push_back(keys.front());  // a hand asked twice
            std::vector<bool> found(keys.size(), false);
            turn_ways(g, more).for_each(keys, [&](std::size_t i, const std::vector<wide_count>& ways) {
                found[i] = true;
                // The table has a row for every count of heavy cards any of the hands can draw.
                const std::vector<std::uint64_t> want = plain_ways(g, keys[i], goal_kinds, more);
                ASSERT_GE(ways.size(), want.size()) << "key " << i;
                for (std::size_t c = 0; c < ways.size(); ++c) {
                    EXPECT_EQ(static_cast<std::uint64_t>(ways[c]), c < want.size() ? want[c] : 0)
                        << goals.back() << ", " << more << " more, key " << i << ", cell " << c;
                }
            });
            for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(found[i]) << "key " << i;
        }
    }
}

// The cards kept of every hand a game deals, against a plain choice: every set of
// that many of the hand's positions that meets an acceptable hand, each judged by the
// sets of the turns' cards, by position, on which a goal holds, the most kept; of
// those, the one that keeps fewer other cards, then fewer redraw cards, then fewer of
// the last group, and so on.
struct choice_game {
    std::string name;
    std::vector<std::string> options;
};

void PrintTo(const choice_game& c, std::ostream* os) { *os << c.name; }

class PutBackChoice : public ::testing::TestWithParam<choice_game> {};

TEST_P(PutBackChoice, KeepsTheCardsThatGiveTheGoalItsBestChance) {
    const game g = game_of(GetParam().options);
    const std::vector<int> deck_kinds = kinds_of_deck(g);
    const put_back_table table(g);
    const int more = drawn_by_turn(g, g.turn);
    int hands = 0;
    int decided_by_goal = 0;
    int decided_by_order = 0;
    // Every hand of the opening size, by the first positions of each kind.
    each_subset(g.size, g.opening, [&](const std::vector<int>& positions) {
        std::vector<int> held(KINDS, 0);
        for (const int p : positions) ++held[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(p)])];
        // One hand of each composition: the one of each kind's first positions.
        std::vector<int> first;
        std::vector<int> taken(KINDS, 0);
        for (int p = 0; p < g.size; ++p) {
            const auto t = static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(p)]);
            if (taken[t] < held[t]) {
                ++taken[t];
                first.push_back(p);
            }
        }
        if (first != positions) return;
        ++hands;
        std::vector<int> rest;
        for (int p = 0; p < g.size; ++p) {
            if (std::find(positions.begin(), positions.end(), p) == positions.end()) rest.push_back(p);
        }
        kind_counts counts{};
        for (int t = 0; t < KINDS; ++t) counts = with_cards(counts, t, held[static_cast<std::size_t>(t)]);

        for (int keep = std::max(g.down_to, 0); keep < g.opening; ++keep) {
            // Every acceptable choice, by the cards of each kind it keeps, and its ways.
            std::vector<std::pair<std::vector<int>, std::uint64_t>> choices;
            each_subset(g.opening, keep, [&](const std::vector<int>& chosen) {
                std::vector<int> kept(KINDS, 0);
                for (const int c : chosen) ++kept[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(positions[static_cast<std::size_t>(c)])])];
                bool acceptable = false;
                for (int k = 0; k < g.acceptable_count; ++k) {
                    const acceptable_hand& a = g.acceptable[k];
                    bool holds = a.fewest_kept <= keep && keep <= a.most_kept;
                    for (int i = 0; i < g.group_count; ++i) {
                        holds = holds && kept[static_cast<std::size_t>(i + 1)] >= a.at_least[i] && kept[static_cast<std::size_t>(i + 1)] <= a.at_most[i];
                    }
                    acceptable = acceptable || holds;
                }
                if (!acceptable) return;
                std::uint64_t ways = 0;
                each_subset(static_cast<int>(rest.size()), more, [&](const std::vector<int>& drawn) {
                    std::vector<int> seen = kept;
                    for (const int d : drawn) ++seen[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(rest[static_cast<std::size_t>(d)])])];
                    if (some_goal(g, seen)) ++ways;
                });
                choices.emplace_back(kept, ways);
            });
            // Fewer others, then fewer redraw cards, then fewer of the last group, ...
            const auto order_of = [&g](const std::vector<int>& kept) {
                std::vector<int> order{kept[0]};
                for (int t = g.group_count + 1; t >= 1; --t) order.push_back(kept[static_cast<std::size_t>(t)]);
                return order;
            };
            const bool any = !choices.empty();
            std::vector<int> best;
            std::vector<int> first_in_order;
            std::uint64_t best_ways = 0;
            int best_choices = 0;
            for (const auto& [kept, ways] : choices) {
                if (first_in_order.empty() || order_of(kept) < order_of(first_in_order)) first_in_order = kept;
                if (best.empty() || ways > best_ways || (ways == best_ways && order_of(kept) < order_of(best))) {
                    best = kept;
                    best_ways = ways;
                }
            }
            for (const auto& [kept, ways] : choices) best_choices += ways == best_ways && kept != best ? 1 : 0;
            if (best_choices > 0) ++decided_by_order;    // another choice as good
            if (any && best != first_in_order) ++decided_by_goal;  // the order alone would choose another
            if (!any) continue;  // the hand is not kept at this many cards
            const kind_counts chosen = table.kept(counts, keep);
            for (int t = 0; t < KINDS; ++t) {
                ASSERT_EQ(count_of(chosen, t), best[static_cast<std::size_t>(t)]) << GetParam().name << ": kind " << t << " of a hand of "
                                                                                 << held[1] << " " << held[2] << " " << held[0] << " at " << keep;
            }
        }
    });
    EXPECT_GT(hands, 0);
    // The games are chosen so that both the goal and the order of ties decide some choices.
    EXPECT_GT(decided_by_goal, 0) << GetParam().name;
    EXPECT_GT(decided_by_order, 0) << GetParam().name;
}

// Under the partial rule, the cards a failed opening hand keeps, against a plain
// choice: every set of the hand's positions, each judged by the sets of as many of the
// cards left as it puts back on which the hand so made is acceptable, over all the
// sets of that many (chances of different numbers drawn compared cross-multiplied);
// of the best, the one the order of ties keeps.
TEST(PutBack, APartialRedrawKeepsTheCardsThatGiveTheBestChance) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--deck", "16", "--group", "A=3", "--group", "B=3", "--good", "A>=1 B>=1", "--keep", "1", "--hand",
                                   "4", "--redraw", "partial"},
          std::vector<std::string>{"--deck", "15", "--group", "L=6", "--group", "S=4", "--good", "L>=2 L<=3 S>=1", "--good", "S>=3",
                                   "--keep", "0", "--hand", "5", "--redraw", "partial"}}) {
        const game g = game_of(options);
        const std::vector<int> deck_kinds = kinds_of_deck(g);
        const put_back_table table(g);
        const auto acceptable = [&g](const std::vector<int>& held) {
            for (int k = 0; k < g.acceptable_count; ++k) {
                bool holds = true;
                for (int i = 0; i < g.group_count; ++i) {
                    holds = holds && held[static_cast<std::size_t>(i + 1)] >= g.acceptable[k].at_least[i] &&
                            held[static_cast<std::size_t>(i + 1)] <= g.acceptable[k].at_most[i];
                }
                if (holds) return true;
            }
            return false;
        };
        int mended = 0;
        each_subset(g.size, g.opening, [&](const std::vector<int>& positions) {
            std::vector<int> held(KINDS, 0);
            for (const int p : positions) ++held[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(p)])];
            if (acceptable(held)) return;
            std::vector<int> rest;
            for (int p = 0; p < g.size; ++p) {
                if (std::find(positions.begin(), positions.end(), p) == positions.end()) rest.push_back(p);
            }
            std::vector<int> best;
            std::uint64_t best_ways = 0, best_sets = 1;
            for (int keep = 0; keep <= g.opening; ++keep) {
                each_subset(g.opening, keep, [&](const std::vector<int>& chosen) {
                    std::vector<int> kept(KINDS, 0);
                    for (const int c : chosen) ++kept[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(positions[static_cast<std::size_t>(c)])])];
                    std::uint64_t ways = 0, sets = 0;
                    each_subset(static_cast<int>(rest.size()), g.opening - keep, [&](const std::vector<int>& drawn) {
                        std::vector<int> made = kept;
                        for (const int d : drawn) ++made[static_cast<std::size_t>(deck_kinds[static_cast<std::size_t>(rest[static_cast<std::size_t>(d)])])];
                        ++sets;
                        if (acceptable(made)) ++ways;
                    });
                    std::vector<int> order{kept[0]}, best_order;
                    for (int t = g.group_count + 1; t >= 1; --t) order.push_back(kept[static_cast<std::size_t>(t)]);
                    if (!best.empty()) {
                        best_order.push_back(best[0]);
                        for (int t = g.group_count + 1; t >= 1; --t) best_order.push_back(best[static_cast<std::size_t>(t)]);
                    }
                    const std::uint64_t mine = ways * best_sets, theirs = best_ways * sets;
                    if (best.empty() || mine > theirs || (mine == theirs && order < best_order)) {
                        best = kept;
                        best_ways = ways;
                        best_sets = sets;
                    }
                });
            }
            kind_counts counts{};
            for (int t = 0; t < KINDS; ++t) counts = with_cards(counts, t, held[static_cast<std::size_t>(t)]);
            const kind_counts chosen = table.kept_before_mending(counts);
            for (int t = 0; t < KINDS; ++t) ASSERT_EQ(count_of(chosen, t), best[static_cast<std::size_t>(t)]) << options.back() << ", kind " << t;
            ++mended;
        });
        EXPECT_GT(mended, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, PutBackChoice,
    ::testing::Values(
        choice_game{"lands_and_spells",
                    {"--deck", "14", "--group", "lands=6", "--group", "spells=4", "--good", "lands>=1", "--keep", "1", "--hand", "5",
                     "--redraw", "full", "--down-to", "2", "--turn", "3", "--on", "draw", "--goal", "lands>=3 spells>=1"}},
        choice_game{"two_alike",
                    {"--deck", "14", "--group", "A=4", "--group", "B=4", "--good", "any", "--keep", "1", "--hand", "5", "--redraw",
                     "full", "--down-to", "1", "--turn", "3", "--goal", "A>=1 B>=1"}},
        choice_game{"at_most_and_a_group_the_goal_leaves",
                    {"--deck", "15", "--group", "A=5", "--group", "B=3", "--group", "C=3", "--good", "C>=1", "--good", "3: any",
                     "--keep", "2", "--hand", "5", "--redraw", "full", "--down-to", "3", "--turn", "4", "--on", "draw", "--goal",
                     "A>=2 A<=3", "--goal", "B>=2"}}),
    [](const ::testing::TestParamInfo<choice_game>& tested) { return tested.param.name; });

}  // namespace
