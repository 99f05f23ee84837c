#include "fairness.h"

#include <algorithm>

#include "constants.h"

namespace {

// Past a jump, how long to wait for the hero to come down before giving up.
const int LANDING_FRAMES = 300;

// Where a jump ends: on a floor (its row and the run of cells it belongs
// to), at the goal, in a death, or nowhere in time.
struct landing {
    enum { FLOOR, GOAL, DEATH, NONE } how = NONE;
    int y = 0;
    int floor_row = -1;
    int floor_start = -1;
    // Only invisible walls under the hero, and it without the shades on.
    bool unseen = false;
    bool operator==(const landing& o) const {
        return how == o.how && y == o.y && floor_row == o.floor_row && floor_start == o.floor_start;
    }
};

bool floor_kind(int kind) {
    return kind == WALL || kind == IWALL || kind == DOOR;
}

landing floor_under(const Level& level, const hero_state& hero) {
    landing l;
    l.how = landing::FLOOR;
    l.y = hero.y;
    const int row = (hero.y + 16) / SNAP_Y;
    bool seen = false;
    bool invisible = false;
    for (int c = hero.x / SNAP_X; c <= (hero.x + 15) / SNAP_X; ++c) {
        const int kind = level.cell(c, row);
        invisible = invisible || kind == IWALL;
        seen = seen || kind == WALL || kind == DOOR;
    }
    l.unseen = invisible && !seen && hero.form != SHADED;
    for (int c = hero.x / SNAP_X; c <= (hero.x + 15) / SNAP_X; ++c) {
        if (!floor_kind(level.cell(c, row))) {
            continue;
        }
        int start = c;
        while (start > 0 && floor_kind(level.cell(start - 1, row))) {
            --start;
        }
        l.floor_row = row;
        l.floor_start = start;
        break;
    }
    return l;
}

bool has_jump(const frame_input& input) {
    return std::find(input.presses.begin(), input.presses.end(), PRESS_JUMP) != input.presses.end();
}

void remove_jump(frame_input& input) {
    auto at = std::find(input.presses.begin(), input.presses.end(), PRESS_JUMP);
    if (at != input.presses.end()) {
        input.presses.erase(at);
    }
}

// Plays the inputs from frame `from` (whose state is given) until the hero
// lands after the jump frame.
landing land(play_session& session, sim_state state, const std::vector<frame_input>& inputs,
             size_t from, size_t jump) {
    const frame_input none;
    for (size_t k = from; k <= jump + LANDING_FRAMES; ++k) {
        sim_state next;
        const step_result result = session.step(state, k < inputs.size() ? inputs[k] : none, next);
        landing l;
        if (result == STEP_GOAL) {
            l.how = landing::GOAL;
            return l;
        }
        if (result == STEP_DIED || result == STEP_LOST) {
            l.how = landing::DEATH;
            return l;
        }
        if (k >= jump && next.hero.on_ground) {
            return floor_under(session.level(), next.hero);
        }
        state = next;
    }
    return landing();
}

} // namespace

fairness_report measure_fairness(play_session& session, const std::vector<frame_input>& route) {
    fairness_report report;
    // The state before each frame of the route, as far as it goes.
    std::vector<sim_state> before(1, session.start());
    for (size_t k = 0; k < route.size(); ++k) {
        sim_state next;
        const step_result result = session.step(before.back(), route[k], next);
        if (result == STEP_GOAL || result == STEP_LOST) {
            break;
        }
        before.push_back(next);
    }
    for (size_t t = 0; t < route.size() && t < before.size(); ++t) {
        if (!has_jump(route[t]) || !before[t].hero.on_ground) {
            continue;
        }
        const landing aimed = land(session, before[t], route, t, t);
        jump_window jump;
        jump.frame = static_cast<long>(t) + 1;
        jump.x = before[t].hero.x;
        jump.y = before[t].hero.y;
        jump.blind = aimed.unseen;
        report.blind += aimed.unseen;
        // The same route with the press moved by `shift` frames.
        auto lands_the_same = [&](long shift) {
            const long moved = static_cast<long>(t) + shift;
            // A press moved past the route's end, or past where the route
            // could be played, has nothing to compare with.
            if (moved < 0 || moved >= static_cast<long>(route.size()) ||
                moved >= static_cast<long>(before.size()) ||
                has_jump(route[static_cast<size_t>(moved)])) {
                return false;
            }
            std::vector<frame_input> inputs = route;
            remove_jump(inputs[t]);
            inputs[static_cast<size_t>(moved)].presses.push_back(PRESS_JUMP);
            const size_t from = static_cast<size_t>(std::min<long>(moved, static_cast<long>(t)));
            return land(session, before[from], inputs, from, static_cast<size_t>(moved)) == aimed;
        };
        while (jump.earlier < FAIRNESS_REACH && lands_the_same(-(jump.earlier + 1))) {
            ++jump.earlier;
        }
        while (jump.later < FAIRNESS_REACH && lands_the_same(jump.later + 1)) {
            ++jump.later;
        }
        report.jumps.push_back(jump);
        if (report.tightest < 0 || jump.window() < report.jumps[report.tightest].window()) {
            report.tightest = static_cast<int>(report.jumps.size()) - 1;
        }
    }
    return report;
}

std::string describe_window(const jump_window& j) {
    return "the jump at frame " + std::to_string(j.frame) + " from x " + std::to_string(j.x) +
           ", y " + std::to_string(j.y) + " (column " + std::to_string((j.x + 8) / SNAP_X) +
           ", row " + std::to_string((j.y + 8) / SNAP_Y) + "): " + std::to_string(j.window()) +
           " frames (" + std::to_string(j.earlier) + " earlier, " + std::to_string(j.later) +
           " later)" + (j.blind ? "; blind: it lands on invisible walls it cannot see" : "");
}
