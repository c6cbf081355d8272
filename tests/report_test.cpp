/*
 * Checks the text the report module produces: the table comparing uniform and program figures, the
 * wording of percentages and card counts, and the answer written for a player. One small table is
 * compared line by line with a hand-written layout. For larger ones, expect_laid_out walks the
 * lines that table_lines returns alongside the sections that went in, hands each row to
 * expect_aligned, and then checks the total width. The player's answer is searched for expected
 * lines in order, so lines between them may change freely while the listed ones must match
 * exactly, spaces included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "games.hpp"
#include "report.hpp"
#include "simulation.hpp"

namespace {

using lines = std::vector<std::string>;

// A small table laid out by hand: the label column as wide as "a longer label", the
// uniform column as wide as its widest figure, the program column as wide as its head.
TEST(Report, TableLinesOfASmallTable) {
    // The first section has an empty title and gets no title line, while the second is preceded by
    // a blank line and its title.
    const std::vector<report_section> sections = {
        {"", {{"short", "12345678 to 12345999", "0.5"}, {"a longer label", "1", "0.25"}}},
        {"Second:", {{"x", "0.125", "1234567"}}},
    };
    // The label column is 14 wide, the uniform column 20 and the program column 7, so labels end
    // at 2 + 14 = 16, uniform figures at 16 + 2 + 20 = 38 and program figures at 38 + 2 + 7 = 47.
    // The second section's short entries use the same columns, because widths are taken over all
    // sections together.
    const lines want = {
        "                               uniform  program",
        "  short           12345678 to 12345999      0.5",
        "  a longer label                     1     0.25",
        "",
        "Second:",
        "  x                              0.125  1234567",
    };
    EXPECT_EQ(table_lines(sections), want);
}

// Where each entry of a row lies in its line, and what parts them.
void expect_aligned(const std::string& head, const std::string& line, const report_row& r, const std::string& where) {
    // Figures are right-aligned, so the end of each head word marks where its column ends. A
    // missing word makes find return npos and the unsigned sum wrap round; the two asserts below
    // leave the function before such a value is used.
    const std::size_t uniform_end = head.find("uniform") + std::string("uniform").size();
    const std::size_t program_end = head.find("program") + std::string("program").size();
    ASSERT_NE(head.find("uniform"), std::string::npos) << head;
    ASSERT_NE(head.find("program"), std::string::npos) << head;
    ASSERT_EQ(line.size(), program_end) << where << ": the program's figure ends under its head's end: '" << line << "'";
    // Keeps the unsigned subtraction on the next line from wrapping to a huge start position.
    ASSERT_GE(uniform_end, r.uniform.size()) << where;
    const std::size_t uniform_start = uniform_end - r.uniform.size();
    const std::size_t program_start = program_end - r.program.size();
    // Every row is indented by two spaces. If the line were too short, substr would clamp the
    // length and the comparison would fail instead of reading past the end.
    EXPECT_EQ(line.substr(0, 2 + r.label.size()), "  " + r.label) << where << ": '" << line << "'";
    EXPECT_EQ(line.substr(uniform_start, r.uniform.size()), r.uniform) << where << ": '" << line << "'";
    EXPECT_EQ(line.substr(program_start, r.program.size()), r.program) << where << ": '" << line << "'";
    // At least two spaces between the label and the uniform figure, and between the figures.
    ASSERT_GE(uniform_start, 2 + r.label.size() + 2) << where << ": '" << line << "'";
    // Must come before the gap checks, which use this difference as the length of a string of
    // spaces; a negative gap would wrap to an enormous length.
    ASSERT_GE(program_start, uniform_end + 2) << where << ": '" << line << "'";
    // Requires the whole gap to be blank, so leftover characters from a neighbouring entry are
    // caught even when both entries are in their right places.
    EXPECT_EQ(line.substr(2 + r.label.size(), uniform_start - 2 - r.label.size()),
              std::string(uniform_start - 2 - r.label.size(), ' '))
        << where;
    EXPECT_EQ(line.substr(uniform_end, program_start - uniform_end), std::string(program_start - uniform_end, ' ')) << where;
}

// Every row's entries under their heads, each section's title after a blank line, and
// no column wider than its widest entry needs.
void expect_laid_out(const std::vector<report_section>& sections, const std::string& where) {
    const lines got = table_lines(sections);
    ASSERT_FALSE(got.empty()) << where;
    const std::string& head = got[0];
    // The two figure columns can't be narrower than their heads, so their widths start at 7 each.
    // The label column has no head and starts at 0.
    std::size_t label = 0, uniform = std::string("uniform").size(), program = std::string("program").size();
    std::size_t i = 1;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s > 0) {
            // Two lines are read next, the blank one and the title, so both indexes i and i + 1
            // must exist.
            ASSERT_LT(i + 1, got.size()) << where;
            EXPECT_EQ(got[i++], "") << where;
            EXPECT_EQ(got[i++], sections[s].title) << where;
        }
        for (const report_row& r : sections[s].rows) {
            ASSERT_LT(i, got.size()) << where << ": row '" << r.label << "' missing";
            // A failed assert inside expect_aligned returns only from that function, so the
            // remaining rows are still checked. The index moves on either way, which keeps lines
            // and rows in step.
            expect_aligned(head, got[i++], r, where + ", row '" + r.label + "'");
            // Widths are gathered from the entries themselves, not from the printed lines, so that
            // the head's length can be judged against them afterwards.
            label = std::max(label, r.label.size());
            uniform = std::max(uniform, r.uniform.size());
            program = std::max(program, r.program.size());
        }
    }
    EXPECT_EQ(i, got.size()) << where << ": lines beyond the rows";
    // An exact equality, so a column that is too wide fails as well as one too narrow. For a
    // single row "a", "1", "2" the head words decide the figure columns: 2 + 1 + 2 + 7 + 2 + 7 =
    // 21.
    EXPECT_EQ(head.size(), 2 + label + 2 + uniform + 2 + program) << where << ": '" << head << "'";
}

TEST(Report, WideValuesStayUnderTheirHeadsTwoSpacesApart) {
    struct table {
        const char* name;
        std::vector<report_section> sections;
    };
    const std::string wide(40, '9');
    // Each case lets different entries set the widths. The 60-character label in a later section
    // must also widen the first section: 2 + 60 + 2 + 20 + 2 + 7 = 93. Empty figures must still be
    // padded with spaces up to the program column's end, since every row is required to reach it.
    const table tables[] = {
        {"ranges wider than both heads (a game with --need 4 --keep 0)",
         {{"", {{"99.9 % of runs count", "8334218 to 8341964", "8339108 to 8346845"},
                {"with the redraw chain", "0.833809066610", "0.834297689075"}}}}},
        {"a wide uniform figure, narrow program figures",
         {{"", {{"a", wide, "1"}, {"b", "2", "3"}}}}},
        {"a wide program figure, narrow uniform figures",
         {{"", {{"a", "1", wide}, {"b", "2", "3"}}}}},
        {"figures narrower than the heads", {{"", {{"a", "1", "2"}}}}},
        {"a long label in a later section",
         {{"", {{"a", "1", "2"}}}, {"Later:", {{std::string(60, 'L'), "12345678901234567890", "0.5"}}}}},
        {"an empty figure", {{"", {{"nothing yet", "", ""}, {"x", "100 to 200", "1"}}}}},
    };
    for (const table& t : tables) expect_laid_out(t.sections, t.name);
}

TEST(Report, EveryGamesTableIsLaidOutInColumns) {
    // Only the layout is judged here, against the report's own rows; the figures themselves are
    // not compared with anything.
    for (const named_game& tested : games_to_test()) expect_laid_out(exact_report(tested.g, TRIALS), tested.name);
}

// A chance in percent: one decimal, and more where one would show 0 or 100 % of what
// is neither.
TEST(Report, ChancesInPercent) {
    struct row {
        long double p;
        const char* shown;
    };
    // One decimal would turn 0.9997 into 100.0, so a second is shown, giving 99.97; 0.00004 is
    // 0.004 in percent and needs three. 0.0499 stays at one decimal, as 5.0 is neither end. Values
    // within rounding error of 0 or 1, even slightly outside the range, print as a bare 0 or 100.
    const row rows[] = {
        {0.389194436168L, "38.9 %"},  {0.160878484518L, "16.1 %"}, {0.5L, "50.0 %"},
        {0.9997L, "99.97 %"},         {0.99999L, "99.999 %"},      {0.00004L, "0.004 %"},
        {0.000081997111L, "0.01 %"}, {0.00051L, "0.1 %"},          {0.9994L, "99.9 %"},
        {0.999918002889L, "99.99 %"}, {0.0L, "0 %"},               {1.0L, "100 %"},
        {1 - 1e-13L, "100 %"},        {1e-13L, "0 %"},             {-1e-15L, "0 %"},
        {1 + 1e-15L, "100 %"},        {0.0006L, "0.1 %"},          {0.951L, "95.1 %"},
        {0.000004L, "0.0004 %"},     {0.99999996L, "99.999996 %"}, {0.0499L, "5.0 %"},
    };
    for (const row& r : rows) EXPECT_EQ(in_percent(r.p), r.shown) << static_cast<double>(r.p);
}

// A group's cards counted in a player's words: a name that is a plural in -s loses its
// s for one card (a rule of thumb: "lens" and "elves" are beyond it).
TEST(Report, CountsOfAGroupInWords) {
    struct row {
        int n;
        const char* group;
        const char* words;
    };
    // Only a count of exactly one changes a name, so 0 keeps the plural. "res" and "glass" show
    // that a final s alone is not enough to drop it, and "2 dragon" that no s is ever added.
    const row rows[] = {
        {17, "lands", "17 lands"}, {1, "lands", "1 land"},   {0, "lands", "0 lands"},   {1, "spells", "1 spell"},
        {8, "A", "8 A"},           {1, "A", "1 A"},          {1, "res", "1 res"},       {1, "glass", "1 glass"},
        {1, "kind-1", "1 kind-1"}, {2, "dragon", "2 dragon"},
    };
    for (const row& r : rows) EXPECT_EQ(count_of(r.n, r.group), r.words) << r.n << " " << r.group;
}

// The player's answer against figures worked out apart from the program, in exact
// rationals (tests/exact_rationals.py; the rows of Exact.MatchesIndependentRationals),
// rounded: the chance with the opening hand's, where trials end, and the redraws a
// trial takes (hands drawn, less the opening one and the unjudged last hand of a
// trial that ends uncounted).
TEST(Report, TheAnswerGivesTheUniformDrawsFiguresInPercent) {
    struct row {
        const char* name;
        game g;
        lines held;  // lines the answer holds, in order
    };
    // The shares of where trials end add up to the chance above them: in the first game 20.0 +
    // 10.6 + 5.4 + 2.3 + 0.6 = 38.9, leaving 61.1 for no good hand. In the last game three A can't
    // come from two, so each trial passes from 7 cards through 6, 5, 4 and 3, which makes the 4.00
    // redraws.
    const row rows[] = {
        {"the original game",
         ORIGINAL_GAME,
         {"8 kind-1, 4 kind-2 and 10 kind-3 in a 60-card deck, with 2 redraw cards (a failed hand",
          "Chance of keeping a good hand: 38.9 % (the opening hand alone: 16.1 %)", "Where a trial ends:",
          "  a good hand of 7 cards  20.0 %", "  a good hand of 6 cards  10.6 %", "  a good hand of 5 cards   5.4 %",
          "  a good hand of 4 cards   2.3 %", "  a good hand of 3 cards   0.6 %", "  no good hand            61.1 %",
          "Redraws a trial takes, on average: 3.46"}},
        {"a count above one",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--keep", "2"}),
         {"Chance of keeping a good hand: 52.4 % (the opening hand alone: 26.3 %)", "  a good hand of 7 cards  32.1 %",
          "  a good hand of 6 cards  13.6 %", "  a good hand of 5 cards   5.3 %", "  a good hand of 4 cards   1.4 %",
          "  a good hand of 3 cards     0 %", "  no good hand            47.6 %", "Redraws a trial takes, on average: 2.78"}},
        {"the full rule down to 5",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "full",
                  "--down-to", "5", "--keep", "2"}),
         {"Chance of keeping a good hand: 68.7 % (the opening hand alone: 26.3 %)", "  a good hand, 7 cards kept  32.1 %",
          "  a good hand, 6 cards kept  21.8 %", "  a good hand, 5 cards kept  14.8 %", "  no good hand               31.3 %",
          "Redraws a trial takes, on average: 1.62"}},
        {"at most and exactly, down to 1",
         game_of({"--group", "res=24", "--group", "sit=6", "--good", "res>=2 res<=4 sit=0", "--keep", "0", "--redraw",
                  "full", "--down-to", "1"}),
         {"24 res and 6 sit in a 60-card deck, with no redraw cards; an opening hand of 7 cards. A",
          "good hand has 2 to 4 res and no sit. Every hand has 7 cards; after each failed hand",
          "Chance of keeping a good hand: 99.99 % (the opening hand alone: 35.7 %)", "  a good hand, 2 cards kept  0.05 %",
          "  a good hand, 1 card kept      0 %", "  no good hand               0.01 %"}},
        {"a 100-card deck",
         game_of({"--deck", "100", "--group", "A=10", "--group", "B=12", "--group", "C=5", "--good", "A>=1 B>=1", "--good",
                  "C=2", "--keep", "4", "--hand", "6"}),
         {"and at least 1 B, or exactly 2 C. A failed hand is followed by one a card smaller, down to",
          "Chance of keeping a good hand: 59.0 % (the opening hand alone: 26.2 %)"}},
        {"one land", game_of({"--group", "lands=1", "--good", "lands=1", "--deck", "7", "--down-to", "7"}),
         {"1 land in a 7-card deck, with no redraw cards; an opening hand of 7 cards. A good hand has",
          "exactly 1 land. A failed hand is followed by one a card smaller, down to 7 cards.",
          "Chance of keeping a good hand: 100 % (the opening hand alone: 100 %)", "Redraws a trial takes, on average: 0.00"}},
        {"never good", game_of({"--group", "A=2", "--good", "A>=3"}),
         {"Chance of keeping a good hand: 0 % (the opening hand alone: 0 %)", "  no good hand            100 %",
          "Redraws a trial takes, on average: 4.00"}},
    };
    for (const row& r : rows) {
        const lines answer = answer_lines(r.g);
        auto at = answer.begin();
        // Each search starts just after the previous match, which enforces the order. When a line
        // is missing the position stays where it was, so one absence is reported once and the
        // later lines are still looked for.
        for (const std::string& held : r.held) {
            const auto found = std::find(at, answer.end(), held);
            EXPECT_NE(found, answer.end()) << r.name << ": no line '" << held << "' after the one before";
            if (found != answer.end()) at = found + 1;
        }
        // Applies to every line of the answer, including those not listed above, so long game
        // descriptions have to be wrapped.
        for (const std::string& line : answer) EXPECT_LE(line.size(), 90U) << r.name << ": " << line;
    }
}

}  // namespace
