// The level checker: what a level file gets wrong, cell by cell.
#ifndef ZESTREL_LEVEL_LINT_H
#define ZESTREL_LEVEL_LINT_H

#include <string>
#include <vector>

struct finding {
    bool error = true; // false for a warning
    int column = -1;   // -1 for the level as a whole
    int row = -1;
    std::string text;
};

// One second of play: how soon after arriving a hazard is unfair.
const int ARRIVAL_FRAMES = 30;

// number is the level's number (its hint texts, whether it is arrived at);
// 0 takes it from a levelNN.lvl name, else 1.
std::vector<finding> check_level_text(const std::string& text, int number);
std::vector<finding> check_level_file(const std::string& path, int number = 0);

// "file: column 3, row 5: warning: text"
std::string format_finding(const std::string& file, const finding& f);

#endif
