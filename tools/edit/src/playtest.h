// Playing the level being edited, in the editor's window, through the
// game's own frame.
#ifndef ZESTREL_EDIT_PLAYTEST_H
#define ZESTREL_EDIT_PLAYTEST_H

#include <string>

#include "demo.h"

struct playtest_outcome {
    bool played = false;
    std::string error;   // why it could not start
    bool goal = false;   // left through its goal
    bool lost = false;   // the last life went
    bool closed = false; // the window was closed meanwhile
    long frames = 0;
};

// Plays the level from its text, as level number and on its own (its goal
// leads nowhere), from its start, until the goal, the game's end, Escape or
// a close. The game's messages name the level by its file, path. With
// recorded set its inputs are played instead of the keyboard's. The window
// is left at the level's size.
playtest_outcome play_test(const std::string& path, const std::string& level_text, int number,
                           const demo* recorded);

std::string describe_playtest(const playtest_outcome& outcome);

#endif
