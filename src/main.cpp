#include "main.h"

#include "utils.h"

SDL_Surface* screen = nullptr;
SDL_Event evt;
Uint8* keystate = nullptr;

int SDL_main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    if (!SDLinit("Zestrel beta", &screen, title_mode)) {
        return 1;
    }
    return 0;
}
