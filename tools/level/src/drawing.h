// Levels drawn in text, one character per cell, turned into level files.
#ifndef ZESTREL_LEVEL_DRAWING_H
#define ZESTREL_LEVEL_DRAWING_H

#include <string>

// The drawing's first line is the level's name (one word); every further
// line is a row of cells from the top, one character each:
//   . nothing  # wall  ^ spikes  s spring  @ start  c cafeteria lady  k key
//   G goal  h shades  p Pierre  C crab  D locked door  v stalactite
//   i invisible wall  e enemy  | marker  ? hint sign  m Power Milk
// False, with the line and column of the fault in error, for anything else.
bool drawing_to_level(const std::string& drawing, std::string& level_text, std::string& error);

// The character that draws a tile kind, or 0 for a value that is none.
char drawing_char(int kind);

#endif
