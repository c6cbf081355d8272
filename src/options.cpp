/*
 * Turns command-line arguments into a checked request, and a game back into the arguments that
 * describe it. Arguments are first gathered by name into a map of texts, and combinations that
 * contradict each other are refused. The game is then read before the run, the sweep and the
 * target, because the run and the sweep are checked against it. Each reader returns an
 * option_problem whose empty message means success, and a problem stops the steps after it.
 * Writing leaves out whatever reading fills in by default, so the defaults on both sides must
 * agree.
 */
#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "text.hpp"

namespace {

// The options that take a value; the ones marked repeated may be given more than once.
struct valued_option {
    // Without the leading dashes, which is how read_given cuts a name out of an argument and how
    // the map of given options is keyed.
    const char* name;
    // When false, read_given refuses a second value, which is why the readers of such options look
    // at element 0 alone.
    bool repeated;
};
// A name has to stand here before read_given accepts it with a value. Two names are handled apart:
// compare takes no value and goes into the map directly, and keep is turned into redraw-cards
// before this table is searched.
constexpr valued_option VALUED[] = {
    {"need", false}, {"group", true}, {"good", true}, {"redraw-cards", false}, {"deck", false}, {"hand", false},
    {"redraw", false}, {"down-to", false}, {"trials", false}, {"seed", false}, {"engine", false},
    {"sweep", false},  {"target", false}, {"format", false}, {"turn", false}, {"on", false}, {"goal", true}, {"redraws", false}, {"free", false},
    {"threads", false},
};

// The edits (a character added, removed or changed) that turn a into b.
std::size_t edits_between(const std::string& a, const std::string& b) {
    // One row of the edit-distance table is enough: after pass i, row[j] holds the edits that turn
    // the first i characters of a into the first j of b. The starting row is the cost of building
    // b's beginnings from nothing, so row[j] is j. From "grup" to "group" the last cell ends at 1,
    // the added o.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The cell up and to the left of the one being worked out. It has to be saved before
        // row[0] takes its new value, i, the cost of removing i characters.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are removing a's character (the old row[j]), adding b's character
            // (row[j - 1], already of this pass) and moving on from the diagonal, which is free
            // where the characters match and costs 1 where one is changed.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "not expected: --grup; did you mean --group?": the known option nearest to one
// that is not, where it is near (two edits at most, fewer than half its letters).
std::string not_expected(const std::string& arg, const std::string& name) {
    std::string nearest;
    // One more than the most edits allowed. As consider asks for strictly fewer, the first of
    // several equally near names wins, in the order of VALUED and then of the flags.
    std::size_t fewest = 3;
    const auto consider = [&](const std::string& known) {
        const std::size_t edits = edits_between(name, known);
        // The second condition keeps short names from matching nearly anything: one edit is enough
        // to rule out "on" (2 < 2 fails), while "need" allows one edit (2 < 4) but not two (4 < 4
        // fails).
        if (edits < fewest && 2 * edits < known.size()) {
            fewest = edits;
            nearest = known;
        }
    };
    // The name is empty for an argument that does not start with two dashes, such as a stray word,
    // and then no guess is made. The flags are considered too because they can arrive here with a
    // value attached: --help=1 is not the flag itself, and the answer suggests --help at zero
    // edits.
    if (!name.empty()) {
        for (const valued_option& v : VALUED) consider(v.name);
        for (const char* flag : {"help", "version", "details", "compare"}) consider(flag);
    }
    return "not expected: " + arg + (nearest.empty() ? "" : "; did you mean --" + nearest + "?");
}

// A whole number as a player types it: decimal digits, a minus sign first at most.
// Anything else (an empty value, spaces, a fraction, hex) is not.
std::optional<long long> whole_number(const std::string& text) {
    long long n = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // is not part of the number. Comparing stop with end therefore refuses "7x" and "7.5", whose
    // leading 7 was read, and error catches a number too large for long long.
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || stop != end || error != std::errc{}) return std::nullopt;
    return n;
}

// Counts beyond an int are as wrong as any count beyond the deck: problem_with says why.
int count(long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); }

std::string not_whole(const std::string& text) { return "'" + text + "' is not a whole number"; }

// The option text as given: each option's values, in order.
using given = std::map<std::string, std::vector<std::string>>;

// Splits text at any run of the separators.
std::vector<std::string> split(const std::string& text, const char* separators) {
    // Parts are never empty, since a run of separators counts as one and those at either end are
    // skipped: "A>=1, B>=1" split at spaces and commas gives two parts. Text made of separators
    // alone gives no parts, which callers have to expect.
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        from = text.find_first_not_of(separators, from);
        if (from == std::string::npos) return parts;
        const std::size_t to = text.find_first_of(separators, from);
        // When no separator follows, to is npos and the length asked for runs past the end; substr
        // cuts it there, so the last part comes out whole.
        parts.push_back(text.substr(from, to - from));
        if (to == std::string::npos) return parts;
        from = to;
    }
}

// Reads --need's counts into the game's groups, kind-1 to kind-3.
option_problem read_need(const std::string& text, game& g) {
    std::vector<std::string> items;
    // Done by hand instead of with split, which would swallow an empty item. "8,,10" has to give
    // three items here, the middle one empty, so that the missing count is reported rather than 10
    // sliding into the second group. There is at least one item even for an empty text, so only
    // the upper limit needs a check afterwards.
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        items.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (items.size() > MAX_NEED) {
        // An index of -1 blames the option as a whole; options that can be repeated give the
        // zero-based place of the value at fault instead.
        return {"need", -1, "a good hand needs 1 to " + std::to_string(MAX_NEED) + " kinds, not " + std::to_string(items.size())};
    }
    std::vector<int> counts;
    for (const std::string& item : items) {
        if (item.empty()) return {"need", -1, "'" + text + "': a count is missing"};
        const std::optional<long long> n = whole_number(item);
        if (!n) return {"need", -1, not_whole(item)};
        counts.push_back(count(*n));
    }
    // Wanted for its ready-made groups only: each one is copied whole and its count then replaced
    // by the one the player typed.
    const game shorthand = needing({0, 0, 0}, 0, 0, 0);
    g.group_count = static_cast<int>(counts.size());
    for (int i = 0; i < g.group_count; ++i) {
        g.groups[i] = shorthand.groups[i];
        g.groups[i].cards = counts[static_cast<std::size_t>(i)];
    }
    // The default acceptable hand depends on the number of groups, so it is rebuilt whenever that
    // number is set. A --good read later overwrites it.
    g.acceptable[0] = one_of_each(g.group_count);
    return {};
}

// Reads each --group NAME=COUNT into the game's groups.
option_problem read_groups(const std::vector<std::string>& texts, game& g) {
    if (texts.size() > MAX_GROUPS) {
        // The index is that of the first group too many: counted from zero, it equals the limit
        // itself.
        return {"group", MAX_GROUPS, "a game has 1 to " + std::to_string(MAX_GROUPS) + " groups, not " + std::to_string(texts.size())};
    }
    g.group_count = static_cast<int>(texts.size());
    for (int i = 0; i < g.group_count; ++i) {
        const std::string& text = texts[static_cast<std::size_t>(i)];
        // The first equals sign ends the name, so "A=8=2" gives the name A and the count "8=2",
        // which is then refused as not a whole number.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) return {"group", i, "'" + text + "': give a name and a count, as A=8"};
        const std::string name = text.substr(0, equals);
        // This check has to come before the copy below, which writes into a fixed array and does
        // not look at its size.
        if (name.size() > MAX_NAME) return {"group", i, "a group's name has at most " + std::to_string(MAX_NAME) + " characters"};
        const std::string cards = text.substr(equals + 1);
        if (cards.empty()) return {"group", i, "'" + text + "': the count is missing"};
        const std::optional<long long> n = whole_number(cards);
        if (!n) return {"group", i, "'" + text + "': " + not_whole(cards)};
        card_group& group = g.groups[i];
        // The slot may still hold a longer name from the game's defaults. Clearing it first leaves
        // no tail of the old name behind a shorter new one.
        std::fill(std::begin(group.name), std::end(group.name), '\0');
        std::copy(name.begin(), name.end(), group.name);
        group.cards = count(*n);
    }
    g.acceptable[0] = one_of_each(g.group_count);
    return {};
}

// Terms as a player may type them, with spaces around a relation ("lands >= 2",
// "A = 1"), closed up into one word each: "lands>=2", "A=1".
std::string closed_up(const std::string& text) {
    // Shared by both steps below: spaces already written are taken back when a relation character
    // arrives, and spaces after one are skipped. "A = 1 B >= 2" becomes "A=1 B>=2", keeping the
    // space between the terms because a digit, not a relation, stands before it. Other white space
    // is left as it is.
    const auto relation = [](char c) { return c == '<' || c == '>' || c == '='; };
    std::string out;
    for (const char c : text) {
        if (relation(c)) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        } else if (c == ' ' && !out.empty() && relation(out.back())) {
            continue;
        }
        out += c;
    }
    return out;
}

// Reads the numbers of cards kept before an acceptable hand's terms: "7" or "5-6".
option_problem read_kept(const std::string& text, const char* option, int index, acceptable_hand& c) {
    const std::string shown = "'" + text + ":'";
    // Only the first dash divides the text. "-5" therefore has an empty lower end and "5--6" an
    // upper end of -6, and both are refused below. Without a dash the one number serves as both
    // ends, so "7" means 7 to 7.
    const std::size_t dash = text.find('-');
    const std::string low = text.substr(0, dash);
    const std::string high = dash == std::string::npos ? low : text.substr(dash + 1);
    const std::optional<long long> from = whole_number(low);
    const std::optional<long long> to = whole_number(high);
    if (!from || !to || *from < 0 || *to < 0) {
        return {option, index, shown + ": give the cards kept before the terms, as 7: or 5-6:"};
    }
    if (*from > *to) return {option, index, shown + ": the fewer cards first, as 5-6:"};
    c.fewest_kept = count(*from);
    c.most_kept = count(*to);
    return {};
}

// Reads one --good's (or --goal's) terms into an acceptable hand on the game's groups: its terms,
// or `any` for every hand, after the numbers of cards kept at which it holds, when
// given ("7: lands>=2", "5-6: lands>=1", "4: any").
option_problem read_acceptable(const std::string& text, const char* option, int index, const game& g, acceptable_hand& c) {
    // Starts from a hand that asks nothing of any group, so that groups the terms do not name stay
    // free and nothing of an earlier value in this slot remains.
    c = one_of_each(0);
    std::string body = closed_up(text);
    if (const std::size_t colon = body.find(':'); colon != std::string::npos) {
        const std::vector<std::string> kept = split(body.substr(0, colon), " ");
        // Exactly one word may stand before the colon. A colon with nothing before it gives none,
        // and "5 - 6" gives three, since closed_up removes spaces only around relations and not
        // around a dash.
        if (kept.size() != 1) return {option, index, "'" + text + "': give the cards kept before the terms, as 7: or 5-6:"};
        if (option_problem p = read_kept(kept[0], option, index, c); !p.message.empty()) return p;
        body = body.substr(colon + 1);
    }
    const std::vector<std::string> terms = split(body, " ,");
    if (terms.empty()) return {option, index, "an acceptable hand needs at least one term, as A>=1, or any"};
    // By now a range of cards kept has been stored in c, so "4: any" accepts every hand, but only
    // at four cards.
    if (terms.size() == 1 && terms[0] == "any") return {};
    for (const std::string& term : terms) {
        if (term == "any") return {option, index, "'" + text + "': any stands alone, for every hand"};
        const std::size_t sign = term.find_first_of("<>=");
        // A sign in the first place means a term without a group name, as in ">=2".
        if (sign == std::string::npos || sign == 0) {
            return {option, index, "'" + term + "': give a group and a count, as A>=1, A<=2 or A=3"};
        }
        const std::string name = term.substr(0, sign);
        // An equals sign is a relation by itself; the other two need a second character. "A>1"
        // thus yields ">1", which the next test refuses, and "A=>1" yields "=" with the value
        // ">1", which fails as a number.
        std::string relation = term.substr(sign, term[sign] == '=' ? 1 : 2);
        if (relation != "=" && relation != ">=" && relation != "<=") {
            return {option, index, "'" + term + "': the relation is >=, <= or ="};
        }
        // The terms can only be matched once the game's groups are in place, which is why the
        // groups are read and checked before any acceptable hand or goal. Names must match
        // exactly, capitals included.
        int group = -1;
        for (int i = 0; i < g.group_count; ++i) {
            if (name == g.groups[i].name) group = i;
        }
        if (group < 0) return {option, index, "'" + term + "': no group is named " + name};
        const std::string value = term.substr(sign + relation.size());
        const std::optional<long long> n = whole_number(value);
        if (!n) return {option, index, "'" + term + "': " + not_whole(value)};
        if (*n < 0) return {option, index, "'" + term + "': a count of cards cannot be negative"};
        // Terms on the same group add up by narrowing, and "=" does so from both sides. "A>=1 A=3
        // A<=5" raises at_least from 1 to 3 and lowers at_most to 3, where the 5 no longer changes
        // it.
        if (relation != "<=") c.at_least[group] = std::max(c.at_least[group], count(*n));
        if (relation != ">=") c.at_most[group] = std::min(c.at_most[group], count(*n));
    }
    return {};
}

// Reads a number option into an int, when given.
option_problem read_count(const given& options, const char* name, int& out) {
    // Leaves out untouched when the option is absent, so the caller's default stands. The only
    // check here is that the text is a whole number; ranges are for the caller or problem_with.
    const auto found = options.find(name);
    if (found == options.end()) return {};
    const std::optional<long long> n = whole_number(found->second[0]);
    if (!n) return {name, -1, not_whole(found->second[0])};
    out = count(*n);
    return {};
}

// Reads --turn, --on and each --goal.
option_problem read_turns(const given& options, game& g) {
    if (option_problem p = read_count(options, "turn", g.turn); !p.message.empty()) return p;
    // The range is tested only for a turn the player typed, because 0 in the game stands for one
    // without turns. A typed 0 would otherwise pass unnoticed as if no turn had been asked for.
    if (options.count("turn") != 0 && (g.turn < 1 || g.turn > MAX_TURN)) {
        return {"turn", -1, options.at("turn")[0] + " is not a turn: a game's turns run 1 to " + std::to_string(MAX_TURN)};
    }
    // A misspelt order is reported ahead of a missing --turn, so the player hears first about the
    // value that cannot be right in any game.
    if (const auto found = options.find("on"); found != options.end()) {
        bool known = false;
        for (const turn_order on : TURN_ORDERS) {
            if (found->second[0] == name_of(on)) g.on = on, known = true;
        }
        if (!known) return {"on", -1, "'" + found->second[0] + "': the player is on the play or on the draw"};
        if (options.count("turn") == 0) return {"on", -1, "play or draw is for a game with turns: give --turn"};
    }
    if (const auto found = options.find("goal"); found != options.end()) {
        const std::vector<std::string>& goals = found->second;
        if (goals.size() > MAX_GOALS) {
            return {"goal", MAX_GOALS, "a game has 1 to " + std::to_string(MAX_GOALS) + " goals, not " + std::to_string(goals.size())};
        }
        // The count is set before the goals are read, so after a problem in one of them g holds a
        // count larger than the goals filled in. Callers drop the game when a problem comes back.
        g.goal_count = static_cast<int>(goals.size());
        for (int k = 0; k < g.goal_count; ++k) {
            const std::string& text = goals[static_cast<std::size_t>(k)];
            // Goals share the grammar of acceptable hands; passing "goal" and k makes a problem
            // point at the right option and the right one of its values.
            if (option_problem p = read_acceptable(text, "goal", k, g, g.goals[k]); !p.message.empty()) return p;
        }
    }
    return {};
}

// Fills g over the defaults it already holds, in an order that matters: groups first, then the
// plain counts, then a check of the groups, and only then the hands and goals that refer to groups
// by name. The rules on options that exclude each other look at what was typed, not at g, where a
// default and a typed value look alike. After a problem g may be half filled.
option_problem read_game(const given& options, game& g) {
    const bool by_need = options.count("need") != 0;
    if (by_need && options.count("group") != 0) return {"group", -1, "--need cannot be mixed with --group"};
    if (by_need) {
        if (option_problem p = read_need(options.at("need")[0], g); !p.message.empty()) return p;
    } else if (options.count("group") != 0) {
        if (option_problem p = read_groups(options.at("group"), g); !p.message.empty()) return p;
        // A player who names their own groups has no redraw cards unless they say so.
        g.redraw_cards = 0;
    }
    // Each option is paired with the address of the field it fills, so one loop reads them all.
    // This has to follow the groups, since --group sets the redraw cards to 0 and a typed
    // --redraw-cards must override that.
    for (const auto& [name, field] : {std::pair{"redraw-cards", &g.redraw_cards}, {"deck", &g.size}, {"hand", &g.opening},
                                      {"down-to", &g.down_to}}) {
        if (option_problem p = read_count(options, name, *field); !p.message.empty()) return p;
    }
    // Cards beyond the deck are blamed on the group that does not fit or on the redraw
    // cards, as problem_with says, where the player gave them; else on the deck.
    const bool groups_given = by_need || options.count("group") != 0;
    // Translates a problem found in the finished game into the option to blame. With --need
    // 30,20,9 the default 2 redraw cards make 61 cards for a deck of 60; if problem_with names the
    // redraw cards, which the player never typed, the blame moves to --need, or to --deck where
    // that was given. Captures by reference, so it judges g as it stands at the time of the call.
    const auto blamed = [&](const game_problem& p) -> option_problem {
        const bool beyond_deck = p.field == "group" ? !groups_given
                                                    : p.field == "redraw-cards" && options.count("redraw-cards") == 0 &&
                                                          named_cards(g) > g.size;
        // The deck is blamed when the player set its size, or when they gave no groups and so
        // there is no group option to point at.
        if (beyond_deck && (options.count("deck") != 0 || !groups_given)) {
            return {"deck", -1, "a deck of " + cards(g.size) + " cannot hold the " + cards(named_cards(g)) +
                                    " of the groups and the redraw cards"};
        }
        // --need is a single option for all its groups, so it gets no index. Neither does a deck
        // that is too full as a whole, as no one group is at fault then.
        if (p.field == "group" || beyond_deck) return {by_need ? "need" : "group", by_need || beyond_deck ? -1 : p.index, p.message};
        return {p.field, p.index, p.message};
    };
    // The groups before the acceptable hands, whose terms name groups that must be rightly named.
    if (const game_problem p = problem_with(g); p.field == "group") return blamed(p);
    // Runs only when the option was given; otherwise the game keeps the one acceptable hand set
    // with its groups.
    if (options.count("good") != 0) {
        const std::vector<std::string>& acceptable = options.at("good");
        // The limit counts every value given, best included.
        if (acceptable.size() > MAX_ACCEPTABLE) {
            return {"good", MAX_ACCEPTABLE, "a game has 1 to " + std::to_string(MAX_ACCEPTABLE) + " acceptable hands, not " + std::to_string(acceptable.size())};
        }
        // "best" asks for the best keep; the others are the player's own acceptable hands.
        std::vector<std::pair<int, std::string>> own;
        for (std::size_t k = 0; k < acceptable.size(); ++k) {
            if (lowered(trimmed(acceptable[k])) != "best") {
                // The place among all the --good values is kept along with the text. With "--good
                // best --good A>=1" the second is the first of the player's own, yet a problem in
                // it has to carry index 1.
                own.emplace_back(static_cast<int>(k), acceptable[k]);
            } else if (g.keeps_best) {
                return {"good", static_cast<int>(k), "best is given more than once"};
            } else {
                g.keeps_best = true;
            }
        }
        // When best stands alone, acceptable_count keeps its default instead of falling to 0.
        if (!own.empty()) g.acceptable_count = static_cast<int>(own.size());
        for (std::size_t k = 0; k < own.size(); ++k) {
            if (option_problem p = read_acceptable(own[k].second, "good", own[k].first, g, g.acceptable[k]); !p.message.empty()) return p;
        }
        // Own hands beside best would otherwise be dropped without a word, so the player has to
        // say that both are wanted.
        if (g.keeps_best && !own.empty() && options.count("compare") == 0) {
            return {"good", own.front().first, "best keeps the hands that give the goal its best chance, in place of your own: "
                                               "give --compare to see both"};
        }
        g.compares_own = g.keeps_best && options.count("compare") != 0;
    }
    if (options.count("compare") != 0 && !g.keeps_best) {
        return {"compare", -1, "it sets the best keep beside your own acceptable hands: give --good best"};
    }
    // compares_own implies that best is among the values, so a single value means there is nothing
    // to compare it with.
    if (g.compares_own && options.at("good").size() == 1) {
        return {"compare", -1, "give your own acceptable hands with --good beside --good best"};
    }
    if (const auto found = options.find("redraw"); found != options.end()) {
        const std::optional<redraw_rule> rule = rule_named(found->second[0]);
        if (!rule) return {"redraw", -1, "'" + found->second[0] + "' is not a redraw rule: " + rule_names()};
        g.rule = *rule;
    }
    // Has to come after --redraw is read, since the rule decides it. It asks whether --down-to was
    // typed, because the game holds a value for it either way.
    if (replaces_once(g) && options.count("down-to") != 0) {
        return {"down-to", -1, "under the partial rule every hand keeps the opening hand's cards: no --down-to"};
    }
    if (option_problem p = read_turns(options, g); !p.message.empty()) return p;
    // The cap needs a flag of its own because 0 is a real cap, a trial without any redraw, and
    // differs from having none. The range is checked before the flag is set.
    if (options.count("redraws") != 0) {
        if (option_problem p = read_count(options, "redraws", g.most_redraws); !p.message.empty()) return p;
        if (g.most_redraws < 0 || g.most_redraws > MAX_REDRAWS) {
            return {"redraws", -1, options.at("redraws")[0] + " redraws: a trial takes 0 to " + std::to_string(MAX_REDRAWS) + " redraws"};
        }
        g.limits_redraws = true;
    }
    if (option_problem p = read_count(options, "free", g.free_redraws); !p.message.empty()) return p;
    // Also runs when --free was not given, but the default of 0 passes, so the lookup with at
    // below is reached only when the option is in the map.
    if (g.free_redraws < 0 || g.free_redraws > MAX_REDRAWS) {
        return {"free", -1, options.at("free")[0] + " free redraws: a trial has 0 to " + std::to_string(MAX_REDRAWS)};
    }
    // The earlier call acted on group problems alone, because the hands, the rule and the turns
    // had yet to be read. This one takes any problem in the finished game.
    if (const game_problem p = problem_with(g); !p.message.empty()) return blamed(p);
    return {};
}

// The names of the checks' paths, those this processor runs or every one, fastest
// first, as a list in words: "avx512, avx2 or plain".
std::string path_names(const run_checks& checks, bool only_here) {
    std::vector<std::string> names;
    for (const run_checks::named_path& p : checks.paths) {
        if (p.runs_here || !only_here) names.push_back(p.name);
    }
    return listed(names, "or");
}

// Reads --sweep NAME=A..B for a valid game: a group's name (or keep, or redraw-cards,
// for the redraw cards where no group has that name) and a range of counts, each of
// which makes a valid game.
option_problem read_sweep(const std::string& text, const game& g, sweep& s, const run_checks& checks) {
    // The count follows the last equals sign, and the dots are searched for from there on. In
    // "lands=14..20" the sign is at 5 and the dots at 8, so the lower end is the two characters
    // from 6, "14", and the upper end starts at 10, "20".
    const std::size_t equals = text.rfind('=');
    const std::size_t dots = text.find("..", equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || dots == std::string::npos) {
        return {"sweep", -1, "'" + text + "': give a group and a range of counts, as lands=14..20"};
    }
    const std::string name = text.substr(0, equals);
    // Stands for no match so far; a group's index is 0 or more, and SWEEP_REDRAW_CARDS marks the
    // redraw cards.
    s.swept = -2;
    for (int i = 0; i < g.group_count; ++i) {
        if (name == g.groups[i].name) s.swept = i;
    }
    // Tried only after the groups, so a group the player named keep is the one that is swept.
    if (s.swept == -2 && (name == "keep" || name == "redraw-cards")) s.swept = SWEEP_REDRAW_CARDS;
    if (s.swept == -2) return {"sweep", -1, "'" + text + "': no group is named " + name + " (redraw-cards sweeps the redraw cards)"};
    const std::string low = text.substr(equals + 1, dots - equals - 1);
    const std::string high = text.substr(dots + 2);
    const std::optional<long long> from = whole_number(low);
    const std::optional<long long> to = whole_number(high);
    if (!from) return {"sweep", -1, "'" + text + "': " + not_whole(low)};
    if (!to) return {"sweep", -1, "'" + text + "': " + not_whole(high)};
    // Equal ends are allowed, and "14..14" sweeps a single count. The upper limit also bounds the
    // loop below, which builds and checks a game for every count in the range.
    if (*from < 0 || *to < *from || *to > MAX_DECK) {
        return {"sweep", -1, "'" + text + "': the range runs from a count to a larger one, 0 to " + std::to_string(MAX_DECK)};
    }
    s.from = count(*from);
    s.to = count(*to);
    // Every count is tried before the sweep is accepted, so that a range whose far end does not
    // fit is refused at once, with the first count that fails named in the message.
    for (int n = s.from; n <= s.to; ++n) {
        const game at = with_count(g, s, n);
        if (const game_problem p = problem_with(at); !p.message.empty()) {
            return {"sweep", -1, name + "=" + std::to_string(n) + ": " + p.message};
        }
        // A count can make the exact sums of a game with turns too long, as asked alone.
        if (checks.exact_problem) {
            if (const std::string wrong = checks.exact_problem(at); !wrong.empty()) return {"sweep", -1, name + "=" + std::to_string(n) + ": " + wrong};
        }
    }
    return {};
}

// Reads --target P, a chance in percent above 0 and at most 100.
option_problem read_target(const std::string& text, double& target) {
    char* end = nullptr;
    const double p = std::strtod(text.c_str(), &end);
    // strtod alone accepts more than a player should type: leading spaces, signs, exponents, hex,
    // "inf" and "nan". The character test rules those out, and the comparison with end refuses
    // "1.2.3", read only as far as the second dot, and a lone ".", where nothing is read.
    const bool number = !text.empty() && end == text.c_str() + text.size() &&
                        text.find_first_not_of("0123456789.") == std::string::npos;
    if (!number) return {"target", -1, "'" + text + "' is not a chance in percent, as 90 or 99.5"};
    if (!(p > 0 && p <= 100)) return {"target", -1, text + " is not above 0 and at most 100 (percent)"};
    // Kept as a fraction from here on: 99.5 percent is stored as 0.995.
    target = p / 100;
    return {};
}

// Reads --engine's path: one of the checks' paths that the processor runs.
option_problem read_path(const std::string& name, const run_checks& checks, request& asked) {
    for (const run_checks::named_path& p : checks.paths) {
        // The test for an empty former name is needed because "--engine=" gives an empty value,
        // which would otherwise match the first path that has no former name.
        if (name != p.name && (p.former_name.empty() || name != p.former_name)) continue;
        if (!p.runs_here) {
            return {"engine", -1, "this processor cannot run " + name + "; it runs " + path_names(checks, true)};
        }
        // Stores the present name even when the player used the former one, so the rest of the
        // program meets a single spelling.
        asked.engine = p.name;
        return {};
    }
    return {"engine", -1, "'" + name + "' is not an engine path; this processor runs " + path_names(checks, true)};
}

// Needs asked.g to be read and valid already, because the number of trials is checked against that
// game. Fields whose option is absent keep their defaults, and the first problem ends the reading.
option_problem read_run(const given& options, const run_checks& checks, request& asked) {
    if (const auto found = options.find("trials"); found != options.end()) {
        const std::string& text = found->second[0];
        const std::optional<long long> t = whole_number(text);
        if (!t) return {"trials", -1, not_whole(text)};
        if (*t < 1 || *t > MAX_TRIALS) return {"trials", -1, text + " is not in 1 to " + std::to_string(MAX_TRIALS)};
        // Called only with a count already in range. Unlike exact_problem it is not tested for
        // being absent, so whoever builds the checks has to supply it.
        if (std::string wrong = checks.simulation_problem(asked.g, *t); !wrong.empty()) return {"trials", -1, wrong};
        asked.trials = *t;
    }
    if (const auto found = options.find("seed"); found != options.end()) {
        const std::string& text = found->second[0];
        const std::optional<long long> s = whole_number(text);
        if (!s) return {"seed", -1, not_whole(text)};
        // Compared as long long, before the cast, so that a seed too large is refused instead of
        // being cut to its low 32 bits.
        if (*s < 0 || *s > UINT32_MAX) return {"seed", -1, text + " is not in 0 to " + std::to_string(UINT32_MAX)};
        // Recorded apart from the seed since 0 is a valid seed and cannot also mean that none was
        // given.
        asked.seeded = true;
        asked.seed = static_cast<std::uint32_t>(*s);
    }
    if (const auto found = options.find("threads"); found != options.end()) {
        const std::string& text = found->second[0];
        const std::optional<long long> n = whole_number(text);
        if (!n) return {"threads", -1, not_whole(text)};
        if (*n < 1 || *n > MAX_THREADS) return {"threads", -1, text + " is not in 1 to " + std::to_string(MAX_THREADS)};
        asked.threads = static_cast<int>(*n);
    }
    if (const auto found = options.find("engine"); found != options.end()) {
        return read_path(found->second[0], checks, asked);
    }
    return {};
}

// An acceptable hand as --good's terms, after the cards kept at which it holds where
// those are narrowed.
std::string terms_of(const game& g, const acceptable_hand& c) {
    // The counterpart of read_acceptable, and its output has to stay readable by it. Limits of 2
    // and 4 on lands give "lands>=2 lands<=4", equal limits give one term with "=", and a group
    // without limits gives no term at all.
    std::string out;
    const auto add = [&out](const std::string& term) {
        if (!out.empty()) out += ' ';
        out += term;
    };
    for (int i = 0; i < g.group_count; ++i) {
        const std::string name = g.groups[i].name;
        if (c.at_least[i] == c.at_most[i]) {
            add(name + "=" + std::to_string(c.at_least[i]));
            continue;
        }
        if (c.at_least[i] > 0) add(name + ">=" + std::to_string(c.at_least[i]));
        if (c.at_most[i] < NO_LIMIT) add(name + "<=" + std::to_string(c.at_most[i]));
    }
    // A hand that limits no group must still say so, as read_acceptable refuses an empty list of
    // terms.
    if (out.empty()) out = "any";
    if (c.fewest_kept == 0 && c.most_kept == NO_LIMIT) return out;
    // Equal ends are written once: 7 and 7 give "7: ", while 5 and 6 give "5-6: ", the two forms
    // read_kept takes.
    const std::string kept = std::to_string(c.fewest_kept) + (c.most_kept == c.fewest_kept ? "" : "-" + std::to_string(c.most_kept));
    return kept + ": " + out;
}

// Compares the whole arrays, including slots past the game's last group, so two hands are the same
// only if their unused slots agree too.
bool same(const acceptable_hand& a, const acceptable_hand& b) {
    return std::equal(std::begin(a.at_least), std::end(a.at_least), std::begin(b.at_least)) &&
           std::equal(std::begin(a.at_most), std::end(a.at_most), std::begin(b.at_most)) &&
           a.fewest_kept == b.fewest_kept && a.most_kept == b.most_kept;
}

}  // namespace

// The option is empty where the argument matched no known one; the message then quotes the
// argument itself and stands without a prefix.
std::string to_text(const option_problem& p) {
    return p.option.empty() ? p.message : "--" + p.option + ": " + p.message;
}

namespace {

// The options read, redraw_cards_spelled set to keep where the player gave --keep.
options_read read_given(const std::vector<std::string>& args, const run_checks& checks, std::string& redraw_cards_spelled) {
    // Works in three stages: gather the texts, refuse combinations that do not go together, then
    // read the values. The first problem met while gathering is kept and later ones are ignored.
    options_read out;
    given options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            out.asked.help = true;
            continue;
        }
        if (arg == "--version") {
            out.asked.version = true;
            continue;
        }
        if (arg == "--details") {
            out.asked.details = true;
            continue;
        }
        if (arg == "--compare") {
            // Takes no value but goes into the map all the same, so that read_game can ask for it
            // as for the others. Only its presence is looked at, so giving it twice changes
            // nothing.
            options["compare"].push_back("");
            continue;
        }
        const std::size_t equals = arg.find('=');
        // The name is what lies between the dashes and the equals sign: in "--need=7,5" the sign
        // is at 6, so four characters from 2 give "need". An argument without the two dashes gets
        // an empty name, which matches nothing in the table.
        std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2) : "";
        if (name == "keep") {  // the name older scripts and addresses use
            name = "redraw-cards";
            redraw_cards_spelled = "keep";
        }
        const valued_option* known = nullptr;
        for (const valued_option& v : VALUED) {
            if (name == v.name) known = &v;
        }
        if (known == nullptr) {
            // Reading goes on after a problem, since a --help or --version further along still has
            // to win over it.
            if (out.problem.message.empty()) out.problem = {"", -1, not_expected(arg, name)};
            continue;
        }
        std::string value;
        // "--deck=" counts as a value, though an empty one, and is left for the option's reader to
        // refuse.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // Takes the next argument as the value and steps past it. One that starts with two
            // dashes is seen as another option, so such a value has to be joined with "="; a
            // single dash is let through, so "--seed -5" reaches the check that a seed is not
            // negative.
            value = args[++i];
        } else {
            if (out.problem.message.empty()) out.problem = {name, -1, "a value is missing"};
            continue;
        }
        std::vector<std::string>& values = options[name];
        values.push_back(value);
        // The value is stored even when it is one too many, but the problem set here stops the
        // reading before any reader sees it.
        if (!known->repeated && values.size() > 1 && out.problem.message.empty()) {
            out.problem = {name, -1, "given more than once"};
        }
    }
    // Help and version are answered whatever else was typed, so problems found so far are dropped
    // and no game is read.
    if (out.asked.help || out.asked.version) {
        out.problem = {};
        return out;
    }
    if (!out.problem.message.empty()) return out;
    // This and the following tests look only at which options are present. They come before any
    // value is read, so the player learns that two options do not fit together before being told
    // of a mistake inside one of them.
    for (const auto& [name, what] : {std::pair{"seed", "a seed"}, {"engine", "an engine path"}, {"threads", "a number of threads"}}) {
        if (options.count(name) != 0 && options.count("trials") == 0) {
            out.problem = {name, -1, std::string(what) + " is for a simulation: give --trials too"};
            return out;
        }
    }
    if (options.count("target") != 0 && options.count("sweep") == 0) {
        out.problem = {"target", -1, "a target is for a sweep: give --sweep too"};
        return out;
    }
    if (options.count("sweep") != 0 && options.count("compare") != 0) {
        out.problem = {"compare", -1, "a sweep shows the best keep's chance for each count: give --compare without --sweep"};
        return out;
    }
    if (options.count("sweep") != 0 && options.count("trials") != 0) {
        out.problem = {"sweep", -1, "a sweep is worked out exactly, not simulated: give --trials without it"};
        return out;
    }
    if (const auto found = options.find("format"); found != options.end()) {
        const std::string& f = found->second[0];
        if (f == "json") {
            out.asked.format = output_format::json;
        } else if (f == "csv") {
            out.asked.format = output_format::csv;
        } else if (f == "text") {
            out.asked.format = output_format::text;
        } else {
            out.problem = {"format", -1, "'" + f + "' is not a format: text, json or csv"};
            return out;
        }
        // Tested here, once the format is known; the rule that csv cannot carry a target waits
        // until the sweep has been read.
        if (out.asked.format == output_format::csv && options.count("sweep") == 0) {
            out.problem = {"format", -1, "csv is a sweep's rows: give --sweep too"};
            return out;
        }
    }
    out.problem = read_game(options, out.asked.g);
    // Asked after read_game, so it sees only a valid game. Its problem is put down to --turn,
    // whichever option made the game too long to work out.
    if (out.problem.message.empty() && checks.exact_problem) {
        if (std::string wrong = checks.exact_problem(out.asked.g); !wrong.empty()) out.problem = {"turn", -1, wrong};
    }
    if (out.problem.message.empty()) out.problem = read_run(options, checks, out.asked);
    if (out.problem.message.empty() && options.count("sweep") != 0) {
        // Read into a local first, so asked.swept is set only for a range in which every count has
        // passed.
        sweep s;
        out.problem = read_sweep(options.at("sweep")[0], out.asked.g, s, checks);
        if (out.problem.message.empty()) out.asked.swept = s;
    }
    if (out.problem.message.empty() && options.count("sweep") != 0 && out.asked.details) {
        out.problem = {"sweep", -1, "a sweep prints a row a count, not every figure: give --details without it"};
    }
    if (out.problem.message.empty() && options.count("target") != 0 && out.asked.format == output_format::csv) {
        out.problem = {"target", -1, "csv holds a sweep's rows alone: give --target with text or json"};
    }
    if (out.problem.message.empty() && options.count("target") != 0) {
        // Held back in the same way: the request gets a target only once it is known to be in
        // range.
        double target = 0;
        out.problem = read_target(options.at("target")[0], target);
        if (out.problem.message.empty()) out.asked.target = target;
    }
    return out;
}

}  // namespace

options_read read_options(const std::vector<std::string>& args, const run_checks& checks) {
    // A problem with the redraw cards names them as the player spelled them.
    std::string redraw_cards_spelled = "redraw-cards";
    options_read out = read_given(args, checks, redraw_cards_spelled);
    // Inside the readers the option has one name, redraw-cards; the player's spelling is put back
    // here, in one place. Only the option's name changes, not the wording of the message.
    if (out.problem.option == "redraw-cards") out.problem.option = redraw_cards_spelled;
    return out;
}

// Gives arguments that read_options turns back into this game, leaving out values that equal the
// defaults. A new game option therefore needs a line here as well as a reader, or it is lost on
// the way back.
std::vector<std::string> options_of(const game& g, long long trials, bool seeded, std::uint32_t seed) {
    std::vector<std::string> out;
    // Name and value become two separate elements, the form in which read_given takes the value
    // from the next argument.
    const auto add = [&out](const char* name, const std::string& value) {
        out.push_back(std::string("--") + name);
        out.push_back(value);
    };
    const game& original = ORIGINAL_GAME;
    // The shorthand of --need, where it says the same: its groups' names, one of each.
    const game shorthand = needing({0, 0, 0}, 0, 0, 0);
    // The player's own acceptable hands beside the best keep are written even where they are the default.
    const bool one_each = g.acceptable_count == 1 && same(g.acceptable[0], one_of_each(g.group_count)) && !g.compares_own;
    // The shorthand fits only where nothing would be lost: at most three groups, the default
    // acceptable hand, and, as the loop checks, the very names --need would give.
    bool by_need = g.group_count <= 3 && one_each;
    std::string need;
    for (int i = 0; i < g.group_count && by_need; ++i) {
        // Comparing one character beyond the longest name takes in the terminating zero, so a name
        // that merely begins like the shorthand's does not pass. A mismatch ends the loop, and the
        // text gathered in need is then not used.
        by_need = std::strncmp(g.groups[i].name, shorthand.groups[i].name, MAX_NAME + 1) == 0;
        if (i > 0) need += ',';
        need += std::to_string(g.groups[i].cards);
    }
    if (by_need) {
        // These are the counts a game has with neither --need nor --group, so nothing has to be
        // written for them.
        if (need != "8,4,10") add("need", need);
    } else {
        for (int i = 0; i < g.group_count; ++i) add("group", std::string(g.groups[i].name) + "=" + std::to_string(g.groups[i].cards));
        // Own hands are left out when they are the default, and also when best is kept without a
        // comparison, since read_game refuses the two together without --compare.
        if (!one_each && (!g.keeps_best || g.compares_own)) {
            for (int k = 0; k < g.acceptable_count; ++k) add("good", terms_of(g, g.acceptable[k]));
        }
    }
    if (g.keeps_best) add("good", "best");
    // Pushed alone rather than through add, because an empty value after it would be read as an
    // argument of its own.
    if (g.compares_own) out.emplace_back("--compare");
    // Redraw cards default to the original game's with --need, to none with --group.
    if (g.redraw_cards != (by_need ? original.redraw_cards : 0)) add("redraw-cards", std::to_string(g.redraw_cards));
    if (g.size != original.size) add("deck", std::to_string(g.size));
    if (g.opening != original.opening) add("hand", std::to_string(g.opening));
    if (g.rule != original.rule) add("redraw", words_of(g.rule).name);
    if (g.down_to != original.down_to) add("down-to", std::to_string(g.down_to));
    // Goes by the flag and not by the number, so that a cap of 0 is written too.
    if (g.limits_redraws) add("redraws", std::to_string(g.most_redraws));
    if (g.free_redraws != 0) add("free", std::to_string(g.free_redraws));
    // The order and the goals are written only along with a turn; read_turns refuses --on without
    // one.
    if (g.turn != 0) {
        add("turn", std::to_string(g.turn));
        if (g.on != turn_order::play) add("on", name_of(g.on));
        for (int k = 0; k < g.goal_count; ++k) add("goal", terms_of(g, g.goals[k]));
    }
    // A count of 0 means no simulation. The seed is then left out as well, because read_given
    // refuses --seed without --trials.
    if (trials > 0) {
        add("trials", std::to_string(trials));
        if (seeded) add("seed", std::to_string(seed));
    }
    return out;
}

namespace {

// Text as the help's second column: in lines of at most 96 characters, those after
// the first indented to the column, each ending in a newline but the last.
std::string in_column(const std::string& text) {
    // Has to match the column at which the descriptions start in options_help, where the indents
    // are typed by hand. The text gets the remaining 96 - 26 = 70 characters a line.
    constexpr std::size_t COLUMN = 26;
    constexpr std::size_t WIDTH = 96;
    std::string out;
    for (const std::string& line : wrapped(text, WIDTH - COLUMN)) {
        // The first line gets no indent because the caller has already written the option's name
        // in front of it.
        out += (out.empty() ? "" : "\n" + std::string(COLUMN, ' ')) + line;
    }
    return out;
}

}  // namespace

// The limits that come from constants follow any change to them, but several defaults are typed
// into the text, among them 8,4,10 for --need, 60 for the deck and 3 for --down-to. Whoever
// changes the original game has to change those by hand.
std::string options_help(const std::string& program, const run_checks& checks) {
    const std::string deck = std::to_string(MAX_DECK);
    std::string rules;
    for (const redraw_rule rule : REDRAW_RULES) {
        rules += (rules.empty() ? "" : "; ") + std::string(words_of(rule).name) + ": " + words_of(rule).words;
    }
    rules = in_column(rules + ". Default: " + words_of(ORIGINAL_GAME.rule).name + ".");
    // Lists every path, not just those this processor runs, so the help names the same paths on
    // any machine; the messages of read_path list only the ones that run here.
    const std::string every_path = path_names(checks, false);
    return "Prints the exact chance of keeping a good hand, in percent, for the original game or the one\n"
           "the options describe, where trials end and the redraws they take, every card equally likely;\n"
           "with --details every figure under that draw and under handsim's own; with --trials, also\n"
           "simulates that many trials.\n"
           "\n"
           "Usage: " + program + " [OPTIONS]\n"
           "\n"
           "Options:\n"
           "  -h, --help              Print this help and exit.\n"
           "  --version               Print the version and the engine path this processor runs, and exit.\n"
           "  --details               Every figure, to 12 decimals, under the uniform draw and under\n"
           "                          handsim's own: the count a run of handsim (or of --trials T) would\n"
           "                          show, where trials end and what they draw.\n"
           "  --group NAME=COUNT      A named group of COUNT cards; once for each group, 1 to " + std::to_string(MAX_GROUPS) + ", laid out\n"
           "                          in the order given. NAME: letters, digits, - and _, from a letter,\n"
           "                          at most " + std::to_string(MAX_NAME) + " characters.\n"
           "  --good TERMS            An acceptable hand; repeat for each, up to " + std::to_string(MAX_ACCEPTABLE) + " (any of them will do).\n"
           "                          TERMS, separated by spaces or commas: NAME>=a (at least a cards of\n"
           "                          NAME), NAME<=b (at most b) or NAME=c (exactly c), spaces around the\n"
           "                          relation allowed (\"lands >= 2\"); a group not named is free; any\n"
           "                          alone for every hand. Before the terms, N: or N-M: where it holds\n"
           "                          only with N (to M) cards kept (\"7: lands>=2\", \"4: any\").\n"
           "                          Default: at least one card of every group. best (with --turn and\n"
           "                          --goal, under the smaller or full rule, without --redraws or\n"
           "                          --free): keep the hands that give the goal its best chance, and see\n"
           "                          which those are.\n"
           "  --compare               With --good best and your own --good hands: both chances.\n"
           "  --need A[,B[,C]]        Shorthand for 1 to " + std::to_string(MAX_NEED) + " groups kind-1, kind-2, kind-3 of A, B and C\n"
           "                          cards (not with --group). Default: 8,4,10.\n"
           "  --redraw-cards K        Redraw cards: a failed hand holding one is redrawn without losing a\n"
           "                          card (--keep K says the same). Default: 2 for the original game and\n"
           "                          --need, 0 with --group.\n"
           "  --deck N                Cards in the deck, at most " + deck + "; the cards not in a group and not\n"
           "                          redraw cards are other cards. Default: 60.\n"
           "  --hand H                Cards in the opening hand, " + std::to_string(MIN_OPENING) + " to " + std::to_string(MAX_HAND) +
           ". Default: " + std::to_string(ORIGINAL_GAME.opening) + ".\n"
           "  --redraw RULE           " + rules + "\n"
           "  --down-to D             A trial ends uncounted when the next hand would be kept at fewer than\n"
           "                          D cards, 1 to H. Default: 3.\n"
           "  --redraws N             At most N redraws in a trial, 0 to " + std::to_string(MAX_REDRAWS) + ": a failed hand after the\n"
           "                          last ends it uncounted (beside --down-to, whichever comes first).\n"
           "                          Default: no cap.\n"
           "  --free F                The first F redraws of a trial lose no card, 0 to " + std::to_string(MAX_REDRAWS) + ": the next hand\n"
           "                          keeps as many cards as the failed one. Default: 0.\n"
           "  --turn T                Turns after the opening hand, 1 to " + std::to_string(MAX_TURN) + ": a kept hand draws a card\n"
           "                          a turn, and the answer is the chance of a goal on every card seen by\n"
           "                          turn T (under the full rule a hand keeps the cards that give it its\n"
           "                          best chance). Needs --goal.\n"
           "  --on play|draw          On the play the first turn draws no card; on the draw it does.\n"
           "                          Default: play.\n"
           "  --goal TERMS            A goal, in --good's terms, on the cards kept and drawn by turn T;\n"
           "                          repeat for each, up to " + std::to_string(MAX_GOALS) + " (any of them will do). Needs --turn.\n"
           "  --format FORMAT         text (a player's answer, or with --details every figure), json (every\n"
           "                          figure of --details at full precision; its fields in docs/json.md,\n"
           "                          beside the README) or csv (a sweep's rows). Default: text.\n"
           "  --sweep NAME=A..B       How many should I play? The chance for each count A to B of the\n"
           "                          group NAME (or redraw-cards), the deck keeping its size.\n"
           "  --target P              With --sweep: the fewest cards whose chance reaches P %.\n"
           "  --trials T              Also simulate T trials, 1 to " + std::to_string(MAX_TRIALS) + ", on the fastest engine path.\n"
           "  --seed S                The simulation's seed, 0 to 4294967295. Default: from the clock.\n"
           "  --engine NAME           The simulation's engine path instead of the fastest, to compare\n"
           "                          them: " + every_path + ",\n"
           "                          of those this processor runs; the line after the simulated one\n"
           "                          names the path that ran.\n"
           "  --threads N             The simulation's threads, 1 to " + std::to_string(MAX_THREADS) + ": a long run cut into as many\n"
           "                          pieces, joined into the count one thread makes. Default: the\n"
           "                          cores this process may use.\n"
           "\n"
           "Examples:\n"
           "  " + program + " --need 7,5,10\n"
           "  " + program + " --deck 60 --group A=8 --group B=8 --group res=20 --good \"A>=1 B>=1 res>=2\"\n"
           "  " + program + " --group combo=4 --group tutor=4 --good \"combo>=2\" --good \"combo>=1 tutor>=1\"\n"
           "  " + program + " --need 8,4,10 --redraw full --down-to 5 --trials 1000000 --seed 42\n"
           "  " + program + " --deck 40 --group lands=17 --good \"lands>=2 lands<=4\" --sweep lands=12..20 --target 90\n"
           "  " + program + " --deck 40 --group lands=17 --good best --turn 4 --on draw --goal \"lands>=4\" --redraw full --down-to 4\n";
}
