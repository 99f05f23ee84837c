#include "playtest.h"

#include <optional>

#include "input.h"
#include "levels.h"
#include "play.h"
#include "player.h"
#include "shell.h"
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
        // Ctrl+Q is the editor's quit, which asks first, as a close is.
        if (waiting[i].type == SDL_QUIT || is_quit_key(waiting[i])) {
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

} // namespace

playtest_outcome play_test(const std::string& path, const std::string& level_text, int number,
                           const demo* recorded) {
    playtest_outcome outcome;
    // Never read: the level comes from its text and nothing follows it.
    Level level(path, screen);
    level.set_number(number);
    level.save_progress(false);
    // On its own: its goal leads nowhere, whatever the folder holds.
    level.play_alone();
    if (!level.load_text(level_text)) {
        outcome.error = "the level cannot be loaded";
        return outcome;
    }
    if (!level.has_start()) {
        outcome.error = "the level has no start";
        return outcome;
    }
    std::optional<Player> hero;
    if (!begin_play(level, recorded != nullptr && recorded->arrived, hero, outcome.error)) {
        return outcome;
    }
    Player& player = *hero;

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
