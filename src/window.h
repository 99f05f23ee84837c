// The game's window.
#ifndef ZESTREL_WINDOW_H
#define ZESTREL_WINDOW_H

#include <SDL/SDL.h>

#include <string>

#include "platform.h"

// How the game's window is shown: scaled up by a whole number on a large
// screen, pixels kept sharp, and full screen on demand. Every window the
// game opens goes through set_window, so each level change keeps them.
struct window_choices {
    int scale = 0;           // 0: the largest that fits the screen (--scale sets one)
    bool fullscreen = false; // --fullscreen, then F11 and Alt+Enter
};

// Before SDL starts: sharp (nearest-neighbour) scaling, the software
// presentation path and gamepads that read as game controllers, unless the
// player's environment says otherwise.
void prepare_window(const window_choices& choices);

// Before SDL starts, for a program that reads keys and never text: no
// compose table for the X input method, unless the player names one.
void skip_compose_table();

// SDL_SetVideoMode with the scale for this size and the full-screen flag.
SDL_Surface* set_window(int width, int height, int bpp, Uint32 flags);

// The scale a window of this size gets: --scale's, else the largest whole
// number (1 to 8) at which it fits the usable area inside its frame. A
// scaling the player set in SDL12COMPAT_WINDOW_SCALING is left as it is.
int window_scale(int width, int height, const desktop_rect& usable, const frame_sizes& frame);

// Where a window whose frame is outer goes on the usable area: centred when
// its size has changed, else moved back inside only as far as it is out. A
// window larger than the area keeps its top-left corner on it.
desktop_rect place_window(const desktop_rect& outer, const desktop_rect& usable, bool resized);

// F11 or Alt+Enter: full screen on or off. True when the event was one of
// them, which then means nothing else on any screen.
bool window_key(const SDL_Event& event);

// The hero, standing, as the window's icon (before the first window).
void set_window_icon(const std::string& sprite_sheet);
// The icon made from a sprite sheet of any size: 32 x 32, cyan see-through.
SDL_Surface* window_icon(SDL_Surface* sheet);

#endif
