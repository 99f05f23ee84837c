// What differs by platform: the winning letter's viewer, the X desktop around the window, pads,
// the browser's turn between frames and its storage.
#include "platform.h"

#include <cstdlib>
#include <string>

#include "files.h"
#include "timer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "utils.h"

extern char** environ;
#endif

const char* const LETTER_FILE = "GameWon.txt";

#ifdef _WIN32

void show_letter() {
    std::system("c:/windows/system32/notepad GameWon.txt");
}

#elif defined(__EMSCRIPTEN__)

// The page shows the letter beside the game; there is no window to close,
// so play ends at once.
void show_letter() {
    const std::string letter = save_file(LETTER_FILE);
    keep_saved_files();
    // clang-format off
    EM_ASM({
        var text = "";
        try {
            text = FS.readFile(UTF8ToString($0), {encoding: "utf8"});
        } catch (e) {
            return;
        }
        if (Module.showLetter) {
            Module.showLetter(text);
        }
    }, letter.c_str());
    // clang-format on
}

#else

void show_letter() {
    // Without a display the viewer could only fail; the game still ends.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        return;
    }
    // Enter closes it as well as the button; the viewer's own chatter stays
    // off the game's output. Left to size itself the window made the letter
    // scroll; 6x12 in 600x700 shows 50 lines of 80 characters whole, title
    // bar included, on a 1024x768 screen, and a server without that font
    // falls back to one that still fits today's letter.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    std::string letter = save_file(LETTER_FILE);
    char* const args[] = {const_cast<char*>("xmessage"),
                          const_cast<char*>("-center"),
                          const_cast<char*>("-buttons"),
                          const_cast<char*>("Close:0"),
                          const_cast<char*>("-default"),
                          const_cast<char*>("Close"),
                          const_cast<char*>("-fn"),
                          const_cast<char*>("6x12"),
                          const_cast<char*>("-geometry"),
                          const_cast<char*>("600x700"),
                          const_cast<char*>("-file"),
                          letter.data(),
                          nullptr};
    pid_t viewer = 0;
    const int spawned = posix_spawnp(&viewer, "xmessage", &quiet, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return;
    }
    // Polled rather than waited on, so Ctrl+C or kill still ends the game
    // while the letter is up; the viewer goes with it.
    int status = 0;
    while (waitpid(viewer, &status, WNOHANG) == 0) {
        if (termination_requested()) {
            kill(viewer, SIGTERM);
            waitpid(viewer, &status, 0);
            return;
        }
        usleep(20000);
    }
}

#endif

#ifdef ZESTREL_X11

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct x11_window {
    Display* display = nullptr;
    Window window = 0;
};

bool game_x11_window(x11_window& found) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetVideoSurface() == nullptr || SDL_GetWMInfo(&info) != 1 ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    found.display = info.info.x11.display;
    found.window = info.info.x11.window;
    return found.window != 0;
}

// The root's CARDINAL property, at most count values; how many came.
unsigned long root_cardinals(Display* display, const char* name, long* values,
                             unsigned long count) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) {
        return 0;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, static_cast<long>(count),
                           False, XA_CARDINAL, &type, &format, &items, &after, &data) != Success) {
        return 0;
    }
    if (type != XA_CARDINAL || format != 32) {
        items = 0;
    }
    for (unsigned long i = 0; i < items && i < count; ++i) {
        values[i] = reinterpret_cast<long*>(data)[i];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

} // namespace

bool desktop_usable_area(desktop_rect& area) {
    x11_window x;
    if (!game_x11_window(x)) {
        return false;
    }
    Display* display = x.display;
    area = {0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display))};
    // A window manager says what its panels leave, per desktop; with none
    // the whole screen is usable.
    long desktop = 0;
    root_cardinals(display, "_NET_CURRENT_DESKTOP", &desktop, 1);
    if (desktop < 0 || desktop > 63) {
        desktop = 0;
    }
    long work[4 * 64] = {};
    const unsigned long got = root_cardinals(display, "_NET_WORKAREA", work, 4 * 64);
    if (got >= static_cast<unsigned long>(4 * desktop + 4)) {
        const long* w = work + 4 * desktop;
        if (w[2] > 0 && w[3] > 0) {
            area = {static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]),
                    static_cast<int>(w[3])};
        }
    }
    return true;
}

bool window_outer_rect(desktop_rect& outer, frame_sizes& frame) {
    x11_window x;
    if (!game_x11_window(x)) {
        return false;
    }
    Display* display = x.display;
    // The window manager's frame is the window's ancestor just below the
    // root; with no window manager it is the window itself.
    Window top = x.window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            break;
        }
        top = parent;
    }
    Window root = 0;
    Window child = 0;
    int x_at = 0;
    int y_at = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    unsigned int inner_w = 0;
    unsigned int inner_h = 0;
    int inner_x = 0;
    int inner_y = 0;
    if (XGetGeometry(display, top, &root, &x_at, &y_at, &width, &height, &border, &depth) == 0 ||
        XGetGeometry(display, x.window, &root, &inner_x, &inner_y, &inner_w, &inner_h, &border,
                     &depth) == 0 ||
        XTranslateCoordinates(display, x.window, root, 0, 0, &inner_x, &inner_y, &child) == 0) {
        return false;
    }
    outer = {x_at, y_at, static_cast<int>(width), static_cast<int>(height)};
    frame.left = inner_x - x_at;
    frame.top = inner_y - y_at;
    frame.right = static_cast<int>(width) - static_cast<int>(inner_w) - frame.left;
    frame.bottom = static_cast<int>(height) - static_cast<int>(inner_h) - frame.top;
    return true;
}

bool move_window_frame(int x_at, int y_at) {
    x11_window x;
    if (!game_x11_window(x)) {
        return false;
    }
    // A window manager places the frame where its window asks to be, as
    // with no window manager the window itself.
    XMoveWindow(x.display, x.window, x_at, y_at);
    // Until the move is seen, the video layer would put the window back at
    // the next change of size; a window manager that will not move it is
    // given a fifth of a second.
    const Uint32 began = SDL_GetTicks();
    desktop_rect outer;
    frame_sizes frame;
    bool moved = false;
    while (!moved && SDL_GetTicks() - began < 200) {
        XSync(x.display, False);
        moved = window_outer_rect(outer, frame) && outer.x == x_at && outer.y == y_at;
        if (!moved) {
            SDL_Delay(2);
        }
    }
    SDL_PumpEvents();
    return moved;
}

#else

bool desktop_usable_area(desktop_rect&) {
    return false;
}

bool window_outer_rect(desktop_rect&, frame_sizes&) {
    return false;
}

bool move_window_frame(int, int) {
    return false;
}

#endif

// The SDL 1.2 layer that runs on SDL 2 hands pads over only as SDL 2's game
// controller events, yet never starts SDL 2's controller layer, which makes
// them: it is started here through the SDL 2 already loaded. Under the
// classic SDL 1.2 there is no SDL 2 to find, and nothing is done.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <dlfcn.h>

namespace {

// SDL 2's own value, which SDL 1.2 has no name for.
const unsigned SDL2_INIT_GAMECONTROLLER = 0x2000u;
bool controllers_held = false;

// SDL 2's function of that name, or null where no SDL 2 is loaded.
void* sdl2_function(const char* name) {
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl2 == nullptr) {
        return nullptr;
    }
    void* found = dlsym(sdl2, name);
    // Only our own reference goes: the layer beneath keeps the library.
    dlclose(sdl2);
    return found;
}

} // namespace

void hold_pad_controllers() {
    if (controllers_held) {
        return;
    }
    auto init = reinterpret_cast<int (*)(unsigned)>(sdl2_function("SDL_InitSubSystem"));
    controllers_held = init != nullptr && init(SDL2_INIT_GAMECONTROLLER) == 0;
}

void release_pad_controllers() {
    if (!controllers_held) {
        return;
    }
    auto quit = reinterpret_cast<void (*)(unsigned)>(sdl2_function("SDL_QuitSubSystem"));
    if (quit != nullptr) {
        quit(SDL2_INIT_GAMECONTROLLER);
    }
    controllers_held = false;
}

// The same layer fits the picture to a full screen by any factor (2.4 times
// level 1 on 1920 x 1080: bricks 2, 5, 2 and 16 pixels wide); its SDL 2
// renderer is told to keep to whole numbers, bars around. Windows keep
// their whole-number size as before.
void keep_whole_number_scale() {
    using window_from_id = void* (*)(Uint32);
    using renderer_of = void* (*)(void*);
    using set_integer_scale = int (*)(void*, int);
    auto find_window = reinterpret_cast<window_from_id>(sdl2_function("SDL_GetWindowFromID"));
    auto find_renderer = reinterpret_cast<renderer_of>(sdl2_function("SDL_GetRenderer"));
    auto whole = reinterpret_cast<set_integer_scale>(sdl2_function("SDL_RenderSetIntegerScale"));
    if (find_window == nullptr || find_renderer == nullptr || whole == nullptr) {
        return;
    }
    // Windows are numbered from 1 as they are made; the layer may have made
    // a new one for a new size, so every one there is gets it.
    const Uint32 LAST_WINDOW_LOOKED_AT = 256;
    for (Uint32 id = 1; id <= LAST_WINDOW_LOOKED_AT; ++id) {
        void* window = find_window(id);
        void* renderer = window != nullptr ? find_renderer(window) : nullptr;
        if (renderer != nullptr) {
            whole(renderer, 1);
        }
    }
}

#else

void hold_pad_controllers() {}

void release_pad_controllers() {}

void keep_whole_number_scale() {}

#endif

#ifdef __EMSCRIPTEN__

namespace {

// About one display refresh: the page draws and reads keys at least this often.
const Uint32 TURN_MS = 16;
// Timers wake a little late: the frame's last milliseconds are spun.
const int SPUN_MS = 2;
Uint32 last_turn = 0;

void browser_turn(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
    last_turn = SDL_GetTicks();
}

} // namespace

void wait_for_frame(timer& since_flip, int frame_ms) {
    if (frame_ms <= 0) {
        if (SDL_GetTicks() - last_turn >= TURN_MS) {
            browser_turn(0);
        }
        return;
    }
    bool turned = false;
    for (int left = frame_ms - since_flip.getTicks(); left > 0;
         left = frame_ms - since_flip.getTicks()) {
        if (left > SPUN_MS) {
            browser_turn(left - SPUN_MS);
            turned = true;
        }
    }
    // A frame that took its whole time still lets the page draw it.
    if (!turned) {
        browser_turn(0);
    }
}

void let_the_browser_run() {
    browser_turn(0);
}

void see_through_cyan(SDL_Surface* picture) {
    // The surface's bytes are the canvas's: red, green, blue, alpha.
    if (picture == nullptr || picture->format->BytesPerPixel != 4 ||
        SDL_LockSurface(picture) != 0) {
        return;
    }
    for (int y = 0; y < picture->h; ++y) {
        Uint8* pixel = static_cast<Uint8*>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < picture->w; ++x, pixel += 4) {
            const bool cyan = pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 255;
            pixel[3] = cyan ? 0 : 255;
        }
    }
    SDL_UnlockSurface(picture);
}

std::string platform_saves_folder() {
    // Mounted and filled from the browser's storage by the page before the game starts.
    return "/saves";
}

void keep_saved_files() {
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error) {
                err("Could not keep the saved files: " + error);
            } else {
                Module.savesKept = (Module.savesKept || 0) + 1;
            }
        });
    });
    // clang-format on
}

bool frames_uncapped() {
    return EM_ASM_INT({ return Module.fast ? 1 : 0; }) != 0;
}

bool mixer_output_rate(int&) {
    return false;
}

Mix_Chunk* load_wav_file(const std::string& file) {
    return Mix_LoadWAV(file.c_str());
}

void fade_out_channels(int) {
    Mix_HaltChannel(-1);
}

TTF_Font* open_font(const std::string& path, const std::string&, int size) {
    return TTF_OpenFont(path.c_str(), size);
}

// Calls of SDL 1.2 that the browser's SDL leaves out, in the browser's terms.
extern "C" {

// Its mixer plays tunes through the page's audio, which cannot fade.
int Mix_FadeInMusic(Mix_Music* music, int loops, int) {
    return Mix_PlayMusic(music, loops);
}

Mix_Fading Mix_FadingMusic() {
    return MIX_NO_FADING;
}

// Every surface there is a canvas of the same format; its alpha keeps cyan see-through.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) {
    return SDL_DisplayFormatAlpha(surface);
}

int TTF_WasInit() {
    return EM_ASM_INT({ return SDL.ttfContext ? 1 : 0; });
}
}

#else

void wait_for_frame(timer& since_flip, int frame_ms) {
    // Measured from the last flip, so the frame's own work counts too.
    while (since_flip.getTicks() < frame_ms) {
    }
}

void let_the_browser_run() {}

void see_through_cyan(SDL_Surface* picture) {
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                    SDL_MapRGB(picture->format, 0, 255, 255));
}

std::string platform_saves_folder() {
    return "";
}

void keep_saved_files() {}

bool frames_uncapped() {
    return false;
}

bool mixer_output_rate(int& rate) {
    int channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

Mix_Chunk* load_wav_file(const std::string& file) {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    return stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

void fade_out_channels(int ms) {
    Mix_FadeOutChannel(-1, ms);
}

TTF_Font* open_font(const std::string&, const std::string& bytes, int size) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return source == nullptr ? nullptr : TTF_OpenFontRW(source, 1, size);
}

#endif
