/*
 * Bridges the edited level to the authoring library. lint_level checks the level's file text.
 * search_route plays that same text in a session, runs the route search under a time limit, and on
 * success replays the route frame by frame to record the hero's centre, then measures the
 * narrowest jump window. describe_route turns the outcome into one status line.
 */
#include "checks.h"

#include "fairness.h"
#include "search.h"
#include "session.h"

std::vector<finding> lint_level(const level_state& state) {
    return check_level_text(level_text(state), state.number);
}

route_outcome search_route(const level_state& state, double seconds) {
    route_outcome outcome;
    session_options options;
    options.number = state.number;
    options.arrived = state.number > 1;
    // quiet_output is held for the whole of the session and search.
    quiet_output quiet;
    play_session session(level_text(state), options);
    if (!session.ok()) {
        outcome.error =
            session.error() == play_session::NO_START ? "the level has no start" : session.error();
        return outcome;
    }
    search_limits limits;
    limits.seconds = seconds;
    const search_result found = find_route(session, limits);
    outcome.found = found.found;
    outcome.states = found.states;
    outcome.stopped_by = found.stopped_by;
    if (!found.found) {
        // The same +8 offset as the trail is used, so the cross the editor draws and the trail
        // mark one point of the hero.
        outcome.farthest_x = found.farthest.x + 8;
        outcome.farthest_y = found.farthest.y + 8;
        outcome.farthest_frame = found.farthest_frame;
        return outcome;
    }
    outcome.frames = static_cast<long>(found.route.size());
    // Replaying from the session's start through step, one input per frame, rebuilds the positions
    // that find_route does not return. The first trail point is the start itself.
    sim_state now = session.start();
    outcome.trail.push_back({now.hero.x + 8, now.hero.y + 8});
    for (const frame_input& input : found.route) {
        sim_state next;
        const step_result result = session.step(now, input, next);
        // On the goal frame, next is not used; the box the session last touched stands for where
        // the hero ended.
        if (result == STEP_GOAL) {
            // The goal's frame leaves the hero where it touched it.
            const SDL_Rect box = session.last_box();
            outcome.trail.push_back({box.x + 8, box.y + 8});
            break;
        }
        // frames counts every input of the route, even if the replay reaches the goal before the
        // last one.
        now = next;
        outcome.trail.push_back({now.hero.x + 8, now.hero.y + 8});
    }
    const fairness_report fairness = measure_fairness(session, found.route);
    if (fairness.tightest >= 0) {
        const jump_window& jump = fairness.jumps[fairness.tightest];
        outcome.tightest = jump.window();
        // Integer division by the cell size turns the jump's centre into the cell that holds it.
        outcome.tightest_column = (jump.x + 8) / SNAP_X;
        outcome.tightest_row = (jump.y + 8) / SNAP_Y;
    }
    return outcome;
}

// Cases are checked in order: an unplayable level first, then a fruitless search, then a route,
// with "no jumps" when no window was measured.
std::string describe_route(const route_outcome& route) {
    if (!route.error.empty()) {
        return "Route: none, " + route.error;
    }
    if (!route.found) {
        return "Route: none within the limits (" + route.stopped_by + "); farthest point column " +
               std::to_string(route.farthest_x / SNAP_X) + ", row " +
               std::to_string(route.farthest_y / SNAP_Y) + " after " +
               std::to_string(route.farthest_frame) + " frames";
    }
    std::string text = "Route: " + std::to_string(route.frames) + " frames, ";
    if (route.tightest < 0) {
        return text + "no jumps";
    }
    return text + "tightest window " + std::to_string(route.tightest) + " at column " +
           std::to_string(route.tightest_column) + ", row " + std::to_string(route.tightest_row);
}
