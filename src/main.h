#ifndef ZESTREL_MAIN_H
#define ZESTREL_MAIN_H

#include <SDL/SDL.h>

// The display surface (replaced by every window change), the event being
// handled and the keyboard state fetched once per frame.
extern SDL_Surface* screen;
extern SDL_Event evt;
extern Uint8* keystate;

// The whole life of the game; its result is the process's exit status.
int SDL_main(int argc, char* argv[]);

#endif
