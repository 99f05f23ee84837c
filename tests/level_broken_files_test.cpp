#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "levels.h"
#include "test_support.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

const std::string FILE_NAME = "data/levels/level01.lvl";

// The lines of the output that report a problem with the file.
std::vector<std::string> problems(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, FILE_NAME.size() + 1, FILE_NAME + ":") == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// Cells column by column from the top, e.g. "1 1 0 4 1 7".
std::string cells(const Level& level) {
    std::ostringstream out;
    const char* separator = "";
    for (int c = 0; c < level.columns(); ++c) {
        for (int r = 0; r < level.rows(); ++r) {
            out << separator << level.cell(c, r);
            separator = " ";
        }
    }
    return out.str();
}

struct Refused {
    const char* what;
    std::string text;
    const char* message;
};

// A file that cannot be sized is refused; the level before it stays on
// screen but nothing of it can be touched any more.
TEST(LevelBrokenFiles, UnusableSizeRefusesTheFile) {
    const Refused cases[] = {
        {"empty file", "", "the width is missing."},
        {"width is a word", "wide\n32\n1 1\n0 4\n1 7\nTiny\n", "the width is not a number."},
        {"width with a unit", "48px\n32\n1 1\n0 4\n1 7\nTiny\n", "the width is not a number."},
        {"negative width", "-16\n32\n1 1\nTiny\n", "the width -16 is outside 0 to 4096."},
        {"width past a window", "4097\n32\n1 1\nTiny\n", "the width 4097 is outside 0 to 4096."},
        // Once cleared in the screen clear (a crash), or set as a window of 3 GB.
        {"width of 16384", "16384\n16384\n4\nHuge\n", "the width 16384 is outside 0 to 4096."},
        {"width of 32767", "32767\n32767\n4\nHuge\n", "the width 32767 is outside 0 to 4096."},
        {"width past any int", "99999999999\n32\n1 1\nTiny\n", "the width"},
        {"height missing", "48\n", "the height is missing."},
        {"height is a word", "48\nhigh\n1 1\n", "the height is not a number."},
        {"negative height", "48\n-32\n1 1\n", "the height -32 is outside 0 to 4096."},
        {"height past a window", "48\n4097\n1 1\n", "the height 4097 is outside 0 to 4096."},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x02\x01\x00\x00",
                     8),
         "the width is not a number."},
        // A level file may not make the game read for long or fill the memory.
        {"file past a megabyte", "48\n32\n" + std::string(1 << 20, ' ') + "Tiny\n",
         "the file is larger than 1048576 bytes."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.without_art();
        box.write(FILE_NAME, level_text(48, 32, {{1, 14}, {6, 4}, {1, 7}}, "Before"));
        Level level(FILE_NAME, screen);
        CaptureStdout out;
        ASSERT_TRUE(level.load());
        level.display();

        box.write(FILE_NAME, c.text);
        out.clear();
        EXPECT_FALSE(level.load());
        EXPECT_EQ(level.last_failure(), Level::LOAD_BROKEN);
        const std::vector<std::string> lines = problems(out.text());
        ASSERT_EQ(lines.size(), 1u) << out.text();
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(out.text().find("Loading grid"), std::string::npos) << out.text();

        EXPECT_EQ(level.wid(), 48);
        EXPECT_EQ(level.ht(), 32);
        EXPECT_EQ(cells(level), "1 14 6 4 1 7");
        EXPECT_EQ(level.nam(), "Before");
        for (const auto& list : level.data_complete()) {
            EXPECT_TRUE(list.empty());
        }
        EXPECT_TRUE(level.data_enemies().empty());
        EXPECT_FALSE(level.just_loaded);
    }
}

struct Mended {
    const char* what;
    std::string text;
    std::string message; // empty: no problem to report
    const char* cells;
    const char* name;
};

// The first value past the tile kinds, whatever kinds there are.
const std::string PAST_KINDS = std::to_string(TYPES);

// Bad cells are read as empty space, so the level still loads with every
// cell a tile kind and the objects agree with the grid.
TEST(LevelBrokenFiles, BadCellsAreReadAsNothing) {
    const Mended cases[] = {
        {"cell above the kinds", "48\n32\n1 1\n" + PAST_KINDS + " 4\n1 7\nTiny\n",
         "cell value " + PAST_KINDS + " at column 1, row 0 is not a tile kind", "1 1 0 4 1 7",
         "Tiny"},
        {"kind count itself", "48\n32\n1 1\n0 4\n1 " + PAST_KINDS + "\nTiny\n",
         "cell value " + PAST_KINDS + " at column 2, row 1", "1 1 0 4 1 0", "Tiny"},
        {"negative cell", "48\n32\n1 1\n0 4\n-1 7\nTiny\n", "cell value -1 at column 2, row 0",
         "1 1 0 4 0 7", "Tiny"},
        {"word for a cell", "48\n32\n1 1\n0 x\n1 7\nTiny\n",
         "a cell is not a number at column 1, row 1", "1 1 0 0 1 7", "Tiny"},
        {"number glued to a word", "48\n32\n1 1w\n0 4\n1 7\nTiny\n", "at column 0, row 1",
         "1 0 0 4 1 7", "Tiny"},
        {"cell past any int", "48\n32\n1 99999999999\n0 4\n1 7\nTiny\n", "at column 0, row 1",
         "1 0 0 4 1 7", "Tiny"},
        {"numbers run out", "48\n32\n1 1\n0\n", "the cells end early at column 1, row 1",
         "1 1 0 0 0 0", ""},
        {"numbers run out before the name", "48\n32\n1 1\n0\nTiny\n",
         "the cells end early at column 1, row 1", "1 1 0 0 0 0", "Tiny"},
        {"no cells at all", "48\n32\n", "the cells end early at column 0, row 0", "0 0 0 0 0 0",
         ""},
        {"no name", "48\n32\n1 1\n0 4\n1 7\n", "the level has no name.", "1 1 0 4 1 7", ""},
        {"size of nothing", "0\n0\nVoid\n", "", "", "Void"},
    };
    for (const Mended& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.without_art();
        box.write(FILE_NAME, c.text);
        Level level(FILE_NAME, screen);
        CaptureStdout out;
        EXPECT_TRUE(level.load());
        EXPECT_EQ(level.last_failure(), Level::LOAD_OK);
        const std::vector<std::string> lines = problems(out.text());
        if (c.message.empty()) {
            EXPECT_TRUE(lines.empty()) << out.text();
        } else {
            ASSERT_EQ(lines.size(), 1u) << out.text();
            EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        }
        EXPECT_EQ(cells(level), c.cells);
        EXPECT_EQ(level.nam(), c.name);

        size_t objects = level.data_enemies().size();
        for (const auto& list : level.data_complete()) {
            objects += list.size();
        }
        EXPECT_EQ(objects, static_cast<size_t>(level.columns() * level.rows()));
        // Drawing walks every cell through the image table; a bad cell,
        // empty now, draws nothing (and without art nothing is drawn at all).
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
        level.display();
        for (int c = 0; c < level.columns(); ++c) {
            for (int r = 0; r < level.rows(); ++r) {
                EXPECT_EQ(pixel_rgb(screen, c * 16 + 8, r * 16 + 8), 0x010203u);
            }
        }
    }
}

// A level may not ask for so many enemies that a frame, or loading it,
// takes seconds: a thousand is far past any level and still quick.
TEST(LevelBrokenFiles, EnemiesPastTheThousandthAreLeftEmpty) {
    Sandbox box;
    box.without_art();
    // 256 columns of 4 rows: START, then 1002 enemies in cell order.
    std::vector<std::vector<int>> columns(256, std::vector<int>(4, ENEMY));
    columns[0][0] = START;
    for (int cell = 1003; cell < 256 * 4; ++cell) {
        columns[cell / 4][cell % 4] = NOTHING;
    }
    box.write(FILE_NAME, level_text(256 * 16, 4 * 16, columns, "Swarm"));
    Level level(FILE_NAME, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    const std::vector<std::string> lines = problems(out.text());
    ASSERT_EQ(lines.size(), 1u) << out.text();
    EXPECT_EQ(lines[0], FILE_NAME + ": enemy number 1001 at column 250, row 1 is one more than "
                                    "1000; it and any later ones are left empty.");
    EXPECT_EQ(level.data_enemies().size(), 1000u);
    EXPECT_EQ(level.data_enemies().back()->pos_x(), 250u * 16);
    EXPECT_EQ(level.cell(250, 0), ENEMY);
    EXPECT_EQ(level.cell(250, 1), NOTHING);
    EXPECT_EQ(level.cell(250, 2), NOTHING);
}

// The largest window is a usable size, however few cells it has.
TEST(LevelBrokenFiles, LargestLevelWithoutCellsIsEmptySpace) {
    Sandbox box;
    box.without_art();
    box.write(FILE_NAME, "4096\n4096\n4\nHuge\n");
    Level level(FILE_NAME, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    const std::vector<std::string> lines = problems(out.text());
    ASSERT_EQ(lines.size(), 1u) << out.text();
    EXPECT_NE(lines[0].find("the cells end early at column 0, row 1"), std::string::npos);
    EXPECT_EQ(level.columns(), 256);
    EXPECT_EQ(level.rows(), 256);
    EXPECT_EQ(level.data(START, 0).x, 0);
    const std::vector<SDL_Rect>& empty = level.data_complete()[NOTHING];
    ASSERT_EQ(empty.size(), 256u * 256u - 1);
    EXPECT_EQ(empty.back().x, 255 * 16);
    EXPECT_EQ(empty.back().y, 255 * 16);
}

} // namespace

// The reader the loader uses, as the editor opens files with it: the
// file's text whole, or the one line it says naming the file and fault.
TEST(LevelBrokenFiles, TheLoadersReaderGivesTheLineItSays) {
    Sandbox sandbox;
    sandbox.write("data/levels/level02.lvl", "16\n16\n4\nOne\n");
    fs::create_directories("data/levels/level03.lvl");
    const struct {
        const char* file;
        Level::load_failure failure;
        const char* line;
    } cases[] = {
        {"data/levels/level02.lvl", Level::LOAD_OK, ""},
        {"data/levels/level04.lvl", Level::LOAD_MISSING, "Could not load data/levels/level04.lvl."},
        {"data/levels/level03.lvl", Level::LOAD_BROKEN,
         "data/levels/level03.lvl: not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CaptureStdout out;
        std::string text;
        std::string line;
        EXPECT_EQ(read_level_bytes(c.file, text, line), c.failure);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(out.text(), line.empty() ? "" : line + "\n");
        EXPECT_EQ(text, c.failure == Level::LOAD_OK ? "16\n16\n4\nOne\n" : "");
    }
}
