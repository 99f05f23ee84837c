/*
 * Checks Level::showHint, which for a level number and sign index draws the sign's text in black
 * 10-point VeraMono centred on a white page and waits for a key to go down. When a level or sign
 * has no text it prints a line, draws nothing and leaves queued events alone. go_to_level moves
 * one Level forward through the level numbers, expected_page builds the page showHint should leave
 * on screen, and compare_screen counts how far the screen is from it. The fixture clears the SDL
 * event queue before and after each test, so a key pushed in one test never reaches another.
 */
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "levels.h"
#include "utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST = "data/levels/level01.lvl";
// fill_grey uses these values, so an untouched pixel reads as GREY.
const Uint32 GREY = 0x404040;

void fill_grey() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0x40, 0x40, 0x40));
}

// A missing level file still counts the number up: no files needed.
void go_to_level(Level& level, int number) {
    // Only ever moves forward, so the cases must come in rising level order; a lower number does
    // nothing.
    while (level.num() < number) {
        level.advance();
    }
}

int queued_events() {
    SDL_Event events[8];
    // SDL_PEEKEVENT counts up to eight queued events without removing them.
    return SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

// The hint page as it should look: the text in black, centred on white.
SDL_Surface* expected_page(const char* text) {
    // The page has the screen's size and masks, so pixel_rgb reads matching values from both.
    SDL_Surface* page =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, screen->format->Rmask,
                             screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(page, nullptr, SDL_MapRGB(page->format, 255, 255, 255));
    TTF_Font* font = TTF_OpenFont("data/fonts/VeraMono.ttf", 10);
    // Without the font the page stays plain white and the test is marked failed here.
    if (font == nullptr) {
        ADD_FAILURE() << "no font to compare with";
        return page;
    }
    SDL_Color black = {0, 0, 0, 0};
    SDL_Surface* words = TTF_RenderText_Solid(font, text, black);
    TTF_CloseFont(font);
    // Centres the text: on a 640 x 480 screen, text 300 x 12 pixels would start at (170, 234).
    SDL_Rect at = {static_cast<Sint16>((page->w - words->w) / 2),
                   static_cast<Sint16>((page->h - words->h) / 2), 0, 0};
    SDL_BlitSurface(words, nullptr, page, &at);
    SDL_FreeSurface(words);
    return page;
}

// Pixels of the screen that differ from the page, and black pixels seen.
struct Comparison {
    int differing = 0;
    int black = 0;
};

Comparison compare_screen(SDL_Surface* page) {
    Comparison result;
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            const Uint32 shown = pixel_rgb(screen, x, y);
            result.differing += shown != pixel_rgb(page, x, y);
            // Counting black pixels shows text was drawn at all, which a match with an all-white
            // page would not prove.
            result.black += shown == 0;
        }
    }
    return result;
}

class HintText : public ::testing::Test {
  protected:
    // Every test starts on a fresh 640 x 480 screen with an empty event queue.
    void SetUp() override {
        ASSERT_NE(reset_screen(640, 480), nullptr);
        drain_events();
    }
    void TearDown() override { drain_events(); }
    Watchdog watchdog{60, "the hint screen did not return"};
    Sandbox box;
    CaptureStdout out;
};

TEST_F(HintText, EachSignShowsItsText) {
    struct Case {
        int level;
        int sign;
        const char* text;
    };
    // In level order: one Level walks through them all.
    const Case cases[] = {
        {1, 0,
         "Those shades there will let Zestrel see invisible walls it couldn't normally see. "
         "Try them on!"},
        {1, 1,
         "Here is a cafeteria lady. The Caf ladies can turn anything into a rubbery fromzlike "
         "substance."},
        {1, 2, "This door is locked. You'll need a key to open it, but how will you reach it?"},
        {1, 3,
         "Powerups last as long as you need. To revert Zestrel to its original state, double "
         "jump."},
        {1, 4,
         "Power Milk can be collected and curdled by Zestrel for a life! And who doesn't like an "
         "extra chance at life?"},
        {2, 0, "Watch out-if you're not careful, oh-so-delicious Zestrel will get eaten!"},
        {4, 0, "Having trouble: fitting through spikes? Try using the wall as a guide."},
        {4, 1,
         "This is Pierre; He'll school Zestrel in the romantic art of being painfully smelly "
         "French fromz."},
        {14, 0, "You really like crab flipping don't you?"},
        {15, 0, "Behold, Zestrel' final trial. You have but one chance. Use it well. Good luck."},
        {15, 1, "Programmer sto' my keys!"},
    };
    // One Level walks the cases, so go_to_level only ever moves it forward.
    Level level(FIRST, screen);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", sign " + std::to_string(c.sign));
        go_to_level(level, c.level);
        SDL_Surface* page = expected_page(c.text);
        fill_grey();
        out.clear();
        // Already queued: the first pass sees it, draws, and the hint ends.
        push_key(SDLK_a);
        level.showHint(c.sign);
        const Comparison seen = compare_screen(page);
        SDL_FreeSurface(page);
        // Every pixel must match and some must be black, no line may be printed, and the queued
        // key must have been taken.
        EXPECT_EQ(seen.differing, 0);
        EXPECT_GT(seen.black, 0);
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(queued_events(), 0);
    }
}

TEST_F(HintText, NoTextPrintsALineAndGoesStraightBack) {
    struct Case {
        int level;
        int sign;
        const char* printed;
    };
    // "number" lines come for a sign the level lacks, "level" lines for a level with no signs;
    // level 15 prints nothing for signs 2 and -1 but still draws nothing.
    const Case cases[] = {
        {1, 5, "No available hint for number 5\n"},
        {1, -1, "No available hint for number -1\n"},
        {2, 1, "No available hint for number 1\n"},
        {3, 0, "No available hint for number 0\n"},
        {4, 2, "No available hint for number 2\n"},
        {5, 0, "No available hint for level 5\n"},
        {7, 0, "No available hint for level 7\n"},
        {13, 1, "No available hint for level 13\n"},
        {14, 1, "No available hint for number 1\n"},
        {15, 2, ""},
        {15, -1, ""},
        {16, 0, "No available hint for level 16\n"},
        {120, 3, "No available hint for level 120\n"},
    };
    Level level(FIRST, screen);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", sign " + std::to_string(c.sign));
        go_to_level(level, c.level);
        fill_grey();
        push_key(SDLK_q);
        out.clear();
        level.showHint(c.sign);
        EXPECT_EQ(out.text(), c.printed);
        // Nothing drawn and the key left for the game.
        EXPECT_EQ(pixel_rgb(screen, 320, 240), GREY);
        // The key pushed before the call is still queued, so showHint returned without reading
        // events.
        EXPECT_EQ(queued_events(), 1);
        drain_events();
    }
}

// Only a key going down ends the hint; a quit request meanwhile is lost.
TEST_F(HintText, WaitsForAKeyPress) {
    // A key-up and a quit request are queued first; neither ends the hint, and only the space
    // pressed 300 ms later does.
    Level level(FIRST, screen);
    SDL_Event event = {};
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);

    const auto began = std::chrono::steady_clock::now();
    std::thread presser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        push_key(SDLK_SPACE);
    });
    level.showHint(2);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - began)
                            .count();
    presser.join();

    // 250 rather than 300 leaves room for timer slack; the empty queue shows the key-up, the quit
    // request and the key press were all taken.
    EXPECT_GE(waited, 250);
    EXPECT_EQ(queued_events(), 0);
    SDL_Surface* page = expected_page(
        "This door is locked. You'll need a key to open it, but how will you reach it?");
    EXPECT_EQ(compare_screen(page).differing, 0);
    SDL_FreeSurface(page);
}

TEST_F(HintText, WithoutTheFontThereIsNothingToShow) {
    // With the fonts folder gone the printed line names the font file, nothing is drawn and the
    // key stays queued.
    fs::remove(fs::path(box.path()) / "data/fonts");
    Level level(FIRST, screen);
    fill_grey();
    push_key(SDLK_q);
    out.clear();
    level.showHint(0);
    EXPECT_NE(out.text().find("data/fonts/VeraMono.ttf"), std::string::npos) << out.text();
    EXPECT_EQ(pixel_rgb(screen, 320, 240), GREY);
    EXPECT_EQ(queued_events(), 1);
}

} // namespace
