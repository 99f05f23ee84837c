// One frame of play: the close event, the background, the frame cap, the
// shell's own keys and the reaction to a newly loaded level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "demo.h"
#include "screens.h"
#include "shell_play.h"

// After one normal frame, a quit event and then a q key are pushed. The frame that reads the quit
// returns FRAME_NEXT with shell.quit set and still draws. Only the next frame returns FRAME_QUIT,
// and the q must stay queued.
TEST(ShellFrame, CloseFinishesTheFrameAndLeavesLaterEventsUnread) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    // Cleared so that the check below can tell whether the q behind the close was passed to the
    // hero.
    play.player->hint_pressed = false;

    // Paint over the screen: the closing frame must still clear and draw it.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    push_event(SDL_QUIT);
    push_key(SDLK_q);
    EXPECT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_TRUE(play.shell.quit);
    // Had the closing frame not drawn, the fill colour 1,2,3 would still be here instead of level
    // 1's white background.
    EXPECT_EQ(pixel_rgb(screen, 47, 31), 0xFFFFFFu) << "the closing frame was not drawn";
    EXPECT_FALSE(play.player->hint_pressed) << "an event behind the close reached the hero";

    // With quit already set, this frame ends play and prints the exit message exactly once.
    EXPECT_EQ(play.frame(), FRAME_QUIT);
    EXPECT_EQ(play.count("Exiting...\n"), 1);
    SDL_Event left;
    ASSERT_EQ(SDL_PollEvent(&left), 1) << "the event behind the close was consumed";
    EXPECT_EQ(left.type, SDL_KEYDOWN);
    EXPECT_EQ(left.key.keysym.sym, SDLK_q);
}

// The cases fit a cycle of five levels: 1, 6 and 11 are white; 5, 10 and 15 are black; 4 and 14
// share a colour.
TEST(ShellFrame, BackgroundFollowsTheLevelNumber) {
    const struct {
        int level;
        Uint32 rgb;
    } cases[] = {
        {1, 0xFFFFFF},  {6, 0xFFFFFF}, {11, 0xFFFFFF}, {5, 0x000000}, {10, 0x000000},
        {15, 0x000000}, {2, 0x9999FF}, {3, 0xFF9999},  {4, 0x99CCCC}, {14, 0x99CCCC},
    };
    for (const auto& c : cases) {
        Play play;
        play.sandbox.write(level_path(1), first_level());
        // Every level from 2 on is the same small room; the number is what counts.
        for (int n = 2; n <= c.level; ++n) {
            play.sandbox.write(level_path(n), first_level());
        }
        play.start();
        // Advancing directly, with no frames in between, so the frame below is the first to draw
        // the target level's background.
        while (play.level->num() < c.level) {
            play.level->advance();
        }
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        // Bottom right: an empty cell, away from the hero and the lives counter.
        EXPECT_EQ(pixel_rgb(screen, 47, 31), c.rgb) << "level " << c.level;
    }
}

// Never reset between runs; the test only measures differences between readings.
static Uint32 fake_clock = 0;
// Every reading of the clock takes a millisecond, so a spinning wait ends.
static Uint32 ticking_clock() {
    return ++fake_clock;
}

// With the cap on, the shortest gap between flips must reach 33 ms, taken here as the frame time.
// With it off, time advances only through the frame's own clock readings, so every gap stays below
// that.
TEST(ShellFrame, FlipsAreAtLeastAFrameTimeApartOnlyWithTheCap) {
    for (bool cap : {true, false}) {
        Play play;
        play.sandbox.write(level_path(1), first_level());
        play.start();
        play.shell.frame_cap = cap;
        // Installed before fps.start so the timer's starting reading also comes from the fake
        // clock. It is removed before the checks so later tests get the real clock back.
        set_tick_source(ticking_clock);
        play.shell.fps.start();
        Uint32 shortest = 0xFFFFFFFFu;
        Uint32 last = fake_clock;
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(play.frame(), FRAME_NEXT);
            // Because each reading adds exactly one millisecond, a gap equals the number of clock
            // readings one frame made.
            shortest = std::min(shortest, fake_clock - last);
            last = fake_clock;
        }
        set_tick_source(nullptr);
        if (cap) {
            EXPECT_GE(shortest, 33u);
        } else {
            EXPECT_LT(shortest, 33u) << "frames wait although the cap is off";
        }
    }
}

// Both the global screen and the level's target are cleared, so no surface is left to draw on or
// flip. The frame must report FRAME_FLIP_FAILED.
TEST(ShellFrame, NoDisplaySurfaceEndsTheGameWithoutDrawing) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    screen = nullptr;
    play.level->set_target(nullptr);
    EXPECT_EQ(play.frame(), FRAME_FLIP_FAILED);
}

// Starting from MIX_MAX_VOLUME, each m press toggles: first to 0, then back to 50 rather than to
// the volume it began at, and so on.
TEST(ShellKeys, MusicKeyMutesThenRestoresAtHalfVolume) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    ASSERT_EQ(play.mixer.volume(), MIX_MAX_VOLUME);
    // Each press is read by the frame that follows it.
    for (int expected : {0, 50, 0, 50}) {
        push_key(SDLK_m);
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        EXPECT_EQ(play.mixer.volume(), expected);
    }
}

// Without slash held, 0 is an ordinary key for the hero. hint_pressed is set beforehand so that
// its clearing proves the key arrived, and the level stays at 1 with no cheat message.
TEST(ShellKeys, ZeroWithoutSlashOnlyReachesTheHero) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(2), second_level());
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.player->hint_pressed = true;
    push_key(SDLK_0);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.level->num(), 1);
    EXPECT_EQ(play.count("CHEATER!"), 0);
    EXPECT_FALSE(play.player->hint_pressed) << "the 0 key never reached the hero";

    // The keypad's 0 with slash held is not the skip key either.
    SlashHeld slash;
    push_key(SDLK_KP0);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.level->num(), 1);
}

// One frame with slash held and 0 pressed loads level 2 and sets it up completely: hero at 32,16,
// window resized to the 64 x 48 room, drawing on the new surface, new caption and tune.
TEST(ShellKeys, SlashAndZeroSkipToTheNextLevelInOneFrame) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(2), second_level("Second"));
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    ASSERT_EQ(caption(), "Zestrel: Tiny");
    // Ending the opening fade and clearing the log leaves only the calls the skip itself makes.
    play.mixer.end_fades();
    play.mixer.clear_calls();
    play.player->hint_pressed = true;

    SlashHeld slash;
    push_key(SDLK_0);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.count("CHEATER!\n"), 1);
    EXPECT_EQ(play.level->num(), 2);
    EXPECT_EQ(play.player->x, 32);
    EXPECT_EQ(play.player->y, 16);
    EXPECT_FALSE(play.player->hint_pressed) << "the skip key must reach the hero too";
    EXPECT_EQ(screen->w, 64);
    EXPECT_EQ(screen->h, 48);
    EXPECT_EQ(play.level->get_target(), screen) << "the level draws on a stale surface";
    EXPECT_EQ(caption(), "Zestrel: Second");
    // In the same frame the old tune fades out over 2000 ms and the next is loaded, but not yet
    // faded in.
    EXPECT_EQ(play.mixer.calls(),
              (std::vector<std::string>{"fade_out 2000", "load Techno Lullaby.mp3"}));
}

// With only level 1 present, the skip finds no next level. The hero stays put, the game counts as
// won, the shell quits and GameWon.txt is written.
TEST(ShellKeys, SkippingPastTheLastLevelWinsWithoutMovingTheHero) {
    Play play;
    NoDisplay no_display;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.end_fades();
    const int x = play.player->x;

    SlashHeld slash;
    push_key(SDLK_0);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.player->x, x);
    EXPECT_EQ(play.player->end_game(), GAME_WON);
    EXPECT_TRUE(play.shell.quit);
    EXPECT_TRUE(play.sandbox.exists("GameWon.txt"));
}

// With slash held, two presses of 0 in one frame on the last level: the
// first wins the game, the second must not go on past it.
TEST(ShellKeys, SkippingAgainAfterTheEndIsDecidedDoesNothing) {
    // A missing level 5 ends in a win and a broken one in a stop. Either way the second 0 must not
    // go on to load level 6, whose word would otherwise be written to the checkpoint.
    const struct {
        const char* what;
        const char* next; // level 5: null when missing, else its text
        Uint8 end;
    } cases[] = {
        {"won on the last level", nullptr, GAME_WON},
        {"stopped on a broken one", "not a level\n", GAME_STOPPED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play play;
        NoDisplay no_display;
        for (int n = 1; n <= 4; ++n) {
            play.sandbox.write(level_path(n), first_level("Room" + std::to_string(n)));
        }
        if (c.next != nullptr) {
            play.sandbox.write(level_path(5), c.next);
        }
        // The level after: a checkpoint level, whose word would be saved.
        play.sandbox.write(level_path(6), first_level("Beyond"));
        play.start();
        while (play.level->num() < 4) {
            ASSERT_TRUE(play.level->advance());
        }
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        play.mixer.end_fades();

        SlashHeld slash;
        push_key(SDLK_0);
        push_key(SDLK_0);
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        EXPECT_EQ(play.player->end_game(), c.end);
        EXPECT_EQ(play.count("CHEATER!\n"), 1);
        EXPECT_EQ(play.count("Loading " + level_path(6)), 0);
        // In both cases num() reads 5, one past level 4, the last one played.
        EXPECT_EQ(play.level->num(), 5);
        // On failure, the message shows the word that was written.
        EXPECT_FALSE(play.sandbox.exists("Check.ckp")) << play.sandbox.read("Check.ckp");
    }
}

// Each case makes level 2 impossible to play. The skip must then stop the game, print the fixed
// message once, write no GameWon.txt and leave level 1's setup in place.
TEST(ShellKeys, SkippingIntoABrokenLevelStopsTheGame) {
    const struct {
        const char* what;
        const char* text; // null: a symlink that points at itself
    } cases[] = {
        {"not a level", "not a level\n"},
        {"no START", "32\n16\n1\n7\nWalled\n"},
        {"cannot be read", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play play;
        play.sandbox.write(level_path(1), first_level());
        if (c.text != nullptr) {
            play.sandbox.write(level_path(2), c.text);
        } else {
            // A link to its own name, so opening it fails with a loop of links instead of reaching
            // any file.
            std::filesystem::create_symlink("level02.lvl", level_path(2));
        }
        play.start();
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        play.mixer.end_fades();
        SlashHeld slash;
        push_key(SDLK_0);
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        EXPECT_EQ(play.player->end_game(), GAME_STOPPED);
        EXPECT_TRUE(play.shell.quit);
        EXPECT_EQ(play.count("The next level could not be loaded; the game ends here.\n"), 1);
        EXPECT_FALSE(play.sandbox.exists("GameWon.txt")) << "a broken level passed for a win";
        // The caption still names level 1, so nothing from the failed level was applied.
        EXPECT_EQ(caption(), "Zestrel: Tiny") << "a level never played was set up";
    }
}

// start leaves the window at 640 wide. Only the first frame resizes it to the level, sets the
// caption and clears just_loaded, so later frames leave the tune alone.
TEST(ShellLevelChange, FirstFrameSizesTheWindowAndNamesTheLevel) {
    Play play;
    play.sandbox.write(level_path(1), second_level("Opening"));
    play.start();
    ASSERT_EQ(screen->w, 640);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(screen->w, 64);
    EXPECT_EQ(screen->h, 48);
    EXPECT_EQ(caption(), "Zestrel: Opening");
    EXPECT_FALSE(play.level->just_loaded);
    // Reacting once per load: a later frame leaves the tune alone.
    play.mixer.clear_calls();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_TRUE(play.mixer.calls().empty());
}

// Where the hero is and what a demo of the run holds after the same jump
// and run, with or without a pause (its key, then the key that goes on)
// between the jump and the run.
struct run_outcome {
    // One hero position per frame, in frame order.
    std::vector<std::pair<int, int>> positions;
    // The demo as text from format_demo, so two runs compare as plain strings.
    std::string recorded;
};

// The jump is pushed on frame 1 and right is held from frame 3 on. With a pause key, that key and
// the go-on key are pushed right behind the jump. Right is written straight into SDL's key-state
// array and cleared at the end, so later tests do not see it held.
static run_outcome run_with_pause(SDLKey pause_key, SDLKey go_on_key) {
    run_outcome outcome;
    demo recorded;
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    // Set only after start, so only the twelve frames played below are recorded.
    play.shell.recording = &recorded;
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (int frame = 0; frame < 12; ++frame) {
        keys[SDLK_RIGHT] = frame >= 3;
        if (frame == 1) {
            push_key(SDLK_SPACE);
            if (pause_key != SDLK_UNKNOWN) {
                push_key(pause_key);
                push_key(go_on_key);
            }
        }
        EXPECT_EQ(play.frame(), FRAME_NEXT);
        const hero_state now = play.player->state();
        outcome.positions.emplace_back(now.x, now.y);
    }
    keys[SDLK_RIGHT] = 0;
    outcome.recorded = format_demo(recorded);
    return outcome;
}

// Pausing and going on within the jump's frame must leave every position and the recorded demo
// exactly as in the unpaused run. The last check guards against two runs that agree only because
// nobody moved.
TEST(ShellPause, PandEscapePausePlayWithoutTouchingTheRun) {
    const run_outcome unpaused = run_with_pause(SDLK_UNKNOWN, SDLK_UNKNOWN);
    // A hint key as the key that goes on: it must not reach the hero either.
    for (SDLKey pause_key : {SDLK_p, SDLK_ESCAPE}) {
        SCOPED_TRACE(SDL_GetKeyName(pause_key));
        const run_outcome paused = run_with_pause(pause_key, SDLK_q);
        EXPECT_EQ(paused.positions, unpaused.positions);
        EXPECT_EQ(paused.recorded, unpaused.recorded) << "the pause reached the demo";
    }
    EXPECT_NE(unpaused.positions.front(), unpaused.positions.back()) << "the hero never moved";
}

// draw_pause_mark on a 320 x 200 green surface. Every pixel outside x 100..220, y 70..130 must
// stay green, while the middle must gain more than 600 plate-coloured and more than 230 black
// pixels.
TEST(ShellPause, ThePausedMarkSitsInTheMiddleOnAPlate) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.start();
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 10, 200, 10));
    draw_pause_mark(surface);
    int plate = 0;
    int ink = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 rgb = pixel_rgb(surface, x, y);
            plate += rgb == 0xE2E2EEu;
            ink += rgb == 0x000000u;
            if (x < 100 || x > 220 || y < 70 || y > 130) {
                EXPECT_EQ(rgb, 0x0AC80Au) << "outside the middle at " << x << "," << y;
                // Returns at the first stray pixel, freeing the surface first, so a bad mark gives
                // one failure instead of thousands.
                if (rgb != 0x0AC80Au) {
                    SDL_FreeSurface(surface);
                    return;
                }
            }
        }
    }
    SDL_FreeSurface(surface);
    EXPECT_GT(plate, 600) << "no plate";
    // The two bars alone are 180 pixels of ink; the word adds its letters.
    EXPECT_GT(ink, 180 + 50) << "no word on the plate";
}

// Ctrl+Q, both in play and after p, must end play within two frames and print the exit message
// once. The queued space must not move a paused hero, q must not count as the hint key, and the
// checkpoint keeps its word.
TEST(ShellQuitKey, CtrlQEndsPlayLikeCtrlCAndLeavesTheCheckpoint) {
    const struct {
        const char* what;
        bool paused_first;
    } cases[] = {{"in play", false}, {"while paused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play play;
        play.sandbox.write(level_path(1), first_level());
        play.sandbox.write("Check.ckp", "Lighthouse");
        play.start();
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        const hero_state before = play.player->state();
        if (c.paused_first) {
            push_key(SDLK_p);
        }
        push_key(SDLK_q, KMOD_LCTRL);
        push_key(SDLK_SPACE);
        const frame_result first = play.frame();
        const frame_result second = play.frame();
        // Either of the two frames may be the one that quits.
        EXPECT_TRUE(first == FRAME_QUIT || second == FRAME_QUIT);
        EXPECT_EQ(play.count("Exiting...\n"), 1);
        EXPECT_EQ(play.player->state().hint_pressed, false) << "Ctrl+Q read as the hint key";
        if (c.paused_first) {
            EXPECT_EQ(play.player->state().y, before.y) << "a frame was played after Ctrl+Q";
        }
        EXPECT_EQ(play.sandbox.read("Check.ckp"), "Lighthouse");
        // Drops the request Ctrl+Q raised, so the next case and later tests do not start already
        // asked to end.
        forget_termination_request();
    }
}

// Right Ctrl this time. splash_screen must return and leave a termination request, and the
// watchdog fails the test if it never returns.
TEST(ShellQuitKey, CtrlQLeavesTheTitleScreen) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    Watchdog guard(20, "the title screen did not end on Ctrl+Q");
    push_key(SDLK_q, KMOD_RCTRL);
    splash_screen();
    EXPECT_TRUE(termination_requested());
    forget_termination_request();
}
