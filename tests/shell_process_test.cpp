// The real game binary, run as a player, a packager or a session manager
// would: without a display, and stopped by Ctrl+C or kill on each screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "test_support.h"

// Without a display SDL would fall back to a driver that shows nothing, and
// the title would wait unseen for a key that never comes. How soon it ends
// is the window bench's to report; here it must end at all.
TEST(ShellProcess, WithoutADisplayTheGameEndsWithAMessage) {
    const struct {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"no DISPLAY", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
        {"DISPLAY of a dead server", {"DISPLAY=:87", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
        {"an empty driver name", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write(level_path(1), level_text(16, 16, {{4}}, "Alone"));
        std::vector<std::string> env = c.env;
        env.push_back("SDL_AUDIODRIVER=dummy");
        const GameRun run = run_game({}, env);
        EXPECT_TRUE(run.exited) << run.out;
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("SDL failed to init: "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("SDL Initialized."), std::string::npos) << run.out;
    }
}

// Ctrl+C and kill end the game from every screen, as closing the window ends
// play: "Exiting..." and status 0. A game that never ends is killed after
// 20 s and fails; the window bench reports how soon it ends.
TEST(ShellProcess, TerminationSignalsEndTheGameOnEveryScreen) {
    const std::string signpost = level_text(48, 48, {{4, 16, 1}, {0, 0, 1}, {0, 0, 1}}, "Signs");
    const struct {
        const char* screen;
        const char* demo;   // null: the title screen, waiting for a key
        const char* ready;  // printed just before the screen is up
        const char* frames; // the demo's report: how far it got
        int delay_ms;       // after the ready text, to be well inside the screen
    } screens[] = {
        {"title", nullptr, "SDL Initialized.\n", nullptr, 300},
        // The hero falls onto the sign in the first frame and reads it: a
        // demo's hint screen stays up for a second and a half.
        {"hint", "level 1\nhint 1\nwait 100000\n", "Objects loaded.\n", "Demo played: 1 frames",
         700},
        {"play", "level 1\nwait 100000\n", "Objects loaded.\n", nullptr, 300},
    };
    for (int signal : {SIGTERM, SIGINT}) {
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.screen) + ", signal " + std::to_string(signal));
            Sandbox sandbox;
            sandbox.write(level_path(1), signpost);
            std::vector<std::string> args;
            if (s.demo != nullptr) {
                sandbox.write("run.demo", s.demo);
                args = {"--replay", "run.demo"};
            }
            SignalPlan plan;
            plan.signal = signal;
            plan.after_text = s.ready;
            plan.delay_ms = s.delay_ms;
            const GameRun run =
                run_game(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, plan);
            ASSERT_GE(run.after_signal, 0) << "never got to the screen:\n" << run.out;
            EXPECT_TRUE(run.exited) << run.out;
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_NE(run.out.find("Exiting...\n"), std::string::npos) << run.out;
            if (s.frames != nullptr) {
                EXPECT_NE(run.out.find(s.frames), std::string::npos) << run.out;
            }
            EXPECT_FALSE(sandbox.exists("GameWon.txt"));
        }
    }
}

// A sound device that stops taking sound: the disk driver writing into a
// pipe. With no reader, opening it never returns; with a reader that never
// reads, the mixer's thread blocks in its write once the pipe is full, and
// closing the device waits for it. Neither may keep the game from starting,
// from ending on a signal or from saving its checkpoint.
TEST(ShellProcess, AStalledSoundDeviceNeitherHoldsTheStartNorTheEnd) {
    const struct {
        const char* what;
        bool reader;              // someone holds the pipe open, never reading
        const char* signal_after; // output after which kill comes
        int delay_ms;
        const char* said; // what the game says of its sound
    } cases[] = {
        {"no reader: killed in play", false, "Objects loaded.\n", 300,
         "Mix Audio failed to init: the sound device did not answer within 3000 ms; playing "
         "without sound.\n"},
        {"no reader: killed while it waits", false, "Initializing...\n", 300,
         "Mix Audio failed to init: the sound device did not answer within 3000 ms; playing "
         "without sound.\n"},
        {"a reader that never reads", true, "Objects loaded.\n", 1500, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        // A demo on level 6 passes the five before it, as a resumed game.
        for (int n = 1; n <= 6; ++n) {
            sandbox.write(level_path(n),
                          level_text(48, 48, {{4, 0, 1}, {0, 0, 1}, {0, 0, 1}}, "Small"));
        }
        sandbox.write("Check.ckp", "Lighthouse");
        sandbox.write("still.demo", "level 6\nwait 100000\n");
        const std::string device = sandbox.path() + "/device";
        ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
        const int reader = c.reader ? open(device.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        SignalPlan plan;
        plan.signal = SIGTERM;
        plan.after_text = c.signal_after;
        plan.delay_ms = c.delay_ms;
        const GameRun run = run_game(
            {"--replay", "still.demo"},
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + device}, plan);
        if (reader >= 0) {
            close(reader);
        }
        ASSERT_GE(run.after_signal, 0) << "never got that far:\n" << run.out;
        EXPECT_TRUE(run.exited) << run.out;
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("Exiting...\n"), std::string::npos) << run.out;
        if (c.said != nullptr) {
            EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out.find("Mix Audio failed"), std::string::npos) << run.out;
        }
        EXPECT_EQ(sandbox.read("Check.ckp"), "Lighthouse");
    }
}

// A broken level ends the game with status 1 wherever it comes: first, or
// next after a goal or the skip key (which used to end with 0), or as a
// link to nothing (which used to count as a win).
TEST(ShellProcess, ABrokenLevelEndsTheGameWithStatusOne) {
    const std::string small = level_text(48, 48, {{4, 0, 1}, {0, 0, 1}, {0, 0, 1}}, "Small");
    const struct {
        const char* what;
        const char* first; // null: a playable level
        const char* next;  // null: a link to nothing
        const char* said;
    } cases[] = {
        {"a broken first level", "not a level\n", "",
         "data/levels/level01.lvl: the width is not a number.\n"},
        {"a broken next level", nullptr, "not a level\n",
         "The next level could not be loaded; the game ends here.\n"},
        {"a next level linked to nothing", nullptr, nullptr,
         "data/levels/level02.lvl: a link to a file that does not exist.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write(level_path(1), c.first != nullptr ? c.first : small);
        if (c.next != nullptr) {
            sandbox.write(level_path(2), c.next);
        } else {
            ASSERT_EQ(symlink("gone.lvl", (sandbox.path() + "/" + level_path(2)).c_str()), 0);
        }
        sandbox.write("skip.demo", "level 1\nwait 1\nskip 1\nwait 5\n");
        const GameRun run =
            run_game({"--replay", "skip.demo"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        EXPECT_TRUE(run.exited) << run.out;
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_FALSE(sandbox.exists("GameWon.txt"));
    }
}
