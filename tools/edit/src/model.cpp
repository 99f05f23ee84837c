/*
 * Implements the editable level and its undo history. level_state is the plain value: a
 * column-major grid with its size, name and number. level_model holds the current state, and each
 * of its edits calls before_change before mutating. before_change pushes a snapshot of the state
 * and its revision onto the undo stack, clears redo and gives the edit a fresh revision. Undo and
 * redo move snapshots between the two stacks and restore their revisions, so modified() turns
 * false again whenever the saved revision comes back.
 */
#include "model.h"

#include <algorithm>

#include "levels.h"

namespace {

// Far more than a session of editing takes; the oldest steps go first.
const size_t MAX_UNDO = 2000;

} // namespace

bool level_state::operator==(const level_state& other) const {
    return columns == other.columns && rows == other.rows && cells == other.cells &&
           name == other.name && number == other.number;
}

// Sizes below 1 are raised to 1, so the grid always has at least one cell.
level_state empty_level(int columns, int rows, const std::string& name) {
    level_state state;
    state.columns = std::max(columns, 1);
    state.rows = std::max(rows, 1);
    state.cells.assign(state.columns, std::vector<int>(state.rows, NOTHING));
    state.name = name;
    return state;
}

std::string level_text(const level_state& state) {
    // Cell counts become pixel sizes here, the form the file holds.
    return level_file_text(state.columns * SNAP_X, state.rows * SNAP_Y, state.cells, state.name);
}

// The scan goes down each column, then across, so index counts signs in that order; hint_text gets
// it with the level's number.
std::vector<sign_place> signs_of(const level_state& state) {
    std::vector<sign_place> signs;
    for (int c = 0; c < state.columns; ++c) {
        for (int r = 0; r < state.rows; ++r) {
            if (state.cells[c][r] == HINT) {
                const int index = static_cast<int>(signs.size());
                signs.push_back({c, r, index, hint_text(state.number, index)});
            }
        }
    }
    return signs;
}

level_model::level_model() : now(empty_level(40, 30, "Untitled")) {}

level_model::level_model(const level_state& state) : now(state) {}

// A cell outside the grid reads as NOTHING, so callers can probe beyond the edges.
int level_model::cell(int column, int row) const {
    if (column < 0 || column >= now.columns || row < 0 || row >= now.rows) {
        return NOTHING;
    }
    return now.cells[column][row];
}

// This must run before now is changed, since it copies now as the step to undo.
void level_model::before_change() {
    // Within a stroke only the first change keeps the level as it was.
    if (!in_stroke || !stroke_saved) {
        undos.push_back({now, revision});
        // Past MAX_UNDO steps the front, the oldest, is dropped.
        if (undos.size() > MAX_UNDO) {
            undos.erase(undos.begin());
        }
        redos.clear();
        stroke_saved = in_stroke;
    }
    // Revisions only grow and are never reused, so an edit made after an undo cannot match the
    // saved revision by chance.
    revision = next_revision++;
}

bool level_model::paint(int column, int row, int kind) {
    // Painting a cell with the kind it already has returns false and makes no undo step.
    if (column < 0 || column >= now.columns || row < 0 || row >= now.rows || kind < 0 ||
        kind >= TYPES || now.cells[column][row] == kind) {
        return false;
    }
    before_change();
    now.cells[column][row] = kind;
    return true;
}

bool level_model::fill(int column0, int row0, int column1, int row1, int kind) {
    if (kind < 0 || kind >= TYPES) {
        return false;
    }
    // Corners may come in any order and are clamped to the grid. A rectangle wholly outside leaves
    // left > right or top > bottom, so nothing differs and false is returned.
    const int left = std::max(std::min(column0, column1), 0);
    const int right = std::min(std::max(column0, column1), now.columns - 1);
    const int top = std::max(std::min(row0, row1), 0);
    const int bottom = std::min(std::max(row0, row1), now.rows - 1);
    bool differs = false;
    // The scan stops at the first differing cell; a fill that would change nothing makes no undo
    // step.
    for (int c = left; c <= right && !differs; ++c) {
        for (int r = top; r <= bottom && !differs; ++r) {
            differs = now.cells[c][r] != kind;
        }
    }
    if (!differs) {
        return false;
    }
    before_change();
    for (int c = left; c <= right; ++c) {
        for (int r = top; r <= bottom; ++r) {
            now.cells[c][r] = kind;
        }
    }
    return true;
}

bool level_model::resize(int columns, int rows) {
    // A level bigger than the editor makes may still shrink, never grow.
    const bool columns_fit = columns <= MAX_EDIT_COLUMNS || columns <= now.columns;
    const bool rows_fit = rows <= MAX_EDIT_ROWS || rows <= now.rows;
    if (columns < 1 || rows < 1 || !columns_fit || !rows_fit ||
        (columns == now.columns && rows == now.rows)) {
        return false;
    }
    before_change();
    // New columns and rows are filled with NOTHING. Cells beyond a smaller size are dropped and
    // come back only through undo.
    now.cells.resize(columns, std::vector<int>(rows, NOTHING));
    for (std::vector<int>& column : now.cells) {
        column.resize(rows, NOTHING);
    }
    now.columns = columns;
    now.rows = rows;
    return true;
}

bool level_model::rename(const std::string& name) {
    if (name == now.name || !valid_level_name(name)) {
        return false;
    }
    before_change();
    now.name = name;
    return true;
}

bool level_model::renumber(int number) {
    if (number < 1 || number > 99 || number == now.number) {
        return false;
    }
    before_change();
    now.number = number;
    return true;
}

void level_model::begin_stroke() {
    in_stroke = true;
    stroke_saved = false;
}

void level_model::end_stroke() {
    in_stroke = false;
    stroke_saved = false;
}

bool level_model::undo() {
    return step_back_or_forth(undos, redos);
}

bool level_model::redo() {
    return step_back_or_forth(redos, undos);
}

// Undo and redo are the same step between the two stacks, each way.
bool level_model::step_back_or_forth(std::vector<snapshot>& from, std::vector<snapshot>& to) {
    if (from.empty()) {
        return false;
    }
    // The current state goes onto the other stack, so undo followed by redo returns to the same
    // state and revision.
    to.push_back({now, revision});
    now = from.back().state;
    revision = from.back().revision;
    from.pop_back();
    return true;
}
