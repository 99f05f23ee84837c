// The game's rules in numbers, and the tile kinds as one table: what the
// game, the level tool, the editor and the picture tool all read.
#ifndef ZESTREL_CONSTANTS_H
#define ZESTREL_CONSTANTS_H

#include <cstddef>

// Tile kinds: what a cell of a level, or an object built from it, is.
const int NOTHING = 0;
const int WALL = 1;
const int SPIKE = 2;
const int SPRING = 3;
const int START = 4;
const int CAFLADY = 5;
const int KEY = 6;
const int GOAL = 7;
const int SHADES = 8;
const int PIERRE = 9;
const int CRAB = 10;
const int DOOR = 11;
const int STALAG = 12;
const int IWALL = 13;
const int ENEMY = 14;
const int MARKER = 15;
const int HINT = 16;
const int MILK = 17;
const int TYPES = 18;

// Cell size in pixels.
const int SNAP_X = 16;
const int SNAP_Y = 16;

// Kept from the game's first layout, though nothing reads them now.
const int PAD = 100;
const int BUTTON_WIDTH = 80;
// Milliseconds between two frames of an enemy's walk.
const int AN_LEN = 500;
const int FPS = 30;

// The rules' numbers, one home for the game and its tools.
// The last level, played with no life to spare.
const int FINAL_LEVEL = 15;
const int STARTING_LIVES = 10;
// The hero is one cell, and its key icons and picture clips as large.
const int HERO_SIZE = 16;
// Below this line the hero has fallen out of the level, whatever its height.
const int FALL_OUT_Y = 480;
// Speeds in pixels a frame: a spring's throw upward, a jump's (a rubbery
// hero jumps twice as fast), the fastest run and fall.
const float SPRING_SPEED = -6.0f;
const float JUMP_SPEED = 3.0f;
const float RUN_ACCEL = 0.7f;
const float GRAVITY = 0.3f;
const float FRICTION = 0.5f;
const float MAX_FALL = 9.0f;
const float MAX_RUN = 5.0f;

// What a pixel step of the hero does when it meets an object of a kind, by
// the direction of the step.
enum contact {
    PASS,              // not looked at in this direction
    BLOCK,             // the step is undone
    GROUND,            // undone; the wall scan also decides whether the hero stands
    SOLID_GROUND,      // undone, and the hero stands on it
    BLOCK_AS_WALL,     // undone, and recorded as a plain wall
    BLOCK_AND_RECORD,  // undone, and the kind is recorded
    RECORD,            // the kind is recorded and the hero passes
    RECORD_INDEX,      // as RECORD, with the object's place in its list
    LOCKED_DOOR_SIDE,  // blocks without a key; with one, recorded with its place
    LOCKED_DOOR_BELOW, // as from the side, and a locked door is ground
};

// What a recorded contact does to the hero once its move is made.
enum touch_effect {
    NO_EFFECT,
    KILLS,        // a life is lost, the hero back at the start
    THROWS_UP,    // a spring's bounce
    MAKES_RUBBER, // the hero's forms
    MAKES_SHADED,
    MAKES_FRENCH,
    GIVES_KEY, // taken away, a key more
    OPENS,     // a locked door, for a key
    FLIPS,     // the crab, once
    LEADS_ON,  // the goal: the next level
};

// Everything about one kind, a row each, in the kinds' order. A new kind is
// a row here and its picture's map in tools/pixelart/sprites.
struct kind_info {
    int kind;
    const char* name;    // as the editor names it
    char drawing;        // its character in a level drawn as text
    const char* picture; // its picture in the data folder; null: the level draws none
    const char* sprite;  // the picture tool's map that draws it; null: none
    int picture_w;       // the picture's size in pixels
    int picture_h;
    const char* legend; // its line on the controls picture; null: none
    bool solid;         // nobody goes through it, whatever they carry
    bool removable;     // play takes it away: a search tells levels apart by it
    // The contact from each direction of a pixel step, and where among the
    // kinds it is checked (lower first): each list is met where the ones
    // before it have left the hero.
    contact sideways;
    contact downward;
    contact upward;
    int check_order;
    touch_effect effect;
};

// clang-format off
constexpr kind_info KINDS[] = {
    {NOTHING, "nothing (eraser)", '.', nullptr,              nullptr,     0,  0,  nullptr,                   false, false, PASS,             PASS,              PASS,             0,  NO_EFFECT},
    {WALL,    "wall",             '#', "images/wall.bmp",    "wall",      16, 16, "WALL",                    true,  false, BLOCK,            GROUND,            BLOCK,            1,  NO_EFFECT},
    {SPIKE,   "spikes",           '^', "images/spikes.bmp",  "spikes",    16, 16, "SPIKES",                  false, false, PASS,             BLOCK_AND_RECORD,  PASS,             3,  KILLS},
    {SPRING,  "spring",           's', "images/spring.bmp",  "spring",    16, 16, "SPRING",                  false, false, BLOCK_AS_WALL,    BLOCK_AND_RECORD,  PASS,             2,  THROWS_UP},
    {START,   "start",            '@', nullptr,              nullptr,     0,  0,  nullptr,                   false, false, PASS,             PASS,              PASS,             0,  NO_EFFECT},
    {CAFLADY, "cafeteria lady",   'c', "images/caflady.bmp", "caflady",   16, 16, "CAFETERIA LADY = RUBBER", false, false, RECORD,           RECORD,            RECORD,           4,  MAKES_RUBBER},
    {KEY,     "key",              'k', "images/key.bmp",     "key",       16, 16, "KEY",                     false, true,  RECORD_INDEX,     RECORD_INDEX,      RECORD_INDEX,     5,  GIVES_KEY},
    {GOAL,    "goal",             'G', "images/goal.bmp",    "goal",      16, 16, "GOAL",                    false, false, RECORD,           RECORD,            RECORD,           6,  LEADS_ON},
    {SHADES,  "shades",           'h', "images/shades.bmp",  "shades",    16, 16, "SHADES",                  false, false, RECORD_INDEX,     RECORD_INDEX,      RECORD_INDEX,     7,  MAKES_SHADED},
    {PIERRE,  "Pierre",           'p', "images/pierre.bmp",  "pierre",    16, 16, "PIERRE = FRENCH",         false, false, RECORD,           RECORD,            RECORD,           8,  MAKES_FRENCH},
    {CRAB,    "crab",             'C', "images/crab.bmp",    "crab",      48, 32, "CRAB",                    false, false, RECORD,           RECORD,            RECORD,           9,  FLIPS},
    {DOOR,    "locked door",      'D', "images/door.bmp",    "door",      16, 16, "DOOR",                    false, true,  LOCKED_DOOR_SIDE, LOCKED_DOOR_BELOW, PASS,             10, OPENS},
    {STALAG,  "stalactite",       'v', "images/stalag.bmp",  "stalag",    16, 16, "STALACTITE",              false, false, PASS,             PASS,              BLOCK_AND_RECORD, 12, KILLS},
    {IWALL,   "invisible wall",   'i', "images/iwall.bmp",   "iwall",     16, 16, nullptr,                   true,  false, BLOCK,            SOLID_GROUND,      BLOCK,            11, NO_EFFECT},
    {ENEMY,   "enemy start",      'e', nullptr,              "enemyanim", 32, 32, "ENEMY",                   false, false, PASS,             PASS,              PASS,             0,  NO_EFFECT},
    {MARKER,  "marker",           '|', nullptr,              nullptr,     0,  0,  nullptr,                   false, false, PASS,             PASS,              PASS,             0,  NO_EFFECT},
    {HINT,    "hint sign",        '?', "images/hint.bmp",    "hint",      16, 16, "HINT SIGN",               false, false, PASS,             PASS,              PASS,             0,  NO_EFFECT},
    {MILK,    "Power Milk",       'm', "images/milk.bmp",    "milk",      16, 16, "MILK = EXTRA LIFE",       false, true,  PASS,             PASS,              PASS,             0,  NO_EFFECT},
};
// clang-format on

// A row for every kind, each in its own place: a kind added to the values
// above without its row fails to compile here.
constexpr bool kinds_in_order() {
    for (int k = 0; k < TYPES; ++k) {
        if (KINDS[k].kind != k) {
            return false;
        }
    }
    return true;
}
static_assert(sizeof KINDS / sizeof KINDS[0] == static_cast<std::size_t>(TYPES),
              "every tile kind has its row in KINDS");
static_assert(kinds_in_order(), "KINDS lists the kinds in the order of their values");

// The kind drawn as a character, or -1.
constexpr int kind_of_drawing(char c) {
    for (int k = 0; k < TYPES; ++k) {
        if (KINDS[k].drawing == c) {
            return k;
        }
    }
    return -1;
}

#endif
