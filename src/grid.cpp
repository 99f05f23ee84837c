// The objects by cell, so contact tests look at the few objects near a box.
#include "grid.h"

#include <algorithm>

#include "constants.h"

namespace {

// Division that rounds down, for places left of or above the level.
int cell_of(int pixel, int size) {
    // Floor division for a positive size. With size 16: pixel 15 gives 0, -1 gives -((1+15)/16) =
    // -1, -16 gives -1, and -17 gives -2.
    return pixel >= 0 ? pixel / size : -((-pixel + size - 1) / size);
}

// Switch read by enemy::move: when false, enemies scan every wall and marker instead of asking the
// grid.
bool grid_in_use = true;

// Kinds past the mask's bits have every bit: they are always looked at.
uint32_t kind_bit(size_t kind) {
    // Kinds 32 and up share every bit, so any cell holding anything reports them. That errs toward
    // looking, never toward missing one.
    return kind < 32 ? uint32_t(1) << kind : ~uint32_t(0);
}

} // namespace

void use_object_grid(bool use) {
    grid_in_use = use;
}

bool object_grid_in_use() {
    return grid_in_use;
}

// Negative sizes clamp to an empty grid. Cells are column-major at c * rows + row, each with a
// bitmask of the kinds present. Everything is reset before the kinds are filled again.
void object_grid::build(const object_table& objects, int level_columns, int level_rows) {
    columns = std::max(level_columns, 0);
    rows = std::max(level_rows, 0);
    kinds.assign(objects.size(), kind_cells());
    cell_kinds.assign(static_cast<size_t>(columns) * rows, 0);
    outside_kinds = 0;
    for (size_t kind = 0; kind < objects.size(); ++kind) {
        build_kind(objects, kind);
    }
}

// Clears only this kind's bit from every cell and from outside_kinds, then refills it. A kind
// without a bit of its own, or a table whose kind count changed, needs a full build with the
// stored size.
void object_grid::rebuild(const object_table& objects, size_t kind) {
    if (kind >= 32 || kind >= kinds.size() || objects.size() != kinds.size()) {
        build(objects, columns, rows);
        return;
    }
    const uint32_t others = ~kind_bit(kind);
    for (uint32_t& cell : cell_kinds) {
        cell &= others;
    }
    outside_kinds &= others;
    kinds[kind] = kind_cells();
    build_kind(objects, kind);
}

// A counting sort into three arrays. count[cell + 1] is tallied per cell, and a running sum turns
// it into start offsets. Counts 2, 0, 1 for cells 0 to 2 give first = 0, 2, 2, 3. Cell c's objects
// are places[first[c]] up to places[first[c + 1]].
void object_grid::build_kind(const object_table& objects, size_t kind) {
    const size_t cells = cell_kinds.size();
    // An empty kind keeps empty arrays. near() sees first empty and returns only the outside list,
    // which is empty too.
    if (objects[kind].empty()) {
        return; // most kinds in most levels: no arrays at all
    }
    kind_cells& k = kinds[kind];
    // Counted first, then filled: two passes keep it to three arrays.
    std::vector<int> count(cells + 1, 0);
    const std::vector<SDL_Rect>& list = objects[kind];
    auto each_cell = [&](const SDL_Rect& r, auto&& visit) {
        const int c0 = cell_of(r.x, SNAP_X);
        const int c1 = cell_of(r.x + r.w - 1, SNAP_X);
        const int r0 = cell_of(r.y, SNAP_Y);
        const int r1 = cell_of(r.y + r.h - 1, SNAP_Y);
        // An object reaching past any edge is kept in outside and returned by every query wherever
        // it is. Only its in-grid cells are filled.
        bool beyond = c0 < 0 || r0 < 0 || c1 >= columns || r1 >= rows;
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            for (int row = std::max(r0, 0); row <= std::min(r1, rows - 1); ++row) {
                visit(static_cast<size_t>(c) * rows + row);
            }
        }
        return beyond;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        // A zero-sized rectangle overlaps nothing, so it is left out of both passes.
        if (list[i].w == 0 || list[i].h == 0) {
            continue; // overlaps nothing
        }
        if (each_cell(list[i], [&](size_t cell) { ++count[cell + 1]; })) {
            k.outside.push_back(static_cast<int>(i));
            outside_kinds |= kind_bit(kind);
        }
    }
    for (size_t cell = 0; cell < cells; ++cell) {
        count[cell + 1] += count[cell];
    }
    k.first = count;
    k.places.resize(static_cast<size_t>(count[cells]));
    // Each cell's slots are filled in list order, so indices within a cell ascend.
    std::vector<int> next(count.begin(), count.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].w == 0 || list[i].h == 0) {
            continue;
        }
        each_cell(list[i], [&](size_t cell) {
            k.places[next[cell]++] = static_cast<int>(i);
            cell_kinds[cell] |= kind_bit(kind);
        });
    }
}

// Clamped to the grid. A box lying wholly outside gives c0 > c1 or r0 > r1, so callers' loops run
// zero times. A grid of zero columns does the same.
object_grid::cell_span object_grid::cells_under(int x, int y, int w, int h) const {
    return {std::max(cell_of(x, SNAP_X), 0), std::min(cell_of(x + w - 1, SNAP_X), columns - 1),
            std::max(cell_of(y, SNAP_Y), 0), std::min(cell_of(y + h - 1, SNAP_Y), rows - 1)};
}

// A bitmask test over the box's cells. enemy::move uses it to skip near() for kinds absent nearby.
bool object_grid::any_near(int kind, int x, int y, int w, int h) const {
    return (kinds_near(x, y, w, h) & bits_of(kind)) != 0;
}

// Appends to out without clearing it, and sorts and dedupes only the part it added. A bad kind or
// an empty box adds nothing.
void object_grid::near(int kind, int x, int y, int w, int h, std::vector<int>& out) const {
    const size_t from = out.size();
    if (kind < 0 || static_cast<size_t>(kind) >= kinds.size() || w <= 0 || h <= 0) {
        return;
    }
    const kind_cells& k = kinds[static_cast<size_t>(kind)];
    out.insert(out.end(), k.outside.begin(), k.outside.end());
    if (k.first.empty()) {
        return; // no objects of the kind
    }
    const cell_span s = cells_under(x, y, w, h);
    for (int c = s.c0; c <= s.c1; ++c) {
        for (int r = s.r0; r <= s.r1; ++r) {
            const size_t cell = static_cast<size_t>(c) * rows + r;
            out.insert(out.end(), k.places.begin() + k.first[cell],
                       k.places.begin() + k.first[cell + 1]);
        }
    }
    // An object over several cells comes once, and in list order.
    std::sort(out.begin() + static_cast<long>(from), out.end());
    out.erase(std::unique(out.begin() + static_cast<long>(from), out.end()), out.end());
}

// A negative kind has no bit, so any_near reports nothing for it.
uint32_t object_grid::bits_of(int kind) {
    return kind < 0 ? 0 : kind_bit(static_cast<size_t>(kind));
}

// Starts from outside_kinds, since objects past the edges count as near every box.
uint32_t object_grid::kinds_near(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    uint32_t found = outside_kinds;
    const cell_span s = cells_under(x, y, w, h);
    for (int c = s.c0; c <= s.c1; ++c) {
        for (int r = s.r0; r <= s.r1; ++r) {
            found |= cell_kinds[static_cast<size_t>(c) * rows + r];
        }
    }
    return found;
}
