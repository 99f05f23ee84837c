// The title, controls, winning and game-over screens.
#ifndef ZESTREL_SCREENS_H
#define ZESTREL_SCREENS_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <string>

// The screens outside play: each runs its own small event loop on the
// globals evt and screen and returns when it is done.
void splash_screen();
void showcontrols(SDL_Surface** background);
void show_credits();
void show_credits_loser();

// Where the controls button sits on the title screen.
const int BUTTON_X = 540;
const int BUTTON_Y = 540;

// What the title screen holds while it waits for a key.
struct title_screen {
    SDL_Surface* background;
    SDL_Surface* button; // null once clicked, or when its picture is missing
    Mix_Chunk* drop;     // played while the pointer moves over the button
    bool done;
};

// Whether an event leaves the title, hint or game-over screen: any key but
// the full-screen keys (which only toggle full screen), or a pad's Start.
bool leaves_screen(const SDL_Event& event);

// The frame shown as it stands with "Paused" over it, until a key (or a
// pad's Start) goes on; false when the window was closed meanwhile. Ctrl+Q,
// Ctrl+C and kill end it too, and the frame loop then ends the game.
bool pause_screen();
// The "Paused" mark: the word on a light plate in the middle of the surface.
void draw_pause_mark(SDL_Surface* surface);

// Whether a point is on the button: its edges do not count.
bool on_button(const SDL_Surface* button, int x, int y);
// One event of the title screen's loop.
void title_event(title_screen& title, const SDL_Event& event);
// Background (black when missing) and the button over it.
void draw_title(const title_screen& title);

// The letter that the winning screen writes, exactly as it lands in the file.
std::string winning_letter();

#endif
