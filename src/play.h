// The start of play on a level, as the game starts it: the one way the game,
// its tools, the editor's play-test, the benchmark and the tests begin.
#ifndef ZESTREL_PLAY_H
#define ZESTREL_PLAY_H

#include <optional>
#include <string>

#include "levels.h"
#include "player.h"

// Begins play on the level as it stands, loaded (from its file or its text)
// or reached through the levels before it: where play arrives through the
// previous level's goal, that goal's frame has moved the enemies a step;
// the hero stands at the start with the lives the game gives there (none on
// the final level). False, with the game's words in error and no hero,
// where the game would not play the level.
bool begin_play(Level& level, bool arrived, std::optional<Player>& hero, std::string& error);

// The final level is played with no life to spare: the hero, begun there,
// loses its lives one by one to 0.
void apply_final_level_rule(Level& level, Player& player);

#endif
