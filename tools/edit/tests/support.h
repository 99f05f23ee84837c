// What the editor's tests share: SDL without a window, fixtures, and
// folders of their own.
#ifndef ZESTREL_EDIT_TESTS_SUPPORT_H
#define ZESTREL_EDIT_TESTS_SUPPORT_H

#include <sstream>
#include <string>

#include "model.h"

std::string fixture_path(const std::string& name);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// A fresh folder, removed with everything in it.
class scratch_folder {
  public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    std::string file(const std::string& name) const { return folder + "/" + name; }

  private:
    std::string folder;
};

// What the game and the editor say on standard output while it lives.
class said_output {
  public:
    said_output();
    ~said_output();
    said_output(const said_output&) = delete;
    said_output& operator=(const said_output&) = delete;
    std::string text() const { return said.str(); }

  private:
    std::ostringstream said;
    std::streambuf* saved;
};

// A level from rows of kinds drawn as characters (the level tool's drawing
// characters), named and numbered.
level_state drawn_level(const std::string& name, int number, const std::string& rows);

#endif
