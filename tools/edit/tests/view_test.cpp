// Fitting the window's text to its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view.h"

// A character a column, as a monospaced font draws it.
TEST(EditText, LinesAreFittedPathsKeepingTheirFilesName) {
    // Measures a line as its character count, so each width below is a number of characters.
    const text_measure columns = [](const std::string& line) {
        return static_cast<int>(line.size());
    };
    // Each case gives the text, the width, the most lines allowed and the expected lines; e.g.
    // "one two three four" at width 9 with 2 lines keeps "one two" and cuts the rest to
    // "three...", eight characters.
    const struct {
        const char* what;
        std::string text;
        int width;
        size_t max_lines;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", "Saved a.lvl", 11, 1, {"Saved a.lvl"}},
        {"a path cut before a folder, the rest whole",
         "Opened /home/someone/levels/level01.lvl with 2 faults",
         43,
         1,
         {"Opened .../levels/level01.lvl with 2 faults"}},
        {"a path down to its file's name, then wrapped",
         "Opened /home/someone/levels/level01.lvl with 2 faults mended",
         26,
         3,
         {"Opened .../level01.lvl", "with 2 faults mended"}},
        {"wrapped at spaces", "one two three four", 9, 3, {"one two", "three", "four"}},
        {"the last line cut at its end", "one two three four", 9, 2, {"one two", "three..."}},
        {"one line", "Name: AVeryLongNameIndeed", 12, 1, {"Name: AVe..."}},
        {"a word longer than a line keeps its end",
         "see abcdefghijklmnop",
         8,
         3,
         {"see", "...lmnop"}},
        {"no lines", "anything", 8, 0, {}},
    };
    // SCOPED_TRACE names the case in any failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = fit_text(c.text, c.width, columns, c.max_lines);
        EXPECT_EQ(lines, c.lines);
        // In every case, no fitted line may be wider than the width asked for.
        for (const std::string& line : lines) {
            EXPECT_LE(static_cast<int>(line.size()), c.width) << line;
        }
    }
}
