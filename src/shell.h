// The game's frame and the shell's state between frames: input, move, level
// change, music and the end of the game, drawing and the frame's pace.
#ifndef ZESTREL_SHELL_H
#define ZESTREL_SHELL_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <string>

#include "demo.h"
#include "timer.h"

class Level;
class Player;
struct music_calls;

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
    const music_calls* tunes_from = nullptr;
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

// The window for a level, exactly its size: drawing assumes the window
// holds the whole level. Null, after a message, when there is none.
SDL_Surface* open_level_window(const Level& level);

#endif
