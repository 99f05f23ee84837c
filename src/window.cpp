// The window: its scale, its place on the desktop, full screen, its icon.
#include "window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

window_choices chosen;
// The player's own scaling from the environment, which the game leaves alone.
bool player_scaling = false;
int screen_width = 0;
int screen_height = 0;
// The frame the window manager drew around the last window, for the next
// window's scale, and that window's outer size, to tell a new size.
frame_sizes known_frame;
desktop_rect last_outer;
// What the video layer multiplies the window by now.
double shown_scale = 1;

const int MAX_SCALE = 8;

// Sets an SDL hint in the environment unless the player already has.
void default_env(const char* name, const char* value) {
    setenv(name, value, 0);
}

} // namespace

void prepare_window(const window_choices& choices) {
    chosen = choices;
    player_scaling = std::getenv("SDL12COMPAT_WINDOW_SCALING") != nullptr;
    default_env("SDL12COMPAT_SCALE_METHOD", "nearest");
    default_env("SDL12COMPAT_USE_GAME_CONTROLLERS", "1");
    // A 640 x 480 game at 30 frames a second needs no GL: the software path
    // starts faster, flips faster where GL is itself software, and spares
    // the GL driver's memory.
    default_env("SDL_RENDER_DRIVER", "software");
    default_env("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

void skip_compose_table() {
    // The input method parses the locale's compose table, thousands of
    // lines, when SDL opens it: a fifth of the game's start. The table only
    // composes typed text, and the game reads keys alone.
    default_env("XCOMPOSEFILE", "/dev/null");
}

int window_scale(int width, int height, const desktop_rect& usable, const frame_sizes& frame) {
    if (chosen.scale > 0) {
        return chosen.scale;
    }
    const int room_w = usable.w - frame.left - frame.right;
    const int room_h = usable.h - frame.top - frame.bottom;
    if (width <= 0 || height <= 0 || room_w <= 0 || room_h <= 0) {
        return 1;
    }
    const int scale = std::min({room_w / width, room_h / height, MAX_SCALE});
    return std::max(scale, 1);
}

static int centred(int size, int start, int room) {
    return start + (room - size) / 2;
}

// Moved as little as puts [at, at + size) inside [start, start + room); a
// size larger than the room starts with it.
static int inside(int at, int size, int start, int room) {
    return std::max(start, std::min(at, start + room - size));
}

desktop_rect place_window(const desktop_rect& outer, const desktop_rect& usable, bool resized) {
    desktop_rect placed = outer;
    if (resized) {
        placed.x = centred(outer.w, usable.x, usable.w);
        placed.y = centred(outer.h, usable.y, usable.h);
    }
    placed.x = inside(placed.x, outer.w, usable.x, usable.w);
    placed.y = inside(placed.y, outer.h, usable.y, usable.h);
    return placed;
}

namespace {

// The screen's usable area: the desktop's word where it has one, else the
// whole screen as SDL saw it before the first window.
desktop_rect usable_area() {
    desktop_rect area;
    if (!desktop_usable_area(area)) {
        area = {0, 0, screen_width, screen_height};
    }
    return area;
}

// The window, frame and all, kept on the usable area after each change of
// size: a level twice the title's size used to open at the title's corner
// and hang off the screen's right and bottom.
void keep_on_desktop() {
    desktop_rect outer;
    frame_sizes frame;
    if (!window_outer_rect(outer, frame)) {
        return;
    }
    known_frame = frame;
    // The frame may not have caught up with the window's new size yet.
    const SDL_Surface* shown = SDL_GetVideoSurface();
    outer.w = static_cast<int>(shown->w * shown_scale) + frame.left + frame.right;
    outer.h = static_cast<int>(shown->h * shown_scale) + frame.top + frame.bottom;
    const bool resized = outer.w != last_outer.w || outer.h != last_outer.h;
    const desktop_rect placed = place_window(outer, usable_area(), resized);
    if (placed.x != outer.x || placed.y != outer.y) {
        move_window_frame(placed.x, placed.y);
    }
    last_outer = placed;
}

// The scale SDL12COMPAT_WINDOW_SCALING will give this size; set by the game
// unless the player set it, as long as no --scale overrides the player.
int apply_scale(int width, int height, Uint32& flags) {
    if (chosen.scale == 0 && player_scaling) {
        const char* scaling = std::getenv("SDL12COMPAT_WINDOW_SCALING");
        shown_scale = scaling != nullptr ? std::atof(scaling) : 1;
        shown_scale = shown_scale > 0 ? shown_scale : 1;
        return static_cast<int>(shown_scale);
    }
    const int scale = window_scale(width, height, usable_area(), known_frame);
    shown_scale = scale;
    char text[16];
    std::snprintf(text, sizeof text, "%d", scale);
    // Read by the video layer at every new window.
    setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
    // The video layer scales no window the player may resize: the title
    // gives up resizing to be seen at its size.
    if (scale > 1) {
        flags &= ~static_cast<Uint32>(SDL_RESIZABLE);
    }
    return scale;
}

} // namespace

SDL_Surface* set_window(int width, int height, int bpp, Uint32 flags) {
    if (screen_width == 0) {
        // Before the first window this is the desktop's own size.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != nullptr) {
            screen_width = info->current_w;
            screen_height = info->current_h;
        }
    }
    const Uint32 asked = flags;
    const int scale = apply_scale(width, height, flags);
    SDL_Surface* surface = SDL_SetVideoMode(width, height, bpp, flags);
    if (surface != nullptr) {
        const frame_sizes before = known_frame;
        keep_on_desktop();
        // The first window shows how large a frame the window manager
        // draws; a window that, in it, no longer fits is made one step
        // smaller.
        flags = asked;
        if ((before.top != known_frame.top || before.bottom != known_frame.bottom ||
             before.left != known_frame.left || before.right != known_frame.right) &&
            apply_scale(width, height, flags) < scale) {
            surface = SDL_SetVideoMode(width, height, bpp, flags);
            if (surface != nullptr) {
                keep_on_desktop();
            }
        }
    }
    // Opened as a window, then made full screen: the video layer remembers
    // the window's scaled size to come back to only for a window it opened.
    if (surface != nullptr && chosen.fullscreen && SDL_WM_ToggleFullScreen(surface) != 1) {
        chosen.fullscreen = false;
    }
    if (surface != nullptr) {
        keep_whole_number_scale();
    }
    return surface;
}

bool window_key(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return false;
    }
    const SDLKey key = event.key.keysym.sym;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (key != SDLK_F11 && !(alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        return false;
    }
    SDL_Surface* shown = SDL_GetVideoSurface();
    if (shown != nullptr && SDL_WM_ToggleFullScreen(shown) == 1) {
        keep_whole_number_scale();
        chosen.fullscreen = (shown->flags & SDL_FULLSCREEN) != 0;
        if (!chosen.fullscreen) {
            keep_on_desktop();
        }
    }
    return true;
}

SDL_Surface* window_icon(SDL_Surface* sheet) {
    // The standing hero, the sheet's top-left 16 x 16, twice its size; a
    // sheet smaller than that gives what it has, the rest see-through.
    SDL_Surface* icon =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (icon == nullptr) {
        return nullptr;
    }
    const Uint32 see_through = SDL_MapRGB(icon->format, 0, 255, 255);
    SDL_FillRect(icon, nullptr, see_through);
    SDL_Surface* converted = SDL_ConvertSurface(sheet, icon->format, SDL_SWSURFACE);
    if (converted != nullptr) {
        const int width = std::min(converted->w, 16);
        const int height = std::min(converted->h, 16);
        SDL_LockSurface(converted);
        SDL_LockSurface(icon);
        for (int y = 0; y < 2 * height; ++y) {
            const Uint8* row =
                static_cast<const Uint8*>(converted->pixels) + (y / 2) * converted->pitch;
            Uint32* to =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < 2 * width; ++x) {
                to[x] = reinterpret_cast<const Uint32*>(row)[x / 2];
            }
        }
        SDL_UnlockSurface(icon);
        SDL_UnlockSurface(converted);
        SDL_FreeSurface(converted);
    }
    // Cyan is see-through, as in every picture of the game.
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, see_through);
    return icon;
}

void set_window_icon(const std::string& sprite_sheet) {
    SDL_Surface* sheet = SDL_LoadBMP(sprite_sheet.c_str());
    if (sheet == nullptr) {
        return;
    }
    SDL_Surface* icon = window_icon(sheet);
    if (icon != nullptr) {
        SDL_WM_SetIcon(icon, nullptr);
    }
    SDL_FreeSurface(icon);
    SDL_FreeSurface(sheet);
}
