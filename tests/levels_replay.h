// Recorded input for the shipped levels: reading a replay script and playing
// it on a level one frame at a time, in the order the game's loop uses.
#ifndef ZESTREL_LEVELS_REPLAY_H
#define ZESTREL_LEVELS_REPLAY_H

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "levels.h"
#include "main.h"
#include "player.h"
#include "test_support.h"
#include "timer.h"

namespace replay {

// The levels the game ships, first to last.
const int LAST_LEVEL = 15;

// One line of a replay: the keys held for a number of frames. A jump is a
// press of space in the step's first frame only, as a player taps it.
struct Step {
    bool left = false;
    bool right = false;
    bool jump = false;
    int frames = 1;
};

// A replay is one step per line, "keys [frames]" (one frame when the count
// is left out): keys is "wait" or a '+'-joined set of left, right and jump.
// '#' starts a comment. Anything else is reported in error and stops parsing.
inline std::vector<Step> parse(const std::string& text, std::string& error) {
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keys;
        if (!(words >> keys)) {
            continue;
        }
        Step step;
        std::string rest;
        if (words >> rest) {
            char* end = nullptr;
            const long frames = std::strtol(rest.c_str(), &end, 10);
            if (*end != '\0' || frames < 1 || frames > 10000) {
                error = "line " + std::to_string(number) + ": bad frame count \"" + rest + "\"";
                return {};
            }
            step.frames = static_cast<int>(frames);
        }
        if (words >> rest) {
            error = "line " + std::to_string(number) + ": unexpected \"" + rest + "\"";
            return {};
        }
        std::istringstream parts(keys);
        std::string key;
        while (std::getline(parts, key, '+')) {
            if (key == "left") {
                step.left = true;
            } else if (key == "right") {
                step.right = true;
            } else if (key == "jump") {
                step.jump = true;
            } else if (key != "wait") {
                error = "line " + std::to_string(number) + ": unknown key \"" + key + "\"";
                return {};
            }
        }
        steps.push_back(step);
    }
    return steps;
}

inline int total_frames(const std::vector<Step>& steps) {
    int frames = 0;
    for (const Step& step : steps) {
        frames += step.frames;
    }
    return frames;
}

inline std::string read_source(const std::string& relative) {
    std::ifstream in(std::string(ZESTREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in) {
        return "";
    }
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline std::string file_name(const char* folder, int number, const char* suffix) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/level%02d%s", folder, number, suffix);
    return path;
}

inline std::string replay_file(int number) {
    return file_name("tests/replays", number, ".txt");
}

inline std::string shipped_level_file(int number) {
    return file_name("data/levels", number, ".lvl");
}

// How many levels ship: level01.lvl onward, up to the first missing number.
inline int shipped_levels() {
    int n = 0;
    while (std::filesystem::exists(std::string(ZESTREL_SOURCE_DIR) + "/" + shipped_level_file(n + 1))) {
        ++n;
    }
    return n;
}

// Copies every shipped level into the sandbox's data/levels.
inline void install_shipped_levels(const Sandbox& sandbox) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(ZESTREL_SOURCE_DIR) / "data/levels";
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::copy_file(entry.path(), fs::path(sandbox.path()) / "data/levels" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

// The hero's animation and the enemies' steps read the clock; replays must not.
inline Uint32 frozen_ticks() {
    return 0;
}
class FrozenClock {
  public:
    FrozenClock() { set_tick_source(frozen_ticks); }
    ~FrozenClock() { set_tick_source(nullptr); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

// ZESTREL_TRACE=N prints the hero's every frame on level N, for tuning a replay.
inline bool tracing(int number) {
    const char* wanted = std::getenv("ZESTREL_TRACE");
    return wanted != nullptr && std::atoi(wanted) == number;
}

inline void trace(int frame, int line, const Player& hero, const Level& level) {
    std::fprintf(stderr, "%5d L%-3d x %4d y %4d xv %5.2f yv %5.2f %s form %d keys %d lives %d lvl %d\n",
                 frame, line, hero.x, hero.y, hero.xvel, hero.yvel, hero.on_ground ? "G" : "-",
                 hero.form, hero.keys, hero.lives, level.num());
}

// One shipped level, reached the way the game reaches it, with a fresh hero
// at its start.
class LevelRun {
  public:
    explicit LevelRun(int number) : number(number) {
        install_shipped_levels(sandbox);
        reset_screen(640, 480);
        level.reset(new Level("data/levels/level01.lvl", screen));
        level->load();
        while (level->num() < number && level->advance()) {
        }
        if (number > 1) {
            // A level arrives during the previous one's goal frame, whose
            // drawing already moves its enemies one step.
            level->display();
        }
        const SDL_Rect start = level->start_point();
        player.reset(new Player(start.x, start.y));
        if (number == LAST_LEVEL) {
            apply_final_level_rule(*level, *player);
        }
        if (const char* folder = std::getenv("ZESTREL_SHOT")) {
            snapshot(std::string(folder) + "/" + file_name("", number, ".bmp").substr(1));
        }
    }

    // ZESTREL_SHOT=folder saves each level as it first looks, invisible walls
    // shown, to look a level over while drawing it.
    void snapshot(const std::string& file) {
        // A copy is drawn: drawing moves the enemies, and the replay must not see that.
        SDL_Surface* shot = reset_screen(level->wid(), level->ht());
        Level look(level->file(), shot);
        look.load();
        shell_state colours;
        SDL_FillRect(shot, nullptr, colours.bg_colours[number % 5]);
        look.reveal();
        for (int c = 0; c < look.columns(); ++c) {
            for (int r = 0; r < look.rows(); ++r) {
                if (look.cell(c, r) == MARKER) {
                    SDL_Rect mark = {static_cast<Sint16>(c * SNAP_X + 6), static_cast<Sint16>(r * SNAP_Y + 6), 4, 4};
                    SDL_FillRect(shot, &mark, SDL_MapRGB(shot->format, 255, 0, 0));
                }
            }
        }
        look.display();
        player->display(shot);
        SDL_SaveBMP(shot, file.c_str());
        level->set_target(reset_screen(640, 480));
    }
    ~LevelRun() {
        player.reset();
        level.reset();
        reset_screen(640, 480);
    }

    // One frame as run_frame steps it: events, held keys, move, drawing.
    void frame(bool left, bool right, bool jump) {
        if (jump) {
            SDL_Event press = {};
            press.type = SDL_KEYDOWN;
            press.key.type = SDL_KEYDOWN;
            press.key.state = SDL_PRESSED;
            press.key.keysym.sym = SDLK_SPACE;
            player->handle_events(&press);
        }
        static Uint8 keys[SDLK_LAST];
        keys[SDLK_LEFT] = left;
        keys[SDLK_RIGHT] = right;
        player->handle_input(keys);
        player->move(level.get());
        level->display();
    }

    bool left_level() const { return level->num() != number || player->end_game() != GAME_ON; }

    // Plays the steps until the level is left or they run out; returns the
    // number of frames played.
    int play(const std::vector<Step>& steps) {
        const bool show = tracing(number);
        int frames = 0;
        int line = 0;
        for (const Step& step : steps) {
            ++line;
            for (int f = 0; f < step.frames && !left_level(); ++f) {
                const int lives = player->lives;
                frame(step.left, step.right, step.jump && f == 0);
                ++frames;
                // Arriving on the last level takes the spare lives away: no death.
                if (player->lives < lives && !left_level()) {
                    ++deaths;
                }
                if (show) {
                    trace(frames, line, *player, *level);
                }
            }
        }
        return frames;
    }

    const int number;
    int deaths = 0;
    Sandbox sandbox;
    CaptureStdout out;
    FrozenClock clock;
    std::unique_ptr<Level> level;
    std::unique_ptr<Player> player;
};

} // namespace replay

#endif
