// The start of play on a level, shared by the game, its tools and its tests.
#include "play.h"

#include "constants.h"

bool begin_play(Level& level, bool arrived, std::optional<Player>& hero, std::string& error) {
    hero.reset();
    if (level.last_failure() != Level::LOAD_OK || level.wid() == 0) {
        error = level.file() + " is not a level the game can play.";
        return false;
    }
    // Nowhere to put the hero: it would fall to its death again and again.
    if (!level.has_start()) {
        error = "There is no level to play: " + level.file() + " has no start.";
        return false;
    }
    if (arrived) {
        level.step_enemies();
    }
    const SDL_Rect start = level.start_point();
    hero.emplace(start.x, start.y);
    apply_final_level_rule(level, *hero);
    return true;
}

void apply_final_level_rule(Level& level, Player& player) {
    if (level.num() != FINAL_LEVEL) {
        return;
    }
    for (int i = 0; i < STARTING_LIVES; ++i) {
        player.die(level.start_point());
    }
}
