#include "main.h"

#include <fstream>

#include "checkpoint.h"
#include "constants.h"
#include "levels.h"
#include "player.h"
#include "screens.h"
#include "utils.h"

SDL_Surface* screen = nullptr;
SDL_Event evt;
Uint8* keystate = nullptr;

namespace {

const char* const FIRST_LEVEL = "data/levels/level01.lvl";
const int FADE_MS = 2000;
const int FRAME_MS = 1000 / FPS;
const int FINAL_LEVEL = 15;

void free_music(Mix_Music* music) {
    Mix_FreeMusic(music);
}

const music_calls sdl_mixer_music = {
    Mix_VolumeMusic, Mix_PlayingMusic, Mix_FadeOutMusic, Mix_LoadMUS,   Mix_FadingMusic,
    Mix_FadeInMusic, Mix_PlayMusic,    free_music,       Mix_HaltMusic,
};

const music_calls* current_music = &sdl_mixer_music;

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

void set_music_calls(const music_calls* calls) {
    current_music = calls ? calls : &sdl_mixer_music;
}

const music_calls& mixer_music() {
    return *current_music;
}

shell_state::shell_state()
    : quit(false), music(nullptr), old_music(nullptr), change_music(false),
      start_level(1), bg_colours{0xFF000000, 0xFFFFFFFF, 0xFF9999FF, 0xFFFF9999, 0xFF99CCCC},
      frame_cap(true) {}

const char* level_music(int number) {
    static const char* const tunes[5] = {
        "data/sound/music/Snoopin.mp3",    "data/sound/music/Techno Lullaby.mp3",
        "data/sound/music/Gigabit.mp3",    "data/sound/music/Movin Up.mp3",
        "data/sound/music/Lunar Ruin.mp3",
    };
    if (number < 1 || number > FINAL_LEVEL) {
        return nullptr;
    }
    return tunes[(number - 1) % 5];
}

void resume_checkpoint(shell_state& shell, Level& level) {
    std::ifstream in(CHECKPOINT_FILE);
    if (in) {
        // Only the last word counts; a read that finds none keeps the one before.
        while (in.good()) {
            std::string word;
            if (in >> word) {
                shell.checkpoint_word = word;
            }
        }
        shell.start_level = checkpoint_start_level(shell.checkpoint_word);
        if (shell.checkpoint_word == FINALE_WORD) {
            say("You've already beaten Zestrel!\n");
        }
    }
    while (level.num() < shell.start_level) {
        level.advance();
    }
}

void apply_final_level_rule(Level& level, Player& player) {
    if (level.num() != FINAL_LEVEL) {
        return;
    }
    for (int i = 0; i < 10; ++i) {
        player.die(level.start_point());
    }
}

void handle_shell_keys(Level& level, Player& player, const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return;
    }
    if (event.key.keysym.sym == SDLK_m) {
        // Unmuting gives 50, not the full volume the music started at.
        mixer_music().volume(mixer_music().volume(-1) == 0 ? 50 : 0);
    }
    if (event.key.keysym.sym == SDLK_0 && keystate != nullptr && keystate[SDLK_SLASH]) {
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
    const char* tune = level_music(level.num());
    if (tune != nullptr) {
        if (shell.change_music) {
            // Still waiting: the tune in old_music is fading out, and the one
            // in music never played. Dropping the latter keeps both freed.
            mix.release(shell.music);
        } else {
            shell.old_music = shell.music;
        }
        shell.music = mix.load(tune);
    } else {
        say("Level " + std::to_string(level.num()) + " has no music...\n");
    }
    shell.change_music = true;
    if (shell.music == nullptr) {
        say("Music failed to load! SDL: " + sdl_error() + "\n");
    }
    screen = SDL_SetVideoMode(level.wid(), level.ht(), game_mode.bpp, 0);
    if (screen == nullptr) {
        say("Error setting up screen: " + sdl_error() + "\n");
    }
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
        show_credits();
        shell.quit = true;
        break;
    case GAME_LOST:
        stop_level_music(shell);
        show_credits_loser();
        // The game-over screen opened a window of its own.
        level.set_target(screen);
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

frame_result run_frame(shell_state& shell, Level& level, Player& player) {
    if (shell.quit) {
        return FRAME_QUIT;
    }
    keystate = SDL_GetKeyState(nullptr);
    while (SDL_PollEvent(&evt)) {
        if (evt.type == SDL_QUIT) {
            // Whatever is queued behind the close stays unread.
            shell.quit = true;
            say("Exiting...\n");
            break;
        }
        handle_shell_keys(level, player, evt);
        player.handle_events(&evt);
    }
    player.handle_input(keystate);
    player.move(&level);
    if (level.just_loaded) {
        react_to_new_level(shell, level);
    }
    music_and_end_check(shell, level, player);

    // Without a window there is nothing left to draw on or flip.
    if (screen == nullptr) {
        return FRAME_FLIP_FAILED;
    }
    SDL_Rect whole = screen->clip_rect;
    SDL_FillRect(screen, &whole, shell.bg_colours[level.num() % 5]);
    level.display();
    player.display(screen);
    if (shell.frame_cap) {
        // Measured from the last flip, so the frame's own work counts too.
        while (shell.fps.getTicks() < FRAME_MS) {
        }
    }
    shell.fps.start();
    if (SDL_Flip(screen) == -1) {
        return FRAME_FLIP_FAILED;
    }
    return FRAME_NEXT;
}

int SDL_main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    shell_state shell;
    if (!SDLinit("Zestrel beta", &screen, title_mode)) {
        return 1;
    }
    splash_screen();
    screen = SDL_SetVideoMode(game_mode.width, game_mode.height, game_mode.bpp, 0);
    if (screen == nullptr) {
        say("Error setting up screen: " + sdl_error() + "\n");
        return 1;
    }
    Level level(FIRST_LEVEL, screen);
    if (!level.load()) {
        level.load_empty_level(game_mode.width, game_mode.height);
    }
    resume_checkpoint(shell, level);
    // A level without a start has nowhere to put the hero: an empty screen
    // where it falls to its death again and again is no game.
    if (!level.has_start()) {
        say("There is no level to play: " + level.file() + " has no start.\n");
        return 1;
    }
    screen = SDL_SetVideoMode(level.wid(), level.ht(), game_mode.bpp, 0);
    if (screen == nullptr) {
        say("Error setting up screen: " + sdl_error() + "\n");
    }
    level.set_target(screen);
    SDL_Rect start = level.start_point();
    Player player(start.x, start.y);
    apply_final_level_rule(level, player);
    shell.fps.start();

    frame_result result = FRAME_NEXT;
    while (result == FRAME_NEXT) {
        result = run_frame(shell, level, player);
    }
    return result == FRAME_QUIT ? 0 : 1;
}
