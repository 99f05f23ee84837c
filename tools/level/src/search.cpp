#include "search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "constants.h"

namespace {

// A frame's input in a byte: held keys and the two presses a route uses.
const uint8_t IN_LEFT = 1;
const uint8_t IN_RIGHT = 2;
const uint8_t IN_JUMP = 4;
const uint8_t IN_HINT = 8;

// A lost life sends the hero back to the start: worth it only where nothing
// else gets through, so it weighs as much as this many frames.
const float DEATH_COST = 600.0f;
// A jump or a hint is worth this many frames, a change of direction this:
// routes without needless hops and twitches read like a player's.
const float PRESS_COST = 2.0f;
const float CHANGE_COST = 0.5f;
// How much the distance left counts against the frames spent: above 1 the
// search heads for the goal first and trades a little length for speed.
const double HEURISTIC_WEIGHT = 2.5;
// The fastest the hero covers a cell: 16 pixels at 5 a frame.
const double FRAMES_PER_CELL = 16.0 / 5.0;
const int UNREACHABLE = std::numeric_limits<int>::max() / 4;
// What passing an enemy's cell without the French form counts, in cells.
const int ENEMY_DETOUR = 4;

frame_input decode(uint8_t code) {
    frame_input input;
    input.left = (code & IN_LEFT) != 0;
    input.right = (code & IN_RIGHT) != 0;
    if (code & IN_JUMP) {
        input.presses.push_back(PRESS_JUMP);
    }
    if (code & IN_HINT) {
        input.presses.push_back(PRESS_HINT);
    }
    return input;
}

bool overlaps(const hero_state& hero, const SDL_Rect& r) {
    return r.x < hero.x + 16 && hero.x < r.x + r.w && r.y < hero.y + 16 && hero.y < r.y + r.h;
}

// The inputs worth trying in a state: a jump only where it does something
// (from the ground, or in the air to drop a form), a hint only standing
// still on a sign, where it is read at once rather than carried along.
int candidates(const play_session& session, const sim_state& state, uint8_t* codes) {
    static const uint8_t sideways[] = {0, IN_RIGHT, IN_LEFT};
    const hero_state& hero = state.hero;
    const bool jump = hero.on_ground || hero.form != NORMAL;
    bool sign = false;
    if (hero.on_ground && hero.xvel == 0.0f) {
        for (const SDL_Rect& r : session.objects()[HINT]) {
            sign = sign || overlaps(hero, r);
        }
    }
    int n = 0;
    for (uint8_t side : sideways) {
        codes[n++] = side;
        if (jump) {
            codes[n++] = side | IN_JUMP;
        }
        if (sign && side == 0) {
            codes[n++] = IN_HINT;
        }
    }
    return n;
}

// Nobody stays in what kills, nor in a spring, which throws a hero back the
// way it came.
bool no_place_to_be(int kind) {
    return KINDS[kind].solid || KINDS[kind].effect == KILLS || KINDS[kind].effect == THROWS_UP;
}

std::pair<int, int> cell_of(const SDL_Rect& r) {
    return {r.x / SNAP_X, r.y / SNAP_Y};
}

// How far the hero still has to go, in frames at full speed, by a map of
// the cells that knows walls (if not how to climb them), that a door wants
// a key and that enemies are best met French, and where keys and Pierre are
// to be had.
class goal_distance {
  public:
    explicit goal_distance(const play_session& session) : session(session) {
        const Level& level = session.level();
        columns = level.columns();
        rows = level.rows();
    }

    double frames(const sim_state& state) {
        if (columns == 0 || rows == 0) {
            return 0.0;
        }
        const std::vector<int>& dist = map_for(state);
        const int c = std::clamp((state.hero.x + 8) / SNAP_X, 0, columns - 1);
        const int r = std::clamp((state.hero.y + 8) / SNAP_Y, 0, rows - 1);
        int cells = dist[layer(c * rows + r, state.hero.keys > 0, state.hero.form == FRENCH)];
        if (cells >= UNREACHABLE) {
            // Beyond what the map knows: far, but still worth a look, and
            // nearer the closer it is as the crow flies.
            int straight = columns + rows;
            for (const SDL_Rect& goal : session.objects()[GOAL]) {
                const auto cell = cell_of(goal);
                straight = std::min(straight, std::abs(cell.first - c) + std::abs(cell.second - r));
            }
            cells = columns + rows + straight;
        }
        return cells * FRAMES_PER_CELL;
    }

  private:
    // What a cell is to the map.
    enum cell_role : uint8_t { OPEN, SOLID, LOCKED, ENEMIES, KEY_CELL, PIERRE_CELL };

    size_t layer(int cell, bool key, bool french) const {
        return (static_cast<size_t>(cell) * 2 + key) * 2 + french;
    }

    // Distances to the goal for every cell, with and without a key in hand,
    // French or not: one search backwards from the goal over all four.
    const std::vector<int>& map_for(const sim_state& state) {
        const std::pair<int, int> which(state.taken, state.alive);
        auto found = cache.find(which);
        if (found != cache.end()) {
            return found->second;
        }
        const Level& level = session.level();
        const size_t cells = static_cast<size_t>(columns) * rows;
        std::vector<cell_role> role(cells, OPEN);
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                const int kind = level.cell(c, r);
                const bool blocked = no_place_to_be(kind);
                role[c * rows + r] = blocked ? SOLID : kind == PIERRE ? PIERRE_CELL : OPEN;
            }
        }
        const object_table& objects = session.objects();
        const bool has_pierre = !objects[PIERRE].empty();
        for (size_t d = 0; d < objects[DOOR].size(); ++d) {
            if (!session.is_taken(state, DOOR, static_cast<int>(d))) {
                const auto cell = cell_of(objects[DOOR][d]);
                role[cell.first * rows + cell.second] = LOCKED;
            }
        }
        for (size_t k = 0; k < objects[KEY].size(); ++k) {
            if (!session.is_taken(state, KEY, static_cast<int>(k))) {
                const auto cell = cell_of(objects[KEY][k]);
                role[cell.first * rows + cell.second] = KEY_CELL;
            }
        }
        for (const auto& place : session.enemies_at(state)) {
            unsigned int low = 0;
            unsigned int high = 0;
            session.walk_span(static_cast<size_t>(place.index), low, high);
            // The walk, and the row above it where a hero jumps the enemy.
            const int walk_row = static_cast<int>(place.y) / SNAP_Y;
            for (int r = walk_row - 1; r <= walk_row; ++r) {
                for (int c = static_cast<int>(low) / SNAP_X;
                     c <= static_cast<int>(high + 15) / SNAP_X && c < columns; ++c) {
                    if (r >= 0 && r < rows && role[c * rows + r] == OPEN) {
                        role[c * rows + r] = ENEMIES;
                    }
                }
            }
        }
        std::vector<int> dist(cells * 4, UNREACHABLE);
        typedef std::pair<int, size_t> entry;
        std::priority_queue<entry, std::vector<entry>, std::greater<entry>> queue;
        for (const SDL_Rect& goal : objects[GOAL]) {
            const auto cell = cell_of(goal);
            if (cell.first >= columns || cell.second >= rows) {
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                for (int f = 0; f < 2; ++f) {
                    const size_t at = layer(cell.first * rows + cell.second, k, f);
                    dist[at] = 0;
                    queue.push({0, at});
                }
            }
        }
        while (!queue.empty()) {
            const entry top = queue.top();
            queue.pop();
            const size_t at = top.second;
            if (top.first > dist[at]) {
                continue;
            }
            const int into = static_cast<int>(at / 4);
            const bool key_after = (at / 2) % 2 != 0;
            const bool french_after = at % 2 != 0;
            const int c = into / rows;
            const int r = into % rows;
            // Which hero could step from a neighbour into this cell and be
            // as the layer says afterwards.
            for (int k = 0; k < 2; ++k) {
                for (int f = 0; f < 2; ++f) {
                    const bool key = (k != 0) || role[into] == KEY_CELL;
                    const bool french = (f != 0) || role[into] == PIERRE_CELL;
                    if (key != key_after || french != french_after) {
                        continue;
                    }
                    if (role[into] == LOCKED && k == 0) {
                        continue;
                    }
                    // Past enemies unarmed is possible, but where Pierre is
                    // to be had, a longer way round through him comes first.
                    const int step =
                        role[into] == ENEMIES && f == 0 && has_pierre ? 1 + ENEMY_DETOUR : 1;
                    static const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& s : steps) {
                        const int nc = c + s[0];
                        const int nr = r + s[1];
                        if (nc < 0 || nc >= columns || nr < 0 || nr >= rows) {
                            continue;
                        }
                        const int from = nc * rows + nr;
                        if (role[from] == SOLID) {
                            continue;
                        }
                        const size_t before = layer(from, k, f);
                        if (dist[before] > dist[at] + step) {
                            dist[before] = dist[at] + step;
                            queue.push({dist[before], before});
                        }
                    }
                }
            }
        }
        return cache.emplace(which, std::move(dist)).first->second;
    }

    const play_session& session;
    int columns = 0;
    int rows = 0;
    std::map<std::pair<int, int>, std::vector<int>> cache;
};

struct node {
    sim_state state;
    int parent;
    uint8_t input;
    int frames;
    int deaths;
    float cost; // frames, and what the route asks of the player besides
};

struct queued {
    double priority;
    int frames;
    int index;
    bool operator<(const queued& other) const {
        // The lowest priority first; among equals the longest route, which is
        // the one nearest its end.
        if (priority != other.priority) {
            return priority > other.priority;
        }
        return frames < other.frames;
    }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool clean_arrival(const hero_state& hero, const Player& rules) {
    return std::fabs(hero.xvel) <= rules.friction && hero.yvel >= 0.0f && hero.form == NORMAL &&
           hero.keys == 0;
}

search_result find_route(play_session& session, const search_limits& limits) {
    const auto began = std::chrono::steady_clock::now();
    search_result result;
    goal_distance distance(session);

    // Every route opens with a still frame: whatever speed the hero brought
    // from the level before dies away in it.
    const frame_input still;
    std::vector<node> nodes;
    std::unordered_map<state_key, int, state_key_hash> seen;
    std::priority_queue<queued> open;
    sim_state first;
    const step_result opening = session.step(session.start(), still, first);
    result.frames_simulated = 1;
    result.farthest = first.hero;
    result.farthest_frame = 1;
    if (opening == STEP_GOAL && clean_arrival(first.hero, session.player())) {
        result.found = true;
        result.route.push_back(still);
        return result;
    }
    if (opening == STEP_GOAL || opening == STEP_LOST) {
        result.stopped_by = "the first frame";
        return result;
    }
    nodes.push_back({first, -1, 0, 1, 0, 1.0f});
    seen.emplace(session.key(first), 0);
    open.push({distance.frames(first), 1, 0});
    double nearest = distance.frames(first);

    uint8_t codes[12];
    long expanded = 0;
    result.stopped_by = "every reachable state was tried";
    while (!open.empty()) {
        const queued best = open.top();
        open.pop();
        if ((++expanded & 1023) == 0 && seconds_since(began) > limits.seconds) {
            result.stopped_by = "the time limit";
            break;
        }
        if (static_cast<long>(nodes.size()) >= limits.states) {
            result.stopped_by = "the state limit";
            break;
        }
        const node current = nodes[best.index];
        if (current.frames >= limits.frames) {
            continue;
        }
        const int count = candidates(session, current.state, codes);
        for (int i = 0; i < count; ++i) {
            sim_state next;
            const step_result outcome = session.step(current.state, decode(codes[i]), next);
            ++result.frames_simulated;
            if (outcome == STEP_LOST) {
                continue;
            }
            if (outcome == STEP_GOAL) {
                if (!clean_arrival(next.hero, session.player())) {
                    continue;
                }
                result.found = true;
                result.route.push_back(decode(codes[i]));
                for (int at = best.index; at >= 0; at = nodes[at].parent) {
                    result.route.push_back(nodes[at].parent >= 0 ? decode(nodes[at].input) : still);
                }
                std::reverse(result.route.begin(), result.route.end());
                result.farthest = next.hero;
                result.farthest_frame = current.frames + 1;
                result.states = static_cast<long>(seen.size());
                result.seconds = seconds_since(began);
                return result;
            }
            const state_key key = session.key(next);
            if (seen.count(key) != 0) {
                continue;
            }
            const int index = static_cast<int>(nodes.size());
            const int deaths = current.deaths + (outcome == STEP_DIED ? 1 : 0);
            nodes.push_back({next, best.index, codes[i], current.frames + 1, deaths, 0.0f});
            seen.emplace(key, index);
            const double to_go = distance.frames(next);
            if (to_go < nearest) {
                nearest = to_go;
                result.farthest = next.hero;
                result.farthest_frame = current.frames + 1;
            }
            // A press or a change of the keys held is something to do: of two
            // routes as long, the one a player would rather play costs less.
            const bool pressed = (codes[i] & (IN_JUMP | IN_HINT)) != 0;
            const bool changed =
                (codes[i] & (IN_LEFT | IN_RIGHT)) != (current.input & (IN_LEFT | IN_RIGHT));
            const float cost = current.cost + 1.0f + (pressed ? PRESS_COST : 0.0f) +
                               (changed ? CHANGE_COST : 0.0f) +
                               (outcome == STEP_DIED ? DEATH_COST : 0.0f);
            nodes.back().cost = cost;
            open.push({cost + HEURISTIC_WEIGHT * to_go, current.frames + 1, index});
        }
    }
    result.states = static_cast<long>(seen.size());
    result.seconds = seconds_since(began);
    return result;
}

reach_result explore_reach(play_session& session, const search_limits& limits) {
    const auto began = std::chrono::steady_clock::now();
    reach_result result;
    const Level& level = session.level();
    const int columns = level.columns();
    const int rows = level.rows();
    std::vector<bool> open_cell(static_cast<size_t>(columns) * rows, false);
    std::vector<bool> reached(open_cell.size(), false);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int kind = level.cell(c, r);
            // Cells the hero can be in: not inside walls, nor on what kills or bounces it.
            const bool open = !no_place_to_be(kind);
            open_cell[static_cast<size_t>(c) * rows + r] = open;
            result.open_cells += open;
        }
    }
    auto mark = [&](const hero_state& hero) {
        const int c = (hero.x + 8) / SNAP_X;
        const int r = (hero.y + 8) / SNAP_Y;
        if (hero.x + 8 >= 0 && hero.y + 8 >= 0 && c < columns && r < rows) {
            const size_t at = static_cast<size_t>(c) * rows + r;
            if (open_cell[at] && !reached[at]) {
                reached[at] = true;
                ++result.reached_cells;
            }
        }
    };
    // Where the hero can be, whatever the enemies are doing: states that
    // differ only in time count once, so the share is a floor.
    std::unordered_set<state_key, state_key_hash> seen;
    std::deque<sim_state> queue;
    auto visit = [&](const sim_state& state) {
        state_key key = session.key(state);
        key.phase = 0;
        // Speeds to the nearest half pixel a frame: where the hero can be,
        // not how exactly it got there.
        key.xvel_bits = static_cast<uint32_t>(std::lround(state.hero.xvel));
        key.yvel_bits = static_cast<uint32_t>(std::lround(state.hero.yvel));
        if (seen.insert(key).second) {
            queue.push_back(state);
            mark(state.hero);
        }
    };
    visit(session.start());
    uint8_t codes[12];
    long expanded = 0;
    while (!queue.empty()) {
        if ((++expanded & 1023) == 0 && seconds_since(began) > limits.seconds) {
            result.complete = false;
            break;
        }
        if (static_cast<long>(seen.size()) >= limits.states) {
            result.complete = false;
            break;
        }
        const sim_state current = queue.front();
        queue.pop_front();
        const int count = candidates(session, current, codes);
        for (int i = 0; i < count; ++i) {
            sim_state next;
            const step_result outcome = session.step(current, decode(codes[i]), next);
            if (outcome == STEP_ON) {
                visit(next);
            } else if (outcome == STEP_GOAL) {
                mark(next.hero);
            }
        }
    }
    result.states = static_cast<long>(seen.size());
    return result;
}
