#include "playtest.h"

#include "levels.h"
#include "main.h"
#include "player.h"
#include "utils.h"

namespace {

// Escape or a close waiting in the queue ends the play-test before the
// frame would take them as the game's own. A close is left for the editor.
bool leave_requested(bool& closed) {
    SDL_PumpEvents();
    SDL_Event waiting[128];
    const int count = SDL_PeepEvents(waiting, 128, SDL_PEEKEVENT, SDL_ALLEVENTS);
    bool leave = false;
    for (int i = 0; i < count; ++i) {
        if (waiting[i].type == SDL_QUIT) {
            closed = true;
            leave = true;
        } else if (waiting[i].type == SDL_KEYDOWN && waiting[i].key.keysym.sym == SDLK_ESCAPE) {
            leave = true;
        }
    }
    if (leave) {
        SDL_Event dropped;
        while (SDL_PollEvent(&dropped)) {
        }
    }
    return leave;
}

void stop_music(shell_state& shell) {
    mixer_music().halt();
    mixer_music().release(shell.music);
    mixer_music().release(shell.old_music);
    shell.music = nullptr;
    shell.old_music = nullptr;
}

} // namespace

playtest_outcome play_test(const std::string& level_file, int number, const demo* recorded) {
    playtest_outcome outcome;
    Level level(level_file, screen);
    level.set_number(number);
    level.save_progress(false);
    if (!level.load()) {
        outcome.error = "the level cannot be loaded";
        return outcome;
    }
    if (!level.has_start()) {
        outcome.error = "the level has no start";
        return outcome;
    }
    if (recorded != nullptr && recorded->arrived) {
        level.step_enemies();
    }
    const SDL_Rect start = level.start_point();
    Player player(start.x, start.y);
    apply_final_level_rule(level, player);

    shell_state shell;
    shell.show_endings = false;
    const demo none;
    demo_cursor cursor(recorded != nullptr ? *recorded : none);
    if (recorded != nullptr) {
        shell.playback = &cursor;
    }
    outcome.played = true;
    shell.fps.start();
    frame_result result = FRAME_NEXT;
    while (result == FRAME_NEXT && !leave_requested(outcome.closed)) {
        result = run_frame(shell, level, player);
        if (result == FRAME_NEXT) {
            ++outcome.frames;
        }
        if (level.num() != number) {
            outcome.goal = true;
            break;
        }
        if (player.end_game() == GAME_LOST) {
            outcome.lost = true;
            break;
        }
    }
    stop_music(shell);
    return outcome;
}

std::string describe_playtest(const playtest_outcome& outcome) {
    if (!outcome.played) {
        return "Play-test: not started, " + outcome.error;
    }
    const std::string after = " after " + std::to_string(outcome.frames) + " frames";
    if (outcome.goal) {
        return "Play-test: goal reached" + after;
    }
    if (outcome.lost) {
        return "Play-test: game over" + after;
    }
    return "Play-test: stopped" + after;
}
