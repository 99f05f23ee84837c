// A frame's input as data, and what the keys and pad mean: the one place
// where keyboard and pad turn into the presses and held run keys that play,
// demos, the level tool and the tests all hand to the game.
#ifndef ZESTREL_INPUT_H
#define ZESTREL_INPUT_H

#include <SDL/SDL.h>

#include <vector>

// The presses the shell and the hero take, one per key press they react to.
enum press_kind {
    PRESS_JUMP,    // space or keypad 4
    PRESS_HINT,    // q
    PRESS_SKIP,    // 0 with slash held: the level-skip key
    PRESS_MUSIC,   // m
    PRESS_OTHER,   // any other event: it cancels a hint asked for earlier
    PRESS_DISMISS, // the key that closed a hint screen
};

// One frame of input as the game reads it: the run keys held when the hero
// reads them, and the presses in the order they were taken.
struct frame_input {
    bool left = false;
    bool right = false;
    std::vector<press_kind> presses;
};

// What an event is to the shell and the hero; keys is the keyboard state
// (the level-skip key is 0 with slash held). Every event that is no press of
// the game's keys is PRESS_OTHER.
press_kind classify_event(const SDL_Event& event, const Uint8* keys);

// P or Escape (without Ctrl or Alt): play stops until another key. The
// pause is the player's, not the game's: it is never part of a frame's input.
bool is_pause_key(const SDL_Event& event);

// Ctrl+Q: the game ends, from any screen, as on Ctrl+C (the caller asks for
// the end with request_termination, so a checkpoint being written is
// finished first). The editor keeps Ctrl+Q for its own quit, which asks.
bool is_quit_key(const SDL_Event& event);

// The run keys the keyboard holds: A or left, D or right.
bool runs_left(const Uint8* keys);
bool runs_right(const Uint8* keys);

#endif
