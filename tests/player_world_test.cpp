// The hero against the rest of the world: enemies, the crab, the goal,
// hint signs, milk and the invisible walls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/player/player_world.h"

using namespace player_world;

namespace {

// Empty cells over a floor of walls in the bottom row; START where asked.
Columns floor_level(int columns, int rows, int start_column, int start_row) {
    Columns level(columns, std::vector<int>(rows, NOTHING));
    for (auto& column : level) {
        column.back() = WALL;
    }
    level[start_column][start_row] = START;
    return level;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(PlayerEnemies, EveryOverlappingEnemyCountsOnceInTheFrame) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    struct EnemyCase {
        int form;
        int lives;
        std::vector<unsigned int> left; // x of the enemies still there
        int coughs;
    };
    const EnemyCase cases[] = {
        {NORMAL, 8, {0, 32, 48, 96}, 0},
        {RUBBER, 8, {0, 32, 48, 96}, 0},
        {SHADED, 8, {0, 32, 48, 96}, 0},
        {FRENCH, 10, {0, 96}, 2},
    };
    for (const EnemyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form);
        // Enemies in columns 0, 2, 3 and 6; the hero stands across 2 and 3.
        Columns level = floor_level(8, 3, 5, 0);
        for (int column : {0, 2, 3, 6}) {
            level[column][1] = ENEMY;
        }
        World world(level);
        auto hero = world.hero(40, 16);
        hero->form = c.form;
        world.frame(*hero);

        EXPECT_EQ(hero->lives, c.lives);
        std::vector<unsigned int> left;
        for (enemy* e : world.level->data_enemies()) {
            left.push_back(e->pos_x());
        }
        EXPECT_EQ(left, c.left);
        if (c.lives < 10) {
            EXPECT_EQ(hero->x, 80);
            EXPECT_EQ(hero->y, 0);
            EXPECT_EQ(hero->box.x, 40) << "die leaves the box where the enemies met it";
        }
        EXPECT_EQ(hero->form, c.form);
        EXPECT_EQ(plays(hero->coughing_sound), c.coughs);
    }
}

TEST(PlayerEnemies, EnemiesAreMetBeforeTheFormChanges) {
    struct FormCase {
        int form;
        int character;
        int lives;
        size_t enemies_left;
        int form_after;
    };
    const FormCase cases[] = {
        {NORMAL, PIERRE, 9, 1, FRENCH},
        {FRENCH, CAFLADY, 10, 0, RUBBER},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " meeting kind " << c.character);
        Columns level = floor_level(6, 3, 5, 0);
        level[2][1] = c.character;
        level[3][1] = ENEMY;
        World world(level);
        auto hero = world.hero(40, 16);
        hero->form = c.form;
        world.frame(*hero);
        EXPECT_EQ(hero->lives, c.lives);
        EXPECT_EQ(world.level->data_enemies().size(), c.enemies_left);
        EXPECT_EQ(hero->form, c.form_after);
    }
}

// The flip is seen: the level draws its crabs flipped from then on, on this
// level and every later one.
TEST(PlayerCrab, TouchingItFlipsTheCrabThatIsDrawn) {
    Columns level = floor_level(6, 3, 0, 0);
    level[2][1] = CRAB;
    World world(level);
    // Only the flipped picture: a crab not yet flipped draws nothing.
    SDL_Surface* blue = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(blue, nullptr, SDL_MapRGB(blue->format, 0, 0, 255));
    ASSERT_EQ(SDL_SaveBMP(blue, (world.sandbox.path() + "/data/images/crabf.bmp").c_str()), 0);
    SDL_FreeSurface(blue);
    world.sandbox.write(level_path(2), level_file({{START, 0, 0}, {0, 0, 0}, {0, 0, CRAB}}));
    auto hero = world.hero(80, 16);
    const Uint32 grey = SDL_MapRGB(screen->format, 0x40, 0x40, 0x40);
    SDL_FillRect(screen, nullptr, grey);
    world.level->display();
    EXPECT_EQ(pixel_rgb(screen, 40, 24), 0x404040u) << "drawn flipped before it was touched";

    CaptureStdout out;
    hero->x = 32;
    world.frame(*hero);
    ASSERT_TRUE(hero->crab_flipped);
    SDL_FillRect(screen, nullptr, grey);
    world.level->display();
    EXPECT_EQ(pixel_rgb(screen, 40, 24), 0x0000FFu);

    ASSERT_TRUE(world.level->advance());
    SDL_FillRect(screen, nullptr, grey);
    world.level->display();
    EXPECT_EQ(pixel_rgb(screen, 40, 40), 0x0000FFu) << "the crab of the next level";
}

TEST(PlayerCrab, FlipsOncePerRun) {
    Columns level = floor_level(6, 3, 0, 0);
    level[2][1] = CRAB;
    World world(level);
    auto hero = world.hero(32, 16);
    CaptureStdout out;
    for (int frame = 0; frame < 3; ++frame) {
        world.frame(*hero);
        EXPECT_TRUE(hero->crab_flipped);
    }
    EXPECT_EQ(count_of(out.text(), "Flipping giant enemy crab...\nMassive damage inflicted.\n"),
              1u);
    EXPECT_EQ(count_of(out.text(), "Flipping"), 1u);
    EXPECT_EQ(hero->x, 32) << "the crab does not block";
    EXPECT_EQ(hero->lives, 10);
}

// Level 1 has a goal in column 3; the hero runs into it from x 28.
Columns goal_level() {
    Columns level = floor_level(6, 3, 0, 0);
    level[3][1] = GOAL;
    return level;
}

// The level after the goal: its START is at (32, 16).
Columns next_level() {
    Columns level = floor_level(6, 3, 2, 1);
    level[4][1] = GOAL;
    return level;
}

TEST(PlayerGoal, LoadsTheNextLevelKeepingTheSpeed) {
    struct NextCase {
        int next_number;
        int lives_after;
        int keys_after;
        const char* counter;
    };
    const NextCase cases[] = {
        {2, 7, 2, "Lives: 10"}, // the counter is only redrawn when lives change
        {15, 0, 0, "Lives: 0"},
        // Only entering the last level takes them: the one after keeps them.
        {16, 7, 2, "Lives: 10"},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "into level " << c.next_number);
        World world(goal_level());
        for (int n = 2; n <= c.next_number; ++n) {
            world.sandbox.write(level_path(n),
                                level_file(n == c.next_number ? next_level() : goal_level()));
        }
        {
            CaptureStdout quiet;
            while (world.level->num() < c.next_number - 1) {
                ASSERT_TRUE(world.level->advance());
            }
        }
        auto hero = world.hero(28, 16);
        world.frame(*hero);
        ASSERT_TRUE(hero->on_ground);
        hero->lives = 7;
        hero->keys = 2;
        hero->xvel = 5.0f;
        {
            CaptureStdout quiet;
            world.frame(*hero);
        }
        EXPECT_EQ(world.level->num(), c.next_number);
        EXPECT_TRUE(world.level->just_loaded);
        EXPECT_EQ(hero->x, 32);
        EXPECT_EQ(hero->y, 16);
        EXPECT_FLOAT_EQ(hero->xvel, 4.5f);
        EXPECT_FALSE(hero->on_ground);
        EXPECT_EQ(hero->lives, c.lives_after);
        EXPECT_EQ(hero->keys, c.keys_after);
        EXPECT_TRUE(shows_text(hero->lives_text, c.counter));
        EXPECT_FALSE(hero->finished);
        EXPECT_EQ(hero->end_game(), GAME_ON);

        // The next frame goes on from the new START at the kept speed.
        world.frame(*hero);
        EXPECT_EQ(hero->x, 36);
    }
}

TEST(PlayerGoal, WithoutAPlayableNextLevelTheMoveEndsThere) {
    struct EndCase {
        const char* next_file; // nullptr: there is none
        bool finished;
        bool broken;
        Uint8 code;
    };
    const EndCase cases[] = {
        {nullptr, true, false, GAME_WON},
        {"not a level\n", false, true, GAME_STOPPED},
        // Without a START the hero would be stuck in the corner for good.
        {"32\n16\n1\n7\nWalled\n", false, true, GAME_STOPPED},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.next_file ? c.next_file : "no next level");
        World world(goal_level());
        if (c.next_file) {
            world.sandbox.write(level_path(2), c.next_file);
        }
        auto hero = world.hero(28, 16);
        world.frame(*hero);
        hero->form = SHADED;
        hero->xvel = 5.0f;
        {
            CaptureStdout quiet;
            world.frame(*hero);
        }
        EXPECT_EQ(hero->finished, c.finished);
        EXPECT_EQ(hero->level_broken, c.broken);
        EXPECT_EQ(hero->end_game(), c.code);
        // Not placed anywhere, and nothing after the goal ran: yvel keeps
        // its gravity on the ground, the walls stay hidden from the shaded hero.
        EXPECT_EQ(hero->x, 33);
        EXPECT_EQ(hero->y, 16);
        EXPECT_FLOAT_EQ(hero->yvel, 0.3f);
        EXPECT_FALSE(world.level->walls_shown());
    }
}

TEST(PlayerMilk, OneBottlePerFrame) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    Columns level = floor_level(6, 3, 0, 0);
    level[2][1] = MILK;
    level[3][1] = MILK;
    World world(level);
    auto hero = world.hero(40, 16);
    const int lives[] = {11, 12, 12};
    const size_t bottles[] = {1, 0, 0};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
        Mix_HaltChannel(-1);
        world.frame(*hero);
        EXPECT_EQ(hero->lives, lives[frame]);
        EXPECT_TRUE(shows_text(hero->lives_text, "Lives: " + std::to_string(lives[frame])));
        const auto& milk = world.level->data_complete()[MILK];
        ASSERT_EQ(milk.size(), bottles[frame]);
        if (frame == 0) {
            EXPECT_EQ(milk[0].x, 48) << "the first bottle in the list goes first";
            EXPECT_EQ(world.level->cell(2, 1), NOTHING);
            EXPECT_EQ(world.level->cell(3, 1), MILK);
        }
        EXPECT_EQ(plays(hero->getlife_sound), frame < 2 ? 1 : 0);
    }
}

static bool close_hint_at_once(Uint32) {
    return true;
}

// The sign comes before the milk in the move: drinking ends the move, and
// must not swallow the hint asked for in the same frame.
TEST(PlayerMilk, MilkAndASignInOneFrameGiveBoth) {
    Columns level = floor_level(4, 3, 3, 0);
    level[0][1] = HINT;
    level[1][1] = MILK;
    World world(level);
    auto hero = world.hero(8, 16);
    hero->hint_pressed = true;
    set_hint_end_check(close_hint_at_once);
    world.frame(*hero);
    set_hint_end_check(nullptr);
    EXPECT_EQ(world.level->hints_shown(), 1);
    EXPECT_EQ(hero->lives, 11);
    EXPECT_TRUE(world.level->data_complete()[MILK].empty());
    EXPECT_FALSE(hero->hint_pressed);
}

TEST(PlayerHints, TheHintKeyOpensTheFirstSignUnderTheHero) {
    struct HintCase {
        bool pressed;
        int x;       // 0: over sign 4; 40: across signs 5 and 6; 88: clear
        bool named;  // sign 5 has no text in level 1 and names its number
        bool waited; // sign 4 has a text, shown until a key comes
        bool pressed_after;
    };
    const HintCase cases[] = {
        {true, 40, true, false, false},   {true, 0, false, true, false},
        {false, 40, false, false, false}, {false, 0, false, false, false},
        {true, 88, false, false, true},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.pressed ? "pressed" : "not pressed") << " at x " << c.x);
        // Signs 0 to 4 in column 0 (sign 4 in row 5, beside the hero's
        // row), signs 5 and 6 in columns 2 and 3 of row 5.
        Columns level = floor_level(7, 7, 5, 0);
        for (int row : {0, 1, 2, 3, 5}) {
            level[0][row] = HINT;
        }
        level[2][5] = HINT;
        level[3][5] = HINT;
        World world(level);
        auto hero = world.hero(c.x, 80);
        world.frame(*hero);
        drain_events();
        hero->hint_pressed = c.pressed;
        push_key(SDLK_SPACE); // what dismisses a hint screen
        CaptureStdout out;
        world.frame(*hero);
        SDL_Event left_over;
        const bool key_taken = SDL_PollEvent(&left_over) == 0;
        drain_events();
        EXPECT_EQ(out.text(), c.named ? "No available hint for number 5\n" : "");
        EXPECT_EQ(key_taken, c.waited);
        EXPECT_EQ(hero->hint_pressed, c.pressed_after);
    }
}

TEST(PlayerWalls, ShownExactlyWhileTheHeroIsShadedAfterItsMove) {
    struct WallCase {
        int form;
        bool jump_in_air;
        bool on_shades;
        bool shown;
    };
    const WallCase cases[] = {
        {SHADED, false, false, true},
        {NORMAL, false, false, false},
        {SHADED, true, false, false}, // the jump in the air sheds the shades
        {NORMAL, false, true, true},  // put on in this very frame
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "form " << c.form << (c.jump_in_air ? ", jumping in the air" : "")
                     << (c.on_shades ? ", over shades" : ""));
        Columns level = floor_level(6, 4, 5, 0);
        level[1][2] = SHADES;
        level[4][1] = IWALL;
        World world(level);
        world.level->reveal();
        auto hero = world.hero(c.on_shades ? 16 : 48, c.jump_in_air ? 0 : 32);
        hero->form = c.form;
        if (c.jump_in_air) {
            SDL_Event space = {};
            space.type = SDL_KEYDOWN;
            space.key.keysym.sym = SDLK_SPACE;
            hero->handle_events(&space);
        }
        world.frame(*hero);
        EXPECT_EQ(world.level->walls_shown(), c.shown);
        EXPECT_EQ(world.level->data_complete()[IWALL].size(), 1u);
    }
}

} // namespace
