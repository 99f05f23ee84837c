/*
 * Plays a recorded demo through the game's own frame function and sums up how it went. play_demo
 * loads the level as the game does and starts the hero with the replay's arrival. It hands the
 * shell a demo_cursor as its input, then calls run_frame until a frame returns anything but
 * FRAME_NEXT. After that it reads the level, the player and the shell into a play_report. describe
 * turns that report into one line per fact for printing.
 */
#include "playback.h"

#include <SDL/SDL_ttf.h>

#include <optional>

#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "play.h"
#include "player.h"
#include "session.h"

play_report play_demo(const std::string& level_file, const demo& recorded, FILE* trace) {
    play_report report;
    const int named = number_from_name(level_file);
    // A number read from the file name wins; only when the name gives none does the replay's level
    // line decide.
    report.start_level = named > 0 ? named : recorded.level;
    // A replay recorded on level 1 plays against any named file. Example: level04.lvl with a
    // level-1 replay plays as level 4, but with a level-3 replay it is refused.
    if (named > 0 && recorded.level != 1 && recorded.level != named) {
        report.error = "the replay starts on level " + std::to_string(recorded.level) + ", not " +
                       std::to_string(named);
        return report;
    }
    // Hints are drawn as in the game, so that they open and close as recorded.
    if (TTF_WasInit() == 0) {
        TTF_Init();
    }
    Level level(level_file, screen);
    level.set_number(report.start_level);
    level.save_progress(false);
    level.load();
    std::optional<Player> hero;
    if (!begin_play(level, recorded.arrived, hero, report.error)) {
        return report;
    }
    Player& player = *hero;
    // Zeroed so that lives_lost counts only the deaths in this playback.
    player.deaths = 0;

    shell_state shell;
    shell.frame_cap = false;
    shell.show_endings = false;
    demo_cursor cursor(recorded);
    shell.playback = &cursor;
    frame_result result = FRAME_NEXT;
    // The trace gets a line only for frames after which play goes on, numbered by the cursor's
    // frame count.
    while (result == FRAME_NEXT) {
        result = run_frame(shell, level, player);
        if (trace != nullptr && result == FRAME_NEXT) {
            std::fprintf(trace,
                         "%6ld level %d x %4d y %4d xvel %5.2f yvel %5.2f %s form %d keys %d "
                         "lives %d\n",
                         cursor.frames_played(), level.num(), player.x, player.y, player.xvel,
                         player.yvel, player.on_ground ? "ground" : "air   ", player.form,
                         player.keys, player.lives);
        }
    }
    report.ok = true;
    report.level_reached = level.num();
    // A next level that could not be loaded leaves the last one's name behind.
    if (level.last_failure() == Level::LOAD_OK) {
        report.level_name = level.nam();
    }
    // The goal counts as reached when a higher-numbered level is current at the end.
    report.goal_reached = level.num() > report.start_level;
    report.frames = cursor.frames_played();
    report.lives_lost = player.deaths;
    report.lives = player.lives;
    report.won = player.end_game() == GAME_WON;
    report.lost = player.end_game() == GAME_LOST;
    report.x = player.x;
    report.y = player.y;
    report.out_of_step = shell.out_of_step;
    return report;
}

// The game-over line appears only when the game was lost, and the out-of-step line only when some
// frame differed.
std::string describe(const play_report& r) {
    std::string text = "level reached: " + std::to_string(r.level_reached);
    if (!r.level_name.empty()) {
        text += " (" + r.level_name + ")";
    }
    text += "\ngoal reached: " + std::string(r.goal_reached ? "yes" : "no");
    text += "\nframes: " + std::to_string(r.frames);
    text += "\nlives lost: " + std::to_string(r.lives_lost);
    text += "\nwon: " + std::string(r.won ? "yes" : "no");
    if (r.lost) {
        text += "\ngame over: yes";
    }
    text += "\nends at: level " + std::to_string(r.level_reached) + ", x " + std::to_string(r.x) +
            ", y " + std::to_string(r.y) + ", lives " + std::to_string(r.lives);
    if (r.out_of_step > 0) {
        text += "\nout of step: " + std::to_string(r.out_of_step) +
                " frames whose hint screens differ from the record";
    }
    return text + "\n";
}
