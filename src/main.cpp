#include "main.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

#include "checkpoint.h"
#include "constants.h"
#include "files.h"
#include "levels.h"
#include "pad.h"
#include "play.h"
#include "player.h"
#include "screens.h"
#include "sound.h"
#include "utils.h"
#include "window.h"

SDL_Surface* screen = nullptr;
SDL_Event evt;
Uint8* keystate = nullptr;

namespace {

const char* const FIRST_LEVEL = "levels/level01.lvl";
const int FADE_MS = 2000;
const int FRAME_MS = 1000 / FPS;
// How long a hint screen stays up when a demo is watched in the window.
const Uint32 DEMO_HINT_MS = 1500;

void free_music(Mix_Music* music) {
    Mix_FreeMusic(music);
}

// A tune that does not fit the opened mixer is refused before the mixer sees
// it; with no device open nothing is ever decoded, so nothing is checked.
Mix_Music* load_checked_tune(const char* file) {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    std::string why;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && !tune_fits_mixer(file, rate, why)) {
        SDL_SetError("%s: %s", file, why.c_str());
        return nullptr;
    }
    return Mix_LoadMUS(file);
}

const music_calls sdl_mixer_music = {
    Mix_VolumeMusic, Mix_PlayingMusic, Mix_FadeOutMusic, load_checked_tune, Mix_FadingMusic,
    Mix_FadeInMusic, Mix_PlayMusic,    free_music,       Mix_HaltMusic,
};

// With a sound device given up at the start the mixer is never called.
int no_volume(int) {
    return 0;
}
int no_fade(int) {
    return 0;
}
int nothing_playing() {
    return 0;
}
Mix_Music* no_tune(const char*) {
    SDL_SetError("the sound device did not answer");
    return nullptr;
}
Mix_Fading not_fading() {
    return MIX_NO_FADING;
}
int no_fade_in(Mix_Music*, int, int) {
    return -1;
}
int no_play(Mix_Music*, int) {
    return -1;
}
void no_release(Mix_Music*) {}

const music_calls no_music = {
    no_volume,  nothing_playing, no_fade,    no_tune,         not_fading,
    no_fade_in, no_play,         no_release, nothing_playing,
};

// Far larger than any checkpoint: a code word, or a few.
const size_t MAX_CHECKPOINT_BYTES = 64 << 10;

// Far larger than any tune of ours; a bigger file is not read at all.
const long MAX_TUNE_BYTES = 64L << 20;

// One MPEG audio frame header, as far as the check needs it.
struct mpeg_frame {
    int version; // 1, 2, or 25 for 2.5
    int layer;   // 1 to 3
    int rate;    // samples a second
    long length; // bytes, header included
};

// Reads the four header bytes at p; false where they are no frame header
// (reserved or free values included, since no length follows from them).
bool read_mpeg_frame(const unsigned char* p, mpeg_frame& frame) {
    static const int rates[3][3] = {
        {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    // Kilobits a second by bit-rate index 1 to 14: MPEG-1 layers I to III,
    // then MPEG-2 and 2.5 layer I, then their layers II and III.
    static const int kbits[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int version_bits = (p[1] >> 3) & 3;
    const int layer_bits = (p[1] >> 1) & 3;
    const int bitrate_index = p[2] >> 4;
    const int rate_index = (p[2] >> 2) & 3;
    if (version_bits == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 ||
        rate_index == 3 || (p[3] & 3) == 2) {
        return false;
    }
    frame.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
    frame.layer = 4 - layer_bits;
    const int row = frame.version == 1 ? 0 : frame.version == 2 ? 1 : 2;
    frame.rate = rates[row][rate_index];
    const int table = frame.version == 1 ? frame.layer - 1 : frame.layer == 1 ? 3 : 4;
    const long bits = kbits[table][bitrate_index - 1] * 1000L;
    const int padding = (p[2] >> 1) & 1;
    if (frame.layer == 1) {
        frame.length = (12 * bits / frame.rate + padding) * 4;
    } else if (frame.layer == 3 && frame.version != 1) {
        frame.length = 72 * bits / frame.rate + padding;
    } else {
        frame.length = 144 * bits / frame.rate + padding;
    }
    return true;
}

} // namespace

bool tune_fits_mixer(const std::string& file, int rate, std::string& why) {
    // Read by the file's size: reserving the bound itself cost every level
    // change 64 MiB.
    std::string bytes;
    if (read_regular_file(file, MAX_TUNE_BYTES, bytes, why) != READ_OK) {
        if (why.empty()) {
            why = "the file cannot be read";
        }
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const long size = static_cast<long>(bytes.size());
    long at = 0;
    // An ID3v2 tag first: ten bytes of header, its size in 7-bit bytes, a footer.
    if (size >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        const long tag = (long(data[6] & 0x7F) << 21) | (long(data[7] & 0x7F) << 14) |
                         (long(data[8] & 0x7F) << 7) | long(data[9] & 0x7F);
        at = 10 + tag + ((data[5] & 0x10) != 0 ? 10 : 0);
    }
    // Every frame, not just the first few: the decoder would take a frame at
    // another rate further on just the same.
    mpeg_frame first = {};
    long frames = 0;
    while (at + 4 <= size) {
        // An ID3v1 tag may close the file.
        if (size - at == 128 && bytes.compare(static_cast<size_t>(at), 3, "TAG") == 0) {
            break;
        }
        mpeg_frame frame;
        if (!read_mpeg_frame(data + at, frame)) {
            why = "no MPEG audio frame at byte " + std::to_string(at);
            return false;
        }
        if (frames == 0) {
            first = frame;
        } else if (frame.version != first.version || frame.layer != first.layer) {
            why = "the frame at byte " + std::to_string(at) + " is of another MPEG kind";
            return false;
        }
        if (frame.rate != rate) {
            why = "frames at " + std::to_string(frame.rate) + " Hz, not the mixer's " +
                  std::to_string(rate) + " Hz";
            return false;
        }
        ++frames;
        // A last frame cut short ends the stream.
        at += frame.length;
    }
    if (frames == 0) {
        why = "no MPEG audio frames";
        return false;
    }
    return true;
}

namespace {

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

// The window for a level, exactly its size: drawing assumes the window
// holds the whole level. Null, after a message, when there is none.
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

} // namespace

void set_music_calls(const music_calls* calls) {
    current_music = calls ? calls : &sdl_mixer_music;
}

const music_calls& mixer_music() {
    if (current_music == &sdl_mixer_music && sound_abandoned()) {
        return no_music;
    }
    return *current_music;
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

std::string level_music(int number) {
    static const char* const tunes[5] = {
        "sound/music/Snoopin.mp3",  "sound/music/Techno Lullaby.mp3", "sound/music/Gigabit.mp3",
        "sound/music/Movin Up.mp3", "sound/music/Lunar Ruin.mp3",
    };
    if (number < 1 || number > FINAL_LEVEL) {
        return "";
    }
    return data_file(tunes[(number - 1) % 5]);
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
        // Full screen on or off is the window's business, nobody else's.
        if (window_key(evt)) {
            continue;
        }
        // A pad's jump and hint buttons are the jump and hint keys.
        const pad_meaning pad = pad_event(evt);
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

std::string usage_text() {
    return "Usage: zestrel [--scale N] [--fullscreen] [--record FILE | --replay FILE]\n"
           "       zestrel --help | --version\n"
           "  (no option)     play from the title screen\n"
           "  --scale N       show the window N times its size (1 to 8); by default the\n"
           "                  largest whole number that fits the screen\n"
           "  --fullscreen    start in full screen (F11 or Alt+Enter toggle it)\n"
           "  --record FILE   play as usual and save every frame's input in FILE\n"
           "  --replay FILE   play the demo in FILE back, from the level it starts on;\n"
           "                  the game ends with the demo\n"
           "  --help          show this help\n"
           "  --version       show the version\n"
           "The game reads its data from $ZESTREL_DATA, ./data, or where it was installed;\n"
           "installed, it keeps the player's files in $XDG_DATA_HOME/zestrel.\n";
}

namespace {

struct options {
    std::string record;
    std::string replay;
    window_choices window;
};

// False when the game must not start; status is then the exit status.
// Usage errors are the caller's, not the game's: standard error.
static void usage_error(const std::string& text) {
    std::cerr << text << std::flush;
}

bool read_options(int argc, char* argv[], options& chosen, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            say(usage_text());
            status = 0;
            return false;
        }
        if (arg == "--version") {
            say(std::string("zestrel ") + ZESTREL_VERSION + "\n");
            status = 0;
            return false;
        }
        if (arg == "--fullscreen") {
            chosen.window.fullscreen = true;
            continue;
        }
        if (arg == "--scale") {
            long scale = 0;
            if (i + 1 >= argc || !read_whole_number(argv[i + 1], 1, 8, scale)) {
                usage_error("--scale takes a whole number from 1 to 8.\n");
                status = 2;
                return false;
            }
            chosen.window.scale = static_cast<int>(scale);
            ++i;
            continue;
        }
        std::string* value = arg == "--record"   ? &chosen.record
                             : arg == "--replay" ? &chosen.replay
                                                 : nullptr;
        if (value == nullptr || i + 1 >= argc) {
            say(value == nullptr ? "Unknown option: " + arg + "\n" : arg + " needs a file.\n");
            say(usage_text());
            status = 2;
            return false;
        }
        *value = argv[++i];
    }
    if (!chosen.record.empty() && !chosen.replay.empty()) {
        say("--record and --replay cannot be used together.\n");
        status = 2;
        return false;
    }
    // Found unwritable only at the end, a recording was lost whole.
    std::string why;
    if (!chosen.record.empty() && !demo_file_writable(chosen.record, why)) {
        usage_error("Cannot record a demo in " + chosen.record + ": " + why + ".\n");
        status = 2;
        return false;
    }
    return true;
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
