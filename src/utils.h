#ifndef ZESTREL_UTILS_H
#define ZESTREL_UTILS_H

#include <SDL/SDL.h>

#include <string>

// A video mode: width, height and bits per pixel.
struct myvmode {
    int width;
    int height;
    int bpp;
};

extern myvmode game_mode;
extern myvmode title_mode;

// Brings up SDL, the font library, the mixer and the first (resizable) window.
// A missing sound device is reported and tolerated.
bool SDLinit(const char* caption, SDL_Surface** surface, myvmode mode);

// Loads a picture in the display's format with pure cyan as transparent colour.
// Null (after a message naming the file) when it cannot be loaded.
SDL_Surface* load_image(std::string filename);

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination, SDL_Rect* clip);

// Messages must reach a pipe at once, so a log keeps the last words before a crash.
void say(const std::string& text);

#endif
