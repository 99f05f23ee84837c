#include "stress.h"

#include <algorithm>
#include <vector>

#include "constants.h"
#include "levels.h"

namespace {

// A floor every few rows, and lanes of so many cells between markers.
const int FLOOR_EVERY = 4;
const int LANE = 6;

} // namespace

std::string stress_level(int width, int height, int enemies) {
    const int columns = width / SNAP_X;
    const int rows = height / SNAP_Y;
    if (columns < 4 || rows < 4) {
        return "";
    }
    std::vector<std::vector<int>> grid(columns, std::vector<int>(rows, NOTHING));
    for (int c = 0; c < columns; ++c) {
        grid[c][0] = grid[c][rows - 1] = WALL;
    }
    for (int r = 0; r < rows; ++r) {
        grid[0][r] = grid[columns - 1][r] = WALL;
    }
    // Floors from the bottom up, each with a gap at alternate ends.
    std::vector<int> walk_rows;
    for (int r = rows - 1 - FLOOR_EVERY, n = 0; r > 1; r -= FLOOR_EVERY, ++n) {
        for (int c = 1; c < columns - 1; ++c) {
            const bool gap = n % 2 == 0 ? c >= columns - 4 : c <= 3;
            grid[c][r] = gap ? NOTHING : WALL;
        }
        walk_rows.push_back(r - 1);
    }
    // One row stays the hero's: above the fall-out line (below it the hero
    // would die every frame), on a floor of its own, with no lane.
    const int hero_row = std::min(rows - 2, FALL_OUT_Y / SNAP_Y - 2);
    for (int c = 1; c < columns - 1; ++c) {
        grid[c][hero_row + 1] = WALL;
        grid[c][hero_row] = NOTHING;
    }
    // Markers close each lane; enemies go round the lanes until all are placed.
    struct lane {
        int row;
        int from;
        int next;
    };
    std::vector<lane> lanes;
    for (int row : walk_rows) {
        if (row == hero_row || row == hero_row + 1) {
            continue;
        }
        for (int c = 2; c + LANE < columns - 1; c += LANE) {
            grid[c][row] = MARKER;
            grid[c + LANE][row] = MARKER;
            lanes.push_back({row, c + 1, c + 1});
        }
    }
    for (int placed = 0, at = 0; placed < enemies && !lanes.empty(); ++at) {
        lane& l = lanes[static_cast<size_t>(at) % lanes.size()];
        if (l.next < l.from + LANE - 1) {
            grid[l.next][l.row] = ENEMY;
            l.next += 1;
            ++placed;
        } else if (at > static_cast<int>(lanes.size()) * LANE) {
            break; // every lane is full
        }
    }
    grid[1][hero_row] = START;
    grid[columns - 2][hero_row] = GOAL;
    return level_file_text(width, height, grid, "Stress");
}
