// The hint signs' texts and the hint screen.
#include <SDL/SDL_ttf.h>

#include "files.h"
#include "levels.h"
#include "platform.h"
#include "screens.h"
#include "utils.h"

struct hint {
    int level;
    int number;
    const char* text;
};

// The signs' texts, by level and by the sign's place in the level's HINT list.
static const hint hints[] = {
    {1, 0,
     "Those shades there will let Zestrel see invisible walls it couldn't normally see. Try them "
     "on!"},
    {1, 1,
     "Here is a cafeteria lady. The Caf ladies can turn anything into a rubbery fromzlike "
     "substance."},
    {1, 2, "This door is locked. You'll need a key to open it, but how will you reach it?"},
    {1, 3,
     "Powerups last as long as you need. To revert Zestrel to its original state, double jump."},
    {1, 4,
     "Power Milk can be collected and curdled by Zestrel for a life! And who doesn't like an extra "
     "chance at life?"},
    {2, 0, "Watch out-if you're not careful, oh-so-delicious Zestrel will get eaten!"},
    {4, 0, "Having trouble: fitting through spikes? Try using the wall as a guide."},
    {4, 1,
     "This is Pierre; He'll school Zestrel in the romantic art of being painfully smelly French "
     "fromz."},
    {14, 0, "You really like crab flipping don't you?"},
    {15, 0, "Behold, Zestrel' final trial. You have but one chance. Use it well. Good luck."},
    {15, 1, "Programmer sto' my keys!"},
};

// Levels with signs: a sign there without a text is named by its number;
// on the last level it passes in silence.
static const int levels_with_signs[] = {1, 2, 3, 4, 14, 15};
static const int SILENT_LEVEL = FINAL_LEVEL;

static bool has_signs(int level) {
    for (int l : levels_with_signs) {
        if (l == level) {
            return true;
        }
    }
    return false;
}

const char* hint_text(int level, int number) {
    for (const hint& h : hints) {
        if (h.level == level && h.number == number) {
            return h.text;
        }
    }
    return nullptr;
}

static SDL_Surface* render_hint(const char* text) {
    // Without the font library the open fails and keeps the file handle.
    if (TTF_WasInit() == 0) {
        say(std::string("Could not show a hint: the font library is not started.\n"));
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(data_file(FONT_FILE).c_str(), 10);
    if (font == nullptr) {
        say(data_file(FONT_FILE) + " failed to load! " + TTF_GetError() + "\n");
        return nullptr;
    }
    SDL_Color black = {0, 0, 0, 0};
    SDL_Surface* rendered = TTF_RenderText_Solid(font, text, black);
    TTF_CloseFont(font);
    return rendered;
}

// The game's own way: any key closes the hint; everything else is dropped,
// a request to quit included.
static bool key_pressed_in_queue(Uint32) {
    bool pressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (leaves_screen(event)) {
            pressed = true;
        }
    }
    return pressed;
}

static hint_end_check hint_ends = key_pressed_in_queue;

void set_hint_end_check(hint_end_check check) {
    hint_ends = check ? check : key_pressed_in_queue;
}

void Level::showHint(int n) {
    const char* text = hint_text(number, n);
    if (text == nullptr) {
        if (!has_signs(number)) {
            say("No available hint for level " + std::to_string(number) + "\n");
        } else if (number != SILENT_LEVEL) {
            say("No available hint for number " + std::to_string(n) + "\n");
        }
        // Nothing to show: back to the game at once rather than a blank page.
        return;
    }
    if (target == nullptr) {
        // Played without a screen (the tools' searches): nothing to draw on.
        return;
    }
    SDL_Surface* rendered = render_hint(text);
    if (rendered == nullptr) {
        SDL_FreeSurface(rendered);
        return;
    }
    bool key_pressed = false;
    const Uint32 opened = SDL_GetTicks();
    // Ctrl+C or kill ends the screen whatever the hook says; the frame loop
    // then ends the game.
    while (!key_pressed && !termination_requested()) {
        key_pressed = hint_ends(SDL_GetTicks() - opened);
        SDL_FillRect(target, nullptr, 0xFFFFFFFF);
        apply_surface((target->w - rendered->w) / 2, (target->h - rendered->h) / 2, rendered,
                      target, nullptr);
        if (SDL_Flip(target) == -1) {
            say("Could not flip screen!\n");
            break;
        }
        let_the_browser_run();
    }
    ++hints_closed;
    SDL_FreeSurface(rendered);
}
