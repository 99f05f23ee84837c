// The route search finds its way through what a level asks of the hero,
// says so when there is none, and its routes are the game's own play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fairness.h"
#include "playback.h"
#include "search.h"
#include "session.h"
#include "support.h"

namespace {

// The door wants the key, and the key lies on a block only a jump reaches.
const char* const KEY_HOP = "KeyHop\n"
                            "############\n"
                            "#..........#\n"
                            "#....k.....#\n"
                            "#...###....#\n"
                            "#@.......D.G\n"
                            "############\n";

// The goal sits behind a wall that reaches the ceiling.
const char* const SEALED = "Sealed\n"
                           "##########\n"
                           "#.....#..#\n"
                           "#@....#G.#\n"
                           "##########\n";

std::unique_ptr<play_session> session_for(const std::string& text, int number = 1) {
    session_options options;
    options.number = number;
    options.arrived = number > 1;
    std::unique_ptr<play_session> session(new play_session(text, options));
    EXPECT_TRUE(session->ok()) << session->error();
    return session;
}

demo as_demo(const play_session& session, const search_result& found) {
    demo route;
    route.level = session.number();
    route.arrived = session.arrived();
    for (const frame_input& input : found.route) {
        route.add(input);
    }
    return route;
}

} // namespace

TEST(LevelSolve, FindsAJumpAndAKeyAndTheRoutePlaysToTheGoal) {
    const std::string level = drawn(KEY_HOP);
    demo route;
    {
        quiet_output quiet;
        std::unique_ptr<play_session> session = session_for(level);
        const search_result found = find_route(*session, search_limits());
        ASSERT_TRUE(found.found) << found.stopped_by;
        EXPECT_GT(found.states, 0);
        EXPECT_GE(found.frames_simulated, found.states);
        route = as_demo(*session, found);
    }
    bool jumps = false;
    for (const frame_input& input : frames_of(route)) {
        for (press_kind press : input.presses) {
            jumps = jumps || press == PRESS_JUMP;
        }
    }
    EXPECT_TRUE(jumps);
    // Played through the game's own frames, from a file of its own.
    temporary_file file("keyhop.lvl", level);
    play_report report;
    {
        quiet_output quiet;
        report = play_demo(file.path(), route);
    }
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.goal_reached) << describe(report);
    EXPECT_EQ(report.lives_lost, 0);
    EXPECT_EQ(report.frames, route.total_frames());
}

TEST(LevelSolve, SaysSoWhenThereIsNoRoute) {
    const struct {
        const char* what;
        std::string level;
        search_limits limits;
        std::string stopped_by;
        int farthest_column;
    } cases[] = {
        {"goal walled off", drawn(SEALED), search_limits(), "every reachable state was tried", 5},
        {"too few frames allowed", drawn(KEY_HOP),
         [] {
             search_limits few;
             few.frames = 10;
             return few;
         }(),
         "every reachable state was tried", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_output quiet;
        std::unique_ptr<play_session> session = session_for(c.level);
        const search_result found = find_route(*session, c.limits);
        EXPECT_FALSE(found.found);
        EXPECT_TRUE(found.route.empty());
        EXPECT_EQ(found.stopped_by, c.stopped_by);
        if (c.farthest_column >= 0) {
            EXPECT_EQ((found.farthest.x + 8) / 16, c.farthest_column);
        }
    }
}

TEST(LevelSolve, ARouteEndsWithNothingCarriedIntoTheNextLevel) {
    // Pierre's form, a key in hand, speed or a rise would all change how
    // the next level's route plays.
    quiet_output quiet;
    std::unique_ptr<play_session> session = session_for(drawn(KEY_HOP));
    const Player& rules = session->player();
    hero_state clean;
    EXPECT_TRUE(clean_arrival(clean, rules));
    const struct {
        const char* what;
        void (*spoil)(hero_state&);
    } spoilers[] = {
        {"running", [](hero_state& h) { h.xvel = 1.0f; }},
        {"rising", [](hero_state& h) { h.yvel = -1.0f; }},
        {"French", [](hero_state& h) { h.form = FRENCH; }},
        {"a key in hand", [](hero_state& h) { h.keys = 1; }},
    };
    for (const auto& s : spoilers) {
        hero_state hero;
        s.spoil(hero);
        EXPECT_FALSE(clean_arrival(hero, rules)) << s.what;
    }
}

// Every shipped level can be finished: the search finds a route that the
// game's own frames play to the goal without a death.
class ShippedLevelSolve : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelSolve, RouteFoundAndPlayedToTheGoal) {
    const int n = GetParam();
    const std::string file = shipped_level(n);
    demo route;
    {
        quiet_output quiet;
        session_options options;
        options.number = n;
        options.arrived = n > 1;
        std::unique_ptr<play_session> session = play_session::from_file(file, options);
        ASSERT_TRUE(session->ok()) << session->error();
        const search_result found = find_route(*session, search_limits());
        ASSERT_TRUE(found.found) << "no route: " << found.stopped_by << "; farthest x "
                                 << found.farthest.x << ", y " << found.farthest.y;
        route = as_demo(*session, found);
    }
    play_report report;
    {
        quiet_output quiet;
        report = play_demo(file, route);
    }
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.goal_reached) << describe(report);
    EXPECT_EQ(report.level_reached, n + 1);
    EXPECT_EQ(report.lives_lost, 0);
    EXPECT_EQ(report.won, n == 15);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedLevelSolve, ::testing::Range(1, 16));
