// The hero.
#ifndef ZESTREL_PLAYER_H
#define ZESTREL_PLAYER_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <vector>

#include "constants.h"
#include "enemies.h"
#include "input.h"
#include "timer.h"

class Level;
class object_grid;
struct pass_rule;

// The hero's forms; there is no form 2.
static const int NORMAL = 0;
static const int RUBBER = 1;
static const int FRENCH = 3;
static const int SHADED = 4;

// What end_game() reports.
static const Uint8 GAME_ON = 0;
static const Uint8 GAME_WON = 1;
static const Uint8 GAME_LOST = 2;
// The next level file exists but is no usable level: the game stops with a
// message instead of calling that a win.
static const Uint8 GAME_STOPPED = 3;

// All of the hero that play changes, by value: what a search saves and
// restores, or a test sets up. The hero's pictures, sounds and counter stay
// with the Player.
struct hero_state {
    int x = 0;
    int y = 0;
    float xvel = 0.0f;
    float yvel = 0.0f;
    bool on_ground = false;
    int touched = NOTHING;
    int form = NORMAL;
    int keys = 0;
    int lives = STARTING_LIVES;
    bool hint_pressed = false;
    bool finished = false;
    bool game_over = false;
    bool crab_flipped = false;
    bool level_broken = false;
    int deaths = 0;
    SDL_Rect box = {0, 0, HERO_SIZE, HERO_SIZE};
};

// The hero. Its physics reads no clock: move() depends only on the fields,
// the level and the input handed over before it, so replaying the same events
// and key states frame by frame (handle_events for each event, handle_input,
// move, then the level's display for the enemies) always ends the same way.
// Only the animation reads anim_timer; set_tick_source pins that too.
class Player {
  public:
    Player(int x, int y);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // A frame's input, as data: each press in its order, then the run keys
    // held. Play at the keyboard, demos, the tools and the tests all come here.
    void take_input(const frame_input& input);
    // The keyboard's way in, as the game's rules name it: the held run keys,
    // and one event (only a q as the frame's last event asks for a hint).
    void handle_input(Uint8* keystate);
    void handle_events(SDL_Event* event);
    void move(Level* level);
    Uint8 end_game();
    void display(SDL_Surface* surface);
    void die(SDL_Rect respawn);
    void warp(unsigned int x, unsigned int y);
    hero_state state() const;
    // Puts the hero back as it was; the counter is remade only for other lives.
    void restore(const hero_state& was);
    void get_animation();
    void set_clips();

    // Tuning constants.
    float accel;
    float gravity;
    float friction;
    float jump_speed;
    float max_fall;
    float max_speed;

    int x;
    int y;
    float xvel;
    float yvel;
    bool on_ground;
    int touched;
    int form;
    int keys;
    int lives;
    bool hint_pressed;
    bool finished;
    bool game_over;
    bool crab_flipped;
    bool level_broken;
    // Lives lost since the hero was made, for replays' reports.
    int deaths = 0;
    SDL_Rect box;
    SDL_Surface* sprite;
    SDL_Surface* lives_text;
    int frame;
    int first_frame;
    int last_frame;
    SDL_Rect clips[17];
    Uint8* keystates;
    timer anim_timer;
    Mix_Chunk* jump_sound;
    Mix_Chunk* jumphigh_sound;
    Mix_Chunk* getkey_sound;
    Mix_Chunk* opendoor_sound;
    Mix_Chunk* getlife_sound;
    Mix_Chunk* bounce_sound;
    Mix_Chunk* coughing_sound;

  private:
    void press(press_kind what);
    void run(bool left, bool right);
    // Renders "Lives: N" for the current lives, replacing the old counter.
    void make_lives_text();
    bool overlaps(const SDL_Rect& r) const;
    // Index of the first rectangle of the kind's list the hero overlaps, or
    // -1; the grid names the few that can.
    int first_overlap(const std::vector<SDL_Rect>& list, int kind, const object_grid& grid) const;
    // Remembers the contact; index < 0 leaves touched_index alone.
    void record(int kind, int index);
    // Moves the hero one pixel and meets the pass's lists by its rules.
    template <size_t N>
    void pixel_step(object_table& objects, const object_grid& grid, int dx, int dy,
                    const pass_rule (&rules)[N]);
    // Clears the object's cell and removes it from its list.
    void take(Level* level, int kind, int index);
    void meet_enemies(Level* level);
    // False when the move must end here (no further level to play).
    bool apply_touched(Level* level);
    bool reach_goal(Level* level);

    // Position in its list of the last key, shades or door recorded in move().
    int touched_index = 0;
    // Scratch for the grid's answers, kept so a frame allocates nothing.
    mutable std::vector<int> near_places;
};

#endif
