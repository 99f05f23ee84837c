// A pad inside SDL 2, beneath the game's SDL 1.2, plays the real game: its
// events come the library's way, not pushed in by a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo.h"
#include "test_support.h"

namespace {

// SDL 2's game controller numbers, as the virtual pad takes them.
const int SOUTH = 0;
const int WEST = 2;
const int START = 6;
const int DPAD_LEFT = 13;
const int DPAD_RIGHT = 14;
const int STICK_X = 0;

// The window closes as this frame begins; it is the demo's last.
const int QUIT_FRAME = 80;

// One thing the player does with the pad: held from a frame up to, not
// including, another, and what the demo must hold for it.
struct pad_hold {
    const char* what;
    int from;
    int to;
    char kind; // 'b' button, 'a' axis
    int index;
    int value;
    bool left;
    bool right;
    press_kind press; // on the first frame only; PRESS_OTHER for none
};

const pad_hold HOLDS[] = {
    {"stick right", 10, 20, 'a', STICK_X, 32767, false, true, PRESS_OTHER},
    {"D-pad left", 25, 35, 'b', DPAD_LEFT, 1, true, false, PRESS_OTHER},
    {"D-pad right", 40, 50, 'b', DPAD_RIGHT, 1, false, true, PRESS_OTHER},
    {"stick left", 55, 62, 'a', STICK_X, -32768, true, false, PRESS_OTHER},
    {"south", 66, 68, 'b', SOUTH, 1, false, false, PRESS_JUMP},
    // Held to the end: a press after a hint asked for is recorded as one
    // that cancels it.
    {"west", 72, QUIT_FRAME, 'b', WEST, 1, false, false, PRESS_HINT},
};

std::string pad_script() {
    // Start on the title's third flip, let go as play begins.
    std::string script = "title 3 button " + std::to_string(START) + " 1\n" + "frame 1 button " +
                         std::to_string(START) + " 0\n";
    for (const pad_hold& h : HOLDS) {
        const std::string what =
            std::string(h.kind == 'a' ? " axis " : " button ") + std::to_string(h.index) + " ";
        script += "frame " + std::to_string(h.from) + what + std::to_string(h.value) + "\n";
        if (h.to < QUIT_FRAME) {
            script += "frame " + std::to_string(h.to) + what + "0\n";
        }
    }
    return script + "frame " + std::to_string(QUIT_FRAME) + " quit\n";
}

// Frame n's input (from 1) as the table says the game must see it, and
// what on the pad is held then.
frame_input expected_frame(int n, std::string& held) {
    frame_input input;
    for (const pad_hold& h : HOLDS) {
        if (n >= h.from && n < h.to) {
            input.left = input.left || h.left;
            input.right = input.right || h.right;
            held += std::string(held.empty() ? "" : ", ") + h.what;
        }
        if (n == h.from && h.press != PRESS_OTHER) {
            input.presses.push_back(h.press);
        }
    }
    return input;
}

// A frame's keys as a demo writes them: "right", "jump", "wait".
std::string frame_text(const frame_input& input) {
    demo one;
    one.add(input);
    const std::string text = format_demo(one);
    const size_t keys = text.find('\n') + 1;
    return text.substr(keys, text.find(' ', keys) - keys);
}

// Preloaded, the pad comes before a sanitizer's runtime, which then has to
// be told that is no fault.
std::string asan_options() {
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string options = given != nullptr ? given : "";
    return "ASAN_OPTIONS=" + options + (options.empty() ? "" : ":") + "verify_asan_link_order=0";
}

} // namespace

// Start leaves the title, and the stick, the D-pad, the south and west
// buttons reach play on the very frames they are pressed: a demo recorded
// meanwhile holds them frame for frame. A pad whose events never arrive
// leaves the title waiting until the game is killed; one read only when the
// pads are looked for again starts and ends its moves seconds late. The
// virtual pad numbers its buttons as a game controller does, so one script
// serves as well where the player has SDL 1.2 hand pads over as joysticks.
TEST(PadThroughLibrary, StartStickDpadJumpAndHintReachTheGameOnTheirFrames) {
#ifndef ZESTREL_VIRTUAL_PAD
    GTEST_SKIP() << "built without SDL 2's headers: no virtual pad";
#else
    const struct {
        const char* what;
        const char* mode;
    } modes[] = {
        {"as game controllers, the game's choice", "SDL12COMPAT_USE_GAME_CONTROLLERS"},
        {"as joysticks, the player's choice", "SDL12COMPAT_USE_GAME_CONTROLLERS=0"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        Sandbox sandbox;
        // A floor to run on, walled at both ends, and no sign to read.
        std::vector<std::vector<int>> columns = {{1, 1, 1, 1, 1}};
        for (int c = 1; c < 19; ++c) {
            columns.push_back({0, 0, 0, c == 9 ? 4 : 0, 1});
        }
        columns.push_back({1, 1, 1, 1, 1});
        sandbox.write(level_path(1), level_text(320, 80, columns, "Floor"));
        sandbox.write("pad.script", pad_script());

        // The pad's own lines come on standard error; a title that never
        // lets go is killed after 30 s.
        GameRunLimits limits;
        limits.seconds = 30;
        limits.with_errors = true;
        const GameRun run = run_game(
            {"--record", "pad.demo"},
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" ZESTREL_VIRTUAL_PAD,
             "ZESTREL_PAD_SCRIPT=" + sandbox.path() + "/pad.script", m.mode,
             // The dummy driver's window never has the focus a player's
             // has, and without it SDL 2 drops a pad's events.
             "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1", asan_options()},
            SignalPlan(), limits);
        const size_t missing = run.out.find("virtual pad: unavailable: ");
        if (missing != std::string::npos) {
            GTEST_SKIP() << run.out.substr(missing, run.out.find('\n', missing) - missing);
        }
        ASSERT_NE(run.out.find("virtual pad: attached"), std::string::npos) << run.out;
        ASSERT_TRUE(run.exited) << "the title never let go:\n" << run.out;
        EXPECT_EQ(run.status, 0) << run.out;

        demo recorded;
        std::string error;
        ASSERT_TRUE(read_demo_file("pad.demo", recorded, error)) << error << "\n" << run.out;
        EXPECT_EQ(recorded.level, 1);
        const std::vector<frame_input> frames = frames_of(recorded);
        ASSERT_EQ(frames.size(), static_cast<size_t>(QUIT_FRAME)) << format_demo(recorded);
        std::string wrong;
        for (int n = 1; n <= QUIT_FRAME; ++n) {
            const frame_input& got = frames[static_cast<size_t>(n - 1)];
            std::string held;
            const frame_input want = expected_frame(n, held);
            if (got.left != want.left || got.right != want.right || got.presses != want.presses) {
                wrong += "frame " + std::to_string(n) + ": " + frame_text(got) + ", not " +
                         frame_text(want) + " (" + (held.empty() ? "nothing" : held) + " held)\n";
            }
        }
        EXPECT_EQ(wrong, "") << format_demo(recorded);
    }
#endif
}
