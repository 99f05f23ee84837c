// The process's start: options, SDL, the title, the first level, the frame loop.
#include "main.h"

#include <optional>

#include "constants.h"
#include "demo.h"
#include "files.h"
#include "levels.h"
#include "options.h"
#include "pad.h"
#include "platform.h"
#include "play.h"
#include "player.h"
#include "screens.h"
#include "shell.h"
#include "utils.h"
#include "window.h"

namespace {

const char* const FIRST_LEVEL = "levels/level01.lvl";

std::string sdl_error() {
    return SDL_GetError();
}

// Brings the level to where a demo starts, as the game's start-up would
// have it there; false when that level cannot be played.
bool reach_demo_level(Level& level, const demo& d) {
    while (level.num() < d.level && level.advance()) {
    }
    if (level.num() != d.level || level.last_failure() != Level::LOAD_OK || !level.has_start()) {
        say("The demo starts on level " + std::to_string(d.level) + ", which " + level.file() +
            " cannot give.\n");
        return false;
    }
    return true;
}

// Where the data is and the player's files go. False (after a message)
// when there is no data to play.
bool find_places(const std::string& executable) {
    game_places places;
    std::string tried;
    if (!choose_places(executable_path(executable), places, tried)) {
        say("No game data found: looked for a levels folder in " + tried + ".\n");
        return false;
    }
    if (!platform_saves_folder().empty()) {
        places.saves = platform_saves_folder();
    }
    if (places.data != "data" && places.saves.empty()) {
        say("No folder for the player's files (" + places.why_no_saves +
            "): progress is kept in the working folder.\n");
    }
    use_places(places);
    return true;
}

std::string end_state(const Level& level, const Player& player) {
    return "level " + std::to_string(level.num()) + ", x " + std::to_string(player.x) + ", y " +
           std::to_string(player.y) + ", lives " + std::to_string(player.lives);
}

} // namespace

int SDL_main(int argc, char* argv[]) {
    options chosen;
    int status = 0;
    if (!read_options(argc, argv, chosen, status)) {
        return status;
    }
    demo played;
    if (!chosen.replay.empty()) {
        std::string error;
        if (!read_demo_file(chosen.replay, played, error)) {
            say(chosen.replay + ": " + error + "\n");
            return 1;
        }
    }
    const bool replaying = !chosen.replay.empty();
    if (!find_places(argc > 0 ? argv[0] : "")) {
        return 1;
    }

    prepare_window(chosen.window);
    skip_compose_table();
    shell_state shell;
    if (!SDLinit("Zestrel beta", &screen, title_mode)) {
        return 1;
    }
    open_pads();
    if (!replaying) {
        splash_screen();
    }
    if (termination_requested()) {
        say("Exiting...\n");
        return 0;
    }
    screen = set_window(game_mode.width, game_mode.height, game_mode.bpp, 0);
    if (screen == nullptr) {
        say("Error setting up screen: " + sdl_error() + "\n");
        return 1;
    }
    Level level(data_file(FIRST_LEVEL), screen);
    if (!level.load()) {
        level.load_empty_level(game_mode.width, game_mode.height);
    }
    if (replaying) {
        // A demo is watched, not played: it saves no progress.
        level.save_progress(false);
        if (!reach_demo_level(level, played)) {
            return 1;
        }
    } else {
        resume_checkpoint(shell, level);
    }
    // A level without a start has nowhere to put the hero: an empty screen
    // where it falls to its death again and again is no game.
    if (!level.has_start()) {
        // Said already where resuming reached it.
        if (level.last_failure() != Level::LOAD_NO_START) {
            say("There is no level to play: " + level.file() + " has no start.\n");
        }
        return 1;
    }
    screen = open_level_window(level);
    level.set_target(screen);
    // Held here for the whole run, in place.
    std::optional<Player> hero;
    std::string error;
    if (!begin_play(level, replaying && played.arrived, hero, error)) {
        say(error + "\n");
        return 1;
    }
    Player& player = *hero;

    demo recorded;
    recorded.level = level.num();
    if (!chosen.record.empty()) {
        shell.recording = &recorded;
    }
    demo_cursor cursor(played);
    if (replaying) {
        shell.playback = &cursor;
        shell.show_endings = false;
    }
    if (frames_uncapped()) {
        shell.frame_cap = false;
    }
    shell.fps.start();

    frame_result result = FRAME_NEXT;
    while (result == FRAME_NEXT) {
        result = run_frame(shell, level, player);
        watch_pads();
    }
    close_pads();
    if (shell.recording != nullptr) {
        if (write_demo_file(chosen.record, recorded)) {
            say("Demo saved in " + chosen.record + ": " + std::to_string(recorded.total_frames()) +
                " frames, ending at " + end_state(level, player) + ".\n");
        } else {
            say("Could not save the demo in " + chosen.record + "\n");
        }
    }
    if (replaying) {
        say("Demo played: " + std::to_string(cursor.frames_played()) + " frames, ending at " +
            end_state(level, player) + ".\n");
    }
    // A broken next level ends the game as a broken first level does.
    return result == FRAME_QUIT && player.end_game() != GAME_STOPPED ? 0 : 1;
}
