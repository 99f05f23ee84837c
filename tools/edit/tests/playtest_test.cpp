// The play-test: the game's own frame on the level being edited.
#include <gtest/gtest.h>

#include "level_io.h"
#include "playtest.h"
#include "support.h"
#include "utils.h"

// The route's inputs, played through run_frame, leave the level through its
// goal; the goal leads nowhere, whatever the folder holds.
TEST(EditPlaytest, ADemoReachesTheGoalAndAShortOneStops) {
    const std::string level = read_file(fixture_path("hop.lvl"));
    demo route;
    std::string error;
    ASSERT_TRUE(read_demo_file(fixture_path("hop-route.txt"), route, error)) << error;

    const playtest_outcome reached = play_test(fixture_path("hop.lvl"), level, 1, &route);
    EXPECT_TRUE(reached.played);
    EXPECT_TRUE(reached.goal);
    EXPECT_EQ(reached.frames, 61);
    EXPECT_EQ(describe_playtest(reached), "Play-test: goal reached after 61 frames");

    demo short_of_it = route;
    short_of_it.steps.resize(2);
    const playtest_outcome stopped = play_test(fixture_path("hop.lvl"), level, 1, &short_of_it);
    EXPECT_FALSE(stopped.goal);
    EXPECT_FALSE(stopped.lost);
    EXPECT_EQ(stopped.frames, 26);
}

TEST(EditPlaytest, ALevelWithoutAStartIsNotPlayed) {
    const std::string level = "32\n16\n1\n7\nNoStart\n";
    const demo none;
    const playtest_outcome outcome = play_test("nostart.lvl", level, 3, &none);
    EXPECT_FALSE(outcome.played);
    EXPECT_EQ(describe_playtest(outcome), "Play-test: not started, the level has no start");
}

// What the game says while the level is played names the file being
// edited, never a made-up or temporary one.
TEST(EditPlaytest, TheGamesMessagesNameTheEditedFile) {
    const std::string path = fixture_path("hop.lvl");
    demo route;
    std::string error;
    ASSERT_TRUE(read_demo_file(fixture_path("hop-route.txt"), route, error)) << error;
    // A level with a fault the game names when it loads it.
    std::string level = read_file(path);
    level.replace(level.find("\n1 ") + 1, 1, "x");
    std::string said;
    {
        said_output output;
        EXPECT_TRUE(play_test(path, level, 4, &route).played);
        said = output.text();
    }
    EXPECT_NE(said.find("Loading " + path + "...\n"), std::string::npos) << said;
    EXPECT_NE(said.find(path + ": a cell is not a number at column 0, row 0"), std::string::npos)
        << said;
    // Whatever is left once the edited file's own name is taken out (which
    // may itself lie below /tmp) must name no other file.
    std::string others = said;
    for (size_t at = others.find(path); at != std::string::npos; at = others.find(path, at)) {
        others.erase(at, path.size());
    }
    for (const char* elsewhere : {"levels/level", "/tmp/", "XXXXXX"}) {
        EXPECT_EQ(others.find(elsewhere), std::string::npos) << elsewhere << " in:\n" << said;
    }
}

// Ctrl+Q in the play-test is the editor's quit (which asks about unsaved
// work), as a close is: it must not end the whole program as it ends the game.
TEST(EditPlaytest, CtrlQLeavesForTheEditorsOwnQuit) {
    const std::string level = read_file(fixture_path("hop.lvl"));
    demo route;
    std::string error;
    ASSERT_TRUE(read_demo_file(fixture_path("hop-route.txt"), route, error)) << error;
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_q;
    event.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&event);
    const playtest_outcome outcome = play_test(fixture_path("hop.lvl"), level, 1, &route);
    EXPECT_TRUE(outcome.closed);
    EXPECT_FALSE(outcome.goal);
    EXPECT_FALSE(termination_requested()) << "Ctrl+Q ended the editor without asking";
    forget_termination_request();
}
