// Levels made to load the game: many walls and many enemies, for benchmarks.
#ifndef ZESTREL_LEVEL_STRESS_H
#define ZESTREL_LEVEL_STRESS_H

#include <string>

// A level of the given size in pixels: walls round it, floors every few
// rows with gaps to fall through, and the enemies spread over lanes between
// markers on every floor but the bottom one, where the hero starts (left)
// and the goal is (right). The same arguments always give the same level.
std::string stress_level(int width, int height, int enemies);

#endif
