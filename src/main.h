// The process's start: options, SDL, the title, the first level and the
// frame loop, and the end.
#ifndef ZESTREL_MAIN_H
#define ZESTREL_MAIN_H

// The whole life of the game; its result is the process's exit status.
int SDL_main(int argc, char* argv[]);

#endif
