// The process entry. SDL 1.2 brings no entry wrapper on this platform, so
// these lines do its job: SDL up with no subsystem, SDL_Quit registered for
// exit (the mixer's audio thread must be stopped before the process ends),
// and SDL_main's result as the exit status.
#include <SDL/SDL.h>

#include <cstdlib>

#include "main.h"

int main(int argc, char* argv[]) {
    if (SDL_Init(0) == -1) {
        return 1;
    }
    atexit(SDL_Quit);
    return SDL_main(argc, argv);
}
