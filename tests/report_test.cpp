#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "games.hpp"
#include "report.hpp"

namespace {

using lines = std::vector<std::string>;

// A small table laid out by hand: the label column as wide as "a longer label", the
// uniform column as wide as its widest figure, the program column as wide as its head.
TEST(Report, TableLinesOfASmallTable) {
    const std::vector<report_section> sections = {
        {"", {{"short", "12345678 to 12345999", "0.5"}, {"a longer label", "1", "0.25"}}},
        {"Second:", {{"x", "0.125", "1234567"}}},
    };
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
    const std::size_t uniform_end = head.find("uniform") + std::string("uniform").size();
    const std::size_t program_end = head.find("program") + std::string("program").size();
    ASSERT_NE(head.find("uniform"), std::string::npos) << head;
    ASSERT_NE(head.find("program"), std::string::npos) << head;
    ASSERT_EQ(line.size(), program_end) << where << ": the program's figure ends under its head's end: '" << line << "'";
    ASSERT_GE(uniform_end, r.uniform.size()) << where;
    const std::size_t uniform_start = uniform_end - r.uniform.size();
    const std::size_t program_start = program_end - r.program.size();
    EXPECT_EQ(line.substr(0, 2 + r.label.size()), "  " + r.label) << where << ": '" << line << "'";
    EXPECT_EQ(line.substr(uniform_start, r.uniform.size()), r.uniform) << where << ": '" << line << "'";
    EXPECT_EQ(line.substr(program_start, r.program.size()), r.program) << where << ": '" << line << "'";
    // At least two spaces between the label and the uniform figure, and between the figures.
    ASSERT_GE(uniform_start, 2 + r.label.size() + 2) << where << ": '" << line << "'";
    ASSERT_GE(program_start, uniform_end + 2) << where << ": '" << line << "'";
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
    std::size_t label = 0, uniform = std::string("uniform").size(), program = std::string("program").size();
    std::size_t i = 1;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s > 0) {
            ASSERT_LT(i + 1, got.size()) << where;
            EXPECT_EQ(got[i++], "") << where;
            EXPECT_EQ(got[i++], sections[s].title) << where;
        }
        for (const report_row& r : sections[s].rows) {
            ASSERT_LT(i, got.size()) << where << ": row '" << r.label << "' missing";
            expect_aligned(head, got[i++], r, where + ", row '" + r.label + "'");
            label = std::max(label, r.label.size());
            uniform = std::max(uniform, r.uniform.size());
            program = std::max(program, r.program.size());
        }
    }
    EXPECT_EQ(i, got.size()) << where << ": lines beyond the rows";
    EXPECT_EQ(head.size(), 2 + label + 2 + uniform + 2 + program) << where << ": '" << head << "'";
}

TEST(Report, WideValuesStayUnderTheirHeadsTwoSpacesApart) {
    struct table {
        const char* name;
        std::vector<report_section> sections;
    };
    const std::string wide(40, '9');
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
    for (const named_game& tested : games_to_test()) expect_laid_out(exact_report(tested.g), tested.name);
}

}  // namespace
