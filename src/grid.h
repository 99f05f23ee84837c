// The objects by cell, for contact tests that look only near a box.
#ifndef ZESTREL_GRID_H
#define ZESTREL_GRID_H

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

// One list of rectangles per tile kind, indexed by the kind.
typedef std::vector<std::vector<SDL_Rect>> object_table;

// Which objects of each kind reach into each cell of a level, so that a
// contact test looks at the few objects near a rectangle instead of whole
// lists. It only narrows the search: every caller still tests its own
// overlap on what it gets, in list order, so nothing a player or a replay
// sees changes.
class object_grid {
  public:
    void build(const object_table& objects, int columns, int rows);
    // After one kind's list changed (a key taken, a door opened): only its part.
    void rebuild(const object_table& objects, size_t kind);

    // Appends, each once and in list order, the place in the kind's list of
    // every object that reaches into the area; no other object can overlap it.
    void near(int kind, int x, int y, int w, int h, std::vector<int>& out) const;

    // Whether any object of the kind reaches into the area: a few cells' bits,
    // far cheaper than near() where, as mostly, there is none.
    bool any_near(int kind, int x, int y, int w, int h) const;

    // Every kind with an object reaching into the area, as bits_of() marks
    // them: one look at the area for all the kinds a step tests.
    uint32_t kinds_near(int x, int y, int w, int h) const;
    static uint32_t bits_of(int kind);

  private:
    void build_kind(const object_table& objects, size_t kind);
    // The level's cells a rectangle reaches into, clipped to the level.
    struct cell_span {
        int c0, c1, r0, r1;
    };
    cell_span cells_under(int x, int y, int w, int h) const;

    int columns = 0;
    int rows = 0;
    // Per kind: for each cell, its objects' places, packed one cell after another.
    struct kind_cells {
        std::vector<int> first; // where each cell's places begin; one more entry at the end
        std::vector<int> places;
        std::vector<int> outside; // objects reaching beyond the level, always looked at
    };
    std::vector<kind_cells> kinds;
    // Per cell, a bit for each kind with an object there; kinds past the
    // bits, and objects reaching beyond the level, are always looked at.
    std::vector<uint32_t> cell_kinds;
    uint32_t outside_kinds = 0;
};

// Whether contact tests ask the grid (the game) or scan whole lists (the
// tests that hold the two to the same answers).
void use_object_grid(bool use);
bool object_grid_in_use();

#endif
