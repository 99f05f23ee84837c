// What the editor edits: a level's cells, size, name and number, with undo.
#ifndef ZESTREL_EDIT_MODEL_H
#define ZESTREL_EDIT_MODEL_H

#include <string>
#include <vector>

#include "constants.h"
#include "levels.h"

// The fall-out line, and the widest window the editor makes.
const int MAX_EDIT_COLUMNS = 800 / SNAP_X;
const int MAX_EDIT_ROWS = 480 / SNAP_Y;

struct level_state {
    int columns = 40;
    int rows = 30;
    std::vector<std::vector<int>> cells; // by column, then row
    std::string name;
    int number = 1; // decides the background and the hint texts; not in the file
    bool operator==(const level_state& other) const;
};

// An empty level of the size given in cells.
level_state empty_level(int columns, int rows, const std::string& name);

// The level file's text: width, height, one line per column, the name last.
std::string level_text(const level_state& state);

// A hint sign in cell order and the text the game shows for it, or null.
struct sign_place {
    int column;
    int row;
    int index;
    const char* text;
};
std::vector<sign_place> signs_of(const level_state& state);

// Every edit goes through here, so that each can be undone. A stroke (one
// drag of the mouse) is one step of undo however many cells it paints.
class level_model {
  public:
    level_model();
    explicit level_model(const level_state& state);

    const level_state& state() const { return now; }
    int cell(int column, int row) const;

    // Each returns whether the level changed.
    bool paint(int column, int row, int kind);
    bool fill(int column0, int row0, int column1, int row1, int kind);
    bool resize(int columns, int rows);
    bool rename(const std::string& name);
    bool renumber(int number);

    void begin_stroke();
    void end_stroke();

    bool undo();
    bool redo();
    bool can_undo() const { return !undos.empty(); }
    bool can_redo() const { return !redos.empty(); }

    // Changed since it was opened or last saved.
    bool modified() const { return revision != saved_revision; }
    void mark_saved() { saved_revision = revision; }
    // Opened from a broken file: the clean level differs from what is on disk.
    void mark_unsaved() { saved_revision = -1; }

  private:
    struct snapshot {
        level_state state;
        long revision;
    };
    void before_change();
    bool step_back_or_forth(std::vector<snapshot>& from, std::vector<snapshot>& to);

    level_state now;
    std::vector<snapshot> undos;
    std::vector<snapshot> redos;
    long revision = 0;
    long saved_revision = 0;
    long next_revision = 1;
    bool in_stroke = false;
    bool stroke_saved = false;
};

#endif
