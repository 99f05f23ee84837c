// Contacts found through the grid of cells are exactly those the whole-list
// scans find: on random levels, over many frames of random play, the hero
// and every enemy end each frame the same either way.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid.h"
#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "player.h"
#include "test_support.h"

namespace {

// A level of random cells, mostly open, walls round it, a start and a goal;
// every kind the hero or an enemy meets turns up somewhere.
std::string random_level(std::mt19937& random, int columns, int rows, int density) {
    static const int kinds[] = {WALL,   WALL,   SPIKE,  SPRING, CAFLADY, KEY,    GOAL,
                                SHADES, PIERRE, CRAB,   DOOR,   DOOR,    STALAG, IWALL,
                                ENEMY,  ENEMY,  MARKER, HINT,   MILK};
    std::uniform_int_distribution<int> roll(0, 99);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kinds)) - 1);
    std::vector<std::vector<int>> grid(columns, std::vector<int>(rows, NOTHING));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const bool edge = c == 0 || r == 0 || c == columns - 1 || r == rows - 1;
            grid[c][r] = edge ? WALL : roll(random) < density ? kinds[pick(random)] : NOTHING;
        }
    }
    grid[1 + roll(random) % (columns - 2)][1 + roll(random) % (rows - 2)] = START;
    return level_text(columns * SNAP_X, rows * SNAP_Y, grid, "Random");
}

struct seen {
    int x, y, form, keys, lives;
    float xvel, yvel;
    bool on_ground;
    std::vector<std::pair<unsigned int, int>> enemies;
    bool operator==(const seen& o) const {
        return x == o.x && y == o.y && form == o.form && keys == o.keys && lives == o.lives &&
               xvel == o.xvel && yvel == o.yvel && on_ground == o.on_ground && enemies == o.enemies;
    }
};

// Plays the level with the given inputs, the grid used or not, frame by frame.
std::vector<seen> play(const std::string& text, const std::vector<frame_input>& inputs, bool grid) {
    Sandbox box;
    box.without_art();
    box.write(level_path(1), text);
    CaptureStdout quiet;
    use_object_grid(grid);
    std::vector<seen> frames;
    {
        Level level(level_path(1), screen);
        level.save_progress(false);
        level.load();
        const SDL_Rect start = level.start_point();
        Player hero(start.x, start.y);
        hero.lives = 1000;
        for (const frame_input& input : inputs) {
            feed_input(input, level, hero);
            hero.move(&level);
            level.step_enemies();
            seen now = {hero.x,    hero.y,    hero.form,      hero.keys, hero.lives,
                        hero.xvel, hero.yvel, hero.on_ground, {}};
            for (const enemy* e : level.data_enemies()) {
                now.enemies.emplace_back(e->pos_x(), e->direction());
            }
            frames.push_back(now);
            if (hero.end_game() != GAME_ON || level.num() != 1) {
                break;
            }
        }
    }
    use_object_grid(true);
    return frames;
}

} // namespace

TEST(ObjectGrid, FindsWhatTheWholeListsFindOnRandomLevels) {
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> roll(0, 99);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("level " + std::to_string(round));
        // Sparse levels let the hero roam; crowded ones pen enemies between
        // walls and markers a cell apart, where they turn twice in a frame.
        const std::string text =
            random_level(random, 8 + round % 30, 6 + round % 24, round % 2 == 0 ? 25 : 70);
        std::vector<frame_input> inputs(600);
        for (frame_input& input : inputs) {
            input.left = roll(random) < 35;
            input.right = roll(random) < 45;
            if (roll(random) < 12) {
                input.presses.push_back(PRESS_JUMP);
            }
        }
        const std::vector<seen> scanned = play(text, inputs, false);
        const std::vector<seen> gridded = play(text, inputs, true);
        ASSERT_EQ(gridded.size(), scanned.size());
        for (size_t f = 0; f < scanned.size(); ++f) {
            ASSERT_TRUE(gridded[f] == scanned[f])
                << "frame " << f << ": grid x " << gridded[f].x << " y " << gridded[f].y
                << ", scan x " << scanned[f].x << " y " << scanned[f].y;
        }
    }
}

TEST(ObjectGrid, NamesEachObjectOnceAndInListOrder) {
    // A crab is three cells wide and two high; a rectangle added off the
    // level is looked at from anywhere.
    object_table objects(TYPES);
    objects[CRAB] = {{32, 16, 48, 32}, {0, 0, 16, 16}};
    objects[WALL] = {{-40, 0, 16, 16}, {16, 16, 16, 16}, {16, 32, 16, 16}};
    object_grid grid;
    grid.build(objects, 8, 6);
    const struct {
        int kind, x, y, w, h;
        std::vector<int> places;
    } cases[] = {
        {CRAB, 40, 20, 16, 16, {0}},       // inside the crab, over four of its cells
        {CRAB, 8, 8, 40, 16, {0, 1}},      // both crabs, the first first
        {CRAB, 100, 80, 16, 16, {}},       // far from both
        {WALL, 16, 24, 16, 16, {0, 1, 2}}, // the one off the level always comes
        {WALL, -100, -100, 16, 16, {0}},   // off the level altogether
    };
    for (const auto& c : cases) {
        std::vector<int> near;
        grid.near(c.kind, c.x, c.y, c.w, c.h, near);
        EXPECT_EQ(near, c.places) << c.x << "," << c.y;
    }
}

TEST(ObjectGrid, AnEnemyTurningTwiceInAFrameMeetsWhatTheScanMeets) {
    // An enemy that starts its step overlapping a wall by one pixel, walks
    // into a marker, steps back onto the wall and turns again: both places
    // must be looked at. Each case is stepped through the lists and through
    // the grid; the lists hold the marker first, as a level loads them.
    const struct {
        unsigned int x;
        int dir;
    } starts[] = {{31, 1}, {32, 1}, {33, -1}, {47, -1}, {17, 1}, {15, 1}};
    object_table objects(TYPES);
    objects[MARKER] = {{48, 0, 16, 16}, {0, 0, 16, 16}};
    objects[WALL] = {{16, 0, 16, 16}, {64, 0, 16, 16}, {0, 0, 16, 16}};
    object_grid grid;
    grid.build(objects, 6, 1);
    for (const auto& s : starts) {
        for (int steps = 1; steps <= 4; ++steps) {
            enemy scanned(0, 0);
            enemy gridded(0, 0);
            scanned.place(s.x, s.dir);
            gridded.place(s.x, s.dir);
            for (int i = 0; i < steps; ++i) {
                scanned.move(objects);
                gridded.move(objects, grid);
            }
            EXPECT_EQ(gridded.pos_x(), scanned.pos_x()) << s.x << " " << s.dir << " " << steps;
            EXPECT_EQ(gridded.direction(), scanned.direction()) << s.x << " " << s.dir;
        }
    }
}

TEST(ObjectGrid, OneKindRebuiltAnswersAsAWholeBuild) {
    // A key taken, a door opened, a crab off the level gone: after each
    // change only that kind is rebuilt, and every question about every
    // place gets the answer a grid built afresh gives.
    object_table objects(TYPES);
    objects[KEY] = {{16, 16, 16, 16}, {48, 16, 16, 16}, {48, 32, 16, 16}};
    objects[DOOR] = {{64, 48, 16, 16}};
    objects[CRAB] = {{-8, 0, 48, 32}};
    objects[WALL] = {{0, 80, 16, 16}, {16, 80, 16, 16}};
    object_grid grid;
    grid.build(objects, 6, 6);
    const struct {
        int kind;
        size_t index;
    } changes[] = {{KEY, 1}, {DOOR, 0}, {CRAB, 0}, {KEY, 0}};
    for (const auto& change : changes) {
        std::vector<SDL_Rect>& list = objects[change.kind];
        list.erase(list.begin() + static_cast<long>(change.index));
        grid.rebuild(objects, static_cast<size_t>(change.kind));
        object_grid fresh;
        fresh.build(objects, 6, 6);
        for (int y = -16; y < 112; y += 8) {
            for (int x = -16; x < 112; x += 8) {
                SCOPED_TRACE("kind " + std::to_string(change.kind) + " at " + std::to_string(x) +
                             "," + std::to_string(y));
                ASSERT_EQ(grid.kinds_near(x, y, 16, 16), fresh.kinds_near(x, y, 16, 16));
                for (int kind : {KEY, DOOR, CRAB, WALL}) {
                    std::vector<int> near, near_fresh;
                    grid.near(kind, x, y, 16, 16, near);
                    fresh.near(kind, x, y, 16, 16, near_fresh);
                    ASSERT_EQ(near, near_fresh);
                    ASSERT_EQ(grid.any_near(kind, x, y, 16, 16), !near.empty());
                }
            }
        }
    }
}
