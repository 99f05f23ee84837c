// Demos: every frame's input recorded as the game reads it, written as text,
// and played back through the same frame to the same end.
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo.h"
#include "main.h"
#include "levels_replay.h"
#include "shell_play.h"

TEST(DemoText, ReadsStepsAndSaysWhereItStumbles) {
    const struct {
        const char* text;
        bool valid;
        long frames;
        const char* error; // words of the error when not valid
    } cases[] = {
        {"right 3\nwait\n# note\n\nleft+jump 2 # hop\n", true, 6, ""},
        {"level 6\narrive\nright+jump+hint+other 4\nskip+music+dismiss\n", true, 5, ""},
        {"jump+jump 1\n", true, 1, ""},
        {"run 3\n", false, 0, "line 1: unknown key \"run\""},
        {"right -1\n", false, 0, "line 1: bad frame count"},
        {"right 3x\n", false, 0, "bad frame count"},
        {"right 3 4\n", false, 0, "unexpected \"4\""},
        {"right 1\nlevel 2\n", false, 0, "line 2: \"level\" must come before the first step"},
        {"level 0\n", false, 0, "expected one \"level N\""},
        {"level 3\nlevel 4\n", false, 0, "expected one \"level N\""},
        {"arrive now\n", false, 0, "unexpected \"now\""},
        {"wait 100000001\n", false, 0, "bad frame count"},
        {"wait 100000000\nwait 100000000\nwait 100000000\nwait 100000000\nwait 100000000\n"
         "wait 100000000\nwait 100000000\nwait 100000000\nwait 100000000\nwait 100000000\n"
         "wait 1\n",
         false, 0, "line 11: the demo runs past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        demo d;
        std::string error;
        EXPECT_EQ(parse_demo(c.text, d, error), c.valid);
        if (c.valid) {
            EXPECT_EQ(d.total_frames(), c.frames);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// A demo file is read only as a regular file of at most 4 MiB: /dev/zero
// grew to a gigabyte, a 26 MB demo took 370 MB and seven seconds.
TEST(DemoText, OnlyARegularFileOfBoundedSizeIsRead) {
    Sandbox box;
    std::string many;
    while (many.size() <= (4u << 20)) {
        many += "right+jump 1\n";
    }
    box.write("big.txt", many);
    box.write("small.txt", "right 3\n");
    ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
    const struct {
        const char* file;
        bool read;
        const char* error;
    } cases[] = {
        {"small.txt", true, ""},
        {"big.txt", false, "the file is larger than 4194304 bytes"},
        {"/dev/zero", false, "not a regular file"},
        {"pipe.txt", false, "not a regular file"},
        {".", false, "not a regular file"},
        {"missing.txt", false, "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        demo d;
        std::string error;
        EXPECT_EQ(read_demo_file(c.file, d, error), c.read);
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoText, PressesBelongToTheFirstFrameOfTheirStep) {
    demo d;
    std::string error;
    ASSERT_TRUE(parse_demo("level 4\narrive\nright+jump+hint 3\nleft\n", d, error)) << error;
    EXPECT_EQ(d.level, 4);
    EXPECT_TRUE(d.arrived);
    demo_cursor cursor(d);
    frame_input input;
    std::vector<frame_input> frames;
    while (cursor.next(input)) {
        frames.push_back(input);
    }
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].presses, (std::vector<press_kind>{PRESS_JUMP, PRESS_HINT}));
    EXPECT_TRUE(frames[1].presses.empty() && frames[1].right && !frames[1].left);
    EXPECT_TRUE(frames[2].right && frames[2].presses.empty());
    EXPECT_TRUE(frames[3].left && !frames[3].right);
    EXPECT_EQ(cursor.frames_played(), 4);
    // Recording folds held frames into the step before, as the text does.
    demo recorded;
    for (const frame_input& f : frames) {
        recorded.add(f);
    }
    recorded.level = 4;
    recorded.arrived = true;
    EXPECT_EQ(format_demo(recorded), "level 4\narrive\nright+jump+hint 3\nleft 1\n");
}

namespace {

// Where a run ends, as far as any later frame could tell.
struct end_state {
    int level, x, y, keys, lives, form;
    float xvel, yvel;
    bool on_ground, hint_pressed;
    bool operator==(const end_state& o) const {
        return level == o.level && x == o.x && y == o.y && keys == o.keys && lives == o.lives &&
               form == o.form && xvel == o.xvel && yvel == o.yvel && on_ground == o.on_ground &&
               hint_pressed == o.hint_pressed;
    }
};

end_state state_of(const Play& play) {
    const Player& p = *play.player;
    return {play.level->num(), p.x,           p.y, p.keys, p.lives, p.form, p.xvel, p.yvel,
            p.on_ground,       p.hint_pressed};
}

// A sign beside the start (its text is level 1's first), a key, a door and,
// far off, the goal; the skip key leads on to a second level.
void write_levels(const Sandbox& sandbox) {
    std::vector<std::vector<int>> columns(32, std::vector<int>{0, 0, 1});
    columns[0] = columns[31] = {1, 1, 1};
    columns[1][1] = START;
    columns[2][1] = HINT;
    columns[4][1] = KEY;
    columns[6][1] = DOOR;
    columns[30][1] = GOAL;
    sandbox.write(level_path(1), level_text(512, 48, columns, "Record"));
    sandbox.write(level_path(2), second_level("After"));
}

bool closes_at_once(Uint32) {
    return true;
}

// One frame of the script: keys held, and key presses pushed before it.
struct scripted {
    int frames;
    bool right;
    std::vector<std::pair<Uint8, SDLKey>> events; // SDL_KEYDOWN or SDL_KEYUP, and the key
    bool slash;
};

} // namespace

TEST(DemoRecord, PlaysBackToTheSameEndTwiceHeadless) {
    const std::vector<scripted> script = {
        {1, false, {}, false},
        {1, true, {}, false},
        // On the sign: its hint opens and a key closes it.
        {1, false, {{SDL_KEYDOWN, SDLK_q}}, false},
        {2, false, {{SDL_KEYUP, SDLK_q}}, false},
        // A hint asked for off the sign, then cancelled by another key.
        {15, true, {}, false},
        {1, true, {{SDL_KEYDOWN, SDLK_q}}, false},
        {3, true, {{SDL_KEYUP, SDLK_q}, {SDL_KEYDOWN, SDLK_RIGHT}}, false},
        {1, true, {{SDL_KEYDOWN, SDLK_SPACE}, {SDL_KEYDOWN, SDLK_m}}, false},
        {40, true, {}, false},
        {1, false, {{SDL_KEYDOWN, SDLK_m}}, false},
        {5, false, {{SDL_KEYDOWN, SDLK_0}}, true},
        {10, true, {{SDL_KEYDOWN, SDLK_KP4}}, false},
    };
    demo recorded;
    end_state at_end;
    {
        Play play;
        write_levels(play.sandbox);
        play.start();
        play.shell.recording = &recorded;
        set_hint_end_check(closes_at_once);
        Uint8* keys = SDL_GetKeyState(nullptr);
        for (const scripted& s : script) {
            for (int f = 0; f < s.frames; ++f) {
                keys[SDLK_RIGHT] = s.right;
                keys[SDLK_SLASH] = s.slash;
                if (f == 0) {
                    for (const auto& e : s.events) {
                        SDL_Event event = {};
                        event.type = e.first;
                        event.key.type = e.first;
                        event.key.state = e.first == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                        event.key.keysym.sym = e.second;
                        SDL_PushEvent(&event);
                    }
                }
                ASSERT_EQ(play.frame(), FRAME_NEXT);
            }
        }
        keys[SDLK_RIGHT] = keys[SDLK_SLASH] = 0;
        set_hint_end_check(nullptr);
        at_end = state_of(play);
        EXPECT_EQ(play.count("CHEATER!"), 1);
        EXPECT_EQ(play.level->hints_shown(), 1);
    }
    ASSERT_EQ(at_end.level, 2) << "the skip key must have been taken";
    EXPECT_EQ(recorded.total_frames(), 81);
    // Every kind of press the script made is in the record, the hint's
    // closing key included; the cancelling key too, but no other key.
    std::vector<press_kind> presses;
    for (const demo_step& step : recorded.steps) {
        presses.insert(presses.end(), step.input.presses.begin(), step.input.presses.end());
    }
    EXPECT_EQ(presses, (std::vector<press_kind>{PRESS_HINT, PRESS_DISMISS, PRESS_HINT, PRESS_OTHER,
                                                PRESS_JUMP, PRESS_MUSIC, PRESS_MUSIC, PRESS_SKIP,
                                                PRESS_JUMP}));

    // Written out and read back, then played twice on fresh games.
    demo reread;
    std::string error;
    ASSERT_TRUE(parse_demo(format_demo(recorded), reread, error)) << error;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("playback " + std::to_string(round + 1));
        Play play;
        write_levels(play.sandbox);
        play.start();
        demo_cursor cursor(reread);
        play.shell.playback = &cursor;
        play.shell.show_endings = false;
        long frames = 0;
        while (play.frame() == FRAME_NEXT) {
            ++frames;
        }
        EXPECT_EQ(frames, recorded.total_frames());
        EXPECT_TRUE(state_of(play) == at_end)
            << "ends at level " << play.level->num() << ", x " << play.player->x << ", y "
            << play.player->y << "; recorded " << at_end.level << ", " << at_end.x << ", "
            << at_end.y;
        EXPECT_EQ(play.shell.out_of_step, 0);
        EXPECT_EQ(play.level->hints_shown(), 1);
        EXPECT_EQ(play.count("CHEATER!"), 1);
        EXPECT_EQ(play.count("Exiting"), 0);
    }
}

TEST(DemoRecord, AHintThatDoesNotMatchTheRecordIsCounted) {
    // The record says the hint screen closed in a frame where none opened.
    Play play;
    write_levels(play.sandbox);
    play.start();
    demo wrong;
    std::string error;
    ASSERT_TRUE(parse_demo("wait 1\ndismiss 2\n", wrong, error)) << error;
    demo_cursor cursor(wrong);
    play.shell.playback = &cursor;
    while (play.frame() == FRAME_NEXT) {
    }
    EXPECT_EQ(play.shell.out_of_step, 1);
}

namespace {

int run_main(std::vector<std::string> args) {
    std::vector<char*> argv;
    args.insert(args.begin(), "zestrel");
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return SDL_main(static_cast<int>(args.size()), argv.data());
}

} // namespace

TEST(DemoOptions, HelpAndMistakesNeverStartTheGame) {
    // The help and a file the game cannot play are the game's own words, on
    // standard output; a mistake in the command line is the caller's, on
    // standard error.
    const struct {
        std::vector<std::string> args;
        int status;
        bool on_stdout;
        const char* words;
    } cases[] = {
        {{"--help"}, 0, true, "play the demo in FILE back"},
        {{"--fly"}, 2, false, "Unknown option: --fly"},
        {{"--record"}, 2, false, "--record needs a file."},
        {{"--record", "a", "--replay", "b"}, 2, false, "cannot be used together"},
        {{"--replay", "missing.txt"}, 1, true, "missing.txt: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Play play;
        std::ostringstream errors;
        std::streambuf* kept = std::cerr.rdbuf(errors.rdbuf());
        const int status = run_main(c.args);
        std::cerr.rdbuf(kept);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(play.count(c.words), c.on_stdout ? 1 : 0) << play.out.text();
        EXPECT_EQ(errors.str().find(c.words) != std::string::npos, !c.on_stdout) << errors.str();
        EXPECT_EQ(play.count("Initializing"), 0);
    }
}

// Usage mistakes found in the values, said on standard error before any
// window: a demo that could not be written was found so only after the whole
// game, and lost; "2abc", " 3", "3.9" and 4294967297 were taken as scales.
TEST(DemoOptions, ValuesThatCannotWorkAreRefusedAtOnce) {
    const struct {
        std::vector<std::string> args;
        const char* words;
    } cases[] = {
        {{"--record", "nowhere/demo.txt"},
         "Cannot record a demo in nowhere/demo.txt: No such file"},
        {{"--record", "."}, "Cannot record a demo in .: it is a folder."},
        {{"--record", "/proc/zestrel-demo.txt"},
         "Cannot record a demo in /proc/zestrel-demo.txt: "},
        {{"--scale", "2abc"}, "--scale takes a whole number from 1 to 8."},
        {{"--scale", " 3"}, "--scale takes a whole number from 1 to 8."},
        {{"--scale", "3.9"}, "--scale takes a whole number from 1 to 8."},
        {{"--scale", "4294967297"}, "--scale takes a whole number from 1 to 8."},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8."},
        {{"--scale"}, "--scale needs a whole number."},
        {{"--scale=2abc"}, "--scale takes a whole number from 1 to 8."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Play play;
        std::ostringstream errors;
        std::streambuf* kept = std::cerr.rdbuf(errors.rdbuf());
        const int status = run_main(c.args);
        std::cerr.rdbuf(kept);
        EXPECT_EQ(status, 2);
        EXPECT_NE(errors.str().find(c.words), std::string::npos) << errors.str();
        EXPECT_EQ(play.count("Initializing"), 0);
        EXPECT_FALSE(play.sandbox.exists("demo.txt.tmp"));
    }
}

TEST(DemoOptions, RecordedAtTheKeyboardThenReplayedWithoutOne) {
    Play play;
    write_levels(play.sandbox);
    {
        // A key leaves the title, then the window is closed.
        KeepPushing keys(SDL_KEYDOWN, SDLK_SPACE);
        KeepPushing closes(SDL_QUIT);
        EXPECT_EQ(run_main({"--record", "demo.txt"}), 0);
    }
    demo recorded;
    std::string error;
    ASSERT_TRUE(parse_demo(play.sandbox.read("demo.txt"), recorded, error)) << error;
    EXPECT_EQ(recorded.level, 1);
    EXPECT_FALSE(recorded.arrived);
    EXPECT_GT(recorded.total_frames(), 0);
    EXPECT_EQ(play.count("Demo saved in demo.txt: "), 1);
    const std::string recording = play.out.text();

    // No key is pushed now: there is no title to leave, and the game ends
    // with the demo, where the recording ended.
    drain_events();
    play.out.clear();
    EXPECT_EQ(run_main({"--replay", "demo.txt"}), 0);
    EXPECT_EQ(play.count("Demo played: " + std::to_string(recorded.total_frames()) + " frames"), 1)
        << play.out.text();
    EXPECT_EQ(play.count("Checkpoint saved"), 0);
    // Both runs end the same: level, place and lives.
    auto ending = [](const std::string& log) {
        const size_t at = log.find("ending at ");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    EXPECT_FALSE(ending(recording).empty());
    EXPECT_EQ(ending(play.out.text()), ending(recording));
}
