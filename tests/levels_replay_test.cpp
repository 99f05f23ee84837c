// Every shipped level can be finished: its recorded replay, played on a fresh
// hero at the start, reaches the goal in its very last frame without a death.
#include <gtest/gtest.h>

#include "levels_replay.h"

using replay::LevelRun;

namespace {

struct Row {
    int number;
    int milk; // lives the replay collects on the way
};

// One row per shipped level.
const Row rows[] = {
    {1, 1},
    {2, 0},
    {3, 0},
    {4, 0},
    {5, 0},
    {6, 0},
    {7, 0},
    {8, 0},
    {9, 0},
    {10, 0},
    {11, 0},
    {12, 0},
    {13, 1},
    {14, 0},
    {15, 0},
};

} // namespace

TEST(LevelsReplay, EachLevelIsFinishedByItsReplay) {
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.number));
        std::string error;
        const auto steps = replay::parse(replay::read_source(replay::replay_file(row.number)), error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(steps.empty()) << "no replay";
        LevelRun run(row.number);
        ASSERT_EQ(run.level->num(), row.number);
        const int lives = run.player->lives;
        const int frames = run.play(steps);
        EXPECT_TRUE(run.left_level()) << "stuck at x " << run.player->x << ", y " << run.player->y;
        EXPECT_EQ(run.level->num(), row.number + 1);
        // Past the last level the goal wins the game; before it, play goes on.
        const bool last = row.number == replay::shipped_levels();
        EXPECT_EQ(run.player->end_game(), last ? GAME_WON : GAME_ON);
        // Whatever follows the goal would be played on the next level.
        EXPECT_EQ(frames, replay::total_frames(steps)) << "the goal comes before the replay ends";
        EXPECT_EQ(run.deaths, 0);
        // The last level is played without a spare life, whatever was collected.
        const bool next_is_last = row.number + 1 == replay::LAST_LEVEL;
        EXPECT_EQ(run.player->lives, next_is_last ? 0 : lives + row.milk);
    }
}

TEST(LevelsReplay, ScriptsAreReadStrictly) {
    const struct {
        const char* text;
        bool valid;
        int frames;
    } cases[] = {
        {"right 3\nwait\n# note\n\nleft+jump 2 # hop\n", true, 6},
        {"right+jump+left 4\n", true, 4},
        {"run 3\n", false, 0},
        {"right -1\n", false, 0},
        {"right 3x\n", false, 0},
        {"right 3 4\n", false, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto steps = replay::parse(c.text, error);
        EXPECT_EQ(error.empty(), c.valid) << c.text << error;
        EXPECT_EQ(replay::total_frames(steps), c.frames) << c.text;
    }
    std::string error;
    const auto steps = replay::parse("left+jump 2\nright\n", error);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].left && steps[0].jump && !steps[0].right);
    EXPECT_TRUE(steps[1].right && !steps[1].jump && steps[1].frames == 1);
}
