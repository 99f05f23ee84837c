// What differs by platform: the letter's viewer, the desktop around the window, the pads,
// the browser's turn between frames and its storage.
#ifndef ZESTREL_PLATFORM_H
#define ZESTREL_PLATFORM_H

#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <string>

#include <SDL/SDL.h>

#include <string>

class timer;

#ifdef __EMSCRIPTEN__
// The browser's SDL has this SDL 1.2 call, but its headers name only the newer one.
extern "C" Uint8* SDL_GetKeyState(int* numkeys);
#endif

// A rectangle on the desktop, and the frame a window manager draws around a
// window, in pixels.
struct desktop_rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
struct frame_sizes {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What the desktop says about the game's window, where it can say (an X
// server); each is false where it cannot, as under the dummy video driver.
// The usable area leaves out panels and docks; the window's outer rectangle
// holds its frame.
bool desktop_usable_area(desktop_rect& area);
bool window_outer_rect(desktop_rect& outer, frame_sizes& frame);
// Puts the top-left corner of the window's frame at x, y.
bool move_window_frame(int x, int y);

// The letter the winning screen writes for the player.
extern const char* const LETTER_FILE;

// Shows the letter in a window of its own and returns once the player has
// closed it. Where there is no display or no viewer it returns at once.
void show_letter();

// Keeps the pads' events coming while the joystick layer runs: where SDL 1.2
// runs on SDL 2, whose game controller layer must be started beside it. Held
// after the joystick layer starts, released before it stops; a second hold
// or release does nothing.
void hold_pad_controllers();
void release_pad_controllers();

// Full screen at the largest whole-number scale that fits, centred with
// bars, pixels square and even: where SDL 1.2 runs on SDL 2, whose renderer
// would otherwise stretch by any factor. Called after every new window.
void keep_whole_number_scale();

// Waits until the stopwatch, started at the last flip, shows frame_ms (0:
// no wait). The desktop spins for an exact pace; in the browser the wait
// hands control back to the page, which draws and reads keys only then,
// and with no wait it still does so about every 16 ms.
void wait_for_frame(timer& since_flip, int frame_ms);

// For the screens that wait for a key: on the desktop nothing, in the
// browser a moment for the page to draw and to deliver the key.
void let_the_browser_run();

// Pure cyan see-through in a picture. SDL's colour key where it has one; the
// browser's SDL ignores colour keys, so those pixels are made transparent.
void see_through_cyan(SDL_Surface* picture);

// Where the player's files go when the platform keeps them apart from the
// data: in the browser, its own storage, mounted by the page; "" elsewhere.
std::string platform_saves_folder();

// A file of the player's was written: the browser copies it to its storage,
// so that progress survives a reload. Nothing on the desktop.
void keep_saved_files();

// The frame cap off, as the page can ask for: "?fast=1" in the browser.
bool frames_uncapped();

// The sound calls whose form differs: the browser's mixer cannot say its
// rate (it decodes any tune itself), cannot fade a channel (its sounds stop
// at once), numbers its file streams from 0 (which reads as null) and has no
// threads to open or close the device on (it answers at once). The font
// library there opens a font by name only (the page gave the browser the
// file under that name).
const bool SOUND_DEVICE_ON_A_THREAD =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif
// The mixer's output rate; false where the mixer cannot say.
bool mixer_output_rate(int& rate);
Mix_Chunk* load_wav_file(const std::string& file);
void fade_out_channels(int ms);
// A font from its file's bytes, read in one piece (or by its path, where
// fonts open by name only); null when it cannot be opened.
TTF_Font* open_font(const std::string& path, const std::string& bytes, int size);

#endif
