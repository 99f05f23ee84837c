/*
 * Opens, saves and preserves level files for the editor. open_level reads the file's bytes, sorts
 * the result into one of four statuses, and in every case hands back a level_state; when the file
 * is missing, unreadable or refused, that state is an empty grid of the requested size. save_level
 * wraps an atomic replace and turns errno into a reason. keep_original copies a file into the
 * first free PATH.orig slot, or reuses a slot already holding the same bytes, and writes it
 * through save_level.
 */
#include "level_io.h"

#include <cerrno>
#include <cstring>

#include "checkpoint.h"
#include "levels.h"
#include "session.h"
#include "utils.h"

opened_level open_level(const std::string& path, int number, int columns, int rows) {
    opened_level opened;
    const int named = number_from_name(path);
    // An explicit positive number wins over one taken from the name; if neither is positive the
    // level is number 1.
    const int chosen = number > 0 ? number : (named > 0 ? named : 1);
    std::string text;
    std::string fault;
    const Level::load_failure failure = read_level_bytes(path, text, fault);
    if (failure == Level::LOAD_MISSING) {
        opened.status = opened_level::NEW;
        opened.state = empty_level(columns, rows, "Untitled");
    } else if (failure != Level::LOAD_OK) {
        opened.status = opened_level::UNREADABLE;
        opened.problems.push_back(fault);
        opened.state = empty_level(columns, rows, "Untitled");
    } else {
        const level_contents read = read_level_text(text);
        for (const level_file_problem& problem : read.problems) {
            opened.problems.push_back(path + ": " + problem.message());
        }
        // Integer division drops any partial cell, so a width under one cell gives 0 columns, and
        // the level is refused below.
        const int read_columns = read.width / SNAP_X;
        const int read_rows = read.height / SNAP_Y;
        if (!read.usable || read_columns < 1 || read_rows < 1) {
            // Only a usable read with no whole cell gets this extra line; an unusable read reports
            // just its own problems.
            if (read.usable) {
                opened.problems.push_back(path + ": the level has no cells.");
            }
            opened.status = opened_level::REFUSED;
            opened.state = empty_level(columns, rows, "Untitled");
        } else {
            opened.status = opened_level::OPENED;
            opened.state.columns = read_columns;
            opened.state.rows = read_rows;
            opened.state.cells = read.grid;
            // A width that is no multiple of 16 loses its last pixels, as in the game.
            if (read.width % SNAP_X != 0 || read.height % SNAP_Y != 0) {
                opened.problems.push_back(path + ": the size " + std::to_string(read.width) +
                                          " x " + std::to_string(read.height) +
                                          " is not in whole cells; it is cut to " +
                                          std::to_string(read_columns * SNAP_X) + " x " +
                                          std::to_string(read_rows * SNAP_Y) + ".");
            }
            opened.state.name = read.name;
            // A bad name does not refuse the level: it opens with an empty name instead.
            if (!valid_level_name(read.name)) {
                opened.state.name.clear();
            }
        }
    }
    // This is set after every branch, so new, refused and unreadable levels carry the chosen
    // number too.
    opened.state.number = chosen;
    return opened;
}

bool save_level(const std::string& path, const std::string& text, std::string& error) {
    // Cleared first, so that a failure which sets no errno gets the generic message instead of a
    // stale reason from an earlier call.
    errno = 0;
    if (!replace_file_atomically(path, text)) {
        error = errno != 0 ? std::strerror(errno) : "the file cannot be written";
        return false;
    }
    return true;
}

std::string backup_path(const std::string& path) {
    return path + "~";
}

std::string keep_original(const std::string& path, std::string& error) {
    std::string bytes;
    // It was read a moment ago, within the loader's bound.
    if (read_regular_file(path, 1 << 20, bytes, error) != READ_OK) {
        // The reader's own reason is kept when it gave one.
        error = error.empty() ? "it is gone" : error;
        return "";
    }
    // Slot 1 is PATH.orig with no digit, and n = 2 gives PATH.orig2. A slot that exists with
    // different bytes, or that fails to read for another reason, is skipped.
    for (int n = 1; n <= 99; ++n) {
        const std::string kept = path + ".orig" + (n == 1 ? "" : std::to_string(n));
        std::string there;
        std::string fault;
        const read_result found = read_regular_file(kept, 1 << 20, there, fault);
        // The same bytes are already kept, so repeated calls do not pile up copies.
        if (found == READ_OK && there == bytes) {
            return kept;
        }
        if (found == READ_MISSING) {
            if (!save_level(kept, bytes, error)) {
                return "";
            }
            return kept;
        }
    }
    error = "PATH.orig to PATH.orig99 are all taken";
    return "";
}
