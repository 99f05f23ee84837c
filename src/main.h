// The process's start: options, SDL, the title, the first level and the
// frame loop, and the end.
#ifndef ZESTREL_MAIN_H
#define ZESTREL_MAIN_H

#ifdef __EMSCRIPTEN__
// The browser's SDL declares this entry first, with C linkage.
#include <SDL/SDL.h>
#endif

// The whole life of the game; its result is the process's exit status.
int SDL_main(int argc, char* argv[]);

#endif
