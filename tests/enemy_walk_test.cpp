/*
 * Drives the enemy through its walking, turning, animation and overlap rules against object tables
 * built by hand. Each test builds a table with table_with, places an enemy, then calls move or
 * display frame by frame and checks pos_x, direction, shown_frame or check_collision. The walking
 * tests show that a move is one pixel per call, so they need no clock. The animation tests swap
 * the tick source for a counter through FakeClock, so every clip change lands on an exact
 * millisecond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "constants.h"
#include "enemies.h"
#include "utils.h"
#include "test_support.h"
#include "timer.h"

namespace {

// SDL_Rect keeps x and y as Sint16 and w and h as Uint16, so the casts let tests pass negative
// corners such as -16. Every obstacle defaults to 16 by 16, the same size the enemy occupies.
SDL_Rect cell_rect(int x, int y, int w = 16, int h = 16) {
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    return r;
}

// The table starts with TYPES empty lists and each pair is appended to the list of its kind.
// Objects of one kind therefore keep the order they are written in, which the scan-order test
// relies on.
object_table table_with(std::initializer_list<std::pair<int, SDL_Rect>> objects) {
    object_table table(TYPES);
    for (const auto& o : objects) {
        table[o.first].push_back(o.second);
    }
    return table;
}

// Frozen millisecond counter that FakeClock installs as the tick source; only pass moves it, so
// elapsed time is exact.
Uint32 fake_now = 0;
Uint32 fake_ticks() {
    return fake_now;
}

struct FakeClock {
    // Installing the fake source in the constructor and clearing it in the destructor ties it to
    // the test's scope, so tests that follow do not read the frozen value.
    FakeClock() {
        fake_now = 5000;
        set_tick_source(fake_ticks);
    }
    ~FakeClock() { set_tick_source(nullptr); }
    void pass(Uint32 ms) { fake_now += ms; }
};

// Moves until the enemy turns round; the number of moves it took.
int walk_to_turn(enemy& e, object_table& objects) {
    const int dir = e.direction();
    // Gives up after 1000 moves and returns -1, so a missing turn fails the caller's ASSERT
    // instead of looping forever.
    for (int moves = 1; moves <= 1000; ++moves) {
        e.move(objects);
        if (e.direction() != dir) {
            return moves;
        }
    }
    return -1;
}

TEST(EnemyWalk, PacesBetweenAWallAndAMarker) {
    CaptureStdout quiet;
    SDL_Rect wall = cell_rect(0, 0);
    SDL_Rect marker = cell_rect(64, 0);
    object_table objects = table_with({{WALL, wall}, {MARKER, marker}});
    enemy e(16, 0);

    // Flush against the wall it walks away; 16 pixels on it meets the marker.
    unsigned int lowest = e.pos_x(), highest = e.pos_x();
    int turns = 0;
    // The wall covers 0 to 15 and the marker 64 to 79. Moving right from 16, move 32 reaches 48;
    // move 33 would touch 64, so the enemy turns in place. Thirty-two moves back reach 16 on frame
    // 65, and frame 66 turns against the wall. One round is 66 frames with turns at 33 and 66,
    // giving six turns in 200 frames.
    for (int frame = 1; frame <= 200; ++frame) {
        const unsigned int x = e.pos_x();
        const int dir = e.direction();
        e.move(objects);
        // On a turning frame the position stays where it was: the step into the obstacle is
        // undone, not replaced by a step the other way.
        if (e.direction() != dir) {
            ++turns;
            EXPECT_EQ(e.pos_x(), x) << "frame " << frame;
        } else {
            EXPECT_EQ(e.pos_x(), x + dir) << "frame " << frame;
        }
        // After a move the enemy is never left overlapping either obstacle.
        EXPECT_FALSE(e.check_collision(wall)) << "frame " << frame;
        EXPECT_FALSE(e.check_collision(marker)) << "frame " << frame;
        lowest = std::min(lowest, e.pos_x());
        highest = std::max(highest, e.pos_x());
        if (frame == 32) {
            EXPECT_EQ(e.pos_x(), 48u);
            EXPECT_EQ(e.direction(), 1);
        }
        if (frame == 33) {
            EXPECT_EQ(e.pos_x(), 48u);
            EXPECT_EQ(e.direction(), -1);
        }
        if (frame == 66) {
            EXPECT_EQ(e.pos_x(), 16u);
            EXPECT_EQ(e.direction(), 1);
        }
    }
    EXPECT_EQ(lowest, 16u);
    EXPECT_EQ(highest, 48u);
    EXPECT_EQ(turns, 6);
    EXPECT_EQ(e.pos_y(), 0u);
}

TEST(EnemyWalk, OnlyWallsAndMarkersTurnIt) {
    CaptureStdout quiet;
    // Any other kind placed at 32, in the enemy's path, is walked straight through: 40 one-pixel
    // moves from 16 end at 56, still heading right.
    for (int kind = 0; kind < TYPES; ++kind) {
        if (kind == WALL || kind == MARKER) {
            continue;
        }
        SCOPED_TRACE("kind " + std::to_string(kind));
        object_table objects = table_with({{kind, cell_rect(32, 0)}});
        enemy e(16, 0);
        for (int frame = 0; frame < 40; ++frame) {
            e.move(objects);
        }
        EXPECT_EQ(e.pos_x(), 56u);
        EXPECT_EQ(e.direction(), 1);
    }
}

// The scan goes on after a turn from the stepped-back place: markers first,
// then walls, each in list order.
TEST(EnemyWalk, SteppedBackIntoAnotherObstacleTurnsAgain) {
    struct Case {
        const char* what;
        object_table objects;
        unsigned int x;
        int dir;
    };
    const SDL_Rect ahead = cell_rect(36, 0); // met after one step right from 20
    const SDL_Rect behind = cell_rect(5, 0); // overlaps 20 but not 21
    // In the first row, the step to 21 meets the marker ahead, so the enemy goes back to 20 facing
    // left; the marker behind overlaps 20, so it goes back to 21 facing right again. In the second
    // row the marker behind is checked first, while the enemy is still at 21, and misses, so only
    // one turn happens.
    const Case cases[] = {
        {"marker ahead, then marker behind", table_with({{MARKER, ahead}, {MARKER, behind}}), 21,
         1},
        {"marker behind, then marker ahead", table_with({{MARKER, behind}, {MARKER, ahead}}), 20,
         -1},
        {"marker ahead, wall behind", table_with({{MARKER, ahead}, {WALL, behind}}), 21, 1},
        {"wall ahead, marker behind", table_with({{WALL, ahead}, {MARKER, behind}}), 20, -1},
    };
    CaptureStdout quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied because move takes a non-const table while cases is const.
        object_table objects = c.objects;
        enemy e(20, 0);
        e.move(objects);
        EXPECT_EQ(e.pos_x(), c.x);
        EXPECT_EQ(e.direction(), c.dir);
    }
}

// Off the left edge the unsigned position wraps; off the right it passes
// every 16-bit position. Both turn it back inside the world.
TEST(EnemyWalk, TurnsBackAtTheEdgesOfTheWorld) {
    struct Case {
        const char* what;
        unsigned int start;
        object_table objects;
        int frames;
        unsigned int lowest, highest;
        int turns;
    };
    // Left edge: from 0 the enemy walks to 16, turns at the marker, walks back to 0, and the step
    // to the wrapped position turns it again. That 34-frame round gives turns at 17, 34, 51, 68
    // and 85, and highest staying at 16 shows no wrapped value was ever kept. Right edge: 15 moves
    // reach 32767, the largest Sint16, and the 16th frame turns it.
    const Case cases[] = {
        {"left edge", 0, table_with({{MARKER, cell_rect(32, 16)}}), 100, 0, 16, 5},
        {"right edge", 32752, table_with({}), 30, 32752, 32767, 1},
    };
    CaptureStdout quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object_table objects = c.objects;
        enemy e(c.start, 16);
        unsigned int lowest = c.start, highest = c.start;
        int turns = 0;
        for (int frame = 0; frame < c.frames; ++frame) {
            const int dir = e.direction();
            e.move(objects);
            turns += e.direction() != dir;
            lowest = std::min(lowest, e.pos_x());
            highest = std::max(highest, e.pos_x());
            // Every position is also drawn, including those at the very edges, so display runs
            // with the extreme coordinates.
            e.display(screen);
        }
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_EQ(highest, c.highest);
        EXPECT_EQ(turns, c.turns);
    }
}

TEST(EnemyAnimation, FreshEnemyWalksRightShowingTheFirstClip) {
    FakeClock clock;
    CaptureStdout quiet;
    enemy e(32, 32);
    EXPECT_EQ(e.direction(), 1);
    EXPECT_EQ(e.shown_frame(), 0);
    // A clip change needs strictly more than AN_LEN milliseconds. At exactly AN_LEN the first clip
    // stays, one millisecond later walking right shows clip 2, and the clips then alternate
    // between 2 and 3.
    clock.pass(AN_LEN);
    e.display(screen);
    EXPECT_EQ(e.shown_frame(), 0);
    const int expected[] = {2, 3, 2, 3};
    for (int frame : expected) {
        clock.pass(1);
        e.display(screen);
        EXPECT_EQ(e.shown_frame(), frame);
        // The stopwatch restarts at each step.
        clock.pass(AN_LEN);
        e.display(screen);
        EXPECT_EQ(e.shown_frame(), frame);
    }
}

TEST(EnemyAnimation, TurningPicksTheClipFromTheOldOne) {
    struct Case {
        int steps_right;  // animation steps while walking right
        int before_left;  // clip shown when it meets the marker
        int after_left;   // clip after turning left
        int steps_left;   // animation steps while walking back
        int before_right; // clip shown when it meets the wall
        int after_right;  // clip after turning right
    };
    // Each step passes AN_LEN + 1, so every display advances exactly one clip. With the wall at 0
    // to 15 and the marker at 48, 16 moves carry the enemy between 16 and 32 and the 17th turns
    // it, in both directions. Taken together, the rows show right-walking clips 2 and 3 turning
    // into 1, and left-walking clip 1 turning into 3 and 0 into 2; walking left steps from 1 to 0.
    const Case cases[] = {
        {1, 2, 1, 0, 1, 3},
        {2, 3, 1, 1, 0, 2},
        {2, 3, 1, 2, 1, 3},
    };
    FakeClock clock;
    CaptureStdout quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE("steps " + std::to_string(c.steps_right) + ", " +
                     std::to_string(c.steps_left));
        object_table objects = table_with({{WALL, cell_rect(0, 0)}, {MARKER, cell_rect(48, 0)}});
        enemy e(16, 0);
        for (int i = 0; i < c.steps_right; ++i) {
            clock.pass(AN_LEN + 1);
            e.display(screen);
        }
        EXPECT_EQ(e.shown_frame(), c.before_left);
        ASSERT_EQ(walk_to_turn(e, objects), 17);
        EXPECT_EQ(e.shown_frame(), c.after_left);
        for (int i = 0; i < c.steps_left; ++i) {
            clock.pass(AN_LEN + 1);
            e.display(screen);
        }
        EXPECT_EQ(e.shown_frame(), c.before_right);
        ASSERT_EQ(walk_to_turn(e, objects), 17);
        EXPECT_EQ(e.shown_frame(), c.after_right);
    }
}

TEST(EnemyCollision, OverlapIsStrictAndIgnoresNegativePositions) {
    // Each row pairs a box 15 pixels off, which shares one row or column with the 16 by 16 enemy,
    // with a box 16 off, which only touches its edge and must miss. A zero-width box misses, and
    // boxes with a negative x or y miss even when they cover the enemy.
    struct Case {
        SDL_Rect r;
        bool hit;
    };
    // The enemy stands at (64, 32).
    const Case cases[] = {
        {cell_rect(64 + 15, 32), true},
        {cell_rect(64 + 16, 32), false},
        {cell_rect(64 - 15, 32), true},
        {cell_rect(64 - 16, 32), false},
        {cell_rect(64, 32 + 15), true},
        {cell_rect(64, 32 + 16), false},
        {cell_rect(64, 32 - 15), true},
        {cell_rect(64, 32 - 16), false},
        {cell_rect(70, 40, 1, 1), true},
        {cell_rect(0, 0, 640, 480), true},
        {cell_rect(64, 32, 0, 16), false},
        // Spanning the enemy, but starting left of or above the level.
        {cell_rect(-16, 32, 200, 16), false},
        {cell_rect(64, -1, 16, 100), false},
    };
    CaptureStdout quiet;
    enemy e(64, 32);
    for (const Case& c : cases) {
        EXPECT_EQ(e.check_collision(c.r), c.hit)
            << "rect at " << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
    }
}

TEST(EnemyCollision, FollowsTheEnemyAsItWalks) {
    CaptureStdout quiet;
    object_table objects(TYPES);
    // With an empty table, move steps right unhindered from 64 to 65, so the enemy then spans 65
    // to 80. The box at 80 now shares a column, while the one covering 48 to 63 still misses.
    enemy e(64, 0);
    EXPECT_FALSE(e.check_collision(cell_rect(80, 0)));
    e.move(objects);
    EXPECT_TRUE(e.check_collision(cell_rect(80, 0)));
    EXPECT_FALSE(e.check_collision(cell_rect(48, 0)));
    // At the top of the level a box reaching in from above still misses.
    EXPECT_FALSE(e.check_collision(cell_rect(65, -8)));
}

} // namespace
