// The utilities every unit stands on.
#ifndef ZESTREL_UTILS_H
#define ZESTREL_UTILS_H

#include <SDL/SDL.h>

#include <string>

// The display surface (replaced by every window change), the event being
// handled and the keyboard state fetched once per frame.
extern SDL_Surface* screen;
extern SDL_Event evt;
extern Uint8* keystate;

// A video mode: width, height and bits per pixel.
struct myvmode {
    int width;
    int height;
    int bpp;
};

extern myvmode game_mode;
extern myvmode title_mode;

// Brings up SDL, the font library, the mixer and the first (resizable) window.
// A missing sound device is reported and tolerated; a missing display is not,
// unless the environment names a video driver that shows nothing.
bool SDLinit(const char* caption, SDL_Surface** surface, myvmode mode);

// Ctrl+C and kill (SIGINT, SIGTERM) are only recorded, never acted on inside
// the handler: the screens look at the flag and end the game in their own
// time, so a checkpoint being written is always finished first. SDL would
// turn them into a window close, which the title and hint screens ignore.
void watch_termination_signals();
bool termination_requested();
// Ctrl+Q asks for the same end: every screen then closes as on Ctrl+C.
void request_termination();
// For tests that raise a signal on purpose.
void forget_termination_request();

// A write past the file-size limit (ulimit -f) fails as a full disk does,
// instead of SIGXFSZ ending the process: a checkpoint save then says
// "Could not save progress" and leaves no temporary file.
void fail_writes_past_the_size_limit();

// Loads a picture in the display's format with pure cyan as transparent colour.
// Null (after a message naming the file) when it cannot be loaded.
SDL_Surface* load_image(std::string filename);

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination, SDL_Rect* clip);

// Reads a whole regular file of at most max_bytes. Opened without blocking,
// so a pipe in its place cannot hang the game, and never read past the
// bound, so a device or a huge file cannot fill the memory.
enum read_result { READ_OK, READ_MISSING, READ_BROKEN };
// On READ_BROKEN, fault says why ("not a regular file", ...).
read_result read_regular_file(const std::string& path, size_t max_bytes, std::string& bytes,
                              std::string& fault);

// Reads a whole number written as digits alone (a minus first where low is
// below 0): no spaces, no fraction, no trailing letters, nothing past the
// bounds. False, leaving value as it was, for anything else.
bool read_whole_number(const std::string& text, long low, long high, long& value);

// Messages must reach a pipe at once, so a log keeps the last words before a crash.
void say(const std::string& text);

#endif
