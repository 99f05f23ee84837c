// The level: its cells, objects and enemies, loaded from a file or text.
#ifndef ZESTREL_LEVELS_H
#define ZESTREL_LEVELS_H

#include <SDL/SDL.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "constants.h"
#include "enemies.h"
#include "grid.h"

// What a level may be: at most MAX_LEVEL_PIXELS a side (256 cells), its file
// at most MAX_LEVEL_FILE_BYTES, and at most MAX_ENEMIES enemies are loaded.
extern const int MAX_LEVEL_PIXELS;
extern const size_t MAX_LEVEL_FILE_BYTES;
extern const int MAX_ENEMIES;

// A name the game reads back as written: one word of printable characters.
bool valid_level_name(const std::string& name);

// A level file's text, as the reader takes it: the width and the height in
// pixels, a line per column of its cells from the top down, the name.
std::string level_file_text(int width, int height, const std::vector<std::vector<int>>& columns,
                            const std::string& name);

// One fault found while reading a level file. Faults of a cell name its
// column and row; faults of the whole file have column -1.
struct level_file_problem {
    // The words before and after the cell's place: "a cell is not a number"
    // and "; it is left empty."
    std::string before;
    std::string after;
    int column = -1;
    int row = -1;
    // As the loader prints it after the file's name, the place included.
    std::string message() const;
    // Without the place, for a list that names it apart.
    std::string summary() const;
};

// A level file as read, before anything is built from it: one reader for the
// game's loader and the level checker.
struct level_contents {
    bool usable = false; // false when the width or height cannot be a level size
    int width = 0;
    int height = 0;
    std::vector<std::vector<int>> grid; // by column, then row; bad cells are NOTHING
    std::string name;
    std::vector<level_file_problem> problems;
    // Where the problems of the cells and of the name begin in the list.
    size_t cells_from = 0;
    size_t name_from = 0;
};
level_contents read_level_file(std::istream& in);
level_contents read_level_text(const std::string& text);

// The text of a hint sign, or null where the level has none for it.
const char* hint_text(int level, int number);

// Whether display_over() keeps its picture of the background (the game) or
// draws it afresh every frame (the test that holds the two to one picture).
void use_background_picture(bool use);

// What ends a hint screen, asked on every pass with the time it has been up.
// The game waits for a key press; demos and tools end it themselves. A null
// check puts the key wait back.
typedef bool (*hint_end_check)(Uint32 shown_ms);
void set_hint_end_check(hint_end_check check);

// The level being played: its cells (what is drawn), one object list per tile
// kind (what is touched), its enemies and its kind images. There is one Level
// for the whole run; advance() reloads it in place from the next file.
class Level {
  public:
    // Why the last load() returned false.
    enum load_failure { LOAD_OK, LOAD_MISSING, LOAD_BROKEN, LOAD_NO_START };

    Level(std::string filename, SDL_Surface* target);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    bool load();
    // As load(), from the level's text in memory instead of its file.
    bool load_text(const std::string& text);
    void load_empty_level(int w, int h);
    bool advance();

    void display();
    // The frame's drawing of the level: its background colour and cells,
    // then the enemies as display() moves and draws them. The colour and
    // cells come from a picture kept of them, drawn again only when they
    // change; what reaches the screen is the same to the pixel.
    void display_over(Uint32 background_colour);
    // The enemies' step of display(), without drawing: one pixel each.
    void step_enemies();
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
    // The objects by cell, brought up to date with the lists when they changed.
    const object_grid& objects_grid();
    // Whoever changes the lists through data_complete() says so here.
    void objects_changed() { grid_stale = true; }
    // The picture of the background kept for display_over(): null until drawn.
    const SDL_Surface* background_picture() const { return background; }
    std::vector<enemy*>& data_enemies() { return enemies; }
    // Every enemy the level was loaded with, in cell order, eaten ones too:
    // the level owns them all, the list above names those still walking.
    const std::vector<enemy*>& loaded_enemies() const { return enemy_pool; }
    // An enemy eaten: off the list of those walking, kept till the next load.
    void remove_enemy(size_t index) { enemies.erase(enemies.begin() + static_cast<long>(index)); }
    // Tools play a level on its own: its goal finds no next level.
    void play_alone() { alone = true; }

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
    // A level file loaded on its own takes the number its place in the game
    // would give it: that picks its hint texts and its background.
    void set_number(int n) { number = n; }
    // Demos and tools play without touching the player's saved progress.
    void save_progress(bool save) { saves_progress = save; }
    bool saving_progress() const { return saves_progress; }
    // Saves the word of the level reached where it is a checkpoint level and
    // progress is saved, as advance() does on arriving.
    void save_reached_checkpoint();
    // How many hint screens have been shown and closed.
    int hints_shown() const { return hints_closed; }

    // LOAD_MISSING when the file does not exist (the end of the game after
    // the last level), LOAD_BROKEN when it cannot be read or is no usable
    // level, LOAD_NO_START when advance() reached a level with no START.
    load_failure last_failure() const { return failure; }

    bool just_loaded;

  private:
    void clear_contents();
    bool build(const std::string& text);
    bool next_filename();
    // Saves the word and says "Checkpoint saved: " what was reached.
    void save_checkpoint(const std::string& word, const std::string& reached);

    int width;
    int height;
    std::vector<std::vector<int>> grid;
    object_table objects;
    std::vector<enemy*> enemies;
    std::vector<enemy*> enemy_pool;
    bool alone = false;
    std::string filename;
    std::string name;
    int number;
    SDL_Surface* images[TYPES];
    SDL_Surface* target;
    bool iwalls_visible;
    load_failure failure;
    bool saves_progress = true;
    object_grid grid_index;
    bool grid_stale = true;
    // Kinds whose lists changed since the grid was built, a bit each.
    uint32_t stale_kinds = 0;
    void draw_cells(SDL_Surface* onto);
    bool background_fits(Uint32 colour) const;
    SDL_Surface* background = nullptr;
    bool background_stale = true;
    Uint32 background_colour = 0;
    bool background_iwalls = false;
    int hints_closed = 0;
};

// Reads a level file whole, as load() does: at most 1 MiB, a regular file,
// never blocking. Says the fault and gives its line; LOAD_MISSING only when
// the file does not exist.
Level::load_failure read_level_bytes(const std::string& filename, std::string& text,
                                     std::string& fault_line);

#endif
