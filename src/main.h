// The process's start: options, SDL, the title, the first level and the
// frame loop, and the end.
#ifndef ZESTREL_MAIN_H
#define ZESTREL_MAIN_H

// SDL's own declaration of the entry, where it has one (with C linkage, in
// the browser), comes first.
#include <SDL/SDL.h>

// The whole life of the game; its result is the process's exit status.
int SDL_main(int argc, char* argv[]);

#endif
