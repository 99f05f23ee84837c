// The play-test: the game's own frame on the level being edited.
#include <gtest/gtest.h>

#include "level_io.h"
#include "playtest.h"
#include "support.h"

// The route's inputs, played through run_frame, leave the level through its
// goal; the goal leads nowhere, whatever the folder holds.
TEST(EditPlaytest, ADemoReachesTheGoalAndAShortOneStops) {
    const std::string level = read_file(fixture_path("hop.lvl"));
    demo route;
    std::string error;
    ASSERT_TRUE(read_demo_file(fixture_path("hop-route.txt"), route, error)) << error;

    const playtest_outcome reached = play_test(level, 1, &route);
    EXPECT_TRUE(reached.played);
    EXPECT_TRUE(reached.goal);
    EXPECT_EQ(reached.frames, 61);
    EXPECT_EQ(describe_playtest(reached), "Play-test: goal reached after 61 frames");

    demo short_of_it = route;
    short_of_it.steps.resize(2);
    const playtest_outcome stopped = play_test(level, 1, &short_of_it);
    EXPECT_FALSE(stopped.goal);
    EXPECT_FALSE(stopped.lost);
    EXPECT_EQ(stopped.frames, 26);
}

TEST(EditPlaytest, ALevelWithoutAStartIsNotPlayed) {
    const std::string level = "32\n16\n1\n7\nNoStart\n";
    const demo none;
    const playtest_outcome outcome = play_test(level, 3, &none);
    EXPECT_FALSE(outcome.played);
    EXPECT_EQ(describe_playtest(outcome), "Play-test: not started, the level has no start");
}
