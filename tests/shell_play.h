#ifndef ZESTREL_SHELL_PLAY_H
#define ZESTREL_SHELL_PLAY_H

// A game in a sandbox, stepped one frame at a time through the same frame
// function the real loop runs, with the frame cap off and the music faked.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "play.h"
#include "player.h"
#include "shell_fake_mixer.h"
#include "test_support.h"

// 48 x 32: the hero starts at (16, 0) on a wall; everything else is empty.
inline std::string first_level(const std::string& name = "Tiny") {
    return level_text(48, 32, {{0, 0}, {4, 1}, {0, 0}}, name);
}

// 64 x 48: the hero starts at (32, 16) on a floor.
inline std::string second_level(const std::string& name = "Second") {
    return level_text(64, 48, {{1, 1, 1}, {0, 0, 1}, {0, 4, 1}, {1, 1, 1}}, name);
}

class Play {
  public:
    Sandbox sandbox;
    CaptureStdout out;
    FakeMixer mixer;
    shell_state shell;
    std::unique_ptr<Level> level;
    std::optional<Player> player;

    Play() { shell.frame_cap = false; }
    ~Play() {
        player.reset();
        level.reset();
        drain_events();
        reset_screen(640, 480);
    }

    // Start-up as the game does it after the title screen, without the window
    // sizing that the first frame repeats anyway.
    void start() {
        reset_screen(640, 480);
        level.reset(new Level("data/levels/level01.lvl", screen));
        if (!level->load()) {
            level->load_empty_level(640, 480);
        }
        resume_checkpoint(shell, *level);
        std::string error;
        if (!begin_play(*level, false, player, error)) {
            // The game would end here; the tests still look at the level.
            const SDL_Rect at = level->start_point();
            player.emplace(at.x, at.y);
        }
    }

    frame_result frame() { return run_frame(shell, *level, *player); }

    int count(const std::string& text) const {
        const std::string all = out.text();
        int n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
};

// Holds the main keyboard's slash key down in SDL's own key state.
class SlashHeld {
  public:
    SlashHeld() { SDL_GetKeyState(nullptr)[SDLK_SLASH] = 1; }
    ~SlashHeld() { SDL_GetKeyState(nullptr)[SDLK_SLASH] = 0; }
};

// No display: the letter viewer must be skipped, as on a machine without one.
class NoDisplay {
  public:
    NoDisplay() {
        const char* was = std::getenv("DISPLAY");
        had = was != nullptr;
        if (had) {
            saved = was;
        }
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        if (had) {
            setenv("DISPLAY", saved.c_str(), 1);
        }
    }

  private:
    bool had;
    std::string saved;
};

// Pushes an event every few milliseconds from SDL's timer thread, for
// screens that poll their own events inside a frame.
class KeepPushing {
  public:
    explicit KeepPushing(Uint8 type, SDLKey key = SDLK_RETURN) {
        // Packed into the timer's argument, so no object is shared with its thread.
        const uintptr_t packed = (static_cast<uintptr_t>(key) << 8) | type;
        id = SDL_AddTimer(20, tick, reinterpret_cast<void*>(packed));
    }
    ~KeepPushing() {
        SDL_RemoveTimer(id);
        drain_events();
    }
    KeepPushing(const KeepPushing&) = delete;
    KeepPushing& operator=(const KeepPushing&) = delete;

  private:
    static Uint32 tick(Uint32 interval, void* param) {
        const uintptr_t packed = reinterpret_cast<uintptr_t>(param);
        SDL_Event event = {};
        event.type = static_cast<Uint8>(packed & 0xFF);
        if (event.type == SDL_KEYDOWN) {
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = static_cast<SDLKey>(packed >> 8);
        }
        SDL_PushEvent(&event);
        return interval;
    }
    SDL_TimerID id;
};

inline std::string caption() {
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    return title ? title : "";
}

inline void push_event(Uint8 type) {
    SDL_Event event = {};
    event.type = type;
    SDL_PushEvent(&event);
}

#endif
