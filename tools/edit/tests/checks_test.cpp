// The authoring library's checks and search, as the editor runs them on
// the level being edited.
#include <gtest/gtest.h>

#include "checks.h"
#include "level_io.h"
#include "support.h"

// Findings come with the cell they concern, so the editor can mark it.
TEST(EditChecks, LintFindsTheFaultsOfTheEditedLevelOnTheirCells) {
    level_model model(drawn_level("Lint", 1, "#......#\n#.@...G#\n########\n"));
    EXPECT_TRUE(lint_level(model.state()).empty());

    model.paint(6, 1, NOTHING);
    model.paint(4, 1, START);
    const std::vector<finding> found = lint_level(model.state());
    bool second_start = false;
    bool no_goal = false;
    for (const finding& f : found) {
        second_start |= f.error && f.column == 4 && f.row == 1;
        no_goal |= f.error && f.column < 0 && f.text.find("no goal") != std::string::npos;
    }
    EXPECT_TRUE(second_start);
    EXPECT_TRUE(no_goal);

    // Level 1's texts run out after five signs; the sixth is warned of.
    level_state signs = drawn_level("Signs", 1, "#??????#\n#.@...G#\n########\n");
    const std::vector<finding> warned = lint_level(signs);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_FALSE(warned[0].error);
    EXPECT_EQ(warned[0].column, 6);
}

// The trail runs from the start to the goal, frame by frame, and carries
// the route's length and tightest window.
TEST(EditChecks, RouteTrailRunsFromTheStartToTheGoal) {
    const opened_level hop = open_level(fixture_path("hop.lvl"), 0, 1, 1);
    ASSERT_EQ(hop.status, opened_level::OPENED);
    const route_outcome route = search_route(hop.state, 30.0);
    ASSERT_TRUE(route.found) << describe_route(route);
    EXPECT_EQ(route.frames, 61);
    ASSERT_GE(route.trail.size(), 2u);
    // The start is at column 2, row 5; the goal at column 18.
    EXPECT_EQ(route.trail.front().first / 16, 2);
    EXPECT_EQ(route.trail.front().second / 16, 5);
    EXPECT_GE(route.trail.back().first / 16, 17);
    for (size_t i = 1; i < route.trail.size(); ++i) {
        // One frame moves the hero a few pixels, never across the level.
        EXPECT_LE(std::abs(route.trail[i].first - route.trail[i - 1].first), 8);
    }
    EXPECT_EQ(route.tightest, 13);
    EXPECT_EQ(describe_route(route), "Route: 61 frames, tightest window 13 at column 7, row 5");
}

// Without a route, the search names where it came nearest; without a
// start, it says so.
TEST(EditChecks, NoRouteNamesTheFarthestPointReached) {
    // A wall too high to jump stands between the start and the goal.
    const level_state walled = drawn_level("Walled", 1,
                                           "#..........#\n"
                                           "#......#...#\n"
                                           "#......#...#\n"
                                           "#......#...#\n"
                                           "#......#...#\n"
                                           "#.@....#..G#\n"
                                           "############\n");
    const route_outcome route = search_route(walled, 30.0);
    EXPECT_FALSE(route.found);
    EXPECT_TRUE(route.error.empty());
    EXPECT_EQ(route.farthest_x / 16, 6);
    EXPECT_NE(describe_route(route).find("farthest point column 6"), std::string::npos)
        << describe_route(route);

    const route_outcome nowhere = search_route(drawn_level("None", 1, "#..G#\n#####\n"), 30.0);
    EXPECT_FALSE(nowhere.found);
    EXPECT_EQ(describe_route(nowhere), "Route: none, the level has no start");
}

// A sign on the way: the search may press the hint key there, which in the
// editor's window used to open the game's hint screen and wait for a key
// that never came.
TEST(EditChecks, ASignOnTheWayOpensNoHintScreenInTheSearch) {
    const level_state signed_way = drawn_level("Signed", 1,
                                               "#..........#\n"
                                               "#..........#\n"
                                               "#@.?.?..?.G#\n"
                                               "############\n");
    const route_outcome route = search_route(signed_way, 30.0);
    ASSERT_TRUE(route.found) << describe_route(route);
}
