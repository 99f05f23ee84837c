// What differs by platform: the letter's viewer, the desktop around the window, the pads.
#ifndef ZESTREL_PLATFORM_H
#define ZESTREL_PLATFORM_H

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

#endif
