// How much slack a route's jumps leave the player: for each jump, the frames
// it could be pressed in and still land where the route lands.
#ifndef ZESTREL_LEVEL_FAIRNESS_H
#define ZESTREL_LEVEL_FAIRNESS_H

#include <string>
#include <vector>

#include "demo.h"
#include "session.h"

struct jump_window {
    long frame = 0; // the route's frame the jump is pressed in, from 1
    int x = 0;      // where the hero jumps from
    int y = 0;
    int earlier = 0; // frames it could come sooner, and later, with the same landing
    int later = 0;
    // It lands on invisible walls the hero cannot see: a jump into nothing.
    bool blind = false;
    int window() const { return earlier + 1 + later; }
};

struct fairness_report {
    std::vector<jump_window> jumps;
    int tightest = -1; // index of the narrowest window, -1 without jumps
    int blind = 0;     // jumps that land on what the player cannot see
};

// How far either way a press is moved; windows are at most twice this plus one.
const int FAIRNESS_REACH = 30;

fairness_report measure_fairness(play_session& session, const std::vector<frame_input>& route);

std::string describe_window(const jump_window& jump);

#endif
