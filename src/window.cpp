#include "window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

window_choices chosen;
// The player's own scaling from the environment, which the game leaves alone.
bool player_scaling = false;
int screen_width = 0;
int screen_height = 0;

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

int window_scale(int width, int height, int screen_w, int screen_h) {
    if (chosen.scale > 0) {
        return chosen.scale;
    }
    if (width <= 0 || height <= 0 || screen_w <= 0 || screen_h <= 0) {
        return 1;
    }
    int scale = std::min(screen_w / width, screen_h / height);
    scale = std::min(scale, MAX_SCALE);
    return scale >= 2 ? scale : 1;
}

SDL_Surface* set_window(int width, int height, int bpp, Uint32 flags) {
    if (screen_width == 0) {
        // Before the first window this is the desktop's own size.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != nullptr) {
            screen_width = info->current_w;
            screen_height = info->current_h;
        }
    }
    if (chosen.scale > 0 || !player_scaling) {
        const int scale = window_scale(width, height, screen_width, screen_height);
        char text[16];
        std::snprintf(text, sizeof text, "%d", scale);
        // Read by the video layer at every new window.
        setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
        // The video layer scales no window the player may resize: the title
        // gives up resizing to be seen at its size.
        if (scale > 1) {
            flags &= ~static_cast<Uint32>(SDL_RESIZABLE);
        }
    }
    // Opened as a window, then made full screen: the video layer remembers
    // the window's scaled size to come back to only for a window it opened.
    SDL_Surface* surface = SDL_SetVideoMode(width, height, bpp, flags);
    if (surface != nullptr && chosen.fullscreen && SDL_WM_ToggleFullScreen(surface) != 1) {
        chosen.fullscreen = false;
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
        chosen.fullscreen = (shown->flags & SDL_FULLSCREEN) != 0;
    }
    return true;
}

bool is_fullscreen() {
    return chosen.fullscreen;
}

void set_window_icon(const std::string& sprite_sheet) {
    SDL_Surface* sheet = SDL_LoadBMP(sprite_sheet.c_str());
    if (sheet == nullptr) {
        return;
    }
    // The standing hero, the sheet's top-left 16 x 16, twice its size.
    SDL_Surface* icon =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (icon != nullptr) {
        SDL_Rect from = {0, 0, 16, 16};
        SDL_Rect to = {0, 0, 32, 32};
        SDL_Surface* converted = SDL_ConvertSurface(sheet, icon->format, SDL_SWSURFACE);
        if (converted != nullptr) {
            SDL_LockSurface(converted);
            SDL_LockSurface(icon);
            for (int y = 0; y < to.h; ++y) {
                for (int x = 0; x < to.w; ++x) {
                    const Uint8* row = static_cast<const Uint8*>(converted->pixels) +
                                       (from.y + y / 2) * converted->pitch;
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) +
                                              y * icon->pitch)[x] =
                        reinterpret_cast<const Uint32*>(row)[from.x + x / 2];
                }
            }
            SDL_UnlockSurface(icon);
            SDL_UnlockSurface(converted);
            SDL_FreeSurface(converted);
            // Cyan is see-through, as in every picture of the game.
            SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 255, 255));
            SDL_WM_SetIcon(icon, nullptr);
        }
        SDL_FreeSurface(icon);
    }
    SDL_FreeSurface(sheet);
}
