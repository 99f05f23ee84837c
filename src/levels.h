#ifndef ZESTREL_LEVELS_H
#define ZESTREL_LEVELS_H

#include <SDL/SDL.h>

#include <string>
#include <vector>

#include "constants.h"
#include "enemies.h"

// The level being played: its cells (what is drawn), one object list per tile
// kind (what is touched), its enemies and its kind images. There is one Level
// for the whole run; advance() reloads it in place from the next file.
class Level {
  public:
    // Why the last load() returned false.
    enum load_failure { LOAD_OK, LOAD_MISSING, LOAD_BROKEN };

    Level(std::string filename, SDL_Surface* target);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    bool load();
    void load_empty_level(int w, int h);
    bool advance();

    void display();
    void reveal();
    void hide();
    void flipCrab();
    void modGrid(int column, int row, int kind);
    void modLevel(bool add, int kind, int index, SDL_Rect* rect);
    void showHint(int n);

    int wid() const { return width; }
    int ht() const { return height; }
    std::string& nam() { return name; }
    int num() const { return number; }
    SDL_Rect& data(int kind, int index) { return objects[kind][index]; }
    object_table& data_complete() { return objects; }
    std::vector<enemy*>& data_enemies() { return enemies; }

    // The shell hands over the new display surface after every window change:
    // SDL may rebuild it, so an old pointer must never be kept.
    void set_target(SDL_Surface* surface) { target = surface; }
    SDL_Surface* get_target() const { return target; }

    // Whether the START list has an entry 0 to place the hero at.
    bool has_start() const { return !objects[START].empty(); }
    // Entry 0 of the START list; a level without one puts the hero in the
    // top-left corner rather than reading past the end of the list.
    SDL_Rect start_point() const;
    int cell(int column, int row) const;
    int columns() const { return static_cast<int>(grid.size()); }
    int rows() const { return grid.empty() ? 0 : static_cast<int>(grid[0].size()); }
    const std::string& file() const { return filename; }
    bool walls_shown() const { return iwalls_visible; }
    // LOAD_MISSING when the file could not be opened (the end of the game
    // after the last level), LOAD_BROKEN when it is no usable level.
    load_failure last_failure() const { return failure; }

    bool just_loaded;

  private:
    void clear_contents();
    bool next_filename();
    void save_checkpoint(const char* word);

    int width;
    int height;
    std::vector<std::vector<int>> grid;
    object_table objects;
    std::vector<enemy*> enemies;
    std::string filename;
    std::string name;
    int number;
    SDL_Surface* images[TYPES];
    SDL_Surface* target;
    bool iwalls_visible;
    load_failure failure;
};

#endif
