// The simulation: the good-hand rule, one trial with its redraw chain, and the trial loop.
#pragma once

#include <cstdint>
#include <type_traits>

#include "cards.hpp"
#include "best_keep.hpp"
#include "put_back.hpp"

inline constexpr int TRIALS = 10'000'000;  // trials in one run of the program

// True when `keep` of the hand's cards (all of them under the smaller rule) meet
// one of the game's acceptable hands, as the game's test says: in the original game, at
// least one card of each of kinds 1, 2 and 3; cards of kind 0 and the redraw cards
// play no part.
inline bool is_good(const good_test& test, const hand& h, int keep) { return meets(test, h.counts, h.size, keep); }
inline bool is_good(const game& g, const hand& h, int keep) { return is_good(test_of(g), h, keep); }

// Cards kept of the hand that replaces a failed hand of which `keep` were kept: the
// same with a redraw card, else one fewer (under the same rule, always the same).
inline int next_size(const game& g, const hand& h, int keep) {
    return has_kind(h, redraw_kind(g)) || !loses_cards(g) ? keep : keep - 1;
}

// How one trial ended.
struct trial_end {
    int good_size;          // cards kept of the good hand that ended it, or 0 when it ended uncounted
    int hands;              // hands drawn, the last, unjudged hand included
    bool goal_met = false;  // with turns: a goal held on the cards seen by the game's last turn
};

// A game's tests, worked out once a run: of its acceptable hands (under the best keep,
// the hands it keeps), of its goals, and the cards a kept hand keeps where it keeps
// fewer than it drew.
struct trial_tests {
    good_test acceptable;
    good_test goal;
    std::shared_ptr<const put_back_table> put_back;
    std::shared_ptr<const best_keep> best;  // under the best keep, else none
};
inline trial_tests tests_of(const game& g) {
    return {test_of(g), goal_test_of(g), put_back_of(g), g.keeps_best ? best_keep_of(g) : nullptr};
}
// The same without the cards kept, for judging hands alone.
inline trial_tests judging_tests_of(const game& g) {
    return {test_of(g), goal_test_of(g), nullptr, g.keeps_best ? best_keep_of(g) : nullptr};
}

// True when a trial counts: it kept a good hand, and in a game with turns a goal held by the last.
inline bool counted(const game& g, const trial_end& end) { return g.turn != 0 ? end.goal_met : end.good_size != 0; }

// What follows a hand just drawn, of which `keep` cards are kept: the cards kept of
// the next hand, or TRIAL_ENDS. A hand to be kept at fewer than the game's down-to
// is drawn, which consumes its values, but it ends the trial unjudged.
inline constexpr int TRIAL_ENDS = -1;
struct after_hand {
    int next_size;  // cards kept of the next hand, or TRIAL_ENDS
    bool counted;   // the trial ended with a good hand
};
template <class Judge>
after_hand after_judging(const game& g, const hand& h, int keep, const Judge& good) {
    if (keep < g.down_to) return {TRIAL_ENDS, false};
    if (good(h, keep)) return {TRIAL_ENDS, true};
    return {next_size(g, h, keep), false};
}
inline after_hand after(const game& g, const good_test& test, const hand& h, int keep) {
    return after_judging(g, h, keep, [&test](const hand& x, int k) { return is_good(test, x, k); });
}
// Under the best keep, out of the trial loop's way: its table is looked up.
after_hand after(const game& g, const best_keep& best, const hand& h, int keep);
inline after_hand after(const game& g, const trial_tests& tests, const hand& h, int keep) {
    return tests.best != nullptr ? after(g, *tests.best, h, keep) : after(g, tests.acceptable, h, keep);
}
inline after_hand after(const game& g, const hand& h, int keep) { return after(g, test_of(g), h, keep); }

// Runs one trial of a game on its deck: an opening hand, then fresh hands from the
// whole deck while the last one failed, up to the game's cap on redraws. Marks holds a hand's drawn marks: for a deck
// of up to 64 cards one word (narrow_marks), for a larger one two (wide_marks).
// In a game with turns, a trial that keeps a hand draws the turns' cards right away,
// one after another, position by position as a hand's are, from the same deck less
// the positions that hand drew, kept or put back (draw_more), before the next trial's
// first hand; the goal is judged on the cards kept (every card of the hand under the
// smaller rule, the game's choice of them under the full rule: put_back_table) and those.
//
// OnlyRedraws, where only_redraws(g), leaves out the steps such a game never takes.
template <class Marks, bool OnlyRedraws = false, class Source>
trial_end run_trial_marking(const game& g, const trial_tests& tests, const deck& master, Source& next_value) {
    constexpr bool more_steps = !OnlyRedraws;
    int keep = g.opening;
    for (int hands = 1;; ++hands) {
        Marks drawn;
        const hand h = draw_marking<Marks>(master, drawn_size(g, keep), next_value, drawn);
        const after_hand a = OnlyRedraws ? after(g, tests.acceptable, h, keep) : after(g, tests, h, keep);
        if (a.next_size == TRIAL_ENDS) {
            trial_end end{a.counted ? keep : 0, hands};
            if (more_steps && a.counted && g.turn != 0) {
                const int more = drawn_by_turn(g, g.turn);
                const kind_counts seen = draw_more(master, more, next_value, drawn, tests.put_back->kept(h.counts, keep));
                end.goal_met = meets(tests.goal, seen, keep + more, keep + more);
            }
            return end;
        }
        if (more_steps && replaces_once(g)) {
            // The failed opening hand keeps the game's choice of its cards and draws as
            // many as it put back, position by position, from the deck less every
            // position it drew: the hand so made is judged, and the trial ends. With
            // turns it is kept whatever it holds, and the turns' cards follow at once.
            const kind_counts kept = tests.put_back->kept_before_mending(h.counts);
            int kept_cards = 0;
            for (int t = 0; t < KINDS; ++t) kept_cards += count_of(kept, t);
            const int more = g.turn != 0 ? drawn_by_turn(g, g.turn) : 0;
            const kind_counts seen = draw_more(master, h.size - kept_cards + more, next_value, drawn, kept);
            if (g.turn == 0) return {meets(tests.acceptable, seen, h.size, h.size) ? h.size : 0, hands + 1};
            return {h.size, hands + 1, meets(tests.goal, seen, h.size + more, h.size + more)};
        }
        if (more_steps && g.limits_redraws && hands > g.most_redraws) return {0, hands};  // that was the last redraw the cap allows
        keep = more_steps && hands <= g.free_redraws ? keep : a.next_size;                // a free redraw loses no card
    }
}

// True when a game's trials only draw hands, judge them by the acceptable hands and
// redraw: no turns, cap, free redraws, mending or best keep.
constexpr bool only_redraws(const game& g) {
    return g.turn == 0 && !g.limits_redraws && g.free_redraws == 0 && !replaces_once(g) && !g.keeps_best;
}
// Calls f with the marks for the deck and whether the game only redraws, as a type:
// chosen once a run, since chosen hand by hand the choice of marks costs a third of
// the loop's time in WebAssembly, and the steps a game never takes a tenth of the
// instructions of the original game's trial.
template <class F>
decltype(auto) with_trial_loop(const game& g, const deck& master, F&& f) {
    const auto marked = [&](auto marks) {
        return only_redraws(g) ? f(marks, std::true_type{}) : f(marks, std::false_type{});
    };
    return master.size <= 64 ? marked(narrow_marks{}) : marked(wide_marks{});
}
template <class Source>
trial_end run_trial(const game& g, const deck& master, Source& next_value) {
    const trial_tests tests = tests_of(g);
    return with_trial_loop(g, master, [&](auto marks, auto only) {
        return run_trial_marking<decltype(marks), decltype(only)::value>(g, tests, master, next_value);
    });
}

// Told now and then, during a long run, how many trials have ended.
class progress {
public:
    virtual ~progress() = default;
    virtual void report(int ended) = 0;
};
inline constexpr int PROGRESS_EVERY = 1 << 20;  // trials between two reports, about

// Builds the game's deck, runs `trials` trials one after another on one sequence of
// values and returns how many counted: reached a good hand, and in a game with
// turns, met a goal by its last turn.
template <class Source>
int count_good_trials(const game& g, Source& next_value, int trials, progress* told = nullptr) {
    const deck master = make_deck(g);
    const trial_tests tests = tests_of(g);
    return with_trial_loop(g, master, [&](auto marks, auto only) {
        const bool turns = g.turn != 0;
        int good = 0;
        for (int ended = 0; ended < trials; ++ended) {
            if (told != nullptr && ended % PROGRESS_EVERY == 0) told->report(ended);
            const trial_end end = run_trial_marking<decltype(marks), decltype(only)::value>(g, tests, master, next_value);
            good += (turns ? end.goal_met : end.good_size != 0) ? 1 : 0;
        }
        return good;
    });
}

// The same on the sequence of the random source seeded with seed.
int run_trials(const game& g, std::uint32_t seed, int trials, progress* told = nullptr);
