// The route search: per-frame inputs from the start to the goal, tried
// through the game's own frame code in a play_session.
#ifndef ZESTREL_LEVEL_SEARCH_H
#define ZESTREL_LEVEL_SEARCH_H

#include <vector>

#include "demo.h"
#include "session.h"

struct search_limits {
    long frames = 20000;    // the longest route worth having
    double seconds = 120.0; // wall-clock time for the whole search
    long states = 30000000; // states kept in memory
};

struct search_result {
    bool found = false;
    std::vector<frame_input> route; // from the start, one entry per frame
    long states = 0;                // distinct states visited
    long frames_simulated = 0;      // frames the game's code ran
    double seconds = 0.0;
    const char* stopped_by = ""; // which limit ended a fruitless search
    // The point closest to the goal that the search reached, and when.
    hero_state farthest;
    long farthest_frame = 0;
};

// The goal must be met so that nothing of the hero carries into the next
// level's route, which begins with a still frame: any sideways speed is one
// that frame's friction stops, the hero is not rising, is in its own form
// and holds no key. Such routes chain from level to level exactly as the
// game plays them.
bool clean_arrival(const hero_state& hero, const Player& rules);

search_result find_route(play_session& session, const search_limits& limits);

// Every open cell the hero can reach, explored without a goal to aim at,
// within the same limits; the share of open cells it is.
struct reach_result {
    long open_cells = 0;
    long reached_cells = 0;
    long states = 0;
    bool complete = true; // false when a limit cut the exploration short
};
reach_result explore_reach(play_session& session, const search_limits& limits);

#endif
