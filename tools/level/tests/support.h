// What the level tool's tests share: SDL without a window, and levels
// written as drawings.
#ifndef ZESTREL_LEVEL_TESTS_SUPPORT_H
#define ZESTREL_LEVEL_TESTS_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "drawing.h"

// A level file's text from a drawing (first line the name, then the rows).
inline std::string drawn(const std::string& drawing) {
    std::string text;
    std::string error;
    EXPECT_TRUE(drawing_to_level(drawing, text, error)) << error;
    return text;
}

// A file under the fixtures folder, whole.
std::string fixture(const std::string& name);

// The shipped level file of number n, as a path from the project's root.
std::string shipped_level(int n);

// Writes text to a fresh file in a temporary folder and gives its path.
class temporary_file {
  public:
    temporary_file(const std::string& name, const std::string& text);
    ~temporary_file();
    const std::string& path() const { return file; }

  private:
    std::string folder;
    std::string file;
};

#endif
