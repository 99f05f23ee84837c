/*
 * Checks a level's text and returns findings, each an error or a warning with the cell it
 * concerns, or -1 for the whole level. File faults come first, and an unusable file stops there.
 * Otherwise size and cells are checked on the parsed contents. A play_session is then built on the
 * text to simulate enemies' walking spans, springs reached from each pixel above them, and a hero
 * running in from the previous level. check_level_file reads a file and takes the level number
 * from its name when none is given; format_finding turns one finding into a line of text.
 */
#include "lint.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "constants.h"
#include "levels.h"
#include "session.h"

namespace {

// Below this line the hero counts as fallen out, whatever the level's height.
// Entering a level with a direction held, the hero is at full speed.
const float ARRIVAL_SPEED = 4.5f;

// Column and row of -1 mean the finding concerns no one cell.
void add(std::vector<finding>& found, bool error, int column, int row, const std::string& text) {
    finding f;
    f.error = error;
    f.column = column;
    f.row = row;
    f.text = text;
    found.push_back(f);
}

bool overlaps(int x, int y, const SDL_Rect& r) {
    // True when a 16 by 16 box at x, y shares a pixel with r; boxes meeting only at an edge do not
    // overlap.
    return r.x < x + 16 && x < r.x + r.w && r.y < y + 16 && y < r.y + r.h;
}

bool inside_solid(const play_session& session, int x, int y) {
    // Only walls and invisible walls count as solid here; doors do not.
    for (int kind : {WALL, IWALL}) {
        for (const SDL_Rect& r : session.objects()[kind]) {
            if (overlaps(x, y, r)) {
                return true;
            }
        }
    }
    return false;
}

// What killed a hero whose last box was this: a spike, stalactite or enemy
// touching it, or, after a fall, the place it fell from.
SDL_Rect hazard_at(const play_session& session, const sim_state& before, const SDL_Rect& box) {
    // One pixel bigger on every side than the 16-pixel box, so a hazard just touching its edge is
    // found.
    const SDL_Rect near = {static_cast<Sint16>(box.x - 1), static_cast<Sint16>(box.y - 1), 18, 18};
    auto touches = [&near](const SDL_Rect& r) {
        return r.x < near.x + near.w && near.x < r.x + r.w && r.y < near.y + near.h &&
               near.y < r.y + r.h;
    };
    for (int kind : {SPIKE, STALAG}) {
        for (const SDL_Rect& r : session.objects()[kind]) {
            if (touches(r)) {
                return r;
            }
        }
    }
    // Enemies are placed where they stood in the state before the fatal step.
    for (const auto& place : session.enemies_at(before)) {
        const SDL_Rect r = {static_cast<Sint16>(place.x), static_cast<Sint16>(place.y), 16, 16};
        if (touches(r)) {
            return r;
        }
    }
    // With nothing touching, the death is taken as a fall and placed at the hero's centre before
    // the step, so dividing by the cell size gives the cell under that centre.
    const SDL_Rect fell = {static_cast<Sint16>(before.hero.x + 8),
                           static_cast<Sint16>(before.hero.y + 8), 16, 16};
    return fell;
}

void check_file_faults(const level_contents& read, std::vector<finding>& found) {
    for (const level_file_problem& p : read.problems) {
        // A level without a name still plays; the caption just shows none.
        const bool error = p.before != "the level has no name";
        add(found, error, p.column, p.row, p.summary());
    }
}

void check_size(const level_contents& read, std::vector<finding>& found) {
    for (const auto& side :
         {std::make_pair("width", read.width), std::make_pair("height", read.height)}) {
        // e.g. a width of 40 leaves 8 pixels past two whole cells, reported as cut off.
        if (side.second % SNAP_X != 0) {
            add(found, true, -1, -1,
                std::string("the ") + side.first + " " + std::to_string(side.second) +
                    " is not a multiple of 16: the last cells are cut off");
        }
    }
    // A side shorter than one cell leaves no cells to play.
    if (read.width < SNAP_X || read.height < SNAP_Y) {
        add(found, true, -1, -1, "the level has no cells");
    }
    if (read.height > FALL_OUT_Y) {
        add(found, true, -1, -1,
            "the level is " + std::to_string(read.height) + " pixels high, but below " +
                std::to_string(FALL_OUT_Y) + " the hero counts as fallen out");
    }
}

void check_cells(const level_contents& read, std::vector<finding>& found) {
    int starts = 0;
    int goals = 0;
    int first_column = 0;
    int first_row = 0;
    // The grid is indexed column first, so cells are visited column by column, top to bottom; the
    // first start met in that order is named in each later start's error.
    for (size_t c = 0; c < read.grid.size(); ++c) {
        for (size_t r = 0; r < read.grid[c].size(); ++r) {
            const int kind = read.grid[c][r];
            goals += kind == GOAL;
            if (kind != START) {
                continue;
            }
            if (++starts == 1) {
                first_column = static_cast<int>(c);
                first_row = static_cast<int>(r);
            } else {
                add(found, true, static_cast<int>(c), static_cast<int>(r),
                    "a second start: the hero only ever starts at the first, column " +
                        std::to_string(first_column) + ", row " + std::to_string(first_row));
            }
        }
    }
    if (starts == 0) {
        add(found, true, -1, -1, "no start: there is nowhere to put the hero");
    }
    if (goals == 0) {
        add(found, true, -1, -1, "no goal: the level cannot be left");
    }
}

void check_hints(const play_session& session, std::vector<finding>& found) {
    const std::vector<SDL_Rect>& signs = session.objects()[HINT];
    for (size_t i = 0; i < signs.size(); ++i) {
        // Signs are indexed in the order objects() lists them, the same index hint_text is asked
        // with; a sign with no text is only a warning.
        if (hint_text(session.number(), static_cast<int>(i)) == nullptr) {
            add(found, false, signs[i].x / SNAP_X, signs[i].y / SNAP_Y,
                "sign " + std::to_string(i) + " in cell order has no text on level " +
                    std::to_string(session.number()) + ": reading it shows nothing");
        }
    }
}

} // namespace

std::vector<finding> check_level_text(const std::string& text, int number) {
    std::vector<finding> found;
    std::istringstream in(text);
    const level_contents read = read_level_file(in);
    check_file_faults(read, found);
    // Size, cells and play need a usable read; the faults found so far are still returned.
    if (!read.usable) {
        return found;
    }
    check_size(read, found);
    check_cells(read, found);

    session_options options;
    // Numbers of 0 or less are checked as level 1; any later level is entered as arrived from the
    // one before.
    options.number = number > 0 ? number : 1;
    options.arrived = options.number > 1;
    std::unique_ptr<play_session> session;
    {
        // Silences what building the session prints, for this block only.
        quiet_output quiet;
        session.reset(new play_session(text, options));
    }
    if (!session->ok()) {
        // A level with no start has its finding already.
        if (session->error() != play_session::NO_START) {
            add(found, true, -1, -1, session->error());
        }
        return found;
    }
    // Stays quiet for every simulation in the rest of the function.
    quiet_output quiet;
    check_hints(*session, found);

    // Enemies walk until something turns them; the edge of the level is
    // not meant to be that.
    const int width = read.width;
    for (size_t i = 0; i < session->enemy_count(); ++i) {
        unsigned int low = 0;
        unsigned int high = 0;
        // low and high are the furthest left and right x the enemy reaches; a low of 0 means
        // nothing stopped it before the left edge.
        session->walk_span(i, low, high);
        const SDL_Rect home = session->enemy_home(i);
        const int column = home.x / SNAP_X;
        const int row = home.y / SNAP_Y;
        if (low == 0) {
            add(found, true, column, row,
                "an enemy walks off the left edge: no wall or marker turns it back");
        }
        // high is the enemy's left x, so its 16-pixel body passes the right edge when high plus 16
        // exceeds the width; e.g. width 320 and high 305 is flagged.
        if (static_cast<long>(high) + 16 > width) {
            add(found, true, column, row,
                "an enemy walks off the right edge: no wall or marker turns it back");
        }
    }

    // A spring sunk in a floor fires only for a hero exactly on it, unless a
    // wall beside it puts the hero there.
    for (const SDL_Rect& spring : session->objects()[SPRING]) {
        int fired = 0;
        // Puts a still, airborne hero at each x within 15 pixels of the spring, one cell above it,
        // and counts the starts whose single step ends on the spring with vertical speed exactly
        // SPRING_SPEED.
        for (int x = spring.x - 15; x <= spring.x + 15; ++x) {
            const int y = spring.y - 16;
            // Starting places inside a wall or invisible wall are skipped.
            if (inside_solid(*session, x, y)) {
                continue;
            }
            sim_state from = session->start();
            from.hero.x = x;
            from.hero.y = y;
            from.hero.xvel = 0.0f;
            from.hero.yvel = 0.0f;
            from.hero.on_ground = false;
            sim_state to;
            const step_result result = session->step(from, frame_input(), to);
            if (result == STEP_ON && to.hero.yvel == SPRING_SPEED) {
                ++fired;
            }
        }
        const int c = spring.x / SNAP_X;
        const int r = spring.y / SNAP_Y;
        const Level& level = session->level();
        // A wall or invisible wall one row up on either side guides the hero onto the spring, so a
        // single firing pixel is no trouble.
        const bool guided =
            (level.cell(c - 1, r - 1) == WALL || level.cell(c - 1, r - 1) == IWALL ||
             level.cell(c + 1, r - 1) == WALL || level.cell(c + 1, r - 1) == IWALL);
        // Exactly one firing x of the 31 tried, with no guiding wall, gives a warning; no firing x
        // at all is not reported here.
        if (fired == 1 && !guided) {
            add(found, false, c, r,
                "the hero meets this spring on one exact pixel only: make it two cells wide or "
                "put a wall beside it");
        }
    }

    // Arriving with a direction still held, the hero runs on at full speed.
    if (session->number() > 1) {
        // Each run starts at the level's start at plus or minus ARRIVAL_SPEED, with the matching
        // direction held every frame for up to ARRIVAL_FRAMES frames.
        static const struct {
            const char* key;
            float speed;
            bool right;
        } runs[] = {{"Right", ARRIVAL_SPEED, true}, {"Left", -ARRIVAL_SPEED, false}};
        for (const auto& run : runs) {
            sim_state now = session->start();
            now.hero.xvel = run.speed;
            frame_input held;
            held.right = run.right;
            held.left = !run.right;
            for (int frame = 1; frame <= ARRIVAL_FRAMES; ++frame) {
                sim_state next;
                const step_result result = session->step(now, held, next);
                // A death or loss ends that run with a warning at the hazard near the last box, or
                // where the hero fell from.
                if (result == STEP_DIED || result == STEP_LOST) {
                    const SDL_Rect at = hazard_at(*session, now, session->last_box());
                    add(found, false, at.x / SNAP_X, at.y / SNAP_Y,
                        std::string("running in from the previous level with ") + run.key +
                            " held, the hero dies " + std::to_string(frame) +
                            " frames after arriving");
                    break;
                }
                // Reaching the goal ends the run with no finding.
                if (result == STEP_GOAL) {
                    break;
                }
                now = next;
            }
        }
    }
    return found;
}

std::vector<finding> check_level_file(const std::string& path, int number) {
    std::string text;
    std::string fault;
    // A file that cannot be read gives one error with the reader's message, and nothing else is
    // checked.
    if (read_level_source(path, text, fault) != READ_OK) {
        std::vector<finding> found;
        add(found, true, -1, -1, fault);
        return found;
    }
    // A given number wins; 0 or less takes the number from the path.
    return check_level_text(text, number > 0 ? number : number_from_name(path));
}

std::string format_finding(const std::string& file, const finding& f) {
    std::string text = file + ": ";
    // A finding with column -1 gets no position; e.g. "a.lvl: column 3, row 2: warning: ..." for
    // one with a cell.
    if (f.column >= 0) {
        text += "column " + std::to_string(f.column) + ", row " + std::to_string(f.row) + ": ";
    }
    return text + (f.error ? "error: " : "warning: ") + f.text;
}
