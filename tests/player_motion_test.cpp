// The hero's motion: friction, gravity, the pixel passes and what blocks or
// is recorded in them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/player/player_world.h"

using namespace player_world;

namespace {

// An open level of empty cells, START in the top-left cell.
Columns open_level(int columns, int rows) {
    Columns level(columns, std::vector<int>(rows, NOTHING));
    level[0][0] = START;
    return level;
}

// Empty cells over a floor of walls in the bottom row; START at column 0.
Columns floor_level(int columns, int rows) {
    Columns level = open_level(columns, rows);
    for (auto& column : level) {
        column.back() = WALL;
    }
    return level;
}

struct PixelCase {
    float xvel;
    float yvel;
    int dx;
    int dy;
    float xvel_after;
    float yvel_after;
};

TEST(PlayerMotion, PassTakesOneStepPerStartedPixel) {
    // The pass sees the velocity after friction (0.5) and gravity (0.3).
    const PixelCase cases[] = {
        {1.0f, 0.2f, 1, 1, 0.5f, 0.5f},
        {5.0f, 4.2f, 5, 5, 4.5f, 4.5f},
        {5.5f, 0.0f, 5, 1, 5.0f, 0.3f},
        {0.5f, -0.3f, 0, 0, 0.0f, 0.0f},
        {0.4f, 0.0f, 0, 1, 0.0f, 0.3f}, // within friction of 0: stops
        {0.9f, 0.0f, 1, 1, 0.4f, 0.3f}, // 0.4 still makes a whole step
        {-1.0f, -0.8f, -1, -1, -0.5f, -0.5f},
        {-5.0f, -4.8f, -5, -5, -4.5f, -4.5f},
        // A fall faster than the cap: 9.8 after gravity falls at 9, not 10.
        {0.0f, 9.5f, 0, 9, 0.0f, 9.0f},
        {0.0f, 8.7f, 0, 9, 0.0f, 9.0f},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "xvel " << c.xvel << ", yvel " << c.yvel);
        World world(open_level(12, 12));
        auto hero = world.hero(96, 96);
        hero->xvel = c.xvel;
        hero->yvel = c.yvel;
        world.frame(*hero);
        EXPECT_EQ(hero->x, 96 + c.dx);
        EXPECT_EQ(hero->y, 96 + c.dy);
        EXPECT_FLOAT_EQ(hero->xvel, c.xvel_after);
        EXPECT_FLOAT_EQ(hero->yvel, c.yvel_after);
        EXPECT_EQ(hero->box.x, hero->x);
        EXPECT_EQ(hero->box.y, hero->y);
    }
}

TEST(PlayerMotion, RunningFromRestAndCoastingToAStop) {
    struct RunCase {
        SDLKey key;
        int sign;
    };
    for (const RunCase& run : {RunCase{SDLK_RIGHT, 1}, RunCase{SDLK_d, 1}, RunCase{SDLK_a, -1}}) {
        SCOPED_TRACE(testing::Message() << "key " << run.key);
        World world(floor_level(16, 3));
        const int x0 = 120;
        auto hero = world.hero(x0, 16);
        world.frame(*hero);
        ASSERT_TRUE(hero->on_ground);

        Uint8 keys[SDLK_LAST] = {};
        keys[run.key] = 1;
        int top_speed_frame = 0;
        for (int frame = 1; frame <= 30 && top_speed_frame == 0; ++frame) {
            world.frame(*hero, keys);
            if (frame == 1) {
                EXPECT_FLOAT_EQ(hero->xvel, 0.2f * run.sign);
            }
            if (hero->xvel == 4.5f * run.sign) {
                top_speed_frame = frame;
            }
        }
        EXPECT_EQ(top_speed_frame, 23);
        EXPECT_EQ(hero->x - x0, 67 * run.sign);

        // Held on, it stays at 4.5 and runs five pixels a frame.
        int before = hero->x;
        world.frame(*hero, keys);
        EXPECT_EQ(hero->xvel, 4.5f * run.sign);
        EXPECT_EQ(hero->x - before, 5 * run.sign);

        const int released_at = hero->x;
        int stop_frame = 0;
        for (int frame = 1; frame <= 20 && stop_frame == 0; ++frame) {
            world.frame(*hero);
            if (hero->xvel == 0.0f) {
                stop_frame = frame;
            }
        }
        EXPECT_EQ(stop_frame, 9);
        EXPECT_EQ(hero->x - released_at, 20 * run.sign);
        EXPECT_EQ(hero->y, 16);
    }
}

TEST(PlayerMotion, JumpsRiseBySinglePrecisionSteps) {
    struct JumpCase {
        int form;
        size_t frames; // frames that rise before the peak
        int total;
        std::vector<int> rises; // per frame, where it matters
    };
    const JumpCase cases[] = {
        {NORMAL, 10, 19, {3, 3, 3, 2, 2, 2, 1, 1, 1, 1}},
        {RUBBER, 19, 66, {}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form);
        World world(floor_level(4, 10));
        auto hero = world.hero(16, 128);
        hero->form = c.form;
        world.frame(*hero);
        ASSERT_TRUE(hero->on_ground);

        SDL_Event space = {};
        space.type = SDL_KEYDOWN;
        space.key.keysym.sym = SDLK_SPACE;
        hero->handle_events(&space);

        std::vector<int> rises;
        int total = 0;
        for (;;) {
            int before = hero->y;
            world.frame(*hero);
            if (hero->y >= before) {
                break;
            }
            rises.push_back(before - hero->y);
            total += before - hero->y;
            ASSERT_LT(rises.size(), 40u);
        }
        EXPECT_EQ(rises.size(), c.frames);
        EXPECT_EQ(total, c.total);
        if (!c.rises.empty()) {
            EXPECT_EQ(rises, c.rises);
        }
    }
}

TEST(PlayerMotion, StandingOnSomethingSolidStaysPut) {
    // A locked door and an invisible wall are ground just like a wall.
    for (int support : {WALL, IWALL, DOOR}) {
        SCOPED_TRACE(testing::Message() << "standing on kind " << support);
        World world({{START, 0, support}, {0, 0, 0}});
        auto hero = world.hero(0, 16);
        for (int frame = 0; frame < 30; ++frame) {
            world.frame(*hero);
            ASSERT_EQ(hero->y, 16);
            ASSERT_TRUE(hero->on_ground);
            ASSERT_EQ(hero->yvel, 0.0f);
        }
        EXPECT_EQ(hero->lives, 10);
    }
}

TEST(PlayerMotion, WalkingOffAnEdgeStartsAFall) {
    World world({{START, 0, WALL}, {0, 0, 0}, {0, 0, 0}});
    auto hero = world.hero(0, 16);
    world.frame(*hero);
    ASSERT_TRUE(hero->on_ground);
    hero->xvel = 5.0f; // 4.5 after friction: from x 0 to 5, off the wall at 16
    world.frame(*hero);
    EXPECT_TRUE(hero->on_ground) << "still over the wall's edge";
    hero->xvel = 5.0f;
    world.frame(*hero); // x 10: still over it
    hero->xvel = 5.0f;
    world.frame(*hero); // x 15
    hero->xvel = 5.0f;
    world.frame(*hero); // x 20: nothing below
    EXPECT_EQ(hero->x, 20);
    EXPECT_FALSE(hero->on_ground);
    EXPECT_GT(hero->y, 16);
}

TEST(PlayerMotion, FallingPastTheLineCostsALife) {
    struct FallCase {
        int y;
        float yvel;
        bool dies;
        int y_after; // when it lives
    };
    // The line is fixed at 480 whatever the level's height (48 here).
    const FallCase cases[] = {
        {479, 0.0f, false, 480},
        {480, 0.0f, true, 0},
        {475, 8.7f, true, 0}, // dies in the sixth of nine steps
        {300, 0.0f, false, 301},
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from y " << c.y << " at " << c.yvel);
        Columns level = open_level(4, 3);
        level[0][0] = NOTHING;
        level[3][1] = START; // (48, 16)
        World world(level);
        auto hero = world.hero(32, c.y);
        hero->yvel = c.yvel;
        world.frame(*hero);
        if (c.dies) {
            EXPECT_EQ(hero->lives, 9);
            EXPECT_EQ(hero->x, 48);
            EXPECT_EQ(hero->y, 16);
            // The move ended at once: box still holds the frame before.
            EXPECT_EQ(hero->box.y, c.y);
            EXPECT_FLOAT_EQ(hero->yvel, c.yvel + 0.3f);
        } else {
            EXPECT_EQ(hero->lives, 10);
            EXPECT_EQ(hero->y, c.y_after);
            EXPECT_EQ(hero->box.y, c.y_after);
        }
    }
}

// Whether a wall is below is decided in every downward step, but only where
// the level has walls: a level with none leaves the flag as it was.
TEST(PlayerMotion, ALevelWithoutWallsKeepsTheGroundFlag) {
    const struct {
        const char* what;
        Columns level;
        bool on_ground;
        float yvel;
    } cases[] = {
        {"no walls", {{START, 0, 0}, {0, 0, 0}}, true, 0.0f},
        {"a wall elsewhere", {{START, 0, 0}, {0, 0, WALL}}, false, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world(c.level);
        auto hero = world.hero(0, 0);
        hero->on_ground = true;
        world.frame(*hero);
        world.frame(*hero);
        EXPECT_EQ(hero->y, 2);
        EXPECT_EQ(hero->on_ground, c.on_ground);
        EXPECT_FLOAT_EQ(hero->yvel, c.yvel);
    }
}

TEST(PlayerMotion, FallingOutOfALevelWithoutStartRespawnsTopLeft) {
    World world({{0, 0}, {0, 0}});
    auto hero = world.hero(16, 480);
    world.frame(*hero);
    EXPECT_EQ(hero->lives, 9);
    EXPECT_EQ(hero->x, 0);
    EXPECT_EQ(hero->y, 0);
}

// How the hero meets the object under test: from its left running right,
// from above falling, or from below rising; two pixel steps each time.
enum Side { LEFT, ABOVE, BELOW };
enum Outcome { BLOCKED, PASSED, DIED };

struct ContactCase {
    int kind;
    Side side;
    int keys;
    Outcome outcome;
    int touched;
    int on_ground; // -1: not checked
    int form_after;
    int keys_after;
    float yvel_after; // NAN: not checked
    bool shown = false;
    int form = NORMAL;
};

const char* side_name(Side side) {
    return side == LEFT ? "left" : side == ABOVE ? "above" : "below";
}

TEST(PlayerMotion, ContactsBlockRecordOrPassByKindAndSide) {
    const float any = NAN;
    const ContactCase cases[] = {
        {WALL, LEFT, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any},
        {WALL, ABOVE, 0, BLOCKED, NOTHING, 1, NORMAL, 0, 0.0f},
        {WALL, BELOW, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any},
        {SPRING, LEFT, 0, BLOCKED, WALL, -1, NORMAL, 0, any},
        {SPRING, ABOVE, 0, BLOCKED, SPRING, 0, NORMAL, 0, -6.0f},
        {SPRING, BELOW, 0, PASSED, NOTHING, -1, NORMAL, 0, any},
        {SPIKE, LEFT, 0, PASSED, NOTHING, -1, NORMAL, 0, any},
        {SPIKE, ABOVE, 0, DIED, SPIKE, 0, NORMAL, 0, 2.0f},
        {SPIKE, BELOW, 0, PASSED, NOTHING, -1, NORMAL, 0, any},
        {STALAG, LEFT, 0, PASSED, NOTHING, -1, NORMAL, 0, any},
        {STALAG, ABOVE, 0, PASSED, NOTHING, 0, NORMAL, 0, any},
        {STALAG, BELOW, 0, DIED, STALAG, -1, NORMAL, 0, -2.0f},
        {DOOR, LEFT, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any},
        {DOOR, ABOVE, 0, BLOCKED, WALL, 1, NORMAL, 0, 0.0f},
        {DOOR, BELOW, 0, PASSED, NOTHING, -1, NORMAL, 0, any},
        {DOOR, LEFT, 1, PASSED, DOOR, -1, NORMAL, 0, any},
        {DOOR, ABOVE, 1, PASSED, DOOR, 0, NORMAL, 0, any},
        {DOOR, BELOW, 1, PASSED, NOTHING, -1, NORMAL, 1, any},
        {IWALL, LEFT, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any},
        {IWALL, ABOVE, 0, BLOCKED, NOTHING, 1, NORMAL, 0, 0.0f},
        {IWALL, BELOW, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any},
        {IWALL, LEFT, 0, BLOCKED, NOTHING, -1, SHADED, 0, any, true, SHADED},
        {IWALL, ABOVE, 0, BLOCKED, NOTHING, 1, SHADED, 0, 0.0f, true, SHADED},
        {IWALL, BELOW, 0, BLOCKED, NOTHING, -1, NORMAL, 0, any, true},
        {CAFLADY, LEFT, 0, PASSED, CAFLADY, -1, RUBBER, 0, any},
        {CAFLADY, ABOVE, 0, PASSED, CAFLADY, 0, RUBBER, 0, any},
        {CAFLADY, BELOW, 0, PASSED, CAFLADY, -1, RUBBER, 0, any},
        {SHADES, LEFT, 0, PASSED, SHADES, -1, SHADED, 0, any, false, RUBBER},
        {SHADES, BELOW, 0, PASSED, SHADES, -1, SHADED, 0, any},
        {PIERRE, ABOVE, 0, PASSED, PIERRE, 0, FRENCH, 0, any},
        {PIERRE, LEFT, 0, PASSED, PIERRE, -1, FRENCH, 0, any, false, SHADED},
        {KEY, LEFT, 0, PASSED, KEY, -1, NORMAL, 1, any},
        {KEY, ABOVE, 2, PASSED, KEY, 0, NORMAL, 3, any},
        {KEY, BELOW, 0, PASSED, KEY, -1, NORMAL, 1, any},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " from " << side_name(c.side) << " with " << c.keys
                     << " keys" << (c.shown ? ", shown" : ""));
        // The object sits in column 2: row 1 on the floor, or row 0 to be
        // met from below. START is in column 4, row 0.
        Columns level = floor_level(5, 3);
        level[0][0] = NOTHING;
        level[4][0] = START;
        level[2][c.side == BELOW ? 0 : 1] = c.kind;
        World world(level);
        if (c.shown) {
            world.level->reveal();
        }
        int x0 = 32, y0 = 0;
        std::unique_ptr<Player> hero;
        if (c.side == LEFT) {
            x0 = 16;
            y0 = 16;
            hero = world.hero(x0, y0);
            hero->xvel = 2.5f;  // two steps right
            hero->yvel = -0.3f; // and none up or down
            hero->on_ground = true;
        } else if (c.side == ABOVE) {
            hero = world.hero(x0, y0);
            hero->yvel = 1.7f; // two steps down
        } else {
            y0 = 16;
            hero = world.hero(x0, y0);
            hero->yvel = -2.3f; // two steps up
        }
        hero->keys = c.keys;
        hero->form = c.form;
        world.frame(*hero);

        int x = x0, y = y0;
        if (c.outcome == PASSED) {
            x += c.side == LEFT ? 2 : 0;
            y += c.side == ABOVE ? 2 : c.side == BELOW ? -2 : 0;
        } else if (c.outcome == DIED) {
            x = 64;
            y = 0;
        }
        EXPECT_EQ(hero->x, x);
        EXPECT_EQ(hero->y, y);
        EXPECT_EQ(hero->lives, c.outcome == DIED ? 9 : 10);
        EXPECT_EQ(hero->touched, c.touched);
        if (c.on_ground >= 0) {
            EXPECT_EQ(hero->on_ground, c.on_ground == 1);
        }
        EXPECT_EQ(hero->form, c.form_after);
        EXPECT_EQ(hero->keys, c.keys_after);
        if (!std::isnan(c.yvel_after)) {
            EXPECT_FLOAT_EQ(hero->yvel, c.yvel_after);
        }
        // A blocked step is undone but the speed is kept: only landing on
        // ground, a spring or a death changes it.
        if (c.side == LEFT) {
            EXPECT_FLOAT_EQ(hero->xvel, 2.0f);
        } else {
            EXPECT_FLOAT_EQ(hero->xvel, 0.0f);
        }
        if (std::isnan(c.yvel_after) && c.side != LEFT) {
            EXPECT_FLOAT_EQ(hero->yvel, c.side == ABOVE ? 2.0f : -2.0f);
        }
    }
}

TEST(PlayerMotion, TakingAKeyOrOpeningADoorClearsThatOneObject) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    struct TakeCase {
        int kind;
        int keys_before;
        int keys_after;
    };
    for (const TakeCase& c : {TakeCase{KEY, 0, 1}, TakeCase{DOOR, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Two of the kind, in columns 1 and 4; the hero meets the second.
        Columns level = floor_level(6, 3);
        level[1][1] = c.kind;
        level[4][1] = c.kind;
        World world(level);
        auto hero = world.hero(48, 16);
        hero->keys = c.keys_before;
        hero->xvel = 2.5f;
        hero->yvel = -0.3f;
        hero->on_ground = true;
        world.frame(*hero);

        EXPECT_EQ(hero->keys, c.keys_after);
        EXPECT_EQ(hero->x, 50);
        const auto& list = world.level->data_complete()[c.kind];
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].x, 16);
        EXPECT_EQ(world.level->cell(4, 1), NOTHING);
        EXPECT_EQ(world.level->cell(1, 1), c.kind);
        EXPECT_EQ(plays(hero->getkey_sound), c.kind == KEY ? 1 : 0);
        EXPECT_EQ(plays(hero->opendoor_sound), c.kind == DOOR ? 1 : 0);
    }
}

TEST(PlayerMotion, EachDoorUsesUpOneKey) {
    struct DoorCase {
        int keys;
        size_t doors_left;
    };
    for (const DoorCase& c : {DoorCase{1, 1}, DoorCase{2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys");
        // Two doors side by side in columns 2 and 3; the hero runs at them.
        Columns level = floor_level(16, 3);
        level[2][1] = DOOR;
        level[3][1] = DOOR;
        World world(level);
        auto hero = world.hero(16, 16);
        hero->keys = c.keys;
        Uint8 right[SDLK_LAST] = {};
        right[SDLK_RIGHT] = 1;
        for (int frame = 0; frame < 25; ++frame) {
            world.frame(*hero, right);
        }
        EXPECT_EQ(hero->keys, 0);
        EXPECT_EQ(world.level->data_complete()[DOOR].size(), c.doors_left);
        EXPECT_EQ(world.level->cell(2, 1), NOTHING);
        EXPECT_EQ(world.level->cell(3, 1), c.doors_left == 1 ? DOOR : NOTHING);
        if (c.doors_left == 1) {
            EXPECT_EQ(hero->x, 32) << "the second door blocks once the key is gone";
        } else {
            EXPECT_GT(hero->x, 64);
        }
    }
}

TEST(PlayerMotion, AKeyOverALockedDoorWaitsForAJumpOrAWall) {
    struct KeyCase {
        int support;
        bool jump;
        int keys_after;
    };
    const KeyCase cases[] = {
        {DOOR, false, 0}, // the door's block records WALL after the key
        {DOOR, true, 1},  // rising, the door is not tested
        {WALL, false, 1}, // the wall blocks first and KEY is recorded last
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "on kind " << c.support << (c.jump ? ", jumping" : ""));
        World world({{START, 0, WALL}, {0, KEY, c.support}, {0, 0, WALL}});
        auto hero = world.hero(16, 16);
        world.frame(*hero);
        world.frame(*hero);
        if (c.jump) {
            ASSERT_TRUE(hero->on_ground);
            SDL_Event space = {};
            space.type = SDL_KEYDOWN;
            space.key.keysym.sym = SDLK_SPACE;
            hero->handle_events(&space);
            world.frame(*hero);
        }
        EXPECT_EQ(hero->keys, c.keys_after);
        EXPECT_EQ(world.level->data_complete()[KEY].size(), c.keys_after == 1 ? 0u : 1u);
        EXPECT_EQ(world.level->cell(1, 1), c.keys_after == 1 ? NOTHING : KEY);
        EXPECT_EQ(world.level->data_complete()[DOOR].size(), c.support == DOOR ? 1u : 0u);
    }
}

TEST(PlayerMotion, TheLastRecordOfTheFrameDecides) {
    struct OrderCase {
        int x;
        float xvel;
        int form_after;
    };
    // A cafeteria lady in column 1, shades in column 3; five steps pass the
    // one and then reach the other.
    const OrderCase cases[] = {
        {28, 5.5f, SHADED},  // lady at 29..31, shades at 33
        {36, -5.5f, RUBBER}, // shades at 35..33, lady at 31
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from x " << c.x);
        World world(
            {{START, 0, WALL}, {0, CAFLADY, WALL}, {0, 0, WALL}, {0, SHADES, WALL}, {0, 0, WALL}});
        auto hero = world.hero(c.x, 16);
        hero->xvel = c.xvel;
        hero->yvel = -0.3f;
        hero->on_ground = true;
        world.frame(*hero);
        EXPECT_EQ(hero->form, c.form_after);
    }
}

TEST(PlayerMotion, AWallBesideASpringStopsTheLandingFirst) {
    if (!audio_open()) {
        GTEST_SKIP() << NO_SOUND_DEVICE;
    }

    struct LandingCase {
        int beside;
        bool bounces;
    };
    for (const LandingCase& c : {LandingCase{WALL, false}, LandingCase{NOTHING, true}}) {
        SCOPED_TRACE(testing::Message() << "beside the spring: kind " << c.beside);
        // The hero straddles columns 1 and 2 and falls onto their tops.
        World world({{START, 0, 0}, {0, 0, c.beside}, {0, 0, SPRING}, {0, 0, 0}});
        auto hero = world.hero(24, 15);
        hero->yvel = 1.7f;
        world.frame(*hero);
        EXPECT_EQ(hero->y, 16);
        EXPECT_EQ(hero->touched, c.bounces ? SPRING : NOTHING);
        EXPECT_FLOAT_EQ(hero->yvel, c.bounces ? -6.0f : 0.0f);
        EXPECT_EQ(hero->on_ground, !c.bounces);
        EXPECT_EQ(plays(hero->bounce_sound), c.bounces ? 1 : 0);
    }
}

} // namespace
