// The frame: input, move, level change, music, the game's end, drawing, pace.
#include "shell.h"

#include <algorithm>
#include <sstream>

#include "checkpoint.h"
#include "constants.h"
#include "files.h"
#include "input.h"
#include "levels.h"
#include "music.h"
#include "pad.h"
#include "platform.h"
#include "player.h"
#include "screens.h"
#include "utils.h"
#include "window.h"

namespace {

const int FADE_MS = 2000;
const int FRAME_MS = 1000 / FPS;
// How long a hint screen stays up when a demo is watched in the window.
const Uint32 DEMO_HINT_MS = 1500;
// Far larger than any checkpoint: a code word, or a few.
const size_t MAX_CHECKPOINT_BYTES = 64 << 10;

std::string sdl_error() {
    return SDL_GetError();
}

// The tune stops at once, with no fade, before an ending.
void stop_level_music(shell_state& shell) {
    mixer_music().halt();
    mixer_music().release(shell.music);
    shell.music = nullptr;
    // A tune still waiting to give way goes too.
    if (shell.old_music != nullptr) {
        mixer_music().release(shell.old_music);
        shell.old_music = nullptr;
    }
    shell.change_music = false;
}

} // namespace

SDL_Surface* open_level_window(const Level& level) {
    SDL_Surface* window = set_window(level.wid(), level.ht(), game_mode.bpp, 0);
    if (window == nullptr) {
        say("Error setting up screen: " + sdl_error() + "\n");
    } else if (window->w != level.wid() || window->h != level.ht()) {
        say("Error setting up screen: the window is " + std::to_string(window->w) + " x " +
            std::to_string(window->h) + ", not the level's " + std::to_string(level.wid()) + " x " +
            std::to_string(level.ht()) + ".\n");
        window = nullptr;
    }
    return window;
}

shell_state::shell_state()
    : quit(false), music(nullptr), old_music(nullptr), change_music(false),
      start_level(1), bg_colours{0xFF000000, 0xFFFFFFFF, 0xFF9999FF, 0xFFFF9999, 0xFF99CCCC},
      frame_cap(true) {}

shell_state::~shell_state() {
    if (tunes_from != nullptr && (music != nullptr || old_music != nullptr)) {
        tunes_from->halt();
        tunes_from->release(music);
        tunes_from->release(old_music);
    }
}

void resume_checkpoint(shell_state& shell, Level& level) {
    // Read as a regular file of a bounded size only: a pipe in its place
    // held start-up for good, a link to /dev/zero took a gigabyte.
    const std::string file = save_file(CHECKPOINT_FILE);
    std::string bytes;
    std::string fault;
    const read_result read = read_regular_file(file, MAX_CHECKPOINT_BYTES, bytes, fault);
    if (read == READ_BROKEN) {
        say(file + ": " + fault + "; the game starts at level 1.\n");
    }
    if (read == READ_OK) {
        std::istringstream in(bytes);
        shell.checkpoint_word = saved_checkpoint_word(in);
        shell.start_level = checkpoint_start_level(shell.checkpoint_word);
        if (shell.checkpoint_word == FINALE_WORD) {
            say("You've already beaten Zestrel!\n");
        }
    }
    // Nothing is saved on the way: a level that fails before the one resumed
    // at, or a kill meanwhile, must never leave an earlier word in the file.
    const bool saving = level.saving_progress();
    level.save_progress(false);
    while (level.num() < shell.start_level) {
        level.advance();
    }
    level.save_progress(saving);
    if (shell.start_level > 1 && level.num() == shell.start_level &&
        level.last_failure() == Level::LOAD_OK) {
        level.save_reached_checkpoint();
    }
}

void handle_shell_press(Level& level, Player& player, press_kind press) {
    if (press == PRESS_MUSIC) {
        // Unmuting gives 50, not the full volume the music started at.
        mixer_music().volume(mixer_music().volume(-1) == 0 ? 50 : 0);
    }
    if (press == PRESS_SKIP) {
        // Once the end is decided there is no next level to skip to: a second
        // press would load one past the last and save its word.
        if (player.end_game() != GAME_ON) {
            return;
        }
        say("CHEATER!\n");
        if (level.advance()) {
            SDL_Rect start = level.start_point();
            player.warp(static_cast<unsigned int>(start.x), static_cast<unsigned int>(start.y));
        } else if (level.last_failure() == Level::LOAD_MISSING) {
            // Skipping past the last level passes it, as its goal would.
            player.finished = true;
        } else {
            player.level_broken = true;
        }
    }
}

void react_to_new_level(shell_state& shell, Level& level) {
    const music_calls& mix = mixer_music();
    if (mix.playing()) {
        mix.fade_out(FADE_MS);
    }
    const std::string tune = level_music(level.num());
    if (!tune.empty()) {
        if (shell.change_music) {
            // Still waiting: the tune in old_music is fading out, and the one
            // in music never played. Dropping the latter keeps both freed.
            mix.release(shell.music);
        } else {
            shell.old_music = shell.music;
        }
        shell.music = mix.load(tune.c_str());
        shell.tunes_from = &mix;
    } else {
        say("Level " + std::to_string(level.num()) + " has no music...\n");
    }
    shell.change_music = true;
    if (shell.music == nullptr) {
        say("Music failed to load! SDL: " + sdl_error() + "\n");
    }
    screen = open_level_window(level);
    level.set_target(screen);
    SDL_WM_SetCaption(("Zestrel: " + level.nam()).c_str(), nullptr);
}

void music_and_end_check(shell_state& shell, Level& level, Player& player) {
    const music_calls& mix = mixer_music();
    if (shell.change_music && mix.fading() == MIX_NO_FADING) {
        mix.fade_in(shell.music, -1, FADE_MS);
        mix.release(shell.old_music);
        shell.old_music = nullptr;
        shell.change_music = false;
        return;
    }
    switch (player.end_game()) {
    case GAME_WON:
        stop_level_music(shell);
        if (shell.show_endings) {
            show_credits();
        }
        shell.quit = true;
        break;
    case GAME_LOST:
        stop_level_music(shell);
        if (shell.show_endings) {
            show_credits_loser();
            // The game-over screen opened a window of its own.
            level.set_target(screen);
        }
        shell.quit = true;
        break;
    case GAME_STOPPED:
        stop_level_music(shell);
        say("The next level could not be loaded; the game ends here.\n");
        shell.quit = true;
        break;
    default:
        break;
    }
}

void feed_input(const frame_input& input, Level& level, Player& player) {
    for (press_kind press : input.presses) {
        handle_shell_press(level, player, press);
    }
    player.take_input(input);
}

// A demo's hint screens close by themselves: at once where nobody watches,
// after a moment in the window.
static bool demo_hint_at_once(Uint32) {
    return true;
}

static bool demo_hint_paced(Uint32 shown_ms) {
    SDL_Event dropped;
    while (SDL_PollEvent(&dropped)) {
    }
    return shown_ms >= DEMO_HINT_MS;
}

// A frame's input at the keyboard (and the pads), as the same data a demo
// holds; then the move.
static void live_frame(shell_state& shell, Level& level, Player& player) {
    keystate = SDL_GetKeyState(nullptr);
    frame_input taken;
    // Another event matters only where it cancels a hint asked for.
    bool hint_asked = player.hint_pressed;
    while (SDL_PollEvent(&evt)) {
        if (evt.type == SDL_QUIT) {
            // Whatever is queued behind the close stays unread.
            shell.quit = true;
            say("Exiting...\n");
            break;
        }
        // Full screen on or off is the window's business, nobody else's;
        // Ctrl+Q ends the game after the frame, as Ctrl+C does.
        if (window_key(evt)) {
            continue;
        }
        if (is_quit_key(evt)) {
            request_termination();
            continue;
        }
        const pad_meaning pad = pad_event(evt);
        // The pause (P, Escape, a pad's Start) is the player's: the frame
        // waits, and neither the hero nor a demo being recorded sees it.
        if (is_pause_key(evt) || pad == PAD_START) {
            if (!pause_screen()) {
                shell.quit = true;
                say("Exiting...\n");
                break;
            }
            if (termination_requested()) {
                // Ctrl+Q or a signal while paused: not one more frame.
                return;
            }
            continue;
        }
        // A pad's jump and hint buttons are the jump and hint keys.
        const press_kind press = pad == PAD_JUMP   ? PRESS_JUMP
                                 : pad == PAD_HINT ? PRESS_HINT
                                                   : classify_event(evt, keystate);
        if (press != PRESS_OTHER || hint_asked) {
            taken.presses.push_back(press);
        }
        hint_asked = press == PRESS_HINT;
    }
    taken.left = runs_left(keystate) || pad_left();
    taken.right = runs_right(keystate) || pad_right();
    feed_input(taken, level, player);
    const int hints = level.hints_shown();
    player.move(&level);
    if (shell.recording != nullptr) {
        if (level.hints_shown() != hints) {
            taken.presses.push_back(PRESS_DISMISS);
        }
        shell.recording->add(taken);
    }
}

// The same for a frame of a demo; false when the demo is over.
static bool demo_frame(shell_state& shell, Level& level, Player& player) {
    // Only closing the window and full screen reach the game: the demo
    // plays the keys.
    while (SDL_PollEvent(&evt)) {
        window_key(evt);
        if (is_quit_key(evt)) {
            request_termination();
        }
        if (evt.type == SDL_QUIT) {
            shell.quit = true;
            say("Exiting...\n");
            break;
        }
    }
    frame_input input;
    if (!shell.playback->next(input)) {
        return false;
    }
    feed_input(input, level, player);
    set_hint_end_check(shell.frame_cap ? demo_hint_paced : demo_hint_at_once);
    const int hints = level.hints_shown();
    player.move(&level);
    set_hint_end_check(nullptr);
    const bool dismissed =
        std::find(input.presses.begin(), input.presses.end(), PRESS_DISMISS) != input.presses.end();
    if (dismissed != (level.hints_shown() != hints)) {
        ++shell.out_of_step;
    }
    return true;
}

// Ctrl+C or kill in play means what closing the window means, but the game
// ends at once: nothing more of the frame is done.
static bool ended_by_signal(shell_state& shell) {
    if (!termination_requested()) {
        return false;
    }
    if (!shell.quit) {
        say("Exiting...\n");
    }
    shell.quit = true;
    return true;
}

frame_result run_frame(shell_state& shell, Level& level, Player& player) {
    if (shell.quit || ended_by_signal(shell)) {
        return FRAME_QUIT;
    }
    if (shell.playback == nullptr) {
        live_frame(shell, level, player);
    } else if (!demo_frame(shell, level, player)) {
        shell.quit = true;
        return FRAME_QUIT;
    }
    // The signal may have closed a hint screen of this frame.
    if (ended_by_signal(shell)) {
        return FRAME_QUIT;
    }
    if (level.just_loaded) {
        react_to_new_level(shell, level);
    }
    music_and_end_check(shell, level, player);

    // Without a window there is nothing left to draw on or flip.
    if (screen == nullptr) {
        return FRAME_FLIP_FAILED;
    }
    level.display_over(shell.bg_colours[level.num() % 5]);
    player.display(screen);
    wait_for_frame(shell.fps, shell.frame_cap ? FRAME_MS : 0);
    shell.fps.start();
    if (SDL_Flip(screen) == -1) {
        return FRAME_FLIP_FAILED;
    }
    return FRAME_NEXT;
}
