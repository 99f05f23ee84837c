/*
 * Renders a level's first frame into an off-screen surface and saves it as a picture. shoot_level
 * loads the level through the game's own Level and begin_play, then points the global screen and
 * the level's target at a 32-bit surface the size of the whole level. It fills the background,
 * optionally reveals hidden cells and marks markers, and draws the cells and the hero. It writes
 * BMP through SDL for a .bmp or .BMP name, otherwise PNG through save_png. save_png reads each
 * pixel through pixel_at and SDL_GetRGB, so the surface's own pixel format decides the colours.
 */
#include "picture.h"

#include <SDL/SDL_ttf.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "constants.h"
#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "play.h"
#include "player.h"
#include "session.h"

namespace {

// The size test comes first so that the start offset given to compare cannot wrap below zero;
// "a.bmp" against ".bmp" compares the last four characters.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Rows lie pitch bytes apart, which can be more than width times bytes per pixel, so the row is
// found by pitch and then indexed by pixel size; the caller holds the surface lock.
Uint32 pixel_at(SDL_Surface* surface, int x, int y) {
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    switch (surface->format->BytesPerPixel) {
    case 4:
        return reinterpret_cast<const Uint32*>(row)[x];
    case 2:
        return reinterpret_cast<const Uint16*>(row)[x];
    default:
        return row[x];
    }
}

} // namespace

bool save_png(SDL_Surface* surface, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A single row buffer, three bytes per pixel, is refilled and written for each row.
    std::vector<png_byte> row(static_cast<size_t>(surface->w) * 3);
    bool ok = png != nullptr && info != nullptr;
    // libpng reports its errors by jumping back here.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w),
                     static_cast<png_uint_32>(surface->h), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                // SDL_GetRGB turns the raw pixel into 8-bit red, green and blue through the
                // surface's format.
                SDL_GetRGB(pixel_at(surface, x, y), surface->format, &row[x * 3], &row[x * 3 + 1],
                           &row[x * 3 + 2]);
            }
            png_write_row(png, row.data());
        }
        SDL_UnlockSurface(surface);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // A failed close also counts as failure, and any failure removes the partly written file
    // rather than leaving it behind.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

bool shoot_level(const std::string& level_file, const std::string& out, const shot_options& options,
                 std::string& error) {
    // Started only when not yet running, so repeated shots in one process do not start SDL_ttf
    // twice.
    if (TTF_WasInit() == 0) {
        TTF_Init();
    }
    Level level(level_file, screen);
    const int named = number_from_name(level_file);
    // The --number option wins, then a number read from the file name, then 1.
    level.set_number(options.number > 0 ? options.number : (named > 0 ? named : 1));
    level.save_progress(false);
    level.load();
    std::optional<Player> begun;
    if (!begin_play(level, false, begun, error)) {
        return false;
    }
    Player& hero = *begun;
    // The surface has the level's full pixel size, not a window's. Both screen and the level's
    // target then point at it, so the game's drawing lands in the picture.
    SDL_Surface* picture = SDL_SetVideoMode(level.wid(), level.ht(), 32, 0);
    if (picture == nullptr) {
        error = std::string("no surface of the level's size: ") + SDL_GetError();
        return false;
    }
    screen = picture;
    level.set_target(picture);

    const shell_state colours;
    // The background cycles through five colours by level number: level 7 takes entry 2.
    SDL_FillRect(picture, nullptr, colours.bg_colours[level.num() % 5]);
    if (options.reveal) {
        level.reveal();
        // Markers draw nothing in the game; a small red square shows each.
        for (int c = 0; c < level.columns(); ++c) {
            for (int r = 0; r < level.rows(); ++r) {
                if (level.cell(c, r) == MARKER) {
                    SDL_Rect mark = {static_cast<Sint16>(c * SNAP_X + 5),
                                     static_cast<Sint16>(r * SNAP_Y + 5), 6, 6};
                    SDL_FillRect(picture, &mark, SDL_MapRGB(picture->format, 255, 0, 0));
                }
            }
        }
    }
    level.display();
    hero.display(picture);
    // Only an all-lower or all-upper .bmp ending picks BMP; "x.Bmp" is written as PNG.
    const bool written = ends_with(out, ".bmp") || ends_with(out, ".BMP")
                             ? SDL_SaveBMP(picture, out.c_str()) == 0
                             : save_png(picture, out);
    if (!written) {
        error = "cannot write " + out;
    }
    return written;
}
