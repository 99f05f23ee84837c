// The checker names each fault of a level at its cell, and keeps quiet
// about levels that are fine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constants.h"
#include "lint.h"
#include "support.h"

namespace {

// A small sound level: walls round, a start, a goal.
const char* const SOUND = "Sound\n"
                          "########\n"
                          "#......#\n"
                          "#@....G#\n"
                          "########\n";

// One checker run and what it should find. number is the level number handed to the checker, which
// signs and later-level spike warnings depend on. An empty words means no finding at all is
// expected. A column and row of -1 mark a finding about the whole level rather than a cell. error
// false means a warning.
struct lint_case {
    const char* what;
    std::string text;
    int number;
    // The one finding expected, or none when words is empty.
    bool error;
    int column;
    int row;
    std::string words;
};

// Two columns of 31 rows: a start over a goal, walls below them.
std::string tall_level() {
    // Width 32 is two columns, and height 496 is 31 rows of 16, so the lowest rows lie past the
    // 480 fall-out line. Column one is the start (4) over 30 walls (1), and column two is the goal
    // (7) over the same walls.
    std::string walls;
    for (int r = 1; r < 31; ++r) {
        walls += " 1";
    }
    return "32\n496\n4" + walls + "\n7" + walls + "\nTall\n";
}

// Each finding is formatted under the name "level", one per line, so that a failing expectation
// prints everything the checker said.
std::string findings_text(const std::vector<finding>& found) {
    std::string all;
    for (const finding& f : found) {
        all += format_finding("level", f) + "\n";
    }
    return all;
}

} // namespace

// Cell positions count the level's own rows and columns, with the name line left out. In "two
// starts" the second '@' sits in row 1, column 3, and in "a cell that is a word" the stray x is
// column 1, row 0 of the level text. The same sign drawing warns on level 3 but not on level 2. A
// one-cell spring warns only when no wall stands beside it.
TEST(LevelCheck, EachFaultIsNamedAtItsCell) {
    const lint_case cases[] = {
        {"a sound level", drawn(SOUND), 1, false, -1, -1, ""},
        {"a cell that is a word", "48\n32\n1 1\nx 4\n1 7\nWord\n", 1, true, 1, 0,
         "a cell is not a number"},
        {"a cell past the kinds", "48\n32\n1 1\n" + std::to_string(TYPES) + " 4\n1 7\nPast\n", 1,
         true, 1, 0, "cell value " + std::to_string(TYPES) + " is not a tile kind"},
        {"a width between cells", "50\n32\n1 1\n0 4\n1 7\nOdd\n", 1, true, -1, -1,
         "the width 50 is not a multiple of 16"},
        {"a level below the fall-out line", tall_level(), 1, true, -1, -1,
         "below 480 the hero counts as fallen out"},
        {"no start", drawn("NoStart\n#####\n#..G#\n#####\n"), 1, true, -1, -1, "no start"},
        {"two starts", drawn("TwoStarts\n######\n#@.@G#\n######\n"), 1, true, 3, 1,
         "a second start"},
        {"no goal", drawn("NoGoal\n#####\n#@..#\n#####\n"), 1, true, -1, -1, "no goal"},
        {"an enemy with nothing on its right",
         drawn("OpenRight\n#######\n#@..G..\n#....e.\n#######\n"), 1, true, 5, 2,
         "off the right edge"},
        {"an enemy with nothing on its left",
         drawn("OpenLeft\n#######\n#@..G.#\ne.....#\n#######\n"), 1, true, 0, 2,
         "off the left edge"},
        {"an enemy between markers", drawn("Fenced\n########\n#@....G#\n.|.e..|.\n########\n"), 1,
         false, -1, -1, ""},
        {"a sign on a level without texts", drawn("Mute\n######\n#@.?G#\n######\n"), 3, false, 3, 1,
         "no text on level 3"},
        {"a sign that has its text", drawn("Told\n######\n#@.?G#\n######\n"), 2, false, -1, -1, ""},
        {"a one-cell spring in a floor", drawn("Pin\n########\n#......#\n#@....G#\n###s####\n"), 1,
         false, 3, 3, "one exact pixel"},
        {"a two-cell spring", drawn("Pad\n########\n#......#\n#@....G#\n###ss###\n"), 1, false, -1,
         -1, ""},
        {"a one-cell spring beside a wall", drawn("Nook\n########\n#...#..#\n#@..#.G#\n###s####\n"),
         1, false, -1, -1, ""},
        {"spikes just past the start of a later level",
         drawn("Ambush\n##########\n#........#\n#@...^..G#\n##########\n"), 2, false, 5, 2,
         "Right held, the hero dies"},
        {"spikes well away from the start",
         drawn("Fair\n##################################################\n"
               "#................................................#\n"
               "#@.........................................^....G#\n"
               "##################################################\n"),
         2, false, -1, -1, ""},
    };
    for (const lint_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<finding> found = check_level_text(c.text, c.number);
        if (c.words.empty()) {
            EXPECT_TRUE(found.empty()) << findings_text(found);
            continue;
        }
        // Exactly one finding is required, so a stray second warning fails the case as surely as a
        // missing one.
        ASSERT_EQ(found.size(), 1u) << findings_text(found);
        EXPECT_EQ(found[0].error, c.error);
        EXPECT_EQ(found[0].column, c.column);
        EXPECT_EQ(found[0].row, c.row);
        EXPECT_NE(found[0].text.find(c.words), std::string::npos) << found[0].text;
    }
}

// A finding with a cell prints "column C, row R:" before its gravity. A finding left at its
// defaults prints with no cell and as an error. A file that cannot be found still gives a finding
// rather than an empty list.
TEST(LevelCheck, FindingsReadAsFileCellAndGravity) {
    finding cell;
    cell.error = false;
    cell.column = 3;
    cell.row = 5;
    cell.text = "a spring";
    EXPECT_EQ(format_finding("a.lvl", cell), "a.lvl: column 3, row 5: warning: a spring");
    finding whole;
    whole.text = "no goal: the level cannot be left";
    EXPECT_EQ(format_finding("a.lvl", whole), "a.lvl: error: no goal: the level cannot be left");
    EXPECT_EQ(check_level_file("/nonexistent/level03.lvl").at(0).text, "the file does not exist");
}

// The check runs on all fifteen shipped levels and must stay silent, with no warnings as well as
// no errors.
TEST(LevelCheck, ShippedLevelsHaveNoFindings) {
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::vector<finding> found = check_level_file(shipped_level(n));
        EXPECT_TRUE(found.empty()) << findings_text(found);
    }
}
