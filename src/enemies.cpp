// The walking enemy: its step between walls and markers, and its drawing.
#include "enemies.h"

#include <algorithm>

#include "constants.h"
#include "files.h"
#include "grid.h"
#include "utils.h"

// No level reaches this far (positions are 16-bit). An enemy gets here by
// walking off the right of the largest level or off the left edge, where its
// unsigned x wraps round; either way it turns back.
static const unsigned int WORLD_LIMIT = 32768;

// Every enemy holds the one sprite sheet, counted (SDL frees a surface when
// its last holder lets go): a level of hundreds loads it once, not once each.
// The sheet is loaded again when no enemy holds it (a new level reads the
// file as it is now) or when the window's pixel format has changed.
static SDL_Surface* shared_sheet() {
    static SDL_Surface* sheet = nullptr;
    const SDL_Surface* display = SDL_GetVideoSurface();
    const bool stale =
        sheet != nullptr &&
        (sheet->refcount == 1 ||
         (display != nullptr && (sheet->format->BitsPerPixel != display->format->BitsPerPixel ||
                                 sheet->format->Rmask != display->format->Rmask ||
                                 sheet->format->Gmask != display->format->Gmask ||
                                 sheet->format->Bmask != display->format->Bmask)));
    if (sheet == nullptr || stale) {
        SDL_FreeSurface(sheet);
        // A sheet that fails to load is tried again by the next enemy, which
        // says so again, as every enemy did when each loaded its own.
        sheet = load_image(data_file("images/enemyanim.bmp"));
    }
    if (sheet != nullptr) {
        ++sheet->refcount;
    }
    return sheet;
}

enemy::enemy(unsigned int x, unsigned int y) : x(x), y(y), dir(1), scan_index(0) {
    sprite = shared_sheet();
    frame = 0;
    set_clips();
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    box.w = 16;
    box.h = 16;
    anim_timer.start();
}

enemy::~enemy() {
    SDL_FreeSurface(sprite);
}

void enemy::set_clips() {
    // Row 0 walks left, row 1 walks right; two frames each.
    for (int i = 0; i < 4; ++i) {
        clips[i].x = static_cast<Sint16>((i % 2) * 16);
        clips[i].y = static_cast<Sint16>((i / 2) * 16);
        clips[i].w = 16;
        clips[i].h = 16;
    }
}

bool enemy::overlaps(const SDL_Rect& r) const {
    // Unsigned on purpose: a rectangle at a negative x or y never overlaps.
    unsigned int rx = static_cast<unsigned int>(static_cast<int>(r.x));
    unsigned int ry = static_cast<unsigned int>(static_cast<int>(r.y));
    return rx < x + box.w && x < rx + r.w && ry < y + box.h && y < ry + r.h;
}

void enemy::turn() {
    x -= static_cast<unsigned int>(dir);
    dir = -dir;
    frame = dir + 1 + (frame != 0 ? 1 : 0);
}

void enemy::move(object_table& objects) {
    x += static_cast<unsigned int>(dir);
    if (x >= WORLD_LIMIT) {
        turn();
    }
    static const int turning_kinds[] = {MARKER, WALL};
    for (int kind : turning_kinds) {
        if (static_cast<size_t>(kind) >= objects.size()) {
            continue;
        }
        const std::vector<SDL_Rect>& list = objects[kind];
        for (scan_index = 0; scan_index < list.size(); ++scan_index) {
            if (overlaps(list[scan_index])) {
                turn();
            }
        }
    }
}

void enemy::meet(const std::vector<SDL_Rect>& list, const std::vector<int>& places) {
    for (int place : places) {
        scan_index = static_cast<unsigned int>(place);
        if (overlaps(list[scan_index])) {
            turn();
        }
    }
}

void enemy::move(object_table& objects, const object_grid& grid) {
    if (!object_grid_in_use()) {
        move(objects);
        return;
    }
    x += static_cast<unsigned int>(dir);
    if (x >= WORLD_LIMIT) {
        turn();
    }
    // A turn puts the enemy back where it stood, and a second one forward
    // again: it is only ever at one of these two places while it looks.
    const int here = static_cast<int>(x);
    const int left = std::min(here, here - dir);
    static std::vector<int> places;
    static const int turning_kinds[] = {MARKER, WALL};
    for (int kind : turning_kinds) {
        if (static_cast<size_t>(kind) >= objects.size()) {
            continue;
        }
        if (!grid.any_near(kind, left, static_cast<int>(y), box.w + 1, box.h)) {
            continue;
        }
        places.clear();
        grid.near(kind, left, static_cast<int>(y), box.w + 1, box.h, places);
        meet(objects[kind], places);
    }
}

void enemy::display(SDL_Surface* target) {
    if (anim_timer.getTicks() > AN_LEN) {
        anim_timer.start();
        int base = dir + 1;
        frame = (frame == base) ? base + 1 : base;
    }
    apply_surface(static_cast<int>(x), static_cast<int>(y), sprite, target, &clips[frame]);
}

bool enemy::check_collision(SDL_Rect r) {
    return overlaps(r);
}
