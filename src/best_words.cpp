#include "best_words.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "best_keep.hpp"
#include "put_back.hpp"
#include "report.hpp"
#include "text.hpp"

namespace {

// The kinds a player names a hand by: the groups', and the redraw cards' where the deck has any.
std::vector<int> named_kinds(const game& g) {
    std::vector<int> kinds;
    for (int i = 1; i <= g.group_count; ++i) kinds.push_back(i);
    if (g.redraw_cards > 0) kinds.push_back(redraw_kind(g));
    return kinds;
}

std::string kind_name(const game& g, int kind) {
    if (kind == 0) return "other cards";
    if (kind == redraw_kind(g)) return "redraw cards";
    return g.groups[kind - 1].name;
}

// Counts of a kind as a player reads them, of those a hand can hold: "2 to 5 lands",
// "at least 2 lands", "at most 3 lands", "3 lands", several such parts joined by "or".
std::string counts_of_kind(const game& g, int kind, const std::set<int>& kept, const std::set<int>& possible) {
    const std::string name = kind_name(g, kind);
    std::vector<std::string> runs;
    auto at = possible.begin();
    while (at != possible.end()) {
        if (kept.count(*at) == 0) {
            ++at;
            continue;
        }
        const int low = *at;
        int high = low;
        while (at != possible.end() && kept.count(*at) != 0) high = *at++;
        const bool from_least = low == *possible.begin();
        const bool to_most = high == *possible.rbegin();
        if (low == high) {
            runs.push_back(count_of(low, name));
        } else if (from_least && !to_most) {
            runs.push_back("at most " + count_of(high, name));
        } else if (to_most && !from_least) {
            runs.push_back("at least " + count_of(low, name));
        } else {
            runs.push_back(std::to_string(low) + " to " + count_of(high, name));
        }
    }
    return listed(runs, "or");
}

// The cards the order of ties puts back first: the other cards, then the redraw
// cards, then the last group's, and so on to the first.
kind_counts kept_in_order(const game& g, kind_counts hand, int keep) {
    int back = 0;
    for (int t = 0; t < KINDS; ++t) back += count_of(hand, t);
    back -= keep;
    std::vector<int> order{0};
    for (int kind = redraw_kind(g); kind >= 1; --kind) order.push_back(kind);
    for (const int kind : order) {
        const int n = std::min(back, count_of(hand, kind));
        hand = with_count(hand, kind, count_of(hand, kind) - n);
        back -= n;
    }
    return hand;
}

kind_counts less(kind_counts a, kind_counts b) {
    for (int t = 0; t < KINDS; ++t) a = with_count(a, t, count_of(a, t) - count_of(b, t));
    return a;
}

// The hands kept with `keep` cards to keep, in words.
keep_in_words keep_at(const game& g, const best_keep& best, int keep) {
    const std::vector<best_keep::verdict>& all = best.verdicts(keep);
    keep_in_words out{keep, "", {}, {}};
    const auto kept = std::count_if(all.begin(), all.end(), [](const best_keep::verdict& v) { return v.keeps; });
    if (kept == static_cast<long>(all.size())) {
        out.hands = "keep any hand";
    } else if (kept == 0) {
        out.hands = "redraw every hand";
    } else {
        // A box: for each named kind the counts the hands kept hold, and every hand
        // within them kept. With one kind that tells kept from redrawn alone, it is
        // the one range of that kind.
        const std::vector<int> kinds = named_kinds(g);
        std::map<int, std::set<int>> kept_counts;
        std::map<int, std::set<int>> possible;
        for (const best_keep::verdict& v : all) {
            for (const int kind : kinds) {
                possible[kind].insert(count_of(v.hand, kind));
                if (v.keeps) kept_counts[kind].insert(count_of(v.hand, kind));
            }
        }
        const auto in_box = [&](kind_counts hand) {
            return std::all_of(kinds.begin(), kinds.end(), [&](int kind) { return kept_counts[kind].count(count_of(hand, kind)) != 0; });
        };
        const bool box = std::all_of(all.begin(), all.end(), [&](const best_keep::verdict& v) { return v.keeps == in_box(v.hand); });
        if (box) {
            std::vector<std::string> terms;
            for (const int kind : kinds) {
                if (kept_counts[kind] != possible[kind]) terms.push_back(counts_of_kind(g, kind, kept_counts[kind], possible[kind]));
            }
            out.hands = "keep " + listed(terms);
        } else {
            // A table: the hands by their counts of every named kind but one, and for
            // each the counts of that one kept, as ranges; the kind that takes the
            // fewest lines.
            out.hands = "keep these hands:";
            for (const int across : kinds) {
                std::map<kind_counts::word_type, std::pair<std::set<int>, std::set<int>>> by_rest;  // kept, possible
                for (const best_keep::verdict& v : all) {
                    auto& [kept_here, possible_here] = by_rest[with_count(with_count(v.hand, 0, 0), across, 0).word];
                    possible_here.insert(count_of(v.hand, across));
                    if (v.keeps) kept_here.insert(count_of(v.hand, across));
                }
                std::vector<std::string> lines;
                for (const auto& [rest, counts] : by_rest) {
                    if (counts.first.empty()) continue;
                    std::vector<std::string> terms;
                    for (const int kind : kinds) {
                        if (kind != across) terms.push_back(count_of(count_of(kind_counts{rest}, kind), kind_name(g, kind)));
                    }
                    const std::string these = counts.first == counts.second ? "any number of " + kind_name(g, across)
                                                                             : counts_of_kind(g, across, counts.first, counts.second);
                    lines.push_back((terms.empty() ? "" : listed(terms) + ": ") + these);
                }
                if (out.listed.empty() || lines.size() < out.listed.size()) out.listed = lines;
            }
        }
    }
    const int drawn = drawn_size(g, keep);
    if (keep < drawn) {
        for (const best_keep::verdict& v : all) {
            if (!v.keeps || v.kept == kept_in_order(g, v.hand, keep)) continue;
            out.put_back.push_back("holding " + counts_in_words(g, v.hand, true) + ": put back " +
                                   counts_in_words(g, less(v.hand, v.kept), true));
        }
    }
    return out;
}

}  // namespace

std::string counts_in_words(const game& g, kind_counts counts, bool others) {
    std::vector<std::string> parts;
    std::vector<int> kinds = named_kinds(g);
    if (others) kinds.push_back(0);
    for (const int kind : kinds) {
        const int n = count_of(counts, kind);
        if (others && n == 0) continue;
        parts.push_back(kind == 0 ? cards(n) == "1 card" ? "1 other card" : std::to_string(n) + " other cards"
                                  : count_of(n, kind_name(g, kind)));
    }
    return parts.empty() ? "no card" : listed(parts);
}

std::vector<keep_in_words> best_in_words(const game& g) {
    const std::shared_ptr<const best_keep> best = best_keep_of(g);
    std::vector<keep_in_words> out;
    for (int keep = g.opening; keep >= g.down_to; --keep) out.push_back(keep_at(g, *best, keep));
    return out;
}

mending_words mending_in_words(const game& g) {
    const std::shared_ptr<const put_back_table> table = put_back_of(g);
    const good_test acceptable = test_of(g);
    // What most failed hands keep: the cards of the groups that the hand so made is
    // judged by asks for (with turns, the goals; else the acceptable hands).
    const game judged = g.turn != 0 ? g : judged_at_opening(g);
    std::vector<std::string> asked;
    std::vector<bool> kept_kind(KINDS, false);
    for (int i = 0; i < g.group_count; ++i) {
        for (int k = 0; k < judged.goal_count; ++k) kept_kind[static_cast<std::size_t>(i + 1)] = kept_kind[static_cast<std::size_t>(i + 1)] || judged.goals[k].at_least[i] > 0;
        if (kept_kind[static_cast<std::size_t>(i + 1)]) asked.emplace_back(g.groups[i].name);
    }
    mending_words out{asked.empty() ? "put back every card" : "keep the " + listed(asked) + " cards and put back the rest", {}};
    any_deal(g, g.opening, [&](kind_counts hand) {
        if (meets(acceptable, hand, g.opening, g.opening)) return false;  // kept whole
        const kind_counts kept = table->kept_before_mending(hand);
        kind_counts usual = hand;
        for (int kind = 0; kind < KINDS; ++kind) {
            if (!kept_kind[static_cast<std::size_t>(kind)]) usual = with_count(usual, kind, 0);
        }
        if (kept != usual) {
            const kind_counts back = less(hand, kept);
            out.otherwise.push_back("holding " + counts_in_words(g, hand, true) + ": " +
                                    (back == kind_counts{} ? std::string("keep them all") : "put back " + counts_in_words(g, back, true)));
        }
        return false;
    });
    return out;
}
