// Loads the text sources and produces every picture the game ships.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "image.h"
#include "textart.h"

namespace pixelart {

struct Sources {
    Palette palette;
    Font font;
    std::map<std::string, Image> sprites; // keyed by map name, e.g. "wall"
};

// Reads palette.txt, font5x7.txt and every sprites/*.txt under dir.
Sources loadSources(const std::string& dir);

struct PictureInfo {
    std::string file; // e.g. "wall.bmp"
    int w, h;
    bool fromMap; // true: copied from sprites/<name>.txt; false: composed in code
};

// Every picture the game loads, with the size it expects.
const std::vector<PictureInfo>& catalogue();
// The one-cell pictures of the tile kinds, by the names of their maps.
std::vector<std::string> kindTiles();

// File name -> image. Throws if a map is missing or has the wrong size.
std::map<std::string, Image> generateAll(const Sources& src);

// The desktop's icons of the game, the hero standing, in the hicolor sizes:
// "16x16/zestrel.png" -> image.
std::map<std::string, Image> generateIcons(const Sources& src);

} // namespace pixelart
