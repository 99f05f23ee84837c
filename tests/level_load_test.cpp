/*
 * Checks how Level reads a level file: each test writes a level into a Sandbox without art, builds
 * a Level on screen, and calls load() while CaptureStdout collects the progress lines. level_text
 * takes a width and height in pixels, the columns listed from the top, and a name. Cells come out
 * 16 pixels square, so 48 by 32 gives three columns of two rows. The helpers turn object lists
 * into strings so that a whole list, in its order, compares in one expectation. Later tests reload
 * into the same Level, load after the file has been removed, and build an empty level without a
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levels.h"
#include "utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST = "data/levels/level01.lvl";

// Formats each rectangle as "(x,y wxh)" with no separator, so order and count both show in one
// string.
std::string rects(const std::vector<SDL_Rect>& list) {
    std::ostringstream out;
    for (const SDL_Rect& r : list) {
        out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    }
    return out.str();
}

// Lists enemy positions in the order data_enemies keeps them, which the tests below check against
// cell order.
std::string enemy_places(Level& level) {
    std::ostringstream out;
    for (const enemy* e : level.data_enemies()) {
        out << "(" << e->pos_x() << "," << e->pos_y() << ")";
    }
    return out.str();
}

// Reads a whole fixture in binary, so line ends reach the level reader unchanged.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZESTREL_FIXTURES) + "/levels/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(LevelLoad, PrintsTheSevenProgressLines) {
    Sandbox box;
    box.without_art();
    // Columns {1,1}, {0,4} and {1,7} give WALL, WALL; NOTHING, START; WALL, GOAL, which is the
    // grid the next test checks cell by cell.
    box.write(FIRST, level_text(48, 32, {{1, 1}, {0, 4}, {1, 7}}, "Tiny"));
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    EXPECT_EQ(out.text(), "Loading data/levels/level01.lvl...\n"
                          "Width: 48\n"
                          "Height: 32\n"
                          "Loading grid...\n"
                          "Grid loaded.\n"
                          "Loading objects...\n"
                          "Objects loaded.\n");
    EXPECT_EQ(level.last_failure(), Level::LOAD_OK);
}

TEST(LevelLoad, ReadsCellsColumnByColumnFromTheTop) {
    Sandbox box;
    box.without_art();
    box.write(FIRST, level_text(48, 32, {{1, 1}, {0, 4}, {1, 7}}, "Tiny"));
    Level level(FIRST, screen);
    CaptureStdout quiet;
    ASSERT_TRUE(level.load());

    EXPECT_EQ(level.wid(), 48);
    EXPECT_EQ(level.ht(), 32);
    EXPECT_EQ(level.nam(), "Tiny");
    ASSERT_EQ(level.columns(), 3);
    ASSERT_EQ(level.rows(), 2);
    // Indexed [column][row]: the file lists each column from the top, so column 2 holds WALL above
    // GOAL.
    const int expected[3][2] = {{WALL, WALL}, {NOTHING, START}, {WALL, GOAL}};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(level.cell(c, r), expected[c][r]) << "column " << c << ", row " << r;
        }
    }
    const object_table& objects = level.data_complete();
    // Rectangles sit at 16 times the column and row; walls at columns 0, 0 and 2 give x 0, 0 and
    // 32, in cell order.
    EXPECT_EQ(rects(objects[WALL]), "(0,0 16x16)(0,16 16x16)(32,0 16x16)");
    EXPECT_EQ(rects(objects[NOTHING]), "(16,0 16x16)");
    EXPECT_EQ(rects(objects[START]), "(16,16 16x16)");
    EXPECT_EQ(rects(objects[GOAL]), "(32,16 16x16)");
    EXPECT_TRUE(level.just_loaded);
}

TEST(LevelLoad, StartEntriesFollowCellOrder) {
    Sandbox box;
    box.without_art();
    // START at (column 2, row 5), (column 2, row 1) and (column 0, row 9).
    box.write(FIRST, fixture("start_order.lvl"));
    Level level(FIRST, screen);
    CaptureStdout quiet;
    ASSERT_TRUE(level.load());
    // Column 0 row 9 gives (0,144), ahead of column 2 at rows 1 and 5, so order follows columns,
    // then rows, not how the entries were written.
    EXPECT_EQ(rects(level.data_complete()[START]), "(0,144 16x16)(32,16 16x16)(32,80 16x16)");
    EXPECT_EQ(level.data(START, 0).x, 0);
    EXPECT_EQ(level.data(START, 0).y, 144);
}

TEST(LevelLoad, EnemyCellsBecomeEnemiesInCellOrder) {
    Sandbox box;
    box.without_art();
    box.write(FIRST, level_text(48, 48, {{0, 0, 14}, {14, 0, 0}, {0, 14, 1}}, "Three"));
    Level level(FIRST, screen);
    CaptureStdout quiet;
    ASSERT_TRUE(level.load());
    // A 48 by 48 grid is three by three; the ENEMY cells at column 0 row 2, column 1 row 0 and
    // column 2 row 1 become (0,32), (16,0) and (32,16).
    EXPECT_EQ(enemy_places(level), "(0,32)(16,0)(32,16)");
    EXPECT_TRUE(level.data_complete()[ENEMY].empty());
    // The cell keeps its kind; it just has nothing to draw.
    EXPECT_EQ(level.cell(1, 0), ENEMY);
}

TEST(LevelLoad, PartCellsAtTheEdgesAreDropped) {
    Sandbox box;
    box.without_art();
    // 40 x 40 pixels: two columns of two cells; the last 8 pixels have none.
    box.write(FIRST, level_text(40, 40, {{1, 2}, {3, 4}}, "Narrow"));
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    EXPECT_EQ(level.wid(), 40);
    EXPECT_EQ(level.ht(), 40);
    EXPECT_EQ(level.columns(), 2);
    EXPECT_EQ(level.rows(), 2);
    EXPECT_EQ(level.cell(1, 1), START);
    EXPECT_EQ(level.nam(), "Narrow");
    // No line starting with the path and a colon means the loader raised no complaint about the
    // file.
    EXPECT_EQ(out.text().find(std::string(FIRST) + ":"), std::string::npos) << out.text();
}

TEST(LevelLoad, LayoutOfWhitespaceCarriesNoMeaning) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"Windows line ends", "48\r\n32\r\n1 1\r\n0 4\r\n1 7\r\nTiny\r\n"},
        {"tabs and blank lines", "48\n\n32\n\t1\t1\n\n0 4\n1\t7\nTiny"},
        {"all on one line", "48 32 1 1 0 4 1 7 Tiny"},
        {"words after the name", "48\n32\n1 1\n0 4\n1 7\nTiny and more words\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.without_art();
        box.write(FIRST, c.text);
        Level level(FIRST, screen);
        CaptureStdout out;
        ASSERT_TRUE(level.load());
        EXPECT_EQ(level.nam(), "Tiny");
        EXPECT_EQ(rects(level.data_complete()[WALL]), "(0,0 16x16)(0,16 16x16)(32,0 16x16)");
        EXPECT_EQ(rects(level.data_complete()[GOAL]), "(32,16 16x16)");
        EXPECT_EQ(out.text().find(std::string(FIRST) + ":"), std::string::npos) << out.text();
    }
}

TEST(LevelLoad, SecondLoadReplacesTheFirstLevel) {
    Sandbox box;
    box.without_art();
    // Keys, two enemies and invisible walls, loaded as level 2.
    box.write("data/levels/level02.lvl", level_text(48, 32, {{14, 6}, {6, 14}, {13, 4}}, "First"));
    Level level(FIRST, screen);
    CaptureStdout quiet;
    // advance() moves from level 1 to level 2 and loads level02.lvl, which is the only level file
    // written here.
    ASSERT_TRUE(level.advance());
    ASSERT_EQ(level.num(), 2);
    ASSERT_EQ(level.data_enemies().size(), 2u);
    level.reveal();
    level.display();
    ASSERT_FALSE(level.just_loaded);

    // Rewrites the same file smaller, so anything kept from the first load would show up as stray
    // keys, invisible walls or an extra enemy.
    box.write("data/levels/level02.lvl", level_text(32, 48, {{1, 0, 14}, {4, 17, 7}}, "Second"));
    ASSERT_TRUE(level.load());
    EXPECT_EQ(enemy_places(level), "(0,32)");
    EXPECT_TRUE(level.data_complete()[KEY].empty());
    EXPECT_TRUE(level.data_complete()[IWALL].empty());
    EXPECT_EQ(rects(level.data_complete()[MILK]), "(16,16 16x16)");
    EXPECT_EQ(rects(level.data_complete()[START]), "(16,0 16x16)");
    EXPECT_EQ(level.nam(), "Second");
    EXPECT_EQ(level.columns(), 2);
    EXPECT_EQ(level.rows(), 3);
    // reveal() from the first load does not carry over; a fresh load hides the walls again and
    // sets just_loaded.
    EXPECT_FALSE(level.walls_shown());
    EXPECT_TRUE(level.just_loaded);
    EXPECT_EQ(level.num(), 2);
    EXPECT_EQ(level.file(), "data/levels/level02.lvl");
}

TEST(LevelLoad, MissingFileEmptiesTheListsAndKeepsTheGrid) {
    Sandbox box;
    box.without_art();
    const std::string path = "data/levels/level07.lvl";
    box.write(path, level_text(48, 32, {{14, 6}, {6, 0}, {13, 4}}, "Before"));
    Level level(path, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    level.display();
    level.reveal();
    // Removes the file under the sandbox root, where the relative level path resolves.
    fs::remove(fs::path(box.path()) / path);

    out.clear();
    EXPECT_FALSE(level.load());
    EXPECT_EQ(out.text(), "Loading data/levels/level07.lvl...\n"
                          "Could not load data/levels/level07.lvl.\n");
    EXPECT_EQ(level.last_failure(), Level::LOAD_MISSING);
    // A failed load clears every object list and the enemies, but keeps the grid, sizes, name,
    // number, revealed walls and just_loaded from the level before.
    for (const auto& list : level.data_complete()) {
        EXPECT_TRUE(list.empty());
    }
    EXPECT_TRUE(level.data_enemies().empty());
    EXPECT_EQ(level.wid(), 48);
    EXPECT_EQ(level.ht(), 32);
    EXPECT_EQ(level.cell(1, 0), KEY);
    EXPECT_EQ(level.nam(), "Before");
    EXPECT_EQ(level.num(), 1);
    EXPECT_TRUE(level.walls_shown());
    EXPECT_FALSE(level.just_loaded);
}

TEST(LevelLoad, EmptyLevelIsAllNothing) {
    Sandbox box;
    box.without_art();
    box.write(FIRST, level_text(48, 32, {{14, 6}, {6, 0}, {1, 4}}, "Before"));
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    out.clear();

    // Replaces the grid with 5 by 4 NOTHING cells and empties the lists, while the width and name
    // from the earlier load stay.
    level.load_empty_level(5, 4);
    EXPECT_EQ(out.text(), "Empty level loaded.\n");
    ASSERT_EQ(level.columns(), 5);
    ASSERT_EQ(level.rows(), 4);
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(level.cell(c, r), NOTHING);
        }
    }
    for (const auto& list : level.data_complete()) {
        EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(level.wid(), 48);
    EXPECT_EQ(level.nam(), "Before");
}

} // namespace
