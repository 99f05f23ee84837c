/*
 * Helpers the editor's tests share. They give absolute fixture paths and whole-file reads and
 * writes. A scratch_folder makes a temporary folder and removes it with its contents when the
 * object goes out of scope. A said_output captures standard output for as long as it lives.
 * drawn_level builds a level state from a text drawing. main starts SDL without a window, then
 * TTF, before any test runs, so every test can rely on both.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "drawing.h"
#include "levels.h"
#include "session.h"

#include <SDL/SDL_ttf.h>

namespace fs = std::filesystem;

std::string fixture_path(const std::string& name) {
    // The fixtures folder comes from the ZESTREL_EDIT_FIXTURES macro; the result is absolute
    // whatever the working directory is.
    return fs::absolute(std::string(ZESTREL_EDIT_FIXTURES) + "/" + name).string();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // When the file could not be opened the stream tests false and the result is the text
    // <missing>, so a comparison against it fails visibly.
    return in ? text.str() : "<missing>";
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

scratch_folder::scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "zestrel-edit-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder; when it fails, folder
    // stays empty.
    if (mkdtemp(pattern.data()) != nullptr) {
        folder = pattern;
    }
}

scratch_folder::~scratch_folder() {
    std::error_code ignored;
    // The error code keeps remove_all from throwing out of the destructor.
    fs::remove_all(folder, ignored);
}

// Swaps std::cout's buffer for the string stream's and keeps the old one to put back, so the
// capture lasts exactly as long as the object.
said_output::said_output() : saved(std::cout.rdbuf(said.rdbuf())) {}

said_output::~said_output() {
    std::cout.rdbuf(saved);
}

level_state drawn_level(const std::string& name, int number, const std::string& rows) {
    std::string text;
    std::string error;
    // A drawing that fails fails the current test, but a state is still built from whatever text
    // holds.
    EXPECT_TRUE(drawing_to_level(name + "\n" + rows, text, error)) << error;
    const level_contents read = read_level_text(text);
    level_state state;
    // Cells are 16 pixels a side, so a 32 by 16 pixel level becomes 2 columns and 1 row.
    state.columns = read.width / 16;
    state.rows = read.height / 16;
    state.cells = read.grid;
    state.name = read.name;
    state.number = number;
    return state;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The game's pictures from the project's data, as the editor finds them.
    std::string error;
    if (!start_headless(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TTF_Init();
    return RUN_ALL_TESTS();
}
