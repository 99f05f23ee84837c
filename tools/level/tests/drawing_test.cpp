// Drawings turn into level files, column by column; the shipped levels are
// exactly what their drawings say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "drawing.h"
#include "support.h"

// Each case traces a drawing to its level text. In "Tiny", 3 cells across and 2 down give width 48
// and height 32, at 16 pixels a cell. Then comes one line per column, top cell first: "1 4" is the
// wall over the start, "0 0" is two empty cells, and "1 7" is the wall over the goal. The "Kinds"
// row shows each drawing character's number in order, from '.' as 0 to 'm' as 17. Blank lines
// after the rows are dropped.
TEST(LevelDrawing, TurnsIntoColumnsOfCells) {
    const struct {
        const char* drawing;
        bool ok;
        const char* result; // the level text, or the words of the error
    } cases[] = {
        {"Tiny\n#.#\n@.G\n", true, "48\n32\n1 4\n0 0\n1 7\nTiny\n"},
        {"Kinds\n.#^s@ckGhpCDvie|?m\n", true,
         "288\n16\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\nKinds\n"},
        {"Trailing\n@G\n\n\n", true, "32\n16\n4\n7\nTrailing\n"},
        {"two words\n@G\n", false, "the first line must be the level's name"},
        {"Ragged\n@G\n@\n", false, "line 3: 1 cells wide, not 2"},
        {"Stray\n@xG\n", false, "line 2, column 2: unknown cell 'x'"},
        {"Empty\n", false, "no cells"},
        // Names and sizes the game would refuse are refused here too.
        {"Bell\a\n@G\n", false, "one word of printable characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        std::string level;
        std::string error;
        // The return value alone says whether the drawing converted, so it is checked for the
        // failing cases too.
        EXPECT_EQ(drawing_to_level(c.drawing, level, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(level, c.result);
        } else {
            // The error carries more words than the case lists, such as the name or size involved,
            // so only a substring is required.
            EXPECT_NE(error.find(c.result), std::string::npos) << error;
        }
    }
}

// 256 cells a side is the bound. row256 is '@', 254 dots and 'G', exactly 256 wide, and one more
// dot makes 257. The tall drawing has 257 rows of two cells each.
TEST(LevelDrawing, NoLargerThanTheGameLoads) {
    const std::string row256 = "@" + std::string(254, '.') + "G";
    std::string tall = "Tall\n";
    for (int r = 0; r < 257; ++r) {
        tall += "@G\n";
    }
    std::string level;
    std::string error;
    EXPECT_TRUE(drawing_to_level("Wide\n" + row256 + "\n", level, error)) << error;
    EXPECT_FALSE(drawing_to_level("Wider\n" + row256 + ".\n", level, error));
    EXPECT_NE(error.find("257 x 1 cells; a level is at most 256 a side"), std::string::npos)
        << error;
    EXPECT_FALSE(drawing_to_level(tall, level, error));
    EXPECT_NE(error.find("2 x 257 cells"), std::string::npos) << error;
}

// Every shipped drawing in the source tree must convert byte for byte into the shipped level file
// of the same number.
TEST(LevelDrawing, ShippedLevelsAreTheirDrawings) {
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        char drawing_path[128];
        std::snprintf(drawing_path, sizeof drawing_path, "%s/tools/levels/level%02d.txt",
                      ZESTREL_SOURCE_DIR, n);
        std::ifstream drawing_file(drawing_path);
        std::ifstream level_file(shipped_level(n));
        // Stops this level's check when either file is missing, rather than comparing empty text.
        ASSERT_TRUE(drawing_file && level_file);
        std::ostringstream drawing;
        std::ostringstream shipped;
        drawing << drawing_file.rdbuf();
        shipped << level_file.rdbuf();
        std::string made;
        std::string error;
        ASSERT_TRUE(drawing_to_level(drawing.str(), made, error)) << error;
        EXPECT_EQ(made, shipped.str()) << "after editing a drawing, run zestrel-level from-drawing";
    }
}
