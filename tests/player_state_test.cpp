// The hero on its own: construction, keyboard, animation, drawing, lives and
// the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/player/player_world.h"

using namespace player_world;
namespace fs = std::filesystem;

namespace {

// One room with a floor; every hero test needs a working directory anyway.
Columns room() {
    // Three columns of three rows, indexed as [column][row], with START in the top-left cell and
    // WALL in each column's bottom row, so a hero placed at y 16 stands on the floor.
    return {{START, 0, WALL}, {0, 0, WALL}, {0, 0, WALL}};
}

// Zero-filled first, so every field but the two type fields and the key symbol reads as 0.
SDL_Event key_event(Uint8 type, SDLKey key) {
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    return event;
}

// rfind from position 0 can only match at the very start, so this is a prefix test; matches keep
// the text's order, and an empty text gives an empty list.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// A newly built hero's box starts at its position with a 16 by 16 size. The hero is at rest, off
// the ground and in the plain form, with no keys and the game still on.
TEST(PlayerSetUp, StartsAtRestWithTenLives) {
    World world(room());
    auto hero = world.hero(32, 48);
    EXPECT_EQ(hero->x, 32);
    EXPECT_EQ(hero->y, 48);
    EXPECT_EQ(hero->box.x, 32);
    EXPECT_EQ(hero->box.y, 48);
    EXPECT_EQ(hero->box.w, 16);
    EXPECT_EQ(hero->box.h, 16);
    EXPECT_EQ(hero->xvel, 0.0f);
    EXPECT_EQ(hero->yvel, 0.0f);
    EXPECT_FALSE(hero->on_ground);
    EXPECT_EQ(hero->form, NORMAL);
    EXPECT_EQ(hero->keys, 0);
    EXPECT_EQ(hero->lives, 10);
    EXPECT_EQ(hero->end_game(), GAME_ON);
    EXPECT_TRUE(shows_text(hero->lives_text, "Lives: 10"));
}

// Each case deletes some of the hero's seven sound files from the sandbox and then builds a Player
// directly. It expects one "Could not load" line per deleted file, in the list's order, and a null
// chunk for exactly those files.
TEST(PlayerSetUp, ReportsEachMissingSoundAfterLoadingAll) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    const std::vector<std::string>& files = hero_sound_files();
    struct SoundCase {
        std::vector<int> missing; // indices into the seven files
    };
    // There are three cases: nothing missing, only index 5 missing, and all seven missing.
    const SoundCase cases[] = {{{}}, {{5}}, {{0, 1, 2, 3, 4, 5, 6}}};
    for (const SoundCase& c : cases) {
        World world(room());
        for (int i : c.missing) {
            fs::remove(fs::path(world.sandbox.path()) / files[i]);
        }
        std::vector<std::string> expected;
        for (int i : c.missing) {
            expected.push_back("Could not load " + files[i]);
        }
        // Output is captured only while this object lives, so it must exist before the Player is
        // built.
        CaptureStdout out;
        Player hero(0, 0);
        EXPECT_EQ(lines_starting(out.text(), "Could not load"), expected);
        // The chunks are listed in the same order as hero_sound_files(), since files[i] is checked
        // against chunks[i]; index 5 pairs with bounce_sound.
        Mix_Chunk* chunks[] = {hero.jump_sound,     hero.jumphigh_sound, hero.getkey_sound,
                               hero.opendoor_sound, hero.getlife_sound,  hero.bounce_sound,
                               hero.coughing_sound};
        for (size_t i = 0; i < files.size(); ++i) {
            bool missing = false;
            for (int m : c.missing) {
                missing = missing || m == static_cast<int>(i);
            }
            EXPECT_EQ(chunks[i] == nullptr, missing) << files[i];
        }
    }
}

// Each held direction pushes xvel by 0.7 once, opposite directions cancel, and the result stays
// within plus or minus 5. For example, from 4.5 a push right gives 5.2, which is cut to 5.0.
TEST(PlayerInput, DirectionKeysAccelerateUpToTheLimit) {
    struct InputCase {
        float xvel;
        std::vector<SDLKey> held;
        float expected;
    };
    // The -4.3 case traces the order of work. -5.0 minus 0.7 is -5.7, which is cut to -5.0, and
    // only then is 0.7 added back. Had the right push come first, the result would be -5.0.
    const InputCase cases[] = {
        {0.0f, {}, 0.0f},
        {0.0f, {SDLK_RIGHT}, 0.7f},
        {0.0f, {SDLK_d}, 0.7f},
        {0.0f, {SDLK_LEFT}, -0.7f},
        {0.0f, {SDLK_a}, -0.7f},
        {0.0f, {SDLK_a, SDLK_LEFT}, -0.7f}, // one direction counts once
        {0.0f, {SDLK_LEFT, SDLK_RIGHT}, 0.0f},
        {0.0f, {SDLK_a, SDLK_d}, 0.0f},
        {4.5f, {SDLK_RIGHT}, 5.0f},
        {5.0f, {SDLK_RIGHT}, 5.0f},
        {-5.0f, {SDLK_LEFT}, -5.0f},
        {-5.0f, {SDLK_LEFT, SDLK_RIGHT}, -4.3f}, // the clamp cut in before the push back
        {2.0f, {SDLK_w, SDLK_SPACE, SDLK_UP, SDLK_DOWN}, 2.0f},
    };
    // One world serves every case, and each case builds a fresh hero so no velocity carries over.
    World world(room());
    for (const InputCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.xvel << " with " << c.held.size() << " keys");
        auto hero = world.hero(16, 16);
        hero->xvel = c.xvel;
        Uint8 keys[SDLK_LAST] = {};
        for (SDLKey key : c.held) {
            keys[key] = 1;
        }
        hero->handle_input(keys);
        EXPECT_FLOAT_EQ(hero->xvel, c.expected);
        // The test expects keystates to hold the address of the very array passed in.
        EXPECT_EQ(hero->keystates, keys);
    }
}

// On the ground, a keydown of space or keypad 4 sets yvel to -3, or to -6 with the high-jump sound
// in the RUBBER form, and clears on_ground without changing the form. In the air, the same keydown
// leaves yvel alone and drops the form back to NORMAL. Key releases and other keys change nothing.
TEST(PlayerInput, JumpKeyJumpsOnTheGroundAndShedsTheFormInTheAir) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    enum Sound { SILENT, JUMP, HIGH };
    struct JumpCase {
        int form;
        bool on_ground;
        Uint8 type;
        SDLKey key;
        float yvel;
        bool on_ground_after;
        int form_after;
        Sound sound;
    };
    const JumpCase cases[] = {
        {NORMAL, true, SDL_KEYDOWN, SDLK_SPACE, -3.0f, false, NORMAL, JUMP},
        {RUBBER, true, SDL_KEYDOWN, SDLK_SPACE, -6.0f, false, RUBBER, HIGH},
        {FRENCH, true, SDL_KEYDOWN, SDLK_KP4, -3.0f, false, FRENCH, JUMP},
        {SHADED, true, SDL_KEYDOWN, SDLK_SPACE, -3.0f, false, SHADED, JUMP},
        {RUBBER, true, SDL_KEYDOWN, SDLK_KP4, -6.0f, false, RUBBER, HIGH},
        {RUBBER, false, SDL_KEYDOWN, SDLK_SPACE, 1.5f, false, NORMAL, SILENT},
        {SHADED, false, SDL_KEYDOWN, SDLK_KP4, 1.5f, false, NORMAL, SILENT},
        {NORMAL, true, SDL_KEYUP, SDLK_SPACE, 1.5f, true, NORMAL, SILENT},
        {RUBBER, false, SDL_KEYUP, SDLK_KP4, 1.5f, false, RUBBER, SILENT},
        {RUBBER, true, SDL_KEYDOWN, SDLK_w, 1.5f, true, RUBBER, SILENT},
    };
    World world(room());
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "form " << c.form << (c.on_ground ? " on the ground" : " in the air")
                     << ", event " << int(c.type) << " of key " << c.key);
        auto hero = world.hero(16, 16);
        hero->form = c.form;
        hero->on_ground = c.on_ground;
        // A marker value: cases that must not jump expect 1.5 back unchanged.
        hero->yvel = 1.5f;
        SDL_Event event = key_event(c.type, c.key);
        hero->handle_events(&event);
        EXPECT_EQ(hero->yvel, c.yvel);
        EXPECT_EQ(hero->on_ground, c.on_ground_after);
        EXPECT_EQ(hero->form, c.form_after);
        EXPECT_EQ(plays(hero->jump_sound), c.sound == JUMP ? 1 : 0);
        EXPECT_EQ(plays(hero->jumphigh_sound), c.sound == HIGH ? 1 : 0);
    }
}

// The first press jumps and clears on_ground, so the second is handled as a press in the air. It
// sheds RUBBER while the -6 rise stands, and only one high-jump sound plays.
TEST(PlayerInput, TwoJumpPressesInOneFrameJumpThenShedTheForm) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    World world(room());
    auto hero = world.hero(16, 16);
    hero->form = RUBBER;
    hero->on_ground = true;
    SDL_Event space = key_event(SDL_KEYDOWN, SDLK_SPACE);
    hero->handle_events(&space);
    hero->handle_events(&space);
    EXPECT_EQ(hero->yvel, -6.0f);
    EXPECT_FALSE(hero->on_ground);
    EXPECT_EQ(hero->form, NORMAL);
    EXPECT_EQ(plays(hero->jumphigh_sound), 1);
    EXPECT_EQ(plays(hero->jump_sound), 0);
}

// hint_pressed follows the latest event alone. A q keydown sets it, and any later event clears it
// again, whether that is q's release, mouse motion or another keydown.
TEST(PlayerInput, OnlyAHintKeyAsTheLastEventAsksForAHint) {
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    struct HintKeyCase {
        const char* name;
        std::vector<SDL_Event> events;
        bool pressed;
    };
    const HintKeyCase cases[] = {
        {"q", {key_event(SDL_KEYDOWN, SDLK_q)}, true},
        {"q, its release", {key_event(SDL_KEYDOWN, SDLK_q), key_event(SDL_KEYUP, SDLK_q)}, false},
        {"q, mouse motion", {key_event(SDL_KEYDOWN, SDLK_q), motion}, false},
        {"q, jump", {key_event(SDL_KEYDOWN, SDLK_q), key_event(SDL_KEYDOWN, SDLK_SPACE)}, false},
        {"jump, q", {key_event(SDL_KEYDOWN, SDLK_SPACE), key_event(SDL_KEYDOWN, SDLK_q)}, true},
        {"release of q", {key_event(SDL_KEYUP, SDLK_q)}, false},
    };
    World world(room());
    for (const HintKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hero = world.hero(16, 16);
        for (SDL_Event event : c.events) {
            hero->handle_events(&event);
        }
        EXPECT_EQ(hero->hint_pressed, c.pressed);
    }
}

// A clock the test moves by hand.
Uint32 fake_now = 0;
// The fixture below installs this as the tick source, so animation timing follows fake_now and not
// real time.
Uint32 fake_ticks() {
    return fake_now;
}

class PlayerAnimation : public testing::Test {
  protected:
    void SetUp() override {
        // Each test starts from the same time, so the 125 and 126 ms steps below land the same way
        // whatever ran before.
        fake_now = 5000;
        set_tick_source(fake_ticks);
    }
    void TearDown() override { set_tick_source(nullptr); }
};

// A new hero shows no new frame 125 ms after it was made but moves on at 126 ms, then once per
// further 126 ms. Running on the ground, each form cycles four frames: plain 0 to 3, RUBBER 5 to
// 8, FRENCH 9 to 12, SHADED 13 to 16. Standing, each form holds its first frame; in the air the
// plain form shows 3 and the others their first frame. Even 0.2 counts as running.
TEST_F(PlayerAnimation, StepsThroughTheClipsOfTheFormAndState) {
    struct AnimationCase {
        int form;
        bool on_ground;
        float xvel;
        std::vector<int> frames; // after each step of the clock
    };
    const AnimationCase cases[] = {
        {NORMAL, true, 0.5f, {1, 2, 3, 0, 1}},
        {NORMAL, true, 0.0f, {0, 0}},
        {NORMAL, false, 0.0f, {3, 3}},
        {NORMAL, false, 2.0f, {3, 3}},
        {RUBBER, true, -1.0f, {5, 6, 7, 8, 5}},
        {RUBBER, true, 0.0f, {5, 5}},
        {RUBBER, false, 1.0f, {5, 5}},
        {FRENCH, true, 3.0f, {9, 10, 11, 12, 9}},
        {FRENCH, false, 0.0f, {9, 9}},
        {SHADED, true, 0.2f, {13, 14, 15, 16, 13}},
        {SHADED, true, 0.0f, {13, 13}},
        {2, true, 1.0f, {1, 2, 3, 0}}, // no such form: drawn as the plain one
    };
    World world(room());
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "form " << c.form << (c.on_ground ? " on the ground" : " in the air")
                     << " at " << c.xvel);
        auto hero = world.hero(16, 16);
        hero->form = c.form;
        hero->on_ground = c.on_ground;
        hero->xvel = c.xvel;
        fake_now += 125;
        hero->get_animation();
        EXPECT_EQ(hero->frame, 0) << "125 ms is not yet a step";
        fake_now += 1;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            if (i > 0) {
                // After the first step, each later step needs a further 126 ms, so the wait is
                // counted from the last step.
                fake_now += 126;
            }
            hero->get_animation();
            EXPECT_EQ(hero->frame, c.frames[i]) << "step " << i + 1;
        }
    }
}

// The state is read only when a step falls due. Stopping 100 ms after the last step leaves running
// frame 2 on show, and the standing frame appears once 126 ms have passed since that step.
TEST_F(PlayerAnimation, AChangeOfStateWaitsForTheNextStep) {
    World world(room());
    auto hero = world.hero(16, 16);
    hero->on_ground = true;
    hero->xvel = 1.0f;
    for (int step = 0; step < 2; ++step) {
        fake_now += 126;
        hero->get_animation();
    }
    ASSERT_EQ(hero->frame, 2);
    hero->xvel = 0.0f;
    fake_now += 100;
    hero->get_animation();
    EXPECT_EQ(hero->frame, 2);
    fake_now += 26;
    hero->get_animation();
    EXPECT_EQ(hero->frame, 0);
}

// A sprite sheet in plain colours: green standing pose, red key icon.
void write_sheet(const Sandbox& sandbox) {
    // The sheet is 64 by 64 at 32 bits, with red, green and blue masks and no alpha mask. It is
    // filled cyan so that only the two marked squares carry the test colours.
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0, 255, 255));
    SDL_Rect stand = {0, 0, 16, 16};
    // The standing pose fills the top-left 16 by 16 cell.
    SDL_FillRect(sheet, &stand, SDL_MapRGB(sheet->format, 0, 255, 0));
    SDL_Rect key = {48, 0, 16, 16};
    // The key icon fills the cell at x 48 of the top row.
    SDL_FillRect(sheet, &key, SDL_MapRGB(sheet->format, 255, 0, 0));
    // The sheet is saved to the sprite path in the sandbox before the hero is made, so the hero
    // loads it.
    SDL_SaveBMP(sheet, (sandbox.path() + "/data/images/zestrel.bmp").c_str());
    SDL_FreeSurface(sheet);
}

// On a 320 by 240 surface, the standing hero at (100,60) shows the green pose at pixel (108,68),
// with nothing drawn left of x 100. Three keys give red icons at x 304, 288 and 272, which is 320
// minus 16, 32 and 48. Pixel 271 stays white, so no fourth icon is drawn.
TEST(PlayerDrawing, HeroKeysAndCounterGoWhereTheyBelong) {
    World world(room());
    write_sheet(world.sandbox);
    auto hero = world.hero(100, 60);
    ASSERT_NE(hero->sprite, nullptr);
    hero->on_ground = true;
    hero->keys = 3;

    // A surface of its own: the icons follow its width, not the window's.
    SDL_Surface* small =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(small, nullptr);
    SDL_FillRect(small, nullptr, SDL_MapRGB(small->format, 255, 255, 255));
    hero->display(small);
    const Uint32 white = 0xFFFFFF, red = 0xFF0000, green = 0x00FF00;
    EXPECT_EQ(pixel_rgb(small, 108, 68), green);
    EXPECT_EQ(pixel_rgb(small, 99, 68), white);
    for (int x : {304, 288, 272}) {
        EXPECT_EQ(pixel_rgb(small, x, 0), red) << "key at " << x;
        EXPECT_EQ(pixel_rgb(small, x + 15, 15), red) << "key at " << x;
    }
    EXPECT_EQ(pixel_rgb(small, 271, 8), white);
    ASSERT_NE(hero->lives_text, nullptr);
    // Any pixel darker than 0x404040 within the text's size at the origin counts as the counter
    // being drawn there.
    bool dark = false;
    for (int y = 0; y < hero->lives_text->h; ++y) {
        for (int x = 0; x < hero->lives_text->w; ++x) {
            dark = dark || pixel_rgb(small, x, y) < 0x404040;
        }
    }
    EXPECT_TRUE(dark) << "the counter is drawn at the top left";
    SDL_FreeSurface(small);
}

// WCAG's contrast of two colours packed as 0xRRGGBB, from 1 to 21.
double contrast(Uint32 a, Uint32 b) {
    // Channels are read as red at bit 16, green at bit 8 and blue at bit 0, then linearised by the
    // sRGB curve and weighted. White against black gives 1.05 over 0.05, which is 21.
    auto luminance = [](Uint32 rgb) {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double c = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    // The brighter luminance always goes on top, so the ratio never falls below 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The counter reads on whatever lies under the top-left corner: the wall's
// picture, black, white. Black text straight on the wall's greys was 2:1.
TEST(PlayerDrawing, TheCounterReadsOnAnyWall) {
    // Three backgrounds are tried in turn: wall.bmp from the source tree tiled every 16 pixels
    // over the whole screen, then plain black, then plain white. The counter is drawn over each
    // and judged within its text's box at the origin.
    World world(room());
    auto hero = world.hero(100, 60);
    ASSERT_NE(hero->lives_text, nullptr);
    SDL_Surface* wall =
        SDL_LoadBMP((std::string(ZESTREL_SOURCE_DIR) + "/data/images/wall.bmp").c_str());
    ASSERT_NE(wall, nullptr);
    const struct {
        const char* under;
        int r, g, b; // -1: the wall picture, tiled
    } cases[] = {{"the wall", -1, 0, 0}, {"black", 0, 0, 0}, {"white", 255, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under);
        if (c.r < 0) {
            for (int y = 0; y < screen->h; y += 16) {
                for (int x = 0; x < screen->w; x += 16) {
                    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), 16, 16};
                    SDL_BlitSurface(wall, nullptr, screen, &to);
                }
            }
        } else {
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, c.r, c.g, c.b));
        }
        hero->display(screen);
        // The text's ink against what most of its box shows around it.
        std::map<Uint32, int> seen;
        // Starting from white, ink becomes the pixel with the least contrast to black, that is,
        // the darkest pixel in the box.
        Uint32 ink = 0xFFFFFF;
        for (int y = 0; y < hero->lives_text->h; ++y) {
            for (int x = 0; x < hero->lives_text->w; ++x) {
                const Uint32 rgb = pixel_rgb(screen, x, y);
                ++seen[rgb];
                ink = contrast(rgb, 0) < contrast(ink, 0) ? rgb : ink;
            }
        }
        // The ground is the colour seen most often in the box. On a tie, max_element keeps the
        // first, which in the map is the smallest colour value.
        const Uint32 ground = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first;
        // Ink is the darkest pixel and ground the most common one, so a plain black screen passes
        // only if most of the box shows something at least 7:1 brighter than its darkest pixel.
        EXPECT_GE(contrast(ink, ground), 7.0) << std::hex << "ink " << ink << " on " << ground;
    }
    SDL_FreeSurface(wall);
}

// What a search saves and restores is the whole of the hero that play
// changes: a field left out of the state, or out of its restore, comes back
// as the hero last had it instead.
TEST(PlayerState, RestoredTheHeroIsAsSaved) {
    // Every field is set away from its default, so a field that restore skips, or that state does
    // not report, shows up.
    World world(room());
    auto hero = world.hero(16, 16);
    hero_state saved;
    saved.x = 37;
    saved.y = 21;
    saved.xvel = -2.5f;
    saved.yvel = 4.25f;
    saved.on_ground = true;
    saved.touched = SPRING;
    saved.form = SHADED;
    saved.keys = 3;
    saved.lives = 4;
    saved.hint_pressed = true;
    saved.finished = true;
    saved.game_over = true;
    saved.crab_flipped = true;
    saved.level_broken = true;
    saved.deaths = 6;
    // box.y is 20 while y is 21, so restore must take the box from the saved box and not derive it
    // from the position.
    saved.box = {37, 20, 16, 16};
    hero->restore(saved);
    const hero_state now = hero->state();
    EXPECT_EQ(now.x, 37);
    EXPECT_EQ(now.y, 21);
    EXPECT_EQ(now.xvel, -2.5f);
    EXPECT_EQ(now.yvel, 4.25f);
    EXPECT_TRUE(now.on_ground);
    EXPECT_EQ(now.touched, SPRING);
    EXPECT_EQ(now.form, SHADED);
    EXPECT_EQ(now.keys, 3);
    EXPECT_EQ(now.lives, 4);
    EXPECT_TRUE(now.hint_pressed);
    EXPECT_TRUE(now.finished);
    EXPECT_TRUE(now.game_over);
    EXPECT_TRUE(now.crab_flipped);
    EXPECT_TRUE(now.level_broken);
    EXPECT_EQ(now.deaths, 6);
    EXPECT_EQ(now.box.y, 20);
    // The counter follows the lives it was given back.
    EXPECT_TRUE(shows_text(hero->lives_text, "Lives: 4"));

    // Played on from a saved state twice, the hero goes the same way.
    hero->restore(hero_state());
    // warp follows the restore of a default state so that the starting point has a known position
    // and a matching box.
    hero->warp(16, 16);
    const hero_state start = hero->state();
    std::vector<hero_state> first;
    // There are two passes from the same start. The first records each frame's state, and the
    // second must match its x and yvel frame by frame.
    for (int pass = 0; pass < 2; ++pass) {
        hero->restore(start);
        frame_input run;
        run.right = true;
        for (int frame = 0; frame < 30; ++frame) {
            // There is one jump press on frames 0, 9, 18 and 27 and none otherwise; assign also
            // empties the previous frame's list.
            run.presses.assign(frame % 9 == 0 ? 1 : 0, PRESS_JUMP);
            hero->take_input(run);
            world.frame(*hero);
            if (pass == 0) {
                first.push_back(hero->state());
            } else {
                EXPECT_EQ(hero->state().x, first[frame].x) << "frame " << frame;
                EXPECT_EQ(hero->state().yvel, first[frame].yvel) << "frame " << frame;
            }
        }
    }
}

// Each die call takes one life and re-renders the counter. Ten deaths reach 0 lives with the game
// still on, and the eleventh, at -1, ends it as lost.
TEST(PlayerLives, TheEleventhDeathEndsTheGame) {
    World world(room());
    auto hero = world.hero(16, 16);
    hero->xvel = 2.5f;
    hero->yvel = -1.0f;
    hero->on_ground = true;
    hero->form = FRENCH;
    hero->keys = 2;
    // The respawn point is away from the hero's start, so the checks after the loop can tell what
    // die moved.
    const SDL_Rect respawn = {48, 32, 16, 16};
    for (int death = 1; death <= 11; ++death) {
        SCOPED_TRACE(testing::Message() << "death " << death);
        hero->die(respawn);
        EXPECT_EQ(hero->lives, 10 - death);
        EXPECT_TRUE(shows_text(hero->lives_text, "Lives: " + std::to_string(10 - death)));
        EXPECT_EQ(hero->end_game(), death <= 10 ? GAME_ON : GAME_LOST);
    }
    // Only x and y take the respawn point.
    EXPECT_EQ(hero->x, 48);
    EXPECT_EQ(hero->y, 32);
    // Death moves the hero and nothing else.
    EXPECT_EQ(hero->box.x, 16);
    EXPECT_EQ(hero->box.y, 16);
    EXPECT_EQ(hero->xvel, 2.5f);
    EXPECT_EQ(hero->yvel, -1.0f);
    EXPECT_TRUE(hero->on_ground);
    EXPECT_EQ(hero->form, FRENCH);
    EXPECT_EQ(hero->keys, 2);
}

// level_broken gives GAME_STOPPED even with game_over set, and finished gives GAME_WON even with
// game_over set. game_over alone gives GAME_LOST.
TEST(PlayerLives, EndOfGameCodeByFlags) {
    struct EndCase {
        bool finished;
        bool broken;
        bool over;
        Uint8 code;
    };
    const EndCase cases[] = {
        {false, false, false, GAME_ON},     {true, false, false, GAME_WON},
        {false, false, true, GAME_LOST},    {true, false, true, GAME_WON},
        {false, true, false, GAME_STOPPED}, {false, true, true, GAME_STOPPED},
    };
    // One hero is reused, and each case overwrites all three flags first.
    World world(room());
    auto hero = world.hero(16, 16);
    for (const EndCase& c : cases) {
        hero->finished = c.finished;
        hero->level_broken = c.broken;
        hero->game_over = c.over;
        EXPECT_EQ(hero->end_game(), c.code)
            << "finished " << c.finished << ", broken " << c.broken << ", over " << c.over;
    }
}

// With the fonts gone from the start, the hero is built with no counter. Removed later, the
// counter survives until die re-renders it and gets none. Either way, drinking milk afterwards
// raises lives without bringing the counter back, and display leaves the counter's area untouched.
TEST(PlayerLives, AMissingFontLeavesTheCounterUndrawn) {
    struct FontCase {
        bool gone_at_start; // else it goes while the game runs
    };
    for (const FontCase& c : {FontCase{true}, FontCase{false}}) {
        SCOPED_TRACE(c.gone_at_start ? "missing from the start" : "lost during play");
        Columns level = room();
        level[1][1] = MILK;
        World world(level);
        const fs::path fonts = fs::path(world.sandbox.path()) / "data/fonts";
        if (c.gone_at_start) {
            fs::remove(fonts);
        }
        auto hero = world.hero(0, 16);
        EXPECT_EQ(hero->lives_text == nullptr, c.gone_at_start);
        // In the first case the path is already gone; std::filesystem::remove then returns false
        // and does not throw.
        fs::remove(fonts);
        hero->die(world.level->start_point());
        EXPECT_EQ(hero->lives_text, nullptr);
        EXPECT_EQ(hero->lives, 9);
        // The milk is at column 1, row 1, the cell at (16,16), so the next frame starts the hero
        // on it.
        hero->x = 16;
        hero->y = 16;
        world.frame(*hero); // drinks the milk
        EXPECT_EQ(hero->lives, 10);
        EXPECT_EQ(hero->lives_text, nullptr);
        // Nothing where the counter goes (the hero's picture is gone too).
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
        hero->display(screen);
        // Pixels every 4 along row 6, up to x 80, must keep the fill colour 1,2,3.
        for (int x = 0; x < 80; x += 4) {
            EXPECT_EQ(pixel_rgb(screen, x, 6), 0x010203u) << "x " << x;
        }
    }
}

// warp sets x, y and the box together, unlike die, which leaves the box where it was. Velocity,
// form, keys and lives are kept.
TEST(PlayerLives, WarpMovesTheHeroAndItsBoxOnly) {
    World world(room());
    auto hero = world.hero(16, 16);
    hero->xvel = 3.0f;
    hero->form = SHADED;
    hero->keys = 1;
    hero->warp(32, 48);
    EXPECT_EQ(hero->x, 32);
    EXPECT_EQ(hero->y, 48);
    EXPECT_EQ(hero->box.x, 32);
    EXPECT_EQ(hero->box.y, 48);
    EXPECT_EQ(hero->xvel, 3.0f);
    EXPECT_EQ(hero->form, SHADED);
    EXPECT_EQ(hero->keys, 1);
    EXPECT_EQ(hero->lives, 10);
}

} // namespace
