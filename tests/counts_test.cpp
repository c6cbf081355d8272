// A hand's counts and the judging of them against a plain version, a loop over the
// kinds: every hand of up to 3 kinds of up to 7 cards exhaustively, and random hands
// of every kind up to the most a field holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "game.hpp"

namespace {

// An acceptable hand as plain numbers: each group's least and most (NO_LIMIT for none).
struct plain_acceptable {
    int least[MAX_GROUPS];
    int most[MAX_GROUPS];
    int fewest_kept = 0;  // the cards kept at which it holds
    int most_kept = NO_LIMIT;
};

// Whether some `keep` of a hand's cards meet an acceptable hand, kind by kind: each group
// within its bounds, the rest of the kept cards from anywhere. A group's cards past
// its most cannot be kept.
bool plain_meets(const std::vector<plain_acceptable>& acceptable, const int (&held)[KINDS], int keep) {
    int cards = 0;
    for (const int n : held) cards += n;
    for (const plain_acceptable& c : acceptable) {
        bool enough = true;
        int least_cards = 0;
        int excess = 0;
        for (int i = 0; i < MAX_GROUPS; ++i) {
            enough = enough && held[i + 1] >= c.least[i];
            least_cards += c.least[i];
            excess += std::max(0, held[i + 1] - c.most[i]);
        }
        const bool holds_here = c.fewest_kept <= keep && keep <= c.most_kept;
        if (holds_here && enough && least_cards <= keep && keep <= cards - excess) return true;
    }
    return false;
}

game game_of(const std::vector<plain_acceptable>& acceptable) {
    game g = ORIGINAL_GAME;
    g.group_count = MAX_GROUPS;
    g.acceptable_count = static_cast<int>(acceptable.size());
    for (std::size_t k = 0; k < acceptable.size(); ++k) {
        for (int i = 0; i < MAX_GROUPS; ++i) {
            g.acceptable[k].at_least[i] = acceptable[k].least[i];
            g.acceptable[k].at_most[i] = acceptable[k].most[i];
        }
        g.acceptable[k].fewest_kept = acceptable[k].fewest_kept;
        g.acceptable[k].most_kept = acceptable[k].most_kept;
    }
    return g;
}

kind_counts counts_of(const int (&held)[KINDS]) {
    kind_counts c{};
    for (int t = 0; t < KINDS; ++t) c = with_cards(c, t, held[t]);
    return c;
}

TEST(Counts, EachKindKeepsItsOwnCount) {
    int held[KINDS];
    for (int t = 0; t < KINDS; ++t) held[t] = (t * 7 + 3) % (MOST_OF_A_KIND + 1);
    held[KINDS - 1] = MOST_OF_A_KIND;  // the last field full
    const kind_counts c = counts_of(held);
    for (int t = 0; t < KINDS; ++t) EXPECT_EQ(count_of(c, t), held[t]) << "kind " << t;
    // One more card of a kind changes its count alone.
    for (int t = 0; t < KINDS; ++t) {
        if (held[t] == MOST_OF_A_KIND) continue;
        const kind_counts more = with_cards(c, t);
        for (int u = 0; u < KINDS; ++u) EXPECT_EQ(count_of(more, u), held[u] + (u == t ? 1 : 0)) << t << ", " << u;
    }
}

// Every hand of up to 7 cards of kinds 0 to 2, against acceptable hands on groups 1 and 2
// (kinds 1 and 2) with every least and most of 0 to 7 or none, at every keep.
TEST(Counts, JudgedAsThePlainLoopForEverySmallHand) {
    std::vector<plain_acceptable> tried;
    const int mosts[] = {0, 1, 2, 3, 5, 7, NO_LIMIT};
    for (int least_a = 0; least_a <= 4; ++least_a) {
        for (const int most_a : mosts) {
            for (int least_b = 0; least_b <= 3; ++least_b) {
                for (const int most_b : mosts) {
                    plain_acceptable c{};
                    std::fill(std::begin(c.most), std::end(c.most), NO_LIMIT);
                    c.least[0] = least_a;
                    c.most[0] = most_a;
                    c.least[1] = least_b;
                    c.most[1] = most_b;
                    tried.push_back(c);
                }
            }
        }
    }
    int checked = 0;
    for (const plain_acceptable& c : tried) {
        const std::vector<plain_acceptable> one = {c};
        const good_test test = test_of(game_of(one));
        for (int a = 0; a <= MAX_HAND; ++a) {
            for (int b = 0; a + b <= MAX_HAND; ++b) {
                for (int other = 0; a + b + other <= MAX_HAND; ++other) {
                    int held[KINDS] = {};
                    held[0] = other;
                    held[1] = a;
                    held[2] = b;
                    const int cards = a + b + other;
                    for (int keep = 0; keep <= cards; ++keep) {
                        ASSERT_EQ(meets(test, counts_of(held), cards, keep), plain_meets(one, held, keep))
                            << "least " << c.least[0] << "," << c.least[1] << " most " << c.most[0] << "," << c.most[1]
                            << " held " << other << "," << a << "," << b << " keep " << keep;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

// Random hands of every kind, each count up to MOST_OF_A_KIND and all of them up to a
// field's worth, spread or piled on one or two kinds, against random sets of
// acceptable hands on every group.
TEST(Counts, JudgedAsThePlainLoopForRandomWideHands) {
    std::mt19937 gen(20261219);
    const auto below = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    int good = 0;
    for (int round = 0; round < 200000; ++round) {
        std::vector<plain_acceptable> acceptable(static_cast<std::size_t>(1 + below(MAX_ACCEPTABLE)));
        for (plain_acceptable& c : acceptable) {
            for (int i = 0; i < MAX_GROUPS; ++i) {
                c.least[i] = below(3) == 0 ? below(6) : 0;
                c.most[i] = below(3) == 0 ? c.least[i] + below(6) : NO_LIMIT;
            }
            // Some hold at some numbers of cards kept only.
            if (below(3) == 0) {
                c.fewest_kept = below(MOST_OF_A_KIND + 1);
                c.most_kept = c.fewest_kept + below(8);
            }
        }
        // The cards spread over every kind, or over one or two kinds, up to a whole
        // field in one.
        int held[KINDS] = {};
        int cards = 0;
        const int size = below(MOST_OF_A_KIND + 1);
        const int few[2] = {below(KINDS), below(KINDS)};
        const bool spread = below(2) == 0;
        while (cards < size) {
            const int t = spread ? below(KINDS) : few[below(2)];
            if (held[t] == MOST_OF_A_KIND) continue;
            ++held[t];
            ++cards;
        }
        const int keep = below(cards + 1);
        const bool expected = plain_meets(acceptable, held, keep);
        ASSERT_EQ(meets(test_of(game_of(acceptable)), counts_of(held), cards, keep), expected) << "round " << round;
        good += expected ? 1 : 0;
    }
    // Both outcomes tried often.
    EXPECT_GT(good, 20000);
    EXPECT_LT(good, 180000);
}

}  // namespace
