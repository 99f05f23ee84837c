/*
 * Turns a text drawing into level-file text. The first line names the level, and each later line
 * is a row of cells, one character per cell, mapped to a tile kind. Rows are checked for equal
 * width, known characters and the game's size limit. They are then turned into columns, the order
 * level_file_text takes, with sizes in pixels.
 */
#include "drawing.h"

#include <sstream>
#include <vector>

#include "constants.h"
#include "levels.h"

char drawing_char(int kind) {
    // Kinds outside 0 to TYPES-1 give 0 rather than reading past KINDS.
    return kind >= 0 && kind < TYPES ? KINDS[kind].drawing : 0;
}

bool drawing_to_level(const std::string& drawing, std::string& level_text, std::string& error) {
    // Blank lines at the end are no row.
    std::string trimmed = drawing;
    // Trailing line ends are stripped first, so a final newline does not read as an empty row of a
    // different width.
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) {
        trimmed.pop_back();
    }
    std::istringstream lines(trimmed);
    std::string name;
    std::getline(lines, name);
    if (!name.empty() && name.back() == '\r') {
        name.pop_back();
    }
    if (name.empty() || !valid_level_name(name)) {
        error = "line 1: the first line must be the level's name, one word of printable "
                "characters";
        return false;
    }
    std::vector<std::string> rows;
    std::string row;
    int number = 1;
    while (std::getline(lines, row)) {
        ++number;
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        if (!rows.empty() && row.size() != rows[0].size()) {
            error = "line " + std::to_string(number) + ": " + std::to_string(row.size()) +
                    " cells wide, not " + std::to_string(rows[0].size());
            return false;
        }
        for (size_t column = 0; column < row.size(); ++column) {
            if (kind_of_drawing(row[column]) < 0) {
                // Columns in messages count from 1.
                error = "line " + std::to_string(number) + ", column " +
                        std::to_string(column + 1) + ": unknown cell '" + row[column] + "'";
                return false;
            }
        }
        rows.push_back(row);
    }
    // An empty first row also means no cells, since every row must match its width.
    if (rows.empty() || rows[0].empty()) {
        error = "the drawing has no cells";
        return false;
    }
    // The game refuses a level larger than this: so does the drawing.
    const size_t most = MAX_LEVEL_PIXELS / SNAP_X;
    if (rows[0].size() > most || rows.size() > most) {
        error = "the drawing is " + std::to_string(rows[0].size()) + " x " +
                std::to_string(rows.size()) + " cells; a level is at most " + std::to_string(most) +
                " a side";
        return false;
    }
    const size_t width = rows[0].size();
    // columns[c][r] is indexed by column first, the drawing's rows turned on their side.
    std::vector<std::vector<int>> columns(width, std::vector<int>(rows.size()));
    for (size_t column = 0; column < width; ++column) {
        for (size_t r = 0; r < rows.size(); ++r) {
            columns[column][r] = kind_of_drawing(rows[r][column]);
        }
    }
    // Each cell is SNAP_X by SNAP_Y pixels, so the sizes passed are the cell counts times these.
    level_text = level_file_text(static_cast<int>(width) * SNAP_X,
                                 static_cast<int>(rows.size()) * SNAP_Y, columns, name);
    return true;
}
