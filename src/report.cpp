/*
 * Turns a game's exact chances into text for people and programs: a player's answer in sentences,
 * the detailed two-law table, JSON, CSV and the simulation's verdict. The chances come from the
 * exact calculations once per draw law, are gathered in a law_figures, and stay exact_real until
 * they are printed or divided for a share. Most outputs have two steps, a function that builds
 * worded figures (answer_of, sweep_answer_of, exact_report) and one that lays them out as lines
 * (answer_lines, sweep_lines, table_lines). Whether the game has turns decides throughout which
 * chance leads: the goal's by the last turn, or that of keeping a good hand.
 */
#include "report.hpp"

#include "best_keep.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cards.hpp"
#include "exact.hpp"
#include "put_back.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"
#include "sweep.hpp"
#include "text.hpp"

namespace {

// A count of redraws in words: "1 redraw", "3 redraws".
std::string redraws_in_words(int n) { return std::to_string(n) + (n == 1 ? " redraw" : " redraws"); }

// When a game's goal is judged, in a player's words: "by turn 4, on the draw".
std::string turn_words(const game& g) { return "by turn " + std::to_string(g.turn) + ", on the " + name_of(g.on); }

// The layout must hold exactly one conversion, and with the L modifier, since x is passed as a
// long double. Text past 63 characters is cut off, which the short numeric layouts used here stay
// well under.
std::string format(const char* layout, long double x) {
    char text[64];
    std::snprintf(text, sizeof text, layout, x);
    return text;
}
// Twelve places is the precision of the detailed table; the exact value is narrowed to long double
// only here, at the moment it is printed.
std::string decimals(exact_real x) { return format("%.12Lf", static_cast<long double>(x)); }

// "1 kind-4 card", "8 cards"
std::string cards(int n, const std::string& what = "") {
    // Only a count of exactly 1 takes the singular, so 0 reads "0 cards".
    return std::to_string(n) + (what.empty() ? "" : " " + what) + (n == 1 ? " card" : " cards");
}

// A kind of a game's deck as a player names it: a group's name, "redraw" or "other".
std::string kind_name(const game& g, int t) {
    // Kind 0 and the redraw kind have no entry in the groups, so both are answered before the
    // index t - 1 is used: kind 1 is groups[0].
    if (t == 0) return "other";
    if (t == redraw_kind(g)) return "redraw";
    return g.groups[t - 1].name;
}

// The kinds held by positions first to last of a game's deck, as a player reads them.
std::string kinds_at(const game& g, int first, int last) {
    // One pass counts each kind twice, over the whole deck and within the positions asked, so that
    // the wording can tell a whole kind from a part of one.
    const deck d = make_deck(g);
    int held[KINDS] = {};
    int all[KINDS] = {};
    for (int p = 0; p < d.size; ++p) {
        ++all[d.kind[p]];
        if (p >= first && p <= last) ++held[d.kind[p]];
    }
    std::vector<std::string> items;
    // Starting at 1 and taking the remainder visits kinds 1, 2 and so on, then KINDS % KINDS = 0,
    // so the other cards end the list.
    for (int t = 1; t <= KINDS; ++t) {
        const int kind = t % KINDS;  // kind 0 last
        if (held[kind] == 0) continue;
        // A kind that lies wholly inside the positions is named without a number. With 4 cards of
        // a group named land, all 4 inside read "the land cards", while 2 of them inside read "2
        // land cards".
        items.push_back(held[kind] == all[kind] ? "the " + kind_name(g, kind) + (all[kind] == 1 ? " card" : " cards")
                                                : cards(held[kind], kind_name(g, kind)));
    }
    return listed(items);
}

// The rule by its name, in the game's numbers.
std::string rule_in_words(const game& g) {
    std::string words = std::string(words_of(g.rule).name) + ": ";
    switch (g.rule) {
        case redraw_rule::smaller:
            words += "after a failed hand without a redraw card the next is one card smaller";
            break;
        case redraw_rule::full:
            // The subtraction stays a formula for the reader, as r differs from hand to hand: an
            // opening hand of 7 gives "the best 7 - r are kept".
            words += "every hand has " + cards(g.opening) + "; after r failed hands without a redraw card the best " +
                     std::to_string(g.opening) + " - r are kept";
            break;
        case redraw_rule::same:
            words += "every hand has " + cards(g.opening) + ", kept whole, until one is good";
            break;
        case redraw_rule::partial:
            // Without turns the mended hand is still judged good or not, so the cards put back are
            // chosen to help the hand; with turns it is kept whatever it holds, and they are
            // chosen for the goal.
            words += g.turn == 0 ? "a failed opening hand puts back the cards that least help it and draws as many, once"
                                 : "a failed opening hand puts back the cards that least help the goal, draws as many and is kept, once";
            break;
    }
    // These limits are independent of each other, so each adds its own clause and a game with none
    // of them keeps the bare rule.
    if (loses_cards(g)) words += ", down to " + cards(g.down_to);
    if (g.limits_redraws) words += ", at most " + redraws_in_words(g.most_redraws);
    // A single free redraw is worded apart, to read "the first redraw free" and not "the first 1
    // redraw free".
    if (g.free_redraws != 0) words += ", the first " + (g.free_redraws == 1 ? std::string("redraw") : redraws_in_words(g.free_redraws)) + " free";
    return words;
}

// Where a trial ends with a good hand of which n cards are kept, as a label: the
// words of a player's answer, or with `details` of --details' table.
std::string kept_label(const game& g, int n, bool details) {
    // Tested before the rule, because where every trial keeps a hand the hand kept need not be a
    // good one, and the label must not call it so.
    if (keeps_every_trial(g)) return (details ? "hand kept at " : "a hand kept at ") + cards(n);
    switch (g.rule) {
        case redraw_rule::smaller:
            return (details ? "good hand of " : "a good hand of ") + cards(n);
        case redraw_rule::full:
            return (details ? "good hand, " : "a good hand, ") + cards(n) + " kept";
        case redraw_rule::same:
        case redraw_rule::partial:
            return (details ? "good hand of " : "a good hand of ") + cards(n);
    }
    return "";
}

}  // namespace

namespace {

// Where an acceptable hand holds only at some numbers of cards kept, those numbers in
// words: "at 7 cards kept", "at 5 to 6 cards kept"; else empty.
std::string kept_in_words(const acceptable_hand& c) {
    // The bounds 0 and NO_LIMIT together mean the hand holds at any number kept; the empty text
    // tells the callers to leave the condition out.
    if (c.fewest_kept == 0 && c.most_kept == NO_LIMIT) return {};
    if (c.fewest_kept == c.most_kept) return "at " + cards(c.fewest_kept) + " kept";
    return "at " + std::to_string(c.fewest_kept) + " to " + cards(c.most_kept) + " kept";
}

}  // namespace

// Builds one term for each group that the hand restricts and joins them, with the numbers of cards
// kept in front: "at 7 cards kept: 2 to 4 lands". Group names are printed as given, with no
// singular made for a count of 1; hand_in_words is the variant that does so.
std::string acceptable_in_words(const game& g, const acceptable_hand& c) {
    const std::string kept = kept_in_words(c);
    std::vector<std::string> terms;
    for (int i = 0; i < g.group_count; ++i) {
        const std::string name = g.groups[i].name;
        const int least = c.at_least[i];
        const int most = c.at_most[i];
        // Equal bounds are tested first, since a pair such as 2 and 2 would also pass the range
        // test below and read "2 to 2". Both bounds at 0 become "no" and the name. A group from 0
        // to NO_LIMIT matches no branch and adds no term.
        if (least == most) {
            terms.push_back(least == 0 ? "no " + name : "exactly " + std::to_string(least) + " " + name);
        } else if (least > 0 && most < NO_LIMIT) {
            terms.push_back(std::to_string(least) + " to " + std::to_string(most) + " " + name);
        } else if (least > 0) {
            terms.push_back("at least " + std::to_string(least) + " " + name);
        } else if (most < NO_LIMIT) {
            terms.push_back("at most " + std::to_string(most) + " " + name);
        }
    }
    // With no group restricted the hand lets anything through, so it says so instead of leaving
    // the line blank.
    const std::string hand = terms.empty() ? "any hand" : listed(terms);
    return kept.empty() ? hand : kept + ": " + hand;
}

// Gives the heading lines of the detailed report: the game's settings, then how far the program's
// own draw departs from the uniform one for this deck size. The labels are padded by hand to one
// width, so a new label must keep that width for the values to line up.
std::vector<std::string> describe(const game& g) {
    std::vector<std::string> groups;
    for (int i = 0; i < g.group_count; ++i) groups.push_back(std::to_string(g.groups[i].cards) + " " + g.groups[i].name);
    const int others = g.size - named_cards(g);
    std::vector<std::string> lines = {
        "The game:",
        "  deck           " + cards(g.size),
        std::string(g.group_count == 1 ? "  group          " : "  groups         ") + listed(groups) +
            (g.group_count == 1 && g.groups[0].cards == 1 ? " card" : " cards"),
    };
    if (g.keeps_best) lines.emplace_back("  hands kept     the best keep: those that give the goal its best chance, every card alike");
    // Under the best keep the acceptable hands do not decide what is kept, so they are listed only
    // when the player's own rule is compared with it. Each hand after the first starts with an
    // "or" set under the first one's text.
    for (int k = 0; k < g.acceptable_count && (!g.keeps_best || g.compares_own); ++k) {
        lines.push_back((k == 0 ? (g.keeps_best ? "  your own       " : "  good hand      ") : "              or ") +
                        acceptable_in_words(g, g.acceptable[k]));
    }
    // A game without a possible good hand still has a meaning, which depends on the rule: either
    // its trials end uncounted, or, under the partial rule with turns, the opening hand is mended
    // each time and then kept.
    if (const std::string never = why_never_good(g); !never.empty()) {
        if (!keeps_every_trial(g)) lines.push_back("  never good     " + never + ", so every trial ends uncounted");
        if (replaces_once(g) && g.turn != 0) lines.push_back("  never good     " + never + ", so every opening hand is mended");
    }
    lines.insert(lines.end(), {
        "  redraw cards   " + cards(g.redraw_cards) + ": a failed hand holding one is redrawn without losing a card",
        "  other cards    " + (others == 0 ? std::string("none") : "the other " + cards(others)),
        "  opening hand   " + cards(g.opening),
        "  redraw rule    " + rule_in_words(g),
        "",
        "Exact chances of a trial, computed without sampling, under two draw laws:",
        "  uniform  every card equally likely",
    });
    // 32768 = q x size + r: positions 0 to r - 1 take one value more than the others.
    const int values = RAND_MAX_VALUE + 1;
    // A deck of 60 gives q = 546 and r = 8, as 546 x 60 = 32760: positions 0 to 7 weigh 547 and
    // the others 546. A deck of 64 gives q = 512 and r = 0, and the two laws agree. A deck of 7
    // gives r = 1, so position 0 alone is heavier, and the wording is singular.
    const int q = values / g.size;
    const int r = values % g.size;
    const std::string modulo = "  program  this program's draw: a 15-bit value modulo " + std::to_string(g.size);
    if (r == 0) {
        lines.push_back(modulo + ", so every position");
        lines.push_back("           weighs " + std::to_string(q) + " in " + std::to_string(values) + ", as in the uniform draw");
    } else if (r == 1) {
        lines.push_back(modulo + ", so position 0");
        lines.push_back("           (" + kinds_at(g, 0, 0) + ") weighs " + std::to_string(q + 1) + " against " +
                        std::to_string(q) + " for the others");
    } else {
        lines.push_back(modulo + ", so positions 0 to " + std::to_string(r - 1));
        lines.push_back("           (" + kinds_at(g, 0, r - 1) + ") weigh " + std::to_string(q + 1) + " against " +
                        std::to_string(q) + " for the others");
    }
    return lines;
}

// Uses as few decimal places as show the chance truthfully: a chance that is neither impossible
// nor certain is never rounded to 0 or 100.
std::string in_percent(long double p) {
    // The exact sums reach here as rounded long doubles, so a value this close to 0 or 1 is taken
    // as exactly that.
    constexpr long double CERTAIN = 1e-12L;
    if (p <= CERTAIN) return "0 %";
    if (p >= 1 - CERTAIN) return "100 %";
    const long double x = 100 * p;
    std::string text;
    // For p = 0.9999 one place gives "100.0", which is refused, and two give "99.99". For p =
    // 0.00001 the first text accepted is "0.001". Twelve places are enough: past the test above,
    // 100 p is over 1e-10, which already shows at ten.
    for (int places = 1; places <= 12; ++places) {
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.*Lf", places, x);
        text = digits;
        // The printed digits are read back because the rounding done by the print is what must be
        // tested; x itself lies between 0 and 100 from the start.
        const long double shown = std::strtold(digits, nullptr);
        if (shown > 0 && shown < 100) break;
    }
    return text + " %";
}

// The name is used as given except that a count of 1 drops a plural's s: "1 land" from "lands".
// "gas" is too short to be cut and "boss" ends in two, so both stay whole. No s is ever added, so
// a group named "dragon" reads "2 dragon".
std::string count_of(int n, const std::string& group) {
    // A name of four letters or more that ends in one s is a plural: "lands", "spells".
    const bool plural = group.size() >= 4 && group.back() == 's' && group[group.size() - 2] != 's';
    return std::to_string(n) + " " + (n == 1 && plural ? group.substr(0, group.size() - 1) : group);
}

namespace {

// "at least 2 lands and no more than 4"; with other terms, where a second "and" would
// blur it, "2 to 4 lands, exactly 1 dragon and no removal".
std::string hand_in_words(const game& g, const acceptable_hand& c) {
    // The branches pair the bounds in the same order as acceptable_in_words does, but the counts
    // go through count_of, so that a group named "lands" reads "exactly 1 land".
    std::vector<std::string> terms;
    std::string between_alone;  // the one term from-to, as it reads alone
    for (int i = 0; i < g.group_count; ++i) {
        const std::string name = g.groups[i].name;
        const int least = c.at_least[i];
        const int most = c.at_most[i];
        if (least == most) {
            terms.push_back(least == 0 ? "no " + name : "exactly " + count_of(least, name));
        } else if (least > 0 && most < NO_LIMIT) {
            terms.push_back(std::to_string(least) + " to " + count_of(most, name));
            // Kept beside the short form, since it is not known until all groups are seen whether
            // this is the only term.
            between_alone = "at least " + count_of(least, name) + " and no more than " + std::to_string(most);
        } else if (least > 0) {
            terms.push_back("at least " + count_of(least, name));
        } else if (most < NO_LIMIT) {
            terms.push_back("no more than " + count_of(most, name));
        }
    }
    const std::string kept = kept_in_words(c);
    // A single term with between_alone set must be that range, so bounds 2 and 4 on lands read "at
    // least 2 lands and no more than 4". With a second term the short "2 to 4 lands" from the list
    // is used.
    const std::string hand = terms.size() == 1 && !between_alone.empty() ? between_alone
                             : terms.empty()                              ? "any cards"
                                                                          : listed(terms);
    return kept.empty() ? hand : hand + " (" + kept + ")";
}

}  // namespace

// Restates the whole question in prose, so that a player can check what was understood before
// reading the chances. The parts are built separately (good hand, rule, goal) and joined before
// the wrapping, because line breaks depend on the finished text.
std::vector<std::string> asked_in_words(const game& g) {
    std::vector<std::string> groups;
    for (int i = 0; i < g.group_count; ++i) groups.push_back(count_of(g.groups[i].cards, g.groups[i].name));
    const std::string redraw_cards =
        g.redraw_cards == 0 ? "no redraw cards"
                            : cards(g.redraw_cards, "redraw") + " (a failed hand holding one is redrawn without losing a card)";
    // Both openings are left unfinished on purpose: the loop below appends the acceptable hands to
    // whichever of them applies, and the full stop is added where the parts are joined.
    std::string good = g.keeps_best ? "You keep the hands that give the goal its best chance (the best keep)" : "A good hand has ";
    if (g.compares_own) good += "; beside it, your own: a good hand has ";
    for (int k = 0; k < g.acceptable_count && (!g.keeps_best || g.compares_own); ++k) {
        good += (k == 0 ? "" : ", or ") + hand_in_words(g, g.acceptable[k]);
    }
    std::string rule;
    switch (g.rule) {
        case redraw_rule::smaller:
            rule = "A failed hand is followed by one a card smaller, down to " + cards(g.down_to) + ".";
            break;
        case redraw_rule::full:
            rule = "Every hand has " + cards(g.opening) + "; after each failed hand without a redraw card you keep one card fewer, down to " +
                   cards(g.down_to) + ".";
            break;
        case redraw_rule::same:
            rule = "A failed hand is followed by a fresh hand of " + cards(g.opening) + ", no card put back, until a hand is good.";
            break;
        case redraw_rule::partial:
            rule = g.turn == 0 ? "A failed opening hand is mended once: you put back the cards that give the best chance of a good "
                                 "hand, every card alike, and draw as many from the rest of the deck; the cards put back are not "
                                 "drawn again."
                               : "A failed opening hand is mended once: you put back the cards that give the goal its best chance, "
                                 "every card alike, draw as many from the rest of the deck and keep the hand so made; the cards "
                                 "put back are not drawn again.";
            break;
    }
    // A free redraw costs no card, so the sentence corrects the rule just stated, by which a
    // failed hand may cost one.
    if (g.free_redraws != 0) {
        rule += g.free_redraws == 1 ? " The first redraw is free: the hand after it keeps as many cards as the failed one."
                                    : " The first " + redraws_in_words(g.free_redraws) +
                                          " are free: the hand after each keeps as many cards as the failed one.";
    }
    // A limit of 0 is worded apart, since the opening hand is then the only one and "at most 0
    // redraws" would hide that.
    if (g.limits_redraws) {
        rule += g.most_redraws == 0 ? " No hand is redrawn: a failed opening hand ends the trial."
                                    : " At most " + redraws_in_words(g.most_redraws) + ": a failed hand after the last ends the trial.";
    }
    std::string asked = listed(groups) + " in a " + std::to_string(g.size) + "-card deck, with " + redraw_cards +
                        "; an opening hand of " + cards(g.opening) + ". " + good + ". " + rule;
    if (g.turn != 0) {
        std::string goals;
        for (int k = 0; k < g.goal_count; ++k) goals += (k == 0 ? "" : ", or ") + hand_in_words(g, g.goals[k]);
        // The count comes from the turn and from who starts: on the play the first turn draws
        // nothing, which is why the sentence then adds "from turn 2".
        const int more = drawn_by_turn(g, g.turn);
        asked += " Then, on the " + std::string(name_of(g.on)) + ", a card a turn" +
                 (g.on == turn_order::play ? " from turn 2" : "") + ": by turn " + std::to_string(g.turn) +
                 " a kept hand has drawn " + cards(more) + " more. The goal, on every card seen: " + goals + ".";
        // Said only for the full rule, where a kept hand can be smaller than the hand drawn and
        // the player has a choice to make.
        if (puts_back(g)) {
            asked += " A hand kept with fewer cards than it drew keeps those that give the goal its best chance, every card "
                     "alike, and puts back the other cards first, then the redraw cards, then the last group's where that is as good.";
        }
    }
    // Left out under the best keep, which picks its hands by the goal and not by the acceptable
    // hands that this reason is about.
    if (const std::string never = why_never_good(g); !never.empty() && !g.keeps_best) asked += " No hand is ever good: " + never + ".";
    return wrapped(asked, 90);
}

// A player's answer speaks of a shuffled deck only, so the program's draw law is not worked out
// here.
player_answer answer_of(const game& g) { return answer_of(g, figures_of(g, draw_law::uniform)); }

// Takes figures already worked out, so that a caller holding them pays for no second calculation.
// They must be those of the uniform law for this same game, as the words around them say every
// card is equally likely.
player_answer answer_of(const game& g, const law_figures& uniform) {
    // The values follow the order of player_answer's fields, so a field added there needs its
    // place here too. The empty ones are filled in below, and only where the game has such a
    // figure.
    player_answer a{in_percent(static_cast<long double>(uniform.chain)), in_percent(static_cast<long double>(uniform.opening)),
                    asked_in_words(g), {}, "", "", "", {}, "", {}, "", std::nullopt, keeps_every_trial(g)};
    const trial_breakdown& ends = uniform.ends;
    // The numbers of cards run from the opening hand down to the smallest hand that is judged,
    // which makes these rows, with the uncounted trials, a full account of how a trial ends.
    for (int n = g.opening; n >= fewest_judged(g); --n) {
        a.ends.push_back({kept_label(g, n, false), in_percent(static_cast<long double>(ends.good_with[n]))});
    }
    if (!keeps_every_trial(g)) a.ends.push_back({"no good hand", in_percent(static_cast<long double>(ends.uncounted))});
    // Every hand drawn after the opening one and judged is a redraw; the last hand of
    // a trial that the down-to ends is drawn but never judged.
    const long double redraws = static_cast<long double>(ends.hands - 1 - ends.unjudged);
    // With 1.80 hands a trial on average and 0.05 of the trials ending on an unjudged hand, this
    // gives 1.80 - 1 - 0.05 = 0.75. Rounding can leave a tiny negative where no redraw happens,
    // which would print as "-0.00".
    a.redraws = format("%.2Lf", redraws < 0 ? 0 : redraws);
    if (g.turn != 0) {
        // Turns a chance out of all trials into one out of the trials that kept a hand: 0.30 with
        // a chain of 0.75 is 40 %. Where no hand is ever kept the share is given as 0, which
        // avoids a division by zero.
        const auto of_kept = [&uniform](exact_real p) {
            return in_percent(static_cast<long double>(uniform.chain > 0 ? divided(p, uniform.chain) : 0));
        };
        a.goal_kept = of_kept(uniform.turns.by_turn[g.turn]);
        a.goal = in_percent(static_cast<long double>(uniform.turns.by_turn[g.turn]));
        for (int t = 1; t <= g.turn; ++t) a.by_turn.push_back({"by turn " + std::to_string(t), of_kept(uniform.turns.by_turn[t])});
        a.seen = format("%.1Lf", static_cast<long double>(uniform.turns.seen));
    }
    if (g.keeps_best) a.best = best_in_words(g);
    if (replaces_once(g)) a.mending = mending_in_words(g);
    // This needs a second exact calculation, on the game that own_rule_of makes from this one,
    // because the figures passed in are those of the best keep.
    if (g.compares_own) a.own_goal = in_percent(static_cast<long double>(turn_chances_of(own_rule_of(g), draw_law::uniform).by_turn[g.turn]));
    return a;
}


namespace {

// Rows of text as columns, each as wide as its widest entry, the first aligned left
// (or right, with `numbers_first`) and the others right, each line indented by two
// spaces with two spaces between the columns.
std::vector<std::string> columns(const std::vector<std::vector<std::string>>& rows, bool numbers_first) {
    // Two passes are needed, since no line can be padded before the widest entry of each column is
    // known. Rows may differ in length: the widths grow to the longest row, and a short row simply
    // ends early.
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        width.resize(std::max(width.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(width[c] - row[c].size(), ' ');
            line += "  " + (c == 0 && !numbers_first ? row[c] + pad : pad + row[c]);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Lays out the plain answer: the question, the leading chance, the goal turn by turn where there
// are turns, then how trials end. Games without turns, games with turns and the best keep each
// have their own leading lines.
std::vector<std::string> answer_lines(const game& g) {
    const player_answer a = answer_of(g);
    std::vector<std::string> lines = a.asked;
    // The best keep leads with the goal out of all trials, since the hands are chosen for that
    // figure. Otherwise the goal is given first for the hands kept, with the share of all trials
    // beside it.
    if (g.turn != 0 && g.keeps_best) {
        lines.insert(lines.end(), {"", "Chance of the goal " + turn_words(g) + ", keeping the best hands: " + a.goal});
        if (g.compares_own) lines.push_back("With your own acceptable hands: " + a.own_goal + " of all trials");
        lines.insert(lines.end(), {"", "The best hands to keep, every card equally likely:"});
        for (const keep_in_words& k : a.best) {
            // The extra space after a one-digit count keeps the hands in line with those at 10
            // cards or more.
            lines.push_back("  at " + cards(k.keep) + (k.keep < 10 ? "  " : " ") + k.hands);
            for (const std::string& hand : k.listed) lines.push_back("      " + hand);
            // An empty list means the usual order of putting back holds for all the hands at this
            // count, so the sentence about exceptions is skipped.
            if (k.put_back.empty()) continue;
            lines.push_back("      putting back the other cards first, then the redraw cards, then the last group's, but");
            for (const std::string& back : k.put_back) lines.push_back("        " + back);
        }
    } else if (g.turn != 0) {
        lines.insert(lines.end(), {"", "Chance of the goal " + turn_words(g) + ": " + a.goal_kept + " of the hands kept (" + a.goal +
                                           " of all trials)"});
        // Where every trial keeps a hand the chance of keeping one says nothing, so the opening
        // hand's own chance takes its place.
        lines.push_back(keeps_every_trial(g) ? "The opening hand alone is good in " + a.opening + "; every trial keeps a hand"
                                              : "Chance of keeping a good hand: " + a.chance + " (the opening hand alone: " + a.opening + ")");
    }
    // Shared by both branches with turns above, which differ only in how they lead.
    if (g.turn != 0) {
        lines.insert(lines.end(), {"", "The goal by each turn, of the hands kept:"});
        std::vector<std::vector<std::string>> turns;
        for (const worded_figure& t : a.by_turn) turns.push_back({t.label, t.figure});
        for (const std::string& line : columns(turns, false)) lines.push_back(line);
        lines.push_back("Cards a kept hand has seen by turn " + std::to_string(g.turn) + ", on average: " + a.seen);
        lines.insert(lines.end(), {"", "Where a trial ends:"});
    } else {
        lines.insert(lines.end(), {"", "Chance of keeping a good hand: " + a.chance + " (the opening hand alone: " + a.opening + ")",
                                   "", "Where a trial ends:"});
    }
    std::vector<std::vector<std::string>> rows;
    for (const worded_figure& e : a.ends) rows.push_back({e.label, e.figure});
    for (const std::string& line : columns(rows, false)) lines.push_back(line);
    lines.push_back("Redraws a trial takes, on average: " + a.redraws);
    if (a.mending) {
        // The rule ends in "but" only when exceptions follow it; otherwise the line stands alone.
        lines.insert(lines.end(), {"", "The cards a failed opening hand puts back, every card equally likely:", "  " + a.mending->rule +
                                                                                                                   (a.mending->otherwise.empty() ? "" : ", but")});
        for (const std::string& hand : a.mending->otherwise) lines.push_back("    " + hand);
    }
    lines.insert(lines.end(), {"", "Every card equally likely, as in a shuffled deck. --details gives every figure, also under",
                               "this program's own draw, which its simulation (--trials) makes."});
    return lines;
}

// Works out the figures for each count of the swept cards and words them, with the target's result
// if one was given. The exact rows stay beside their text, so a caller can use either.
sweep_answer sweep_answer_of(const game& g, const sweep& s, std::optional<double> target) {
    sweep_answer out;
    out.swept = swept_name(g, s);
    out.asked = count_in(g, s);
    const std::string deck = ", the deck keeping " + cards(g.size) + " (the other cards making room), every card equally likely:";
    out.intro = g.turn != 0 ? "The chance of the goal " + turn_words(g) + ", of all trials, and of keeping a good hand, for each count of " +
                                  out.swept + deck
                            : "The chance of keeping a good hand for each count of " + out.swept + deck;
    const std::vector<sweep_row> rows = sweep_rows(g, s);
    // This is an index into the rows, not a count of cards, and -1 stands both for no target and
    // for a target that no row reaches. The conclusion below tells the two apart by looking at the
    // target itself.
    out.fewest = target ? first_reaching(g, rows, *target) : -1;
    // Ten significant digits hide the binary tail of a double, so a target of 0.9 reads "90 %",
    // while a finer one keeps its decimals.
    const std::string goal = target ? format("%.10Lg %%", 100 * static_cast<long double>(*target)) : "";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::string> notes;
        // One row can be both the count asked for and the fewest that reaches the target, so the
        // notes are collected and joined.
        if (rows[i].count == out.asked) notes.emplace_back("as asked");
        if (static_cast<int>(i) == out.fewest) notes.push_back("the fewest reaching " + goal);
        std::string note;
        for (const std::string& n : notes) note += (note.empty() ? "" : ", ") + n;
        out.lines.push_back({rows[i], in_percent(rows[i].chance), in_percent(rows[i].opening),
                             g.turn != 0 ? in_percent(rows[i].goal) : "", note});
    }
    if (target) {
        const std::string range = std::to_string(s.from) + " to " + std::to_string(s.to);
        const std::string whose = g.turn != 0 ? " whose chance of the goal " + turn_words(g) + ", reaches " : " whose chance reaches ";
        // With no row found, -1 turns into a huge index here. That is harmless because only the
        // branch for a row that was found reads it, and the conditional below evaluates just one
        // branch.
        const auto reached = static_cast<std::size_t>(out.fewest);
        out.conclusion = out.fewest < 0 ? "No count of " + out.swept + " from " + range + " reaches " + goal + "."
                                        : "The fewest " + out.swept + whose + goal + ": " + std::to_string(rows[reached].count) +
                                              " (" + (g.turn != 0 ? out.lines[reached].goal : out.lines[reached].chance) + ").";
    }
    return out;
}

// Prints the sweep as a table with the count first, then the goal and the good hand where they
// apply, then the opening hand.
std::vector<std::string> sweep_lines(const game& g, const sweep& s, std::optional<double> target) {
    const sweep_answer a = sweep_answer_of(g, s, target);
    std::vector<std::string> lines = wrapped(a.intro, 90);
    // Where every trial keeps a hand, the good hand's chance is 1 at every count.
    const bool good_column = !keeps_every_trial(g);
    std::vector<std::vector<std::string>> table = {{a.swept, "opening hand"}};
    // Both optional columns go in at place 1, so the one inserted last stands first: count, goal,
    // good hand, opening hand. The rows below must insert in the same order, or their figures
    // would stand under the wrong headings.
    if (good_column) table[0].insert(table[0].begin() + 1, "good hand");
    if (g.turn != 0) table[0].insert(table[0].begin() + 1, "goal by turn " + std::to_string(g.turn));
    for (const sweep_line& l : a.lines) {
        table.push_back({std::to_string(l.figures.count), l.opening});
        if (good_column) table.back().insert(table.back().begin() + 1, l.chance);
        if (g.turn != 0) table.back().insert(table.back().begin() + 1, l.goal);
    }
    // The notes are not a column of the table but are added after the layout, so a long note
    // widens nothing and rows without one have no trailing spaces.
    const std::vector<std::string> rows = columns(table, true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 is the heading, so row i belongs to line i - 1. The conditional makes a temporary
        // string, which the reference keeps alive until the end of this round of the loop.
        const std::string& note = i == 0 ? "" : a.lines[i - 1].note;
        lines.push_back(rows[i] + (note.empty() ? "" : "  " + note));
    }
    if (!a.conclusion.empty()) lines.push_back(a.conclusion);
    return lines;
}

// The turns' chances are worked out first because the breakdown takes them as well; passing them
// on saves a second calculation and keeps both views of the game in agreement.
law_figures figures_of(const game& g, draw_law law) {
    const turn_chances turns = turn_chances_of(g, law);
    return {opening_chance(g, law), trial_chance(g, law), breakdown(g, law, turns), turns};
}

// The chance that one trial counts as a success: the goal by the last turn where the game has
// turns, else a good hand. The expected and likely counts rest on it, so it must match what a
// simulation of the game counts.
exact_real counted_chance(const game& g, const law_figures& f) { return g.turn != 0 ? f.turns.by_turn[g.turn] : f.chain; }

game_figures figures_of(const game& g) { return {figures_of(g, draw_law::uniform), figures_of(g, draw_law::program)}; }

namespace {

// JSON's text for a string, a number at full precision, and a list of strings.
std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
// JSON has no way to write an infinity or a NaN, so they become null; a simulation's distance in
// standard deviations can be infinite. Seventeen significant digits are enough to read back the
// same double.
std::string json_number(long double x) { return std::isfinite(x) ? format("%.17Lg", x) : "null"; }
std::string json_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + json_text(items[i]);
    return out + "]";
}

// Writes one law's figures as an object. The trials scale only the expected and likely counts; the
// other figures are for a single trial.
std::string law_json(const game& g, const law_figures& f, int trials) {
    const exact_real counts = counted_chance(g, f);
    const count_range range = likely_counts(counts, trials);
    // Stays null for a game without turns, so the key is present in either case and a reader need
    // not test for it.
    std::string turns = "null";
    if (g.turn != 0) {
        std::string all = "[";
        std::string kept = "[";
        for (int t = 1; t <= g.turn; ++t) {
            all += (t == 1 ? "" : ", ") + json_number(static_cast<long double>(f.turns.by_turn[t]));
            // The same share as the player's answer gives, with 0 where no hand is ever kept, so
            // that no NaN arises from the division.
            kept += (t == 1 ? "" : ", ") + json_number(static_cast<long double>(f.chain > 0 ? divided(f.turns.by_turn[t], f.chain) : 0));
        }
        turns = "{\"turn\": " + std::to_string(g.turn) + ", \"on\": " + json_text(name_of(g.on)) + ", \"goal\": " +
                json_number(static_cast<long double>(f.turns.by_turn[g.turn])) + ", \"by_turn\": " + all + "]" +
                ", \"kept_by_turn\": " + kept + "]" + ", \"seen\": " + json_number(static_cast<long double>(f.turns.seen)) + "}";
    }
    std::string ends = "[";
    for (int n = g.opening; n >= fewest_judged(g); --n) {
        ends += (n == g.opening ? "" : ", ") + std::string("{\"kept\": ") + std::to_string(n) +
                ", \"chance\": " + json_number(static_cast<long double>(f.ends.good_with[n])) + "}";
    }
    ends += "]";
    return "{\"opening\": " + json_number(static_cast<long double>(f.opening)) +
           ", \"chain\": " + json_number(static_cast<long double>(f.chain)) +
           ", \"expected_count\": " + json_number(static_cast<long double>(counts * trials)) +
           ", \"likely_counts\": [" + std::to_string(range.low) + ", " + std::to_string(range.high) + "]" +
           ", \"good_with\": " + ends + ", \"uncounted\": " + json_number(static_cast<long double>(f.ends.uncounted)) +
           ", \"hands\": " + json_number(static_cast<long double>(f.ends.hands)) +
           ", \"values\": " + json_number(static_cast<long double>(f.ends.values)) + ", \"turns\": " + turns + "}";
}

// A hand's counts as JSON: each group's by name, apart from the redraw and the other cards'.
std::string counts_json(const game& g, kind_counts counts) {
    // Kind i + 1 is group i, as kind 0 holds the other cards. The count_of called here reads a
    // number out of the packed counts and is not the one that words a count with a name.
    std::string groups;
    for (int i = 0; i < g.group_count; ++i) {
        groups += std::string(i == 0 ? "" : ", ") + json_text(g.groups[i].name) + ": " + std::to_string(count_of(counts, i + 1));
    }
    return "{\"groups\": {" + groups + "}, \"redraw\": " + std::to_string(count_of(counts, redraw_kind(g))) +
           ", \"other\": " + std::to_string(count_of(counts, 0)) + "}";
}

// The best keep's whole table, and the goal's chance under the player's own hands beside it.
std::string best_json(const game& g) {
    // Without the best keep there is no table to give, and this returns before the costly lookup.
    if (!g.keeps_best) return "null";
    const std::shared_ptr<const best_keep> best = best_keep_of(g);
    std::string own = "null";
    if (g.compares_own) {
        const game mine = own_rule_of(g);
        // The player's own hands are judged under both laws, to match the two sets of figures
        // given for the best keep itself.
        own = "{\"uniform\": " + json_number(static_cast<long double>(turn_chances_of(mine, draw_law::uniform).by_turn[g.turn])) +
              ", \"program\": " + json_number(static_cast<long double>(turn_chances_of(mine, draw_law::program).by_turn[g.turn])) + "}";
    }
    std::string keeps;
    // Runs from the full hand down to the down-to, and at each number kept lists the verdict on
    // each hand with the cards it would keep, those judged not worth keeping included.
    for (int keep = g.opening; keep >= g.down_to; --keep) {
        std::string hands;
        for (const best_keep::verdict& v : best->verdicts(keep)) {
            hands += std::string(hands.empty() ? "" : ",\n") + "        {\"hand\": " + counts_json(g, v.hand) +
                     ", \"dealt\": " + json_number(static_cast<long double>(v.dealt)) + ", \"keeps\": " + (v.keeps ? "true" : "false") +
                     ", \"kept\": " + counts_json(g, v.kept) + ", \"goal\": " + json_number(static_cast<long double>(v.goal)) + "}";
        }
        keeps += std::string(keeps.empty() ? "" : ",\n") + "      {\"keep\": " + std::to_string(keep) + ", \"chance\": " +
                 json_number(static_cast<long double>(best->chance_from(keep))) + ", \"hands\": [\n" + hands + "\n      ]}";
    }
    return "{\n    \"own\": " + own + ",\n    \"keeps\": [\n" + keeps + "\n    ]\n  }";
}

}  // namespace

// Works out both laws' figures first; a caller that already has them uses the other form.
std::string figures_json(const game& g, const std::vector<std::string>& options, int trials, const simulation_run* run) {
    return figures_json(g, figures_of(g), options, trials, run);
}

std::string figures_json(const game& g, const game_figures& f, const std::vector<std::string>& options, int trials,
                         const simulation_run* run) {
    std::string out = "{\n  \"schema\": " + json_text(FIGURES_SCHEMA) + ",\n  \"options\": " + json_list(options) +
                      ",\n  \"trials\": " + std::to_string(trials) + ",\n  \"laws\": {\n    \"uniform\": " +
                      law_json(g, f.uniform, trials) + ",\n    \"program\": " +
                      law_json(g, f.program, trials) + "\n  },\n  \"best\": " + best_json(g) + ",\n  \"simulation\": ";
    // A null run means nothing was simulated. The object is closed on this line, so a key added
    // after the simulation must be written on both ways out.
    if (run == nullptr) return out + "null\n}\n";
    const simulated s = simulated_figures(g, run->good, run->trials);
    return out + "{\"good\": " + std::to_string(run->good) + ", \"trials\": " + std::to_string(run->trials) +
           ", \"seed\": " + std::to_string(run->seed) + ", \"share\": " + json_number(s.share) +
           ", \"away\": " + json_number(s.away) + ", \"path\": " + json_text(run->path) + "}\n}\n";
}

// Gives the sweep's exact rows without the wording, so sweep_rows is called directly and not
// through sweep_answer_of.
std::string sweep_json(const game& g, const std::vector<std::string>& options, const sweep& s, std::optional<double> target) {
    const std::vector<sweep_row> rows = sweep_rows(g, s);
    std::string listed_rows = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The goal is null without turns, so the rows have the same keys for any game. The CSV
        // form leaves the column out instead.
        listed_rows += (i == 0 ? "\n      " : ",\n      ") + std::string("{\"count\": ") + std::to_string(rows[i].count) +
                       ", \"chance\": " + json_number(rows[i].chance) + ", \"opening\": " + json_number(rows[i].opening) +
                       ", \"goal\": " + (g.turn != 0 ? json_number(rows[i].goal) : "null") + "}";
    }
    listed_rows += "\n    ]";
    // Again an index, turned into a count of cards only where the text is written; both a missing
    // target and one not reached give null for the fewest.
    const int reached = target ? first_reaching(g, rows, *target) : -1;
    return "{\n  \"schema\": " + json_text(FIGURES_SCHEMA) + ",\n  \"options\": " + json_list(options) +
           ",\n  \"sweep\": {\n    \"swept\": " + json_text(swept_name(g, s)) + ",\n    \"asked\": " +
           std::to_string(count_in(g, s)) + ",\n    \"target\": " + (target ? json_number(*target) : "null") +
           ",\n    \"fewest\": " + (reached < 0 ? "null" : std::to_string(rows[static_cast<std::size_t>(reached)].count)) +
           ",\n    \"rows\": " + listed_rows + "\n  }\n}\n";
}

std::string sweep_csv(const game& g, const sweep& s) {
    const bool turns = g.turn != 0;
    // The heading and the rows below test the same flag, so the goal's column is present in both
    // or in neither.
    std::string out = turns ? "count,goal,good_hand,opening_hand\n" : "count,good_hand,opening_hand\n";
    for (const sweep_row& r : sweep_rows(g, s)) {
        out += std::to_string(r.count) + "," + (turns ? json_number(r.goal) + "," : "") + json_number(r.chance) + "," +
               json_number(r.opening) + "\n";
    }
    return out;
}

std::vector<report_section> exact_report(const game& g, int trials) { return exact_report(g, figures_of(g), trials); }

// Builds the detailed table as titled sections of rows, each with a figure for the uniform law and
// one for the program's. The layout is left to table_lines, so that other callers can show the
// sections in their own way.
std::vector<report_section> exact_report(const game& g, const game_figures& f, int trials) {
    const law_figures& u = f.uniform;
    const law_figures& p = f.program;
    const auto range = [trials](exact_real chance) {
        const count_range r = likely_counts(chance, trials);
        return std::to_string(r.low) + " to " + std::to_string(r.high);
    };

    // This section has no title, and table_lines then puts no title line above it.
    report_section chances{"", {}};
    chances.rows.push_back({"opening hand alone", decimals(u.opening), decimals(p.opening)});
    chances.rows.push_back({"with the redraw chain", decimals(u.chain), decimals(p.chain)});
    if (g.turn != 0) {
        chances.rows.push_back({"a goal by turn " + std::to_string(g.turn) + ", of all trials", decimals(u.turns.by_turn[g.turn]),
                                decimals(p.turns.by_turn[g.turn])});
    }
    const exact_real counts_u = counted_chance(g, u);
    const exact_real counts_p = counted_chance(g, p);
    chances.rows.push_back({"expected count of " + std::to_string(trials) + (trials == 1 ? " trial" : " trials"),
                            format("%.3Lf", static_cast<long double>(counts_u * trials)),
                            format("%.3Lf", static_cast<long double>(counts_p * trials))});
    chances.rows.push_back({"99.9 % of runs count", range(counts_u), range(counts_p)});

    // With a down-to of 5 this is 4: the size of the hand that ends the trial under the smaller
    // rule, or the number it would keep under the full rule. The other two rules do not use it.
    const int last = g.down_to - 1;  // cards kept of the last hand, never judged
    std::string uncounted;
    std::string hands;
    switch (g.rule) {
        case redraw_rule::smaller:
            uncounted = "uncounted (next hand of " + cards(last) + ")";
            hands = "hands, the " + std::to_string(last) + "-card hand included";
            break;
        case redraw_rule::full:
            uncounted = "uncounted (next would keep " + cards(last) + ")";
            hands = "hands, the last hand included";
            break;
        case redraw_rule::same:
            uncounted = g.limits_redraws ? "uncounted (a failed hand after " + redraws_in_words(g.most_redraws) + ")" : "uncounted";
            hands = "hands";
            break;
        case redraw_rule::partial:
            uncounted = "uncounted (no good hand after the cards put back)";
            hands = "hands, the mended hand included";
            break;
    }
    // A trial may then end in either of two ways, so the second is inserted before the closing
    // bracket: "uncounted (next hand of 4 cards, or a failed hand after 2 redraws)". This relies
    // on the label ending in that bracket.
    if (g.limits_redraws && loses_cards(g)) {
        uncounted.insert(uncounted.size() - 1, ", or a failed hand after " + redraws_in_words(g.most_redraws));
    }
    report_section ends{"Where a trial ends:", {}};
    for (int n = g.opening; n >= fewest_judged(g); --n) {
        ends.rows.push_back({kept_label(g, n, true), decimals(u.ends.good_with[n]), decimals(p.ends.good_with[n])});
    }
    ends.rows.push_back({uncounted, decimals(u.ends.uncounted), decimals(p.ends.uncounted)});

    report_section draws{"What a trial draws on average:", {}};
    draws.rows.push_back({hands, decimals(u.ends.hands), decimals(p.ends.hands)});
    draws.rows.push_back({"generator values, repeats included", decimals(u.ends.values), decimals(p.ends.values)});
    // Must stay ahead of the lines below, which read the turns' figures and add rows that mean
    // nothing in a game without turns.
    if (g.turn == 0) return {chances, ends, draws};
    draws.rows.push_back({"cards a kept hand sees by turn " + std::to_string(g.turn), decimals(u.turns.seen), decimals(p.turns.seen)});
    report_section turns{"A goal by each turn, on the " + std::string(name_of(g.on)) + ", of the hands kept:", {}};
    for (int t = 1; t <= g.turn; ++t) {
        // Each law's goal is divided by that same law's chance of keeping a hand; mixing the laws
        // would give a share of the wrong trials.
        const auto kept = [t](const law_figures& law) { return decimals(law.chain > 0 ? divided(law.turns.by_turn[t], law.chain) : 0); };
        turns.rows.push_back({"by turn " + std::to_string(t), kept(u), kept(p)});
    }
    return {chances, ends, draws, turns};
}

std::vector<std::string> table_lines(const std::vector<report_section>& sections) {
    // Every row of every section laid out at once, so that the columns line up
    // across sections; the titles and blank lines between them go in after.
    std::vector<std::vector<std::string>> rows = {{"", "uniform", "program"}};
    for (const report_section& s : sections) {
        for (const report_row& r : s.rows) rows.push_back({r.label, r.uniform, r.program});
    }
    const std::vector<std::string> laid_out = columns(rows, false);
    std::vector<std::string> lines = {laid_out[0]};
    // Row 0 is the heading, already placed. The index then moves on once for each row, in the
    // order the rows were gathered, so both loops must walk the sections alike.
    std::size_t next = 1;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) lines.push_back("");
        if (!sections[i].title.empty()) lines.push_back(sections[i].title);
        for (std::size_t r = 0; r < sections[i].rows.size(); ++r) lines.push_back(laid_out[next++]);
    }
    return lines;
}

// The figure that counted_chance gives under the program's law, but worked out alone, without the
// breakdown and the uniform law that a full set of figures would need.
double program_chance(const game& g) {
    return static_cast<double>(g.turn != 0 ? turn_chances_of(g, draw_law::program).by_turn[g.turn] : trial_chance(g, draw_law::program));
}

// Returns an empty text when the run may go ahead, else the reason it may not. The length is
// judged by random values and not by trials, since one trial may need few of them or a great many,
// depending on the game.
std::string simulation_problem(const game& g, long long trials) {
    const double per_trial = static_cast<double>(breakdown(g, draw_law::program).values);
    // The product is taken in double, so a huge number of trials cannot overflow it: 20 values a
    // trial over 1,000,000 trials compare 20,000,000 with the limit.
    if (per_trial * static_cast<double>(trials) <= MOST_SIMULATED_VALUES) return {};
    char text[200];
    std::snprintf(text, sizeof text, "a trial of this game draws %.0f random values on average: %lld trials would draw %.3g, more than the %.3g a simulation may draw",
                  per_trial, trials, per_trial * static_cast<double>(trials), MOST_SIMULATED_VALUES);
    return text;
}

// Measures how far a run's count lies from the exact chance, taking the trials as independent.
// With p = 0.25 and 1200 trials the mean is 300 and the deviation is the root of 300 x 0.75 = 225,
// so 15; 330 good hands are then a share of 0.275 and +2 deviations away. The trials must be more
// than 0.
simulated simulated_figures(const game& g, int good, int trials) {
    // Without the clamp, 1 - p could turn negative and the square root below would be a NaN.
    const double p = std::clamp(program_chance(g), 0.0, 1.0);  // a sum can stray past 1 by a rounding
    const double mean = p * trials;
    const double sd = std::sqrt(mean * (1 - p));
    const double away = good - mean;
    // The deviation is 0 when the outcome is certain either way. A count that agrees is then 0
    // away, and any other is infinitely far on its own side, as such a run contradicts the exact
    // chance.
    return {static_cast<double>(good) / trials, sd > 0 ? away / sd : away == 0 ? 0 : std::copysign(INFINITY, away)};
}

std::string simulated_line(const game& g, int good, int trials, std::uint32_t seed) {
    return simulated_line(simulated_figures(g, good, trials), good, trials, seed);
}

std::string simulated_line(const simulated& s, int good, int trials, std::uint32_t seed) {
    char text[200];
    // The plus flag prints the sign of a surplus too, so the side on which the run lies is plain
    // at once. The distance refers to the program's draw, the law that the simulation follows, and
    // not to the uniform one.
    std::snprintf(text, sizeof text, "simulated: %d good of %d %s, seed %u: %.12f, %+.2f standard deviations from this program's draw",
                  good, trials, trials == 1 ? "trial" : "trials", seed, s.share, s.away);
    return text;
}
