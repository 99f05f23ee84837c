// A virtual pad inside SDL 2, preloaded into the real game and pressed from a
// script on the game's own frames, so its events take the library's path.
//
// The script, named by ZESTREL_PAD_SCRIPT, holds one change a line:
//   title N button|axis INDEX VALUE   at the title screen's Nth flip
//   frame N button|axis INDEX VALUE   as frame N of play begins
//   frame N quit                      the window closed
// Buttons and axes are SDL 2's game controller ones. Play's frames are
// counted by the keyboard's reading, which the game does once as each begins.
// What it does, or why it cannot, goes to standard error as "virtual pad: ".
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace {

struct change {
    bool in_play = false;
    int at = 0;
    char kind = 0; // 'b' button, 'a' axis, 'q' quit
    int index = 0;
    int value = 0;
};

struct sdl2_calls {
    decltype(&SDL_InitSubSystem) init = nullptr;
    decltype(&SDL_QuitSubSystem) quit = nullptr;
    decltype(&SDL_WasInit) was_init = nullptr;
    decltype(&SDL_JoystickAttachVirtualEx) attach = nullptr;
    decltype(&SDL_JoystickOpen) open = nullptr;
    decltype(&SDL_JoystickSetVirtualButton) set_button = nullptr;
    decltype(&SDL_JoystickSetVirtualAxis) set_axis = nullptr;
    decltype(&SDL_PushEvent) push = nullptr;
    decltype(&SDL_GetError) error = nullptr;
};

sdl2_calls sdl2;
bool tried = false;
bool usable = false;
std::vector<change> script;
SDL_Joystick* pad = nullptr;
// Held across a restart of the joystick layer, which takes the pad with it.
Uint8 buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};
int title_flips = 0;
int frames = 0;

template <typename T> T next_call(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

void unavailable(const char* why) {
    std::fprintf(stderr, "virtual pad: unavailable: %s\n", why);
}

void read_script() {
    const char* path = std::getenv("ZESTREL_PAD_SCRIPT");
    FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
        std::fprintf(stderr, "virtual pad: no script\n");
        return;
    }
    char phase[16];
    char kind[16];
    change c;
    while (std::fscanf(file, "%15s %d %15s", phase, &c.at, kind) == 3) {
        c.in_play = phase[0] == 'f';
        c.kind = kind[0];
        if (c.kind != 'q' && std::fscanf(file, "%d %d", &c.index, &c.value) != 2) {
            std::fprintf(stderr, "virtual pad: bad script line at %s %d\n", phase, c.at);
            break;
        }
        script.push_back(c);
    }
    std::fclose(file);
}

// SDL 2 is there only once the game's SDL 1.2 has loaded it.
bool load() {
    if (tried) {
        return usable;
    }
    tried = true;
    read_script();
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) {
        unavailable("no SDL 2 beneath the game's SDL 1.2");
        return false;
    }
    sdl2.init = reinterpret_cast<decltype(sdl2.init)>(dlsym(lib, "SDL_InitSubSystem"));
    sdl2.quit = reinterpret_cast<decltype(sdl2.quit)>(dlsym(lib, "SDL_QuitSubSystem"));
    sdl2.was_init = reinterpret_cast<decltype(sdl2.was_init)>(dlsym(lib, "SDL_WasInit"));
    sdl2.attach =
        reinterpret_cast<decltype(sdl2.attach)>(dlsym(lib, "SDL_JoystickAttachVirtualEx"));
    sdl2.open = reinterpret_cast<decltype(sdl2.open)>(dlsym(lib, "SDL_JoystickOpen"));
    sdl2.set_button =
        reinterpret_cast<decltype(sdl2.set_button)>(dlsym(lib, "SDL_JoystickSetVirtualButton"));
    sdl2.set_axis =
        reinterpret_cast<decltype(sdl2.set_axis)>(dlsym(lib, "SDL_JoystickSetVirtualAxis"));
    sdl2.push = reinterpret_cast<decltype(sdl2.push)>(dlsym(lib, "SDL_PushEvent"));
    sdl2.error = reinterpret_cast<decltype(sdl2.error)>(dlsym(lib, "SDL_GetError"));
    usable = sdl2.init != nullptr && sdl2.quit != nullptr && sdl2.was_init != nullptr &&
             sdl2.attach != nullptr && sdl2.open != nullptr && sdl2.set_button != nullptr &&
             sdl2.set_axis != nullptr && sdl2.push != nullptr && sdl2.error != nullptr;
    if (!usable) {
        unavailable("this SDL 2 has no virtual joysticks (2.24 or later has)");
    }
    return usable;
}

// With SDL 2's joystick layer up, and before the game's SDL 1.2 counts its
// pads, which it does only as that layer starts.
void attach() {
    if (pad != nullptr) {
        return;
    }
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Zestrel test pad";
    const int device = sdl2.attach(&desc);
    pad = device >= 0 ? sdl2.open(device) : nullptr;
    if (pad == nullptr) {
        std::fprintf(stderr, "virtual pad: cannot attach: %s\n", sdl2.error());
        return;
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        sdl2.set_button(pad, b, buttons[b]);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        sdl2.set_axis(pad, a, axes[a]);
    }
    std::fprintf(stderr, "virtual pad: attached as device %d\n", device);
}

// SDL 2 reads the values as its events are next pumped: in the same frame.
void apply(bool in_play, int at) {
    for (const change& c : script) {
        if (c.in_play != in_play || c.at != at) {
            continue;
        }
        if (c.kind == 'q') {
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            sdl2.push(&quit);
        } else if (c.kind == 'b' && c.index >= 0 && c.index < SDL_CONTROLLER_BUTTON_MAX) {
            buttons[c.index] = static_cast<Uint8>(c.value);
            if (pad != nullptr) {
                sdl2.set_button(pad, c.index, buttons[c.index]);
            }
        } else if (c.kind == 'a' && c.index >= 0 && c.index < SDL_CONTROLLER_AXIS_MAX) {
            axes[c.index] = static_cast<Sint16>(c.value);
            if (pad != nullptr) {
                sdl2.set_axis(pad, c.index, axes[c.index]);
            }
        }
    }
}

} // namespace

// The game's SDL 1.2 calls, taken on the way to the real ones. SDL 1.2 and
// SDL 2 give the joystick layer the same flag.
extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    static auto real = next_call<int (*)(Uint32)>("SDL_InitSubSystem");
    if ((flags & SDL_INIT_JOYSTICK) == 0 || !load()) {
        return real(flags);
    }
    // Up only for as long as the attaching takes: the game's own start and
    // stop of the layer must still be what starts and stops it.
    sdl2.init(SDL_INIT_JOYSTICK);
    attach();
    const int started = real(flags);
    sdl2.quit(SDL_INIT_JOYSTICK);
    return started;
}

void SDL_QuitSubSystem(Uint32 flags) {
    static auto real = next_call<void (*)(Uint32)>("SDL_QuitSubSystem");
    real(flags);
    if (usable && pad != nullptr && sdl2.was_init(SDL_INIT_JOYSTICK) == 0) {
        // Gone with SDL 2's joystick layer; attached again as it restarts.
        pad = nullptr;
    }
}

int SDL_Flip(void* screen) {
    static auto real = next_call<int (*)(void*)>("SDL_Flip");
    if (usable && frames == 0) {
        apply(false, ++title_flips);
    }
    return real(screen);
}

Uint8* SDL_GetKeyState(int* count) {
    static auto real = next_call<Uint8* (*)(int*)>("SDL_GetKeyState");
    if (usable) {
        apply(true, ++frames);
    }
    return real(count);
}
}
