// Replays played headless through the game's own frame, run_frame.
#ifndef ZESTREL_LEVEL_PLAYBACK_H
#define ZESTREL_LEVEL_PLAYBACK_H

#include <cstdio>
#include <string>

#include "demo.h"

struct play_report {
    bool ok = false;
    std::string error;
    int start_level = 0;
    int level_reached = 0;
    std::string level_name;
    long frames = 0;
    int lives_lost = 0;
    int lives = 0;
    bool goal_reached = false; // the level it started on was left through its goal
    bool won = false;
    bool lost = false;
    int x = 0;
    int y = 0;
    // Frames whose hint screens did not match the record.
    int out_of_step = 0;
};

// Plays the demo from the level file (its number from its name, else the
// demo's), on to the levels after it in the same folder, until the demo or
// the game ends. With trace set, every frame's hero goes there.
play_report play_demo(const std::string& level_file, const demo& recorded, FILE* trace = nullptr);

std::string describe(const play_report& report);

#endif
