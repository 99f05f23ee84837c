#ifndef ZESTREL_MAIN_H
#define ZESTREL_MAIN_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <string>

#include "demo.h"
#include "timer.h"

class Level;
class Player;

// The display surface (replaced by every window change), the event being
// handled and the keyboard state fetched once per frame.
extern SDL_Surface* screen;
extern SDL_Event evt;
extern Uint8* keystate;

// The whole life of the game; its result is the process's exit status.
int SDL_main(int argc, char* argv[]);

// The options SDL_main understands, as "zestrel --help" lists them.
std::string usage_text();

// Everything the shell keeps between frames. The Level and the Player live
// beside it in SDL_main (or in whatever drives the frames).
struct shell_state {
    shell_state();
    // Lets go of its tunes, silenced first: a tune fading out is otherwise
    // waited for, and a stalled device never ends a fade.
    ~shell_state();
    shell_state(const shell_state&) = delete;
    shell_state& operator=(const shell_state&) = delete;

    bool quit;
    timer fps;
    Mix_Music* music;
    Mix_Music* old_music;
    bool change_music;
    int start_level;
    std::string checkpoint_word;
    Uint32 bg_colours[5];
    // The game waits out the frame time before each flip; tests, replays and
    // benchmarks turn that off to step frames as fast as they can.
    bool frame_cap;
    // Where the frames' input comes from: the keyboard, or a demo played back.
    demo_cursor* playback = nullptr;
    // While a demo is recorded, every frame's input is added to it.
    demo* recording = nullptr;
    // A demo played back ends without the ending screens and the letter.
    bool show_endings = true;
    // Frames of a demo played back whose hint screens did not match the record.
    int out_of_step = 0;
    // The music calls the tunes were loaded with, which must free them.
    const struct music_calls* tunes_from = nullptr;
};

enum frame_result {
    FRAME_NEXT,       // go on with the next frame
    FRAME_QUIT,       // quit was set in an earlier frame: the game is over
    FRAME_FLIP_FAILED // nothing can be shown any more: the game ends with status 1
};

// One pass of the frame loop: events, input, move, level change, music and
// end of game, drawing, frame cap and flip. SDL_main runs exactly this.
frame_result run_frame(shell_state& shell, Level& level, Player& player);

// Start-up pieces, in the order SDL_main calls them after the first load.
void resume_checkpoint(shell_state& shell, Level& level);

// Hands a frame's input to the shell (the music and level-skip keys) and the
// hero: what every frame does with its input, at the keyboard or from a demo.
void feed_input(const frame_input& input, Level& level, Player& player);

// The frame's pieces, exposed so tools can reuse them.
void handle_shell_press(Level& level, Player& player, press_kind press);
void react_to_new_level(shell_state& shell, Level& level);
void music_and_end_check(shell_state& shell, Level& level, Player& player);

// The tune of a level, or "" for a level number that has none.
std::string level_music(int number);

// The mixer's music calls go through this table, so the fades and the music
// states can be driven by a stand-in clock instead of the audio thread.
struct music_calls {
    int (*volume)(int volume);
    int (*playing)();
    int (*fade_out)(int ms);
    Mix_Music* (*load)(const char* file);
    Mix_Fading (*fading)();
    int (*fade_in)(Mix_Music* music, int loops, int ms);
    int (*play)(Mix_Music* music, int loops);
    void (*release)(Mix_Music* music);
    int (*halt)();
};
// Null puts the mixer's own calls back.
void set_music_calls(const music_calls* calls);

// Whether a tune file is MPEG audio the mixer can play safely: every frame
// header valid and at the rate the mixer was opened with. The mixer's MP3
// decoder corrupts the heap when it has to resample. False with the reason.
bool tune_fits_mixer(const std::string& file, int rate, std::string& why);
const music_calls& mixer_music();

#endif
