#ifndef ZESTREL_SCREENS_H
#define ZESTREL_SCREENS_H

#include <SDL/SDL.h>

// The screens outside play: each runs its own small event loop on the
// globals evt and screen and returns when it is done.
void splash_screen();
void showcontrols(SDL_Surface** background);
void show_credits();
void show_credits_loser();

#endif
