// The hero: input, physics and contacts, lives, animation and drawing.
#include "player.h"

#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <string>

#include "constants.h"
#include "files.h"
#include "grid.h"
#include "levels.h"
#include "platform.h"
#include "sound.h"
#include "utils.h"

namespace {

// Milliseconds between two frames of the hero's animation.
const int HERO_FRAME_MS = 125;
// Pixels of plate to the right of the counter's text.
const int LIVES_PLATE_MARGIN = 2;

// The font is read afresh each time, so a font lost during play leaves the
// counter undrawn. It is read in one piece: opened by name, the font reader
// seeks and reads in small steps, a system call each, and remaking the
// counter once cost more than the rest of a whole level's route.
bool read_font(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    const bool read_all = std::ferror(file) == 0;
    std::fclose(file);
    return read_all;
}

void play(Mix_Chunk* sound) {
    play_sound_effect(sound);
}

} // namespace

Player::Player(int x, int y) {
    accel = RUN_ACCEL;
    gravity = GRAVITY;
    friction = FRICTION;
    jump_speed = JUMP_SPEED;
    max_fall = MAX_FALL;
    max_speed = MAX_RUN;
    this->x = x;
    this->y = y;
    xvel = 0.0f;
    yvel = 0.0f;
    on_ground = false;
    touched = NOTHING;
    form = NORMAL;
    keys = 0;
    lives = STARTING_LIVES;
    hint_pressed = false;
    finished = false;
    game_over = false;
    crab_flipped = false;
    level_broken = false;
    keystates = nullptr;

    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    box.w = HERO_SIZE;
    box.h = HERO_SIZE;

    sprite = load_image(data_file("images/zestrel.bmp"));
    frame = 0;
    first_frame = 0;
    last_frame = 0;
    set_clips();
    anim_timer.start();

    lives_text = nullptr;
    make_lives_text();

    // All seven are loaded before any failure is reported.
    jump_sound = load_sound_effect(data_file("sound/jump.wav"));
    jumphigh_sound = load_sound_effect(data_file("sound/jumphigh.wav"));
    getkey_sound = load_sound_effect(data_file("sound/getkey.wav"));
    opendoor_sound = load_sound_effect(data_file("sound/opendoor.wav"));
    getlife_sound = load_sound_effect(data_file("sound/getlife.wav"));
    bounce_sound = load_sound_effect(data_file("sound/bounce.wav"));
    coughing_sound = load_sound_effect(data_file("sound/coughing.wav"));
    const struct {
        Mix_Chunk* chunk;
        const char* file;
    } sounds[] = {
        {jump_sound, "sound/jump.wav"},         {jumphigh_sound, "sound/jumphigh.wav"},
        {getkey_sound, "sound/getkey.wav"},     {opendoor_sound, "sound/opendoor.wav"},
        {getlife_sound, "sound/getlife.wav"},   {bounce_sound, "sound/bounce.wav"},
        {coughing_sound, "sound/coughing.wav"},
    };
    for (const auto& sound : sounds) {
        if (sound.chunk == nullptr) {
            say("Could not load " + data_file(sound.file) + "\n");
        }
    }
}

Player::~Player() {
    SDL_FreeSurface(sprite);
    Mix_FreeChunk(jump_sound);
    Mix_FreeChunk(jumphigh_sound);
    Mix_FreeChunk(getkey_sound);
    Mix_FreeChunk(opendoor_sound);
    Mix_FreeChunk(getlife_sound);
    Mix_FreeChunk(bounce_sound);
    Mix_FreeChunk(coughing_sound);
    SDL_FreeSurface(lives_text);
}

void Player::set_clips() {
    // One row per form: stand, step, stand, step. Clip 4 is the key icon.
    static const int layout[17][2] = {
        {0, 0},  {16, 0},  {0, 0},  {32, 0},  {48, 0}, {0, 16},  {16, 16}, {0, 16},  {32, 16},
        {0, 32}, {16, 32}, {0, 32}, {32, 32}, {0, 48}, {16, 48}, {0, 48},  {32, 48},
    };
    for (int i = 0; i < 17; ++i) {
        clips[i].x = static_cast<Sint16>(layout[i][0]);
        clips[i].y = static_cast<Sint16>(layout[i][1]);
        clips[i].w = HERO_SIZE;
        clips[i].h = HERO_SIZE;
    }
}

void Player::make_lives_text() {
    // A missing font leaves the counter undrawn; play goes on without it.
    SDL_FreeSurface(lives_text);
    lives_text = nullptr;
    // Without the font library (the tools play without a window) there is
    // nothing to draw it with, and no file to read at every death.
    if (TTF_WasInit() == 0) {
        return;
    }
    std::string bytes;
    if (!read_font(data_file(FONT_FILE), bytes)) {
        return;
    }
    TTF_Font* font = open_font(data_file(FONT_FILE), bytes, 12);
    if (font == nullptr) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Lives: %d", lives);
    SDL_Color black = {0, 0, 0, 0};
    lives_text = TTF_RenderText_Blended(font, text, black);
    TTF_CloseFont(font);
}

void Player::handle_input(Uint8* keystate) {
    keystates = keystate;
    run(runs_left(keystate), runs_right(keystate));
}

void Player::handle_events(SDL_Event* event) {
    press(classify_event(*event, nullptr));
}

void Player::take_input(const frame_input& input) {
    for (press_kind p : input.presses) {
        // The key that closed a hint screen was the hint screen's own.
        if (p != PRESS_DISMISS) {
            press(p);
        }
    }
    run(input.left, input.right);
}

void Player::press(press_kind what) {
    if (what == PRESS_JUMP) {
        if (!on_ground) {
            // Jumping in the air sheds any power-up.
            form = NORMAL;
        } else {
            if (form == RUBBER) {
                yvel = jump_speed * -2.0f;
                play(jumphigh_sound);
            } else {
                yvel = -jump_speed;
                play(jump_sound);
            }
            on_ground = false;
        }
    }
    // Only a q pressed as the very last event of the frame asks for a hint.
    hint_pressed = what == PRESS_HINT;
}

void Player::run(bool left, bool right) {
    if (left) {
        xvel -= accel;
        if (xvel < -max_speed) {
            xvel = -max_speed;
        }
    }
    if (right) {
        xvel += accel;
        if (xvel > max_speed) {
            xvel = max_speed;
        }
    }
}

void Player::get_animation() {
    int base;
    switch (form) {
    case RUBBER:
        base = 5;
        break;
    case FRENCH:
        base = 9;
        break;
    case SHADED:
        base = 13;
        break;
    default:
        base = 0;
        break;
    }
    if (on_ground && xvel != 0.0f) {
        first_frame = base;
        last_frame = base + 3;
    } else if (on_ground || base != 0) {
        first_frame = last_frame = base;
    } else {
        // Only the plain form has a pose of its own in the air.
        first_frame = last_frame = 3;
    }

    if (anim_timer.getTicks() > HERO_FRAME_MS) {
        anim_timer.start();
        ++frame;
        if (frame > last_frame || frame < first_frame) {
            frame = first_frame;
        }
    }
}

void Player::display(SDL_Surface* surface) {
    get_animation();
    apply_surface(x, y, sprite, surface, &clips[frame]);
    if (surface != nullptr) {
        for (int i = 0; i < keys; ++i) {
            apply_surface(surface->w - HERO_SIZE * i - HERO_SIZE, 0, sprite, surface, &clips[4]);
        }
    }
    if (lives_text != nullptr && surface != nullptr) {
        // Black text on the wall's greys and on black read at 2:1 or less:
        // the counter has a light plate of its own.
        SDL_Rect plate = {0, 0, static_cast<Uint16>(lives_text->w + LIVES_PLATE_MARGIN),
                          static_cast<Uint16>(lives_text->h)};
        SDL_FillRect(surface, &plate, SDL_MapRGB(surface->format, 226, 226, 238));
    }
    apply_surface(0, 0, lives_text, surface, nullptr);
}

void Player::die(SDL_Rect respawn) {
    --lives;
    ++deaths;
    if (lives < 0) {
        game_over = true;
    }
    x = respawn.x;
    y = respawn.y;
    make_lives_text();
}

void Player::warp(unsigned int x, unsigned int y) {
    this->x = static_cast<int>(x);
    this->y = static_cast<int>(y);
    box.x = static_cast<Sint16>(this->x + (clips[0].w - box.w) / 2);
    box.y = static_cast<Sint16>(this->y);
}

hero_state Player::state() const {
    hero_state now;
    now.x = x;
    now.y = y;
    now.xvel = xvel;
    now.yvel = yvel;
    now.on_ground = on_ground;
    now.touched = touched;
    now.form = form;
    now.keys = keys;
    now.lives = lives;
    now.hint_pressed = hint_pressed;
    now.finished = finished;
    now.game_over = game_over;
    now.crab_flipped = crab_flipped;
    now.level_broken = level_broken;
    now.deaths = deaths;
    now.box = box;
    return now;
}

void Player::restore(const hero_state& was) {
    const bool counter_changes = was.lives != lives;
    x = was.x;
    y = was.y;
    xvel = was.xvel;
    yvel = was.yvel;
    on_ground = was.on_ground;
    touched = was.touched;
    form = was.form;
    keys = was.keys;
    lives = was.lives;
    hint_pressed = was.hint_pressed;
    finished = was.finished;
    game_over = was.game_over;
    crab_flipped = was.crab_flipped;
    level_broken = was.level_broken;
    deaths = was.deaths;
    box = was.box;
    if (counter_changes) {
        make_lives_text();
    }
}

Uint8 Player::end_game() {
    if (finished) {
        return GAME_WON;
    }
    // Reaching a goal whose next level is unusable stops the game, even in the
    // frame that also cost the last life: the broken file must be reported.
    if (level_broken) {
        return GAME_STOPPED;
    }
    if (game_over) {
        return GAME_LOST;
    }
    return GAME_ON;
}

bool Player::overlaps(const SDL_Rect& r) const {
    return r.x < x + box.w && x < r.x + r.w && r.y < y + box.h && y < r.y + r.h;
}

int Player::first_overlap(const std::vector<SDL_Rect>& list, int kind,
                          const object_grid& grid) const {
    // Most levels use a few kinds only: an empty list needs no look at the grid.
    if (list.empty()) {
        return -1;
    }
    if (!object_grid_in_use()) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (overlaps(list[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    if (!grid.any_near(kind, x, y, box.w, box.h)) {
        return -1;
    }
    near_places.clear();
    grid.near(kind, x, y, box.w, box.h, near_places);
    // In list order, so the first that overlaps is the first of the list.
    for (int place : near_places) {
        if (overlaps(list[static_cast<size_t>(place)])) {
            return place;
        }
    }
    return -1;
}

void Player::record(int kind, int index) {
    touched = kind;
    if (index >= 0) {
        touched_index = index;
    }
}

struct pass_rule {
    int kind;
    contact action;
};

// The kinds a pass looks at, from the kinds' table: those with a contact in
// the pass's direction, in their check order.
template <contact kind_info::*direction> constexpr size_t pass_length() {
    size_t n = 0;
    for (const kind_info& k : KINDS) {
        n += k.*direction != PASS ? 1 : 0;
    }
    return n;
}

template <contact kind_info::*direction> struct pass_rules {
    pass_rule rules[pass_length<direction>()] = {};
    constexpr pass_rules() {
        size_t n = 0;
        for (const kind_info& k : KINDS) {
            if (k.*direction == PASS) {
                continue;
            }
            // Into place by check order as it goes in.
            size_t at = n++;
            while (at > 0 && KINDS[rules[at - 1].kind].check_order > k.check_order) {
                rules[at] = rules[at - 1];
                --at;
            }
            rules[at] = {k.kind, k.*direction};
        }
    }
};

// Each pass tests its lists in order, each where the lists before it have
// left the hero.
static constexpr pass_rules<&kind_info::sideways> sideways;
static constexpr pass_rules<&kind_info::downward> downward;
static constexpr pass_rules<&kind_info::upward> upward;
static constexpr const auto& sideways_rules = sideways.rules;
static constexpr const auto& downward_rules = downward.rules;
static constexpr const auto& upward_rules = upward.rules;

template <size_t N>
void Player::pixel_step(object_table& objects, const object_grid& grid, int dx, int dy,
                        const pass_rule (&rules)[N]) {
    x += dx;
    y += dy;
    // The kinds that could touch the hero here, looked up once for all the
    // rules, and again only where a blocked step moves it back.
    auto kinds_here = [&]() {
        return object_grid_in_use() ? grid.kinds_near(x, y, box.w, box.h) : ~uint32_t(0);
    };
    uint32_t near_kinds = kinds_here();
    for (const pass_rule& rule : rules) {
        const std::vector<SDL_Rect>& list = objects[rule.kind];
        const int hit = (near_kinds & object_grid::bits_of(rule.kind)) != 0
                            ? first_overlap(list, rule.kind, grid)
                            : -1;
        if (rule.action == GROUND && !list.empty()) {
            // Whether a wall is right below is decided afresh in every step;
            // a level without walls keeps what the hero had.
            on_ground = hit >= 0;
        }
        if (hit < 0) {
            continue;
        }
        const bool locked = keys == 0;
        switch (rule.action) {
        case PASS:
        case BLOCK:
        case GROUND:
            break;
        case SOLID_GROUND:
            on_ground = true;
            break;
        case BLOCK_AS_WALL:
            record(WALL, -1);
            break;
        case BLOCK_AND_RECORD:
            record(rule.kind, -1);
            break;
        case RECORD:
            record(rule.kind, -1);
            continue;
        case RECORD_INDEX:
            record(rule.kind, hit);
            continue;
        case LOCKED_DOOR_SIDE:
        case LOCKED_DOOR_BELOW:
            if (!locked) {
                record(DOOR, hit);
                continue;
            }
            if (rule.action == LOCKED_DOOR_BELOW) {
                record(WALL, -1);
                on_ground = true;
            }
            break;
        }
        // Every action that reaches here blocks: the step is undone.
        x -= dx;
        y -= dy;
        near_kinds = kinds_here();
    }
}

void Player::take(Level* level, int kind, int index) {
    // The cell goes first, while the object's rectangle is still there.
    const SDL_Rect& r = level->data_complete()[kind][index];
    level->modGrid(r.x / SNAP_X, r.y / SNAP_Y, NOTHING);
    level->modLevel(false, kind, index, nullptr);
}

void Player::meet_enemies(Level* level) {
    std::vector<enemy*>& enemies = level->data_enemies();
    size_t i = 0;
    while (i < enemies.size()) {
        enemy* e = enemies[i];
        if (!e->check_collision(box)) {
            ++i;
        } else if (form == FRENCH) {
            level->remove_enemy(i);
            play(coughing_sound);
        } else {
            // die() leaves box where it was, so every further enemy there
            // takes another life in this frame.
            die(level->start_point());
            ++i;
        }
    }
}

bool Player::apply_touched(Level* level) {
    switch (KINDS[touched].effect) {
    case KILLS:
        die(level->start_point());
        break;
    case THROWS_UP:
        yvel = SPRING_SPEED;
        play(bounce_sound);
        break;
    case MAKES_RUBBER:
        form = RUBBER;
        break;
    case MAKES_SHADED:
        form = SHADED;
        break;
    case MAKES_FRENCH:
        form = FRENCH;
        break;
    case GIVES_KEY:
        ++keys;
        take(level, touched, touched_index);
        play(getkey_sound);
        break;
    case OPENS:
        --keys;
        take(level, touched, touched_index);
        play(opendoor_sound);
        break;
    case FLIPS:
        if (!crab_flipped) {
            say("Flipping giant enemy crab...\n");
            say("Massive damage inflicted.\n");
            crab_flipped = true;
            level->flipCrab();
        }
        break;
    case LEADS_ON:
        return reach_goal(level);
    case NO_EFFECT:
        break;
    }
    return true;
}

bool Player::reach_goal(Level* level) {
    if (!level->advance()) {
        // Only a missing file means the last level is behind us; a file that
        // is there but unusable must not pass for a win.
        if (level->last_failure() == Level::LOAD_MISSING) {
            finished = true;
        } else {
            level_broken = true;
        }
        return false;
    }
    SDL_Rect start = level->start_point();
    x = start.x;
    y = start.y;
    on_ground = false;
    if (level->num() == FINAL_LEVEL) {
        // The final level is played without a spare life.
        lives = 0;
        keys = 0;
        make_lives_text();
    }
    return true;
}

void Player::move(Level* level) {
    object_table& objects = level->data_complete();
    touched = NOTHING;
    touched_index = 0;

    if (xvel > friction) {
        xvel -= friction;
    } else if (xvel < -friction) {
        xvel += friction;
    } else {
        xvel = 0.0f;
    }

    yvel += gravity;
    if (yvel > max_fall) {
        yvel = max_fall;
    }

    // Nothing changes the lists during the passes.
    const object_grid& grid = level->objects_grid();
    // A blocked pixel step is undone but the pass goes on, so a velocity of
    // v always makes ceil(|v|) attempts.
    if (xvel > 0.0f) {
        for (int i = 0; i < xvel; ++i) {
            pixel_step(objects, grid, 1, 0, sideways_rules);
        }
    } else {
        for (int i = 0; i > xvel; --i) {
            pixel_step(objects, grid, -1, 0, sideways_rules);
        }
    }

    if (yvel > 0.0f) {
        for (int i = 0; i < yvel; ++i) {
            pixel_step(objects, grid, 0, 1, downward_rules);
            if (y > FALL_OUT_Y) {
                die(level->start_point());
                return;
            }
        }
    } else {
        for (int i = 0; i > yvel; --i) {
            pixel_step(objects, grid, 0, -1, upward_rules);
        }
    }

    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);

    meet_enemies(level);

    if (!apply_touched(level)) {
        return;
    }

    if (on_ground) {
        yvel = 0.0f;
    }

    level->hide();
    if (form == SHADED) {
        level->reveal();
    }

    // Only the first sign under the hero counts.
    // A key or a door taken, or a new level, changed the lists: a new grid.
    int sign = first_overlap(objects[HINT], HINT, level->objects_grid());
    if (sign >= 0) {
        if (hint_pressed) {
            level->showHint(sign);
        }
        hint_pressed = false;
    }

    int milk = first_overlap(objects[MILK], MILK, level->objects_grid());
    if (milk >= 0) {
        ++lives;
        take(level, MILK, milk);
        make_lives_text();
        play(getlife_sound);
        return;
    }
}
