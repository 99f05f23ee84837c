// Gamepads, read as the keyboard: buttons as presses, stick and pad as run keys.
#include "pad.h"

#include <vector>

#include "platform.h"

namespace {

// As the pads read when the video layer maps them as game controllers.
const Uint8 SOUTH = 0;
const Uint8 WEST = 2;
const Uint8 START = 6;
const Uint8 DPAD_LEFT = 13;
const Uint8 DPAD_RIGHT = 14;
const Uint8 STICK_X = 0;
// A stick this far off centre counts as pushed.
const Sint16 DEAD_ZONE = 8000;
// How often the pads are looked for while none is in use.
const Uint32 WATCH_MS = 3000;

struct pad_state {
    SDL_Joystick* handle = nullptr;
    Sint16 stick = 0;
    Uint8 hat = SDL_HAT_CENTERED;
    bool dpad_left = false;
    bool dpad_right = false;
};

std::vector<pad_state> pads;
Uint32 last_look = 0;
Uint32 last_used = 0;

pad_state* pad_of(int which) {
    if (which < 0) {
        return nullptr;
    }
    if (static_cast<size_t>(which) >= pads.size()) {
        // An event from a pad the game has not opened: pushed by a test, or
        // from one plugged in between two looks.
        pads.resize(static_cast<size_t>(which) + 1);
    }
    return &pads[static_cast<size_t>(which)];
}

} // namespace

void open_pads() {
    close_pads();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return;
    }
    hold_pad_controllers();
    SDL_JoystickEventState(SDL_ENABLE);
    const int count = SDL_NumJoysticks();
    pads.resize(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        pad_state& pad = pads[static_cast<size_t>(i)];
        pad.handle = SDL_JoystickOpen(i);
        if (pad.handle == nullptr) {
            continue;
        }
        // Whatever is already held counts from the start.
        if (SDL_JoystickNumAxes(pad.handle) > STICK_X) {
            pad.stick = SDL_JoystickGetAxis(pad.handle, STICK_X);
        }
        if (SDL_JoystickNumHats(pad.handle) > 0) {
            pad.hat = SDL_JoystickGetHat(pad.handle, 0);
        }
        if (SDL_JoystickNumButtons(pad.handle) > DPAD_RIGHT) {
            pad.dpad_left = SDL_JoystickGetButton(pad.handle, DPAD_LEFT) != 0;
            pad.dpad_right = SDL_JoystickGetButton(pad.handle, DPAD_RIGHT) != 0;
        }
    }
    last_look = SDL_GetTicks();
}

void watch_pads() {
    // The joystick layer learns of new pads only when it starts again, so it
    // is restarted now and then, but never under a pad being played with.
    const Uint32 now = SDL_GetTicks();
    if (now - last_look < WATCH_MS || now - last_used < WATCH_MS) {
        return;
    }
    close_pads();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    open_pads();
}

pad_meaning pad_event(const SDL_Event& event) {
    pad_state* pad = nullptr;
    pad_meaning meaning = PAD_MOVE;
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        pad = pad_of(event.jaxis.which);
        if (pad == nullptr || event.jaxis.axis != STICK_X) {
            return pad != nullptr ? PAD_MOVE : PAD_NONE;
        }
        pad->stick = event.jaxis.value;
        break;
    case SDL_JOYHATMOTION:
        pad = pad_of(event.jhat.which);
        if (pad == nullptr || event.jhat.hat != 0) {
            return pad != nullptr ? PAD_MOVE : PAD_NONE;
        }
        pad->hat = event.jhat.value;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        pad = pad_of(event.jbutton.which);
        if (pad == nullptr) {
            return PAD_NONE;
        }
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        const Uint8 button = event.jbutton.button;
        if (button == DPAD_LEFT) {
            pad->dpad_left = down;
        } else if (button == DPAD_RIGHT) {
            pad->dpad_right = down;
        } else if (down && button == SOUTH) {
            meaning = PAD_JUMP;
        } else if (down && button == WEST) {
            meaning = PAD_HINT;
        } else if (down && button == START) {
            meaning = PAD_START;
        }
        break;
    }
    case SDL_JOYBALLMOTION:
        break;
    default:
        return PAD_NONE;
    }
    last_used = SDL_GetTicks();
    return meaning;
}

bool pad_left() {
    for (const pad_state& pad : pads) {
        if (pad.stick < -DEAD_ZONE || (pad.hat & SDL_HAT_LEFT) != 0 || pad.dpad_left) {
            return true;
        }
    }
    return false;
}

bool pad_right() {
    for (const pad_state& pad : pads) {
        if (pad.stick > DEAD_ZONE || (pad.hat & SDL_HAT_RIGHT) != 0 || pad.dpad_right) {
            return true;
        }
    }
    return false;
}

void close_pads() {
    for (pad_state& pad : pads) {
        if (pad.handle != nullptr) {
            SDL_JoystickClose(pad.handle);
        }
    }
    pads.clear();
    // Let go before the joystick layer stops, or it stays up underneath.
    release_pad_controllers();
}
