// What every shipped level must be, whatever its design: a clean load, one
// start standing on a floor, a goal, enemies that cannot walk away, a window
// that fits a screen, room to move in and signs that match their texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "levels_replay.h"

namespace {

struct Row {
    int number;
    int signs; // hint texts the game has for the level, one sign each
};

// One row per shipped level.
const Row rows[] = {
    {1, 5},
    {2, 1},
    {3, 0},
    {4, 2},
    {5, 0},
    {6, 0},
    {7, 0},
    {8, 0},
    {9, 0},
    {10, 0},
    {11, 0},
    {12, 0},
    {13, 0},
    {14, 1},
    {15, 2},
};

int count_cells(const Level& level, int kind) {
    int n = 0;
    for (int c = 0; c < level.columns(); ++c) {
        for (int r = 0; r < level.rows(); ++r) {
            n += level.cell(c, r) == kind;
        }
    }
    return n;
}

// Cells the hero can be in, as the level tool's reach counts them: not in
// rock, nor on what kills or bounces it.
int open_cells(const Level& level) {
    int n = 0;
    for (int c = 0; c < level.columns(); ++c) {
        for (int r = 0; r < level.rows(); ++r) {
            const int kind = level.cell(c, r);
            n += kind != WALL && kind != IWALL && kind != SPIKE && kind != STALAG && kind != SPRING;
        }
    }
    return n;
}

// Whether a wall or a marker stands in the row, from the column outward.
bool turned_back(const Level& level, int column, int row, int direction) {
    for (int c = column + direction; c >= 0 && c < level.columns(); c += direction) {
        if (level.cell(c, row) == WALL || level.cell(c, row) == MARKER) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(LevelsShape, EveryShippedLevelIsWellFormed) {
    std::set<std::string> names;
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.number));
        replay::LevelRun run(row.number);
        const Level& level = *run.level;
        ASSERT_EQ(level.num(), row.number);
        const std::string log = run.out.text();
        for (const char* complaint : {"left empty", "has no name", "end early", "is missing",
                                      "not a number", "could not be found"}) {
            EXPECT_EQ(log.find(complaint), std::string::npos) << log;
        }
        EXPECT_EQ(level.wid() % SNAP_X, 0);
        EXPECT_EQ(level.ht() % SNAP_Y, 0);
        // A window that fits the smallest screens the game is played on.
        EXPECT_LE(level.wid(), 800);
        if (row.number == 1) {
            // Its longest hint is 648 pixels wide: the window shows it whole.
            EXPECT_GE(level.columns(), 41);
        }
        // Below 480 the hero counts as fallen out, whatever the level's height.
        EXPECT_LE(level.ht(), 480);
        // A screen to move about in, not passages cut through rock: at least
        // two cells in five are open.
        EXPECT_GE(open_cells(level) * 5, level.columns() * level.rows() * 2)
            << open_cells(level) << " of " << level.columns() * level.rows() << " cells open";

        const std::string name = run.level->nam();
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name << " names two levels";

        EXPECT_EQ(count_cells(level, START), 1);
        const SDL_Rect start = level.start_point();
        EXPECT_EQ(level.cell(start.x / SNAP_X, start.y / SNAP_Y + 1), WALL)
            << "the hero must arrive standing, so no speed carries over from the level before";
        EXPECT_GE(count_cells(level, GOAL), 1);
        EXPECT_EQ(count_cells(level, HINT), row.signs);

        for (const enemy* e : run.level->data_enemies()) {
            const int c = static_cast<int>(e->pos_x()) / SNAP_X;
            const int r = static_cast<int>(e->pos_y()) / SNAP_Y;
            EXPECT_TRUE(turned_back(level, c, r, -1)) << "enemy at column " << c << ", row " << r;
            EXPECT_TRUE(turned_back(level, c, r, 1)) << "enemy at column " << c << ", row " << r;
        }
    }
}

TEST(LevelsShape, TheShippedLevelsRunFromOneWithoutAGap) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(ZESTREL_SOURCE_DIR) / "data/levels";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    for (int n = 1; n <= files; ++n) {
        EXPECT_TRUE(fs::exists(fs::path(ZESTREL_SOURCE_DIR) / replay::shipped_level_file(n))) << n;
    }
    EXPECT_EQ(std::size(rows), static_cast<size_t>(files)) << "a level without its row here";
}
