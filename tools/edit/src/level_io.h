// Level files in and out of the editor: read as the game reads them, saved
// whole or not at all, with a backup of unsaved work beside them.
#ifndef ZESTREL_EDIT_LEVEL_IO_H
#define ZESTREL_EDIT_LEVEL_IO_H

#include <string>
#include <vector>

#include "model.h"

struct opened_level {
    enum status_kind {
        OPENED,     // read; problems lists what the game would have mended
        NEW,        // no such file: an empty level to be saved there
        REFUSED,    // a file the game refuses (its size is no level size): an empty level
        UNREADABLE, // there but not readable as a file: nothing to edit
    };
    status_kind status = NEW;
    level_state state;
    // One line per fault, as the game's loader words it.
    std::vector<std::string> problems;
};

// number 0 takes it from a levelNN.lvl name, else 1. A new level is
// columns x rows cells.
opened_level open_level(const std::string& path, int number, int columns, int rows);

// Writes the text to a temporary file beside path and renames it over path.
// False, with the reason in error, when the file is left as it was.
bool save_level(const std::string& path, const std::string& text, std::string& error);

// Where unsaved work is kept: the level's path with a tilde.
std::string backup_path(const std::string& path);

// Copies a file the editor could not read to PATH.orig beside it (or
// PATH.orig2, ... when another original is there already), so that no save
// can lose it. The copy's path, or "" with the reason in error.
std::string keep_original(const std::string& path, std::string& error);

#endif
