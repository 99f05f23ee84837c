// The authoring library's checks, run on the level being edited.
#ifndef ZESTREL_EDIT_CHECKS_H
#define ZESTREL_EDIT_CHECKS_H

#include <string>
#include <vector>

#include "lint.h"
#include "model.h"

std::vector<finding> lint_level(const level_state& state);

// A route found by the search, as the hero's path, or how far it got.
struct route_outcome {
    bool found = false;
    std::string error;      // the level could not be played at all
    std::string stopped_by; // which limit ended a fruitless search
    long frames = 0;
    long states = 0;
    // The narrowest jump window in frames and where it is; -1 without jumps.
    int tightest = -1;
    int tightest_column = -1;
    int tightest_row = -1;
    // The hero's centre frame by frame along the route.
    std::vector<std::pair<int, int>> trail;
    // Without a route: the point nearest the goal, and after how many frames.
    int farthest_x = 0;
    int farthest_y = 0;
    long farthest_frame = 0;
};

// Searched as the game plays the level: a level after the first is arrived
// at through the previous one's goal.
route_outcome search_route(const level_state& state, double seconds);

// "Route: 120 frames, tightest window 3" or what was reached instead.
std::string describe_route(const route_outcome& route);

#endif
