// What handsim-exact prints for a game, as lines and rows of text, so that every
// front end shows the same figures to the same digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "best_words.hpp"
#include "exact.hpp"
#include "game.hpp"
#include "sweep.hpp"

// A game's exact figures under a draw law, and under both: worked out once (the
// slowest game takes a while) for each way of showing them below.
struct law_figures {
    exact_real opening;  // the opening hand alone is good
    exact_real chain;    // a trial keeps a good hand, redraws included
    trial_breakdown ends;
    turn_chances turns;  // in a game with turns, a goal by each turn; else all 0
};

// The chance that a trial counts: it keeps a good hand, and in a game with turns a
// goal holds by the last.
exact_real counted_chance(const game& g, const law_figures& f);
law_figures figures_of(const game& g, draw_law law);
struct game_figures {
    law_figures uniform;
    law_figures program;
};
game_figures figures_of(const game& g);

// An acceptable hand in a player's words: "at least 1 A and exactly 2 B".
std::string acceptable_in_words(const game& g, const acceptable_hand& c);

// The header: the game, and the two draw laws worked out from its deck.
std::vector<std::string> describe(const game& g);

// A chance in percent, to one decimal and as many more as it takes to tell it from 0
// and 100 %: "38.9 %", "99.97 %", "0.004 %"; "0 %" and "100 %" for the never and the
// certain (within 1e-12, the exact sums' own precision).
std::string in_percent(long double p);

// A count of a group's cards in a player's words: "17 lands", "1 land", "8 A".
std::string count_of(int n, const std::string& group);

// The game in a player's words, in lines of at most 90 characters: the groups by name,
// the redraw cards, the acceptable hands, the redraw rule and its down-to.
std::vector<std::string> asked_in_words(const game& g);

// A labelled figure in a player's words: "a good hand of 7 cards", "20.0 %".
struct worded_figure {
    std::string label;
    std::string figure;
};

// A player's answer, every card equally likely: the chance of keeping a good hand and
// of the opening hand alone, in percent, the game in words, where trials end (a good
// hand kept at each number of cards, and none) and the redraws a trial takes.
struct player_answer {
    std::string chance;
    std::string opening;
    std::vector<std::string> asked;
    std::vector<worded_figure> ends;
    std::string redraws;
    // A game with turns: a goal's chance by the last turn, of the hands kept and of all
    // trials, the same by each turn (of the hands kept), and the cards a kept hand has seen.
    std::string goal_kept;
    std::string goal;
    std::vector<worded_figure> by_turn;
    std::string seen;
    // Under the best keep: which hands to keep, and with the player's own acceptable
    // hands beside it, the goal's chance under those (of all trials; else empty).
    std::vector<keep_in_words> best;
    std::string own_goal;
    // Under the partial rule, the cards a failed opening hand puts back.
    std::optional<mending_words> mending;
    bool keeps_every_trial = false;  // every trial keeps a hand, good or not (keeps_every_trial)
};
player_answer answer_of(const game& g);
player_answer answer_of(const game& g, const law_figures& uniform);  // the figures every card equally likely


// What handsim-exact prints for a player: the game asked in a sentence or two, the
// chance of keeping a good hand beside the opening hand's, where trials end and the
// redraws a trial takes, in percent, every card equally likely.
std::vector<std::string> answer_lines(const game& g);

// A row of figures: a label and the figure under the uniform law and under the
// program's own draw law, formatted.
struct report_row {
    std::string label;
    std::string uniform;
    std::string program;
};
struct report_section {
    std::string title;  // empty for the first section
    std::vector<report_row> rows;
};

// "How many should I play?" answered: what the rows hold in a sentence, each row's
// chances in percent with a note (the count asked, the fewest reaching the target),
// and with a target (a chance, 0 to 1) the fewest cards whose chance reaches it, or
// that none in the range does.
struct sweep_line {
    sweep_row figures;
    std::string chance;
    std::string opening;
    std::string goal;  // in a game with turns, else empty
    std::string note;  // "as asked", "the fewest reaching 90 %", both, or empty
};
struct sweep_answer {
    std::string swept;  // the swept cards' name
    int asked = 0;      // the count the game itself holds
    std::string intro;
    std::vector<sweep_line> lines;
    int fewest = -1;          // the line that first reaches the target, or -1
    std::string conclusion;   // with a target: which count reaches it, or that none does
};
sweep_answer sweep_answer_of(const game& g, const sweep& s, std::optional<double> target);

// The same as handsim-exact prints it: the sentence, the rows as a table, the conclusion.
std::vector<std::string> sweep_lines(const game& g, const sweep& s, std::optional<double> target);

// The exact figures of a game: the chances, the count a run of the program's (or of
// so many trials) would show, where trials end and what a trial draws.
std::vector<report_section> exact_report(const game& g, int trials);
std::vector<report_section> exact_report(const game& g, const game_figures& f, int trials);

// A report's table as lines of text, as handsim-exact prints it: the column heads
// "uniform" and "program", then the sections in turn (each after the first behind a
// blank line and its title) with their rows, every line indented by two spaces. Each
// column is as wide as its widest entry and two spaces part the columns; the labels
// are aligned left, the figures right, under the right end of their heads.
std::vector<std::string> table_lines(const std::vector<report_section>& sections);

// The name and version of the figures' JSON (--format json), which says what each
// field holds (docs/json.md).
inline constexpr const char* FIGURES_SCHEMA = "handsim-exact/1";

// A simulated run, for the JSON of its figures.
struct simulation_run {
    int good;
    int trials;
    std::uint32_t seed;
    std::string path;  // the engine path that ran it
};

// Every figure of --details as one JSON object, at full precision, both draw laws:
// the game as the options that ask for it, the run's size, and the simulation when
// there is one (else null).
std::string figures_json(const game& g, const std::vector<std::string>& options, int trials, const simulation_run* run);
std::string figures_json(const game& g, const game_figures& f, const std::vector<std::string>& options, int trials,
                         const simulation_run* run);

// A sweep's rows as JSON, and as CSV for a spreadsheet (count,good_hand,opening_hand,
// the chances from 0 to 1).
std::string sweep_json(const game& g, const std::vector<std::string>& options, const sweep& s, std::optional<double> target);
std::string sweep_csv(const game& g, const sweep& s);

// The exact chance, under the program's draw, that a trial of a game reaches a good hand.
double program_chance(const game& g);

// The most generator values a simulation may draw: at full speed, a few minutes.
inline constexpr double MOST_SIMULATED_VALUES = 2.5e11;

// Why a simulation of so many trials of a game is refused (its trials draw, on
// average, more values than MOST_SIMULATED_VALUES in all), or empty.
std::string simulation_problem(const game& g, long long trials);

// A simulated run's share of good trials, and its distance from the exact chance
// under the program's draw in standard deviations of a run of that many trials.
struct simulated {
    double share;
    double away;
};
simulated simulated_figures(const game& g, int good, int trials);

// One line on a simulated run: the count, its share and its distance from the exact
// chance under the program's draw, in standard deviations of a run of that many trials.
std::string simulated_line(const game& g, int good, int trials, std::uint32_t seed);
// The same from the run's figures, already worked out (the exact chance takes a while).
std::string simulated_line(const simulated& s, int good, int trials, std::uint32_t seed);
