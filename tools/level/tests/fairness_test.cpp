// Timing windows, on a jump whose window can be counted by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "fairness.h"
#include "session.h"
#include "support.h"

TEST(LevelFairness, APitJumpWindowCountedByHand) {
    // The hero runs right from the start and jumps a one-cell pit at full
    // speed (5 pixels a frame). A jump stays 20 frames in the air, so it
    // lands 100 pixels on: it clears the pit (the far floor begins at 240)
    // from any x from 125 on, and it can only be pressed on the ground, up
    // to x 223. The route presses it at x 184, in frame 42: 11 frames
    // sooner (x 129) and 7 later (x 219) land on the far floor just the same.
    demo route;
    std::string error;
    ASSERT_TRUE(parse_demo(fixture("pit-route.txt"), route, error)) << error;
    quiet_output quiet;
    session_options options;
    std::unique_ptr<play_session> session(new play_session(drawn(fixture("pit.txt")), options));
    ASSERT_TRUE(session->ok()) << session->error();
    const fairness_report report = measure_fairness(*session, frames_of(route));
    ASSERT_EQ(report.jumps.size(), 1u);
    const jump_window& jump = report.jumps[0];
    EXPECT_EQ(jump.frame, 42);
    EXPECT_EQ(jump.x, 184);
    EXPECT_EQ(jump.earlier, 11);
    EXPECT_EQ(jump.later, 7);
    EXPECT_EQ(jump.window(), 19);
    EXPECT_EQ(report.tightest, 0);
}

TEST(LevelFairness, OnlyJumpsFromTheGroundCount) {
    // A press in the air drops a form instead of jumping: no window.
    demo route;
    std::string error;
    ASSERT_TRUE(parse_demo("level 1\nwait 1\njump 1\njump 1\nwait 30\n", route, error)) << error;
    quiet_output quiet;
    std::unique_ptr<play_session> session(
        new play_session(drawn(fixture("pit.txt")), session_options()));
    const fairness_report report = measure_fairness(*session, frames_of(route));
    ASSERT_EQ(report.jumps.size(), 1u);
    EXPECT_EQ(report.jumps[0].frame, 2);
}

TEST(LevelFairness, AJumpOntoWallsTheHeroCannotSeeIsBlind) {
    // The same hop onto two invisible walls, without and with the shades on.
    const struct {
        const char* drawing;
        bool blind;
    } cases[] = {
        {"Blind\n##########\n#........#\n#........#\n#@....ii.G\n##########\n", true},
        {"Seen\n##########\n#........#\n#........#\n#@h...ii.G\n##########\n", false},
    };
    demo route;
    std::string error;
    ASSERT_TRUE(parse_demo("level 1\nwait 1\nright 22\nright+jump 1\nright 8\n", route, error));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        quiet_output quiet;
        std::unique_ptr<play_session> session(
            new play_session(drawn(c.drawing), session_options()));
        const fairness_report report = measure_fairness(*session, frames_of(route));
        ASSERT_EQ(report.jumps.size(), 1u);
        EXPECT_EQ(report.jumps[0].blind, c.blind);
        EXPECT_EQ(report.blind, c.blind ? 1 : 0);
    }
}

// The shipped levels are fair to a player following their committed routes:
// no jump into what cannot be seen, and every jump's window at least the
// floor of the level's section of five (the first five teach, so they
// forgive most). And the game gets harder as it goes: the median of a
// section's tightest windows is no wider than the section's before it, so
// the hardest jumps come late. A redesign that tightens a jump below its
// floor, or leaves a late section the easy one, fails here.
TEST(LevelFairness, ShippedRoutesLeaveTheirLevelsWindow) {
    const int section_size = 5;
    const int floors[] = {6, 5, 4}; // levels 1 to 5, 6 to 10, 11 to 15
    std::vector<int> tightest[std::size(floors)];
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        char replay[64];
        std::snprintf(replay, sizeof replay, "%s/tests/replays/level%02d.txt", ZESTREL_SOURCE_DIR,
                      n);
        demo route;
        std::string error;
        ASSERT_TRUE(read_demo_file(replay, route, error)) << error;
        quiet_output quiet;
        session_options options;
        options.number = n;
        options.arrived = route.arrived;
        std::unique_ptr<play_session> session = play_session::from_file(shipped_level(n), options);
        ASSERT_TRUE(session->ok()) << session->error();
        const fairness_report report = measure_fairness(*session, frames_of(route));
        ASSERT_GE(report.tightest, 0) << "a route with no jump";
        const size_t section = static_cast<size_t>(n - 1) / section_size;
        const int window = report.jumps[report.tightest].window();
        EXPECT_GE(window, floors[section]) << describe_window(report.jumps[report.tightest]);
        EXPECT_EQ(report.blind, 0);
        tightest[section].push_back(window);
    }
    int before = 2 * FAIRNESS_REACH + 1; // the widest a window can be
    for (size_t section = 0; section < std::size(floors); ++section) {
        std::vector<int>& windows = tightest[section];
        ASSERT_EQ(windows.size(), static_cast<size_t>(section_size));
        std::sort(windows.begin(), windows.end());
        const int median = windows[windows.size() / 2];
        EXPECT_LE(median, before) << "levels " << section * section_size + 1 << " to "
                                  << (section + 1) * section_size
                                  << ": their median tightest window is wider than before them";
        before = median;
    }
}
