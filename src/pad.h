// Gamepads, read as the keyboard.
#ifndef ZESTREL_PAD_H
#define ZESTREL_PAD_H

#include <SDL/SDL.h>

// Gamepads, read as the keyboard is: the left stick and the D-pad run, the
// south button jumps, the west button reads a hint, Start leaves the title,
// hint and game-over screens. None is needed; one plugged in or out during
// play is noticed within a few seconds.
enum pad_meaning {
    PAD_NONE,  // not a pad's, or nothing the game reads
    PAD_JUMP,  // the south button pressed
    PAD_HINT,  // the west button pressed
    PAD_START, // Start pressed
    PAD_MOVE,  // the stick, the D-pad or a button moved: the held direction may have changed
};

// Opens every pad there is; after SDL has started.
void open_pads();
// Looks for pads plugged in or out, now and then.
void watch_pads();
// Reads a pad's event into the held direction and says what it means.
pad_meaning pad_event(const SDL_Event& event);
// The direction the pads hold now.
bool pad_left();
bool pad_right();
// Forgets every pad and what it held.
void close_pads();

#endif
