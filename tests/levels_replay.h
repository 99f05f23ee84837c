// The shipped levels and their replays: a level started the way the game
// starts it, and a replay played on it through the game's own frame.
#ifndef ZESTREL_LEVELS_REPLAY_H
#define ZESTREL_LEVELS_REPLAY_H

#include <SDL/SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "demo.h"
#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "play.h"
#include "player.h"
#include "test_support.h"
#include "timer.h"

namespace replay {

// The levels the game ships, first to last.
const int LAST_LEVEL = 15;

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

// A level's committed replay; fails the test when it cannot be read.
inline demo read_replay(int number) {
    demo route;
    std::string error;
    EXPECT_TRUE(parse_demo(read_source(replay_file(number)), route, error))
        << replay_file(number) << ": " << error;
    EXPECT_GT(route.total_frames(), 0) << replay_file(number);
    return route;
}

// How many levels ship: level01.lvl onward, up to the first missing number.
inline int shipped_levels() {
    int n = 0;
    while (std::filesystem::exists(std::string(ZESTREL_SOURCE_DIR) + "/" +
                                   shipped_level_file(n + 1))) {
        ++n;
    }
    return n;
}

// Copies every shipped level into the sandbox's data/levels.
inline void install_shipped_levels(const Sandbox& sandbox) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(ZESTREL_SOURCE_DIR) / "data/levels";
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::copy_file(entry.path(),
                      fs::path(sandbox.path()) / "data/levels" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

// The hero's animation and the enemies' frames read the clock; replays must not.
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

// One shipped level with a fresh hero at its start: reached through the
// levels before it, and, unless it is the first, as its predecessor's goal
// frame leaves it (that frame's drawing has moved its enemies one step).
class LevelRun {
  public:
    explicit LevelRun(int number) : number(number) {
        install_shipped_levels(sandbox);
        reset_screen(640, 480);
        level.reset(new Level("data/levels/level01.lvl", screen));
        level->load();
        while (level->num() < number && level->advance()) {
        }
        std::string error;
        EXPECT_TRUE(begin_play(*level, number > 1, player, error)) << error;
        player->deaths = 0;
        shell.frame_cap = false;
        shell.show_endings = false;
    }
    ~LevelRun() {
        player.reset();
        level.reset();
        reset_screen(640, 480);
    }

    bool left_level() { return level->num() != number || player->end_game() != GAME_ON; }

    // Plays the demo through run_frame until it ends; returns the frame in
    // which the level was left, or 0.
    long play(const demo& route) {
        demo_cursor cursor(route);
        shell.playback = &cursor;
        long left_at = 0;
        while (run_frame(shell, *level, *player) == FRAME_NEXT) {
            if (left_at == 0 && left_level()) {
                left_at = cursor.frames_played();
            }
        }
        shell.playback = nullptr;
        return left_at;
    }

    const int number;
    Sandbox sandbox;
    CaptureStdout out;
    FrozenClock clock;
    shell_state shell;
    std::unique_ptr<Level> level;
    std::optional<Player> player;
};

} // namespace replay

#endif
