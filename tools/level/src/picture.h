// Pictures of levels as the game draws them.
#ifndef ZESTREL_LEVEL_PICTURE_H
#define ZESTREL_LEVEL_PICTURE_H

#include <SDL/SDL.h>

#include <string>

struct shot_options {
    int number = 0;      // 0 takes it from a levelNN.lvl name, else 1
    bool reveal = false; // invisible walls shown and enemy markers marked, for designers
};

// The level's first frame: its background, cells, enemies and the hero at
// the start with its lives. Written as PNG, or as BMP for a .bmp name.
bool shoot_level(const std::string& level_file, const std::string& out, const shot_options& options,
                 std::string& error);

// Writes a surface as a PNG file (8-bit RGB).
bool save_png(SDL_Surface* surface, const std::string& path);

#endif
