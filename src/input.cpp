// What the keys mean: an event as a press, the held run keys.
#include "input.h"

// Only key presses count: releases, mouse and window events all come back as PRESS_OTHER.
press_kind classify_event(const SDL_Event& event, const Uint8* keys) {
    if (event.type != SDL_KEYDOWN) {
        return PRESS_OTHER;
    }
    switch (event.key.keysym.sym) {
    case SDLK_SPACE:
    case SDLK_KP4:
        return PRESS_JUMP;
    case SDLK_q:
        return PRESS_HINT;
    case SDLK_m:
        return PRESS_MUSIC;
    case SDLK_0:
        // With no keyboard state given, 0 is an ordinary press, never the level-skip key.
        return keys != nullptr && keys[SDLK_SLASH] ? PRESS_SKIP : PRESS_OTHER;
    default:
        return PRESS_OTHER;
    }
}

bool is_pause_key(const SDL_Event& event) {
    // Ctrl or Alt held with P or Escape is no pause.
    if (event.type != SDL_KEYDOWN || (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0) {
        return false;
    }
    return event.key.keysym.sym == SDLK_p || event.key.keysym.sym == SDLK_ESCAPE;
}

// classify_event ignores modifiers, so the same Ctrl+Q event is also PRESS_HINT there.
bool is_quit_key(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q &&
           (event.key.keysym.mod & KMOD_CTRL) != 0;
}

// Unlike classify_event, keys must not be null here.
bool runs_left(const Uint8* keys) {
    return keys[SDLK_a] || keys[SDLK_LEFT];
}

bool runs_right(const Uint8* keys) {
    return keys[SDLK_d] || keys[SDLK_RIGHT];
}
