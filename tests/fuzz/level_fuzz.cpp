// Bytes as a level file's text, loaded by the game's own loader, then a few
// frames of the real code on the result: the enemies step, the hero moves and
// everything is drawn. Any crash, leak of control or runaway work is a find.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "levels.h"
#include "player.h"
#include "utils.h"

namespace {

std::string folder_made;
std::string level_file;
std::ostringstream swallowed;

// The folder goes when the fuzzer ends.
void remove_folder() {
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    swallowed.str("");

    // Loading the pictures is most of the work, so the Level is kept while
    // it is as new (a crab flipped changes its picture), and so is the hero,
    // begun afresh each time from the state it was made with.
    static Level* kept = nullptr;
    static std::optional<Player> hero;
    static hero_state fresh;
    if (kept == nullptr) {
        kept = new Level(level_file, screen);
        // Its goal leads nowhere: the frames after it need no file.
        kept->play_alone();
    }
    Level& level = *kept;
    level.set_number(1);
    // Any size is loaded, but only levels no larger than a game window are
    // played: drawing a level keeps a picture of it whole, and one of 4096
    // pixels a side (64 MB) made an input take two seconds.
    const bool window_sized = level.load_text(text) && level.wid() <= 800 && level.ht() <= 480;
    if (window_sized) {
        const SDL_Rect start = level.start_point();
        if (!hero) {
            hero.emplace(start.x, start.y);
            fresh = hero->state();
        }
        hero_state begin = fresh;
        begin.x = begin.box.x = start.x;
        begin.y = begin.box.y = start.y;
        hero->restore(begin);
        // The input's last byte picks a few moves, so jumps and hints are tried too.
        const Uint8 moves = size > 0 ? data[size - 1] : 0;
        frame_input input;
        for (int frame = 0; frame < 4 && hero->end_game() == GAME_ON; ++frame) {
            input.right = (moves >> frame) & 1;
            input.left = (moves >> (frame + 4)) & 1;
            input.presses.assign(1, frame % 2 == 0 ? PRESS_JUMP : PRESS_HINT);
            hero->take_input(input);
            hero->move(&level);
            // Drawn once, in the last frame: the drawing is the same code
            // every frame, and drawing every cell was most of an input's time.
            if (frame < 3) {
                level.step_enemies();
                continue;
            }
            SDL_FillRect(screen, nullptr, 0);
            level.display();
            hero->display(screen);
        }
        if (hero->crab_flipped) {
            delete kept;
            kept = nullptr;
        }
    }
    return 0;
}
