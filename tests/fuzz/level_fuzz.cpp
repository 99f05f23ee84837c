// Bytes as a level file, loaded by the game's own loader, then a few frames
// of the real code on the result: the enemies step, the hero moves and
// everything is drawn. Any crash, leak of control or runaway work is a find.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "levels.h"
#include "utils.h"
#include "player.h"

namespace {

std::string folder_made;
std::string level_file;
std::ostringstream swallowed;

// The folder and what the runs left in it go when the fuzzer ends.
void remove_folder() {
    for (const char* name : {"/level01.lvl", "/level02.lvl"}) {
        std::remove((folder_made + name).c_str());
    }
    rmdir(folder_made.c_str());
}

bool close_at_once(Uint32) {
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The pictures and the font are read relative to the project root.
    if (chdir(ZESTREL_SOURCE_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 ||
        TTF_Init() != 0) {
        std::fprintf(stderr, "level_fuzz: cannot set up SDL in %s\n", ZESTREL_SOURCE_DIR);
        std::abort();
    }
    // Small: drawing clips to it, and clearing a big one would be most of the work.
    screen = SDL_SetVideoMode(320, 240, 32, 0);
    char folder[] = "/tmp/zestrel-fuzz-XXXXXX";
    if (screen == nullptr || mkdtemp(folder) == nullptr) {
        std::abort();
    }
    folder_made = folder;
    std::atexit(remove_folder);
    // Numbered as the game names levels, so a goal looks for a next one.
    level_file = folder_made + "/level01.lvl";
    std::cout.rdbuf(swallowed.rdbuf());
    set_hint_end_check(close_at_once);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* out = std::fopen(level_file.c_str(), "wb");
    if (out == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    swallowed.str("");

    // Loading the pictures is most of the work, so the Level is kept while
    // it is as new: a goal moves it on to the next file, a crab flips it.
    static Level* kept = nullptr;
    if (kept == nullptr || kept->num() != 1) {
        delete kept;
        kept = new Level(level_file, screen);
    }
    Level& level = *kept;
    // Any size is loaded, but only levels no larger than a game window are
    // played: drawing a level keeps a picture of it whole, and one of 4096
    // pixels a side (64 MB) made an input take two seconds.
    const bool window_sized = level.load() && level.wid() <= 800 && level.ht() <= 480;
    if (window_sized) {
        const SDL_Rect start = level.start_point();
        Player hero(start.x, start.y);
        static Uint8 keys[SDLK_LAST];
        SDL_Event press = {};
        press.type = SDL_KEYDOWN;
        // The input's last byte picks a few moves, so jumps and hints are tried too.
        const Uint8 moves = size > 0 ? data[size - 1] : 0;
        for (int frame = 0; frame < 4 && hero.end_game() == GAME_ON; ++frame) {
            keys[SDLK_RIGHT] = (moves >> frame) & 1;
            keys[SDLK_LEFT] = (moves >> (frame + 4)) & 1;
            press.key.keysym.sym = frame % 2 == 0 ? SDLK_SPACE : SDLK_q;
            hero.handle_events(&press);
            hero.handle_input(keys);
            hero.move(&level);
            SDL_FillRect(screen, nullptr, 0);
            level.display();
            hero.display(screen);
        }
        if (hero.crab_flipped) {
            delete kept;
            kept = nullptr;
        }
    }
    std::remove((level_file.substr(0, level_file.size() - 6) + "02.lvl").c_str());
    return 0;
}
