// The process entry. SDL 1.2 brings no entry wrapper on this platform, so
// these lines do its job: SDL up with no subsystem, SDL closed at the end
// (the mixer's audio thread stopped, or left behind when it is stuck), and
// SDL_main's result as the exit status.
#include <SDL/SDL.h>

#include <cstdlib>

#include "main.h"
#include "sound.h"

int main(int argc, char* argv[]) {
    if (SDL_Init(0) == -1) {
        return 1;
    }
    const int status = SDL_main(argc, argv);
    close_sdl(status);
    return status;
}
