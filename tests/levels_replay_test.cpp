// Every shipped level can be finished: its committed replay, played through
// the game's own frame on a fresh hero at the start, reaches the goal in its
// very last frame without a death.
#include <gtest/gtest.h>

#include "levels_replay.h"

using replay::LevelRun;

namespace {

struct Row {
    int number;
    int milk; // lives the replay collects on the way
};

// One row per shipped level.
// clang-format off
const Row rows[] = {
    {1, 0},
    {2, 0},
    {3, 0},
    {4, 0},
    {5, 0},
    {6, 0},
    {7, 1},
    {8, 0},
    {9, 0},
    {10, 0},
    {11, 0},
    {12, 1},
    {13, 1},
    {14, 0},
    {15, 1},
};
// clang-format on

} // namespace

TEST(LevelsReplay, EachLevelIsFinishedByItsReplay) {
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.number));
        const demo route = replay::read_replay(row.number);
        // Each replay says where it starts: its level, entered from the one before.
        EXPECT_EQ(route.level, row.number);
        EXPECT_EQ(route.arrived, row.number > 1);
        LevelRun run(row.number);
        ASSERT_EQ(run.level->num(), row.number);
        const int lives = run.player->lives;
        const long left_at = run.play(route);
        // Whatever followed the goal would be played on the next level.
        EXPECT_EQ(left_at, route.total_frames()) << "the goal comes before the replay ends";
        EXPECT_EQ(run.level->num(), row.number + 1);
        // Past the last level the goal wins the game; before it, play goes on.
        const bool last = row.number == replay::shipped_levels();
        EXPECT_EQ(run.player->end_game(), last ? GAME_WON : GAME_ON);
        EXPECT_EQ(run.player->deaths, 0);
        // The last level is played without a spare life, whatever was collected.
        const bool next_is_last = row.number + 1 == replay::LAST_LEVEL;
        EXPECT_EQ(run.player->lives, next_is_last ? 0 : lives + row.milk);
    }
}
