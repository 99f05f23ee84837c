// The utilities every other unit stands on: the stopwatch, the picture
// loader with its transparent colour, the blit helper, SDL start-up, and the
// state of a Level before its first load.
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <csignal>

#include "levels.h"
#include "sound.h"
#include "test_support.h"
#include "timer.h"
#include "utils.h"

// Being static, this counter and its reader are private to this file.
static Uint32 fake_now = 0;
static Uint32 fake_ticks() {
    return fake_now;
}

class TimerTest : public ::testing::Test {
  protected:
    // Each TimerTest reads fake_now; TearDown clears the source so no later test reads the frozen
    // counter.
    void SetUp() override { set_tick_source(fake_ticks); }
    void TearDown() override { set_tick_source(nullptr); }
};

TEST_F(TimerTest, NeverStartedReportsZero) {
    fake_now = 5000;
    // A timer that was never started reads 0 however far the clock moves.
    timer t;
    EXPECT_EQ(t.getTicks(), 0);
    fake_now = 9000;
    EXPECT_EQ(t.getTicks(), 0);
}

TEST_F(TimerTest, CountsFromTheLastStart) {
    fake_now = 1000;
    timer t;
    t.start();
    fake_now = 1033;
    EXPECT_EQ(t.getTicks(), 33);
    fake_now = 1500;
    // A second start rebases the count: 1620 - 1500 gives 120, not 620.
    t.start();
    EXPECT_EQ(t.getTicks(), 0);
    fake_now = 1620;
    EXPECT_EQ(t.getTicks(), 120);
}

TEST_F(TimerTest, SurvivesTheTickCounterWrapping) {
    struct Case {
        Uint32 start;
        Uint32 now;
        int expected;
    };
    // The expected values are the unsigned 32-bit difference, so a start just before the counter
    // wraps still gives a small count: 0x10 - 0xFFFFFFF0 is 0x20.
    const Case cases[] = {
        {0xFFFFFFF0u, 0x00000010u, 0x20},
        {0xFFFFFFFFu, 0x00000000u, 1},
        {0xFFFF0000u, 0x0000FFFFu, 0x1FFFF},
    };
    for (const Case& c : cases) {
        fake_now = c.start;
        timer t;
        t.start();
        fake_now = c.now;
        EXPECT_EQ(t.getTicks(), c.expected) << std::hex << c.start << " -> " << c.now;
    }
}

// With no fake source installed, 1000 successive reads must never decrease.
TEST(TimerRealClock, NeverRunsBackwards) {
    timer t;
    t.start();
    int previous = t.getTicks();
    for (int i = 0; i < 1000; ++i) {
        int now = t.getTicks();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// A picture file the test controls, written with SDL itself.
static void save_picture(const std::string& path, int w, int h, Uint32 (*colour_at)(int x, int y)) {
    // The masks put red, green and blue in the high, middle and low bytes, so colour_at returns
    // plain 0xRRGGBB values.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(s, nullptr);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, since a row may be wider in bytes than w times 4.
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            row[x] = colour_at(x, y);
        }
    }
    SDL_UnlockSurface(s);
    // An ASSERT in this void helper only returns from the helper; the calling test goes on.
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

static void fill_screen(Uint32 rgb) {
    // Splits 0xRRGGBB into its channels and maps them to the screen's pixel format, so pixel_rgb
    // results compare against the same number.
    SDL_FillRect(screen, nullptr,
                 SDL_MapRGB(screen->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

TEST(LoadImage, CyanIsTransparentAndEveryOtherColourIsDrawn) {
    Sandbox box;
    ASSERT_NE(reset_screen(640, 480), nullptr);
    // One column per colour: only the exact cyan may vanish.
    static const Uint32 colours[] = {0x00FFFF, 0x01FFFF, 0x00FEFF, 0x00FFFE, 0xFF0000, 0x000000};
    save_picture(box.path() + "/strip.bmp", 6, 1, [](int x, int) { return colours[x]; });
    SDL_Surface* picture = load_image("strip.bmp");
    ASSERT_NE(picture, nullptr);
    fill_screen(0x123456);
    apply_surface(10, 20, picture, screen, nullptr);
    // Column 0 is exact cyan; the next three each differ from it by one step in a single channel,
    // and all of them must be drawn.
    EXPECT_EQ(pixel_rgb(screen, 10, 20), 0x123456u) << "cyan must not be drawn";
    for (int x = 1; x < 6; ++x) {
        EXPECT_EQ(pixel_rgb(screen, 10 + x, 20), colours[x]) << "column " << x;
    }
    SDL_FreeSurface(picture);
}

TEST(LoadImage, MissingFileNamesItselfAndGivesNull) {
    Sandbox box;
    CaptureStdout out;
    EXPECT_EQ(load_image("data/images/nowhere.bmp"), nullptr);
    const std::string text = out.text();
    const std::string prefix = "data/images/nowhere.bmp failed to load! ";
    // The output must begin with the path and " failed to load! ", carry at least one more
    // character, and end with a newline.
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    EXPECT_GT(text.size(), prefix.size() + 1) << "the SDL reason follows";
    EXPECT_EQ(text.back(), '\n');
}

TEST(ApplySurface, DrawsWholeSourceOrJustTheClip) {
    Sandbox box;
    ASSERT_NE(reset_screen(640, 480), nullptr);
    // Left half red, right half blue.
    save_picture(box.path() + "/halves.bmp", 32, 16,
                 [](int x, int) -> Uint32 { return x < 16 ? 0xFF0000 : 0x0000FF; });
    SDL_Surface* picture = load_image("halves.bmp");
    ASSERT_NE(picture, nullptr);

    fill_screen(0xFFFFFF);
    // The 32 by 16 picture placed at (100, 50) covers x 100 to 131 and y 50 to 65; (132, 50) and
    // (100, 66) lie just outside it.
    apply_surface(100, 50, picture, screen, nullptr);
    EXPECT_EQ(pixel_rgb(screen, 100, 50), 0xFF0000u);
    EXPECT_EQ(pixel_rgb(screen, 131, 65), 0x0000FFu);
    EXPECT_EQ(pixel_rgb(screen, 132, 50), 0xFFFFFFu);
    EXPECT_EQ(pixel_rgb(screen, 100, 66), 0xFFFFFFu);

    fill_screen(0xFFFFFF);
    SDL_Rect right_half = {16, 0, 16, 16};
    // The clip's 16 columns land at x 100 to 115, so x 116 stays white.
    apply_surface(100, 50, picture, screen, &right_half);
    EXPECT_EQ(pixel_rgb(screen, 100, 50), 0x0000FFu) << "the clip's corner lands at (x, y)";
    EXPECT_EQ(pixel_rgb(screen, 115, 65), 0x0000FFu);
    EXPECT_EQ(pixel_rgb(screen, 116, 50), 0xFFFFFFu) << "nothing beyond the clip";
    EXPECT_EQ(pixel_rgb(screen, 99, 50), 0xFFFFFFu);

    // Null surfaces draw nothing and do not crash.
    apply_surface(0, 0, nullptr, screen, nullptr);
    apply_surface(0, 0, picture, nullptr, nullptr);
    SDL_FreeSurface(picture);
}

TEST(SdlInit, NoSoundDeviceIsReportedButNotFatal) {
    // Hold the one audio device ourselves so the mixer cannot open it.
    Mix_CloseAudio();
    // Opening the device directly, with a callback that writes silence, leaves the mixer nothing
    // to open.
    SDL_AudioSpec wanted = {};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = [](void*, Uint8* stream, int len) { SDL_memset(stream, 0, len); };
    ASSERT_EQ(SDL_OpenAudio(&wanted, nullptr), 0) << SDL_GetError();

    SDL_Surface* window = nullptr;
    bool up;
    std::string text;
    {
        // Output is captured only around SDLinit, so the checks see just its messages.
        CaptureStdout out;
        up = SDLinit("Zestrel test", &window, title_mode);
        text = out.text();
    }
    // The device is released before open_sound is called again, so the mixer is not blocked by
    // this test's own hold.
    SDL_CloseAudio();
    std::string no_sound;
        open_sound(SOUND_OPEN_WAIT_MS, nullptr, no_sound);

    EXPECT_TRUE(up);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w, 800);
    EXPECT_EQ(window->h, 600);
    EXPECT_NE(text.find("Initializing...\nMix Audio failed to init: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nSDL Initialized.\n"), std::string::npos) << text;
    // A file-size limit fails a write instead of ending the game.
    struct sigaction on_size_limit = {};
    // Passing nullptr as the new action only reads the current SIGXFSZ handler, which must be
    // SIG_IGN once SDLinit has run.
    sigaction(SIGXFSZ, nullptr, &on_size_limit);
    EXPECT_EQ(on_size_limit.sa_handler, SIG_IGN);
    // screen is pointed at the new window, and reset_screen is called with 640 by 480, the size
    // the other drawing tests ask for.
    screen = window;
    reset_screen(640, 480);
}

TEST(LevelUnloaded, IsEmptyUntilTheFirstLoad) {
    Sandbox box;
    // Only construction happens here: sizes are 0, the TYPES object lists and the enemy list are
    // empty, the name is empty, and num is already 1 before any load.
    Level level("data/levels/level01.lvl", screen);
    EXPECT_EQ(level.wid(), 0);
    EXPECT_EQ(level.ht(), 0);
    EXPECT_EQ(level.columns(), 0);
    EXPECT_EQ(level.data_complete().size(), static_cast<size_t>(TYPES));
    for (const auto& list : level.data_complete()) {
        EXPECT_TRUE(list.empty());
    }
    EXPECT_TRUE(level.data_enemies().empty());
    EXPECT_EQ(level.nam(), "");
    EXPECT_EQ(level.num(), 1);
    EXPECT_FALSE(level.walls_shown());
    EXPECT_FALSE(level.has_start());
    // Drawing an unloaded level draws nothing.
    fill_screen(0x123456);
    level.display();
    // Samples every 40 pixels along a diagonal of the 640 by 480 screen, with x from 0 to 600 and
    // y at three quarters of x.
    for (int x = 0; x < 640; x += 40) {
        EXPECT_EQ(pixel_rgb(screen, x, x * 3 / 4), 0x123456u) << "x " << x;
    }
}
