// The title screen with its controls button, and the game-over screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include "platform.h"
#include "screens.h"
#include "shell_play.h"
#include "utils.h"

namespace {

// A 32-bit surface with red in bits 16 to 23 and blue in bits 0 to 7, filled with one colour; the
// caller frees it.
SDL_Surface* plain(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

// SDL 1.2 keeps mouse coordinates as Uint16, hence the casts.
SDL_Event motion(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event click(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

// An event that is all zeros except for its type, for cases where the type alone matters.
SDL_Event of_type(Uint8 type) {
    SDL_Event e = {};
    e.type = type;
    return e;
}

// A title screen on fixture pictures: a red background, an 80 x 40 blue button.
class ScreensTitle : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(reset_screen(800, 600), nullptr);
        // The fields are the background, the button, a null third field and done set to false;
        // draw_title puts them on the 800 x 600 screen.
        title = {plain(800, 600, 255, 0, 0), plain(80, 40, 0, 0, 255), nullptr, false};
        draw_title(title);
    }
    void TearDown() override {
        SDL_FreeSurface(title.background);
        SDL_FreeSurface(title.button);
        // Restores the 640 x 480 screen that the other tests expect.
        reset_screen(640, 480);
    }
    Sandbox sandbox;
    CaptureStdout out;
    title_screen title;
};

} // namespace

// From these cases, the button covers 540 to 620 across and 540 to 580 down, and every edge is
// excluded: 541 is on but 540 is off, and 619 is on but 620 is off.
TEST_F(ScreensTitle, ButtonAreaLeavesOutItsEdges) {
    const struct {
        int x, y;
        bool on;
    } cases[] = {
        {541, 541, true},  {560, 560, true},  {619, 579, true},  {540, 560, false},
        {560, 540, false}, {620, 560, false}, {560, 580, false}, {100, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_button(title.button, c.x, c.y), c.on) << c.x << ", " << c.y;
    }
    // A null button, as after the controls have been opened, never counts as hovered or clicked.
    EXPECT_FALSE(on_button(nullptr, 560, 560));
}

TEST_F(ScreensTitle, HoveringMakesTheButtonHalfTransparentUntilThePointerLeaves) {
    title_event(title, motion(560, 560));
    // Hovering sets the button surface's alpha to 128, so the pure blue over pure red blends to
    // about 127 red and 128 blue, with 3 allowed for rounding.
    EXPECT_EQ(title.button->format->alpha, 128);
    const Uint32 blended = pixel_rgb(screen, 560, 560);
    const Uint8 red = blended >> 16, blue = blended & 0xFF;
    EXPECT_NEAR(red, 127, 3);
    EXPECT_NEAR(blue, 128, 3);

    // Exactly on the left edge counts as off.
    title_event(title, motion(540, 560));
    // Leaving the button restores full alpha, and the redraw shows pure blue again.
    EXPECT_EQ(title.button->format->alpha, 255);
    EXPECT_EQ(pixel_rgb(screen, 560, 560), 0x0000FFu);
    EXPECT_FALSE(title.done);
}

// Closing the window, clicks, motion and key releases must all leave done false; only a key press
// sets it.
TEST_F(ScreensTitle, OnlyAKeyEndsIt) {
    for (const SDL_Event& e : {of_type(SDL_QUIT), click(100, 100), click(560, 560), motion(10, 10),
                               of_type(SDL_KEYUP)}) {
        title_event(title, e);
        EXPECT_FALSE(title.done) << "event type " << int(e.type);
    }
    SDL_Event key = of_type(SDL_KEYDOWN);
    key.key.keysym.sym = SDLK_x;
    title_event(title, key);
    EXPECT_TRUE(title.done);
}

TEST_F(ScreensTitle, ClickOnTheButtonBringsUpTheControlsForGood) {
    title_event(title, click(540, 560));
    ASSERT_NE(title.button, nullptr) << "a click on the edge is off the button";

    // (600, 570) is inside the button, so this click opens the controls and clears the button
    // pointer.
    title_event(title, click(600, 570));
    EXPECT_EQ(title.button, nullptr);
    // The button is gone: hovering where it was draws nothing any more.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 255, 0));
    title_event(title, motion(560, 560));
    title_event(title, click(560, 560));
    // The green fill survives hovering and clicking, so nothing redraws the title once the button
    // is gone.
    EXPECT_EQ(pixel_rgb(screen, 560, 560), 0x00FF00u);
}

// The queue holds a close, a click, a key and another close; the close after the key must still be
// consumed within the same pass.
TEST(Screens, TitleLoopHandlesTheWholePassInWhichAKeyArrives) {
    Sandbox sandbox;
    CaptureStdout out;
    ASSERT_NE(reset_screen(800, 600), nullptr);
    push_event(SDL_QUIT);
    SDL_Event c = {};
    c.type = SDL_MOUSEBUTTONDOWN;
    // The click's button field is left zero, at (10, 10), well away from the button.
    c.button.x = c.button.y = 10;
    SDL_PushEvent(&c);
    push_key(SDLK_SPACE);
    push_event(SDL_QUIT);
    splash_screen();
    SDL_Event left;
    // SDL_PollEvent returns 0 only when the queue is empty.
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "events of the last pass were left unhandled";
    reset_screen(640, 480);
}

TEST(Screens, TitleIgnoresCloseAndClicksUntilAKeyComes) {
    Sandbox sandbox;
    CaptureStdout out;
    ASSERT_NE(reset_screen(800, 600), nullptr);
    push_event(SDL_QUIT);
    push_event(SDL_MOUSEBUTTONDOWN);
    const Uint32 began = SDL_GetTicks();
    {
        // Keys arrive only from 200 ms on; the close and the click came first.
        SDL_TimerID later = SDL_AddTimer(
            200,
            [](Uint32, void*) -> Uint32 {
                push_key(SDLK_RETURN);
                return 0;
            },
            nullptr);
        splash_screen();
        SDL_RemoveTimer(later);
    }
    // Returning only after 200 ms shows that the earlier close and click did not end the title
    // screen.
    EXPECT_GE(SDL_GetTicks() - began, 200u);
    reset_screen(640, 480);
}

TEST(Screens, GameOverEndsOnKeyButtonOrCloseInAGameSizedWindow) {
    for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_QUIT)}) {
        Sandbox sandbox;
        CaptureStdout out;
        ASSERT_NE(reset_screen(320, 240), nullptr);
        // The motion event comes first and must not end the screen on its own.
        push_event(SDL_MOUSEMOTION);
        push_event(type);
        show_credits_loser();
        // Starting from 320 x 240, the screen must be 640 x 480 when the screen returns.
        EXPECT_EQ(screen->w, 640) << "event type " << int(type);
        EXPECT_EQ(screen->h, 480);
    }
    reset_screen(640, 480);
}

TEST(Screens, GameOverShowsTheFailurePicture) {
    Sandbox sandbox;
    CaptureStdout out;
    ASSERT_NE(reset_screen(640, 480), nullptr);
    // An unusual fill colour, so any unchanged pixel would stand out against the picture.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    push_key(SDLK_RETURN);
    show_credits_loser();
    SDL_Surface* picture = load_image("data/images/failure.bmp");
    ASSERT_NE(picture, nullptr);
    const int points[][2] = {{0, 0}, {320, 240}, {100, 400}, {600, 50}};
    for (const auto& p : points) {
        const Uint32 cyan = 0x00FFFF; // transparent: the screen shows through
        // Only points inside the picture whose pixel is not the cyan colour key are compared.
        if (p[0] < picture->w && p[1] < picture->h && pixel_rgb(picture, p[0], p[1]) != cyan) {
            EXPECT_EQ(pixel_rgb(screen, p[0], p[1]), pixel_rgb(picture, p[0], p[1]))
                << p[0] << ", " << p[1];
        }
    }
    SDL_FreeSurface(picture);
}

// Nothing can end the game-over screen without a window: it must not wait.
TEST(Screens, GameOverWithoutAWindowReturnsAtOnce) {
    Sandbox sandbox;
    CaptureStdout out;
    Watchdog watchdog(20, "the game-over screen waited without a window");
    // No video driver at all: no window can be opened.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A driver name that does not exist keeps any window from opening; the dummy driver is set
    // back before video is started again.
    setenv("SDL_VIDEODRIVER", "none-such", 1);
    show_credits_loser();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(screen, nullptr);
    // Video is started again so that later tests have a screen.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(reset_screen(640, 480), nullptr);
}

// Ctrl+C or kill ends the game-over screen and the letter's window at once.
TEST(Screens, TerminationEndsTheGameOverScreenAndTheLetter) {
    Sandbox sandbox;
    CaptureStdout out;
    Watchdog watchdog(20, "a screen went on after a termination signal");
    watch_termination_signals();
    // The signal is raised before either screen opens, so both must see the request at once.
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(termination_requested());
    drain_events();
    show_credits_loser();
    EXPECT_EQ(screen->w, 640);

    // A letter viewer that would stay up for half a minute.
    sandbox.write("bin/xmessage", "#!/bin/sh\nexec sleep 30\n");
    // A fake xmessage placed first on PATH sleeps for 30 seconds, and DISPLAY is set, so a viewer
    // that the game waited on would push took past the limit.
    chmod((sandbox.path() + "/bin/xmessage").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    const char* display = std::getenv("DISPLAY");
    const std::string old_display = display ? display : "";
    setenv("PATH", (sandbox.path() + "/bin:" + path).c_str(), 1);
    setenv("DISPLAY", ":0", 1);
    const Uint32 began = SDL_GetTicks();
    show_letter();
    const Uint32 took = SDL_GetTicks() - began;
    setenv("PATH", path.c_str(), 1);
    if (display) {
        setenv("DISPLAY", old_display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    // Clears the flag so that later tests are not ended by this signal.
    forget_termination_request();
    EXPECT_LT(took, 10000u) << "the game waited for the viewer after all";
}

// The title's sounds fade out before play; a sound device that stalls
// never lets them end, and play must start all the same (after a second,
// which the window bench reports; a loaded machine may stretch it).
TEST(Screens, AStalledSoundDeviceHoldsPlayBackOnlySoLong) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 when no audio device has been opened.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        GTEST_SKIP() << "no sound device opened, so there is nothing to stall";
    }
    Sandbox sandbox;
    CaptureStdout out;
    ASSERT_NE(reset_screen(800, 600), nullptr);
    Watchdog watchdog(20, "the title screen waited for ever on a stalled sound device");
    // The mixer's callback no longer runs: nothing it plays can end.
    SDL_PauseAudio(1);
    push_key(SDLK_SPACE);
    const Uint32 began = SDL_GetTicks();
    splash_screen();
    const Uint32 took = SDL_GetTicks() - began;
    SDL_PauseAudio(0);
    Mix_HaltChannel(-1);
    // Under 900 ms would mean the fade ended on its own, so the device never held play back.
    EXPECT_GE(took, 900u) << "the sounds ended: the device did not stall";
    EXPECT_LT(took, 10000u) << "the wait is not bounded";
    reset_screen(640, 480);
}
