// The title, controls, winning and game-over screens.
#include "screens.h"

#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "files.h"
#include "input.h"
#include "music.h"
#include "pad.h"
#include "platform.h"
#include "sound.h"
#include "utils.h"
#include "window.h"

namespace {

// Alpha of the controls button while the pointer is over it, out of 255; OPAQUE puts it back when
// the pointer leaves.
const int HALF_SEE_THROUGH = 128;
const int OPAQUE = 255;
// The sounds still playing when the title closes fade out over this many milliseconds.
const int TITLE_FADE_MS = 500;
// A sound device that stalls never ends the fade: play starts anyway.
const Uint32 TITLE_FADE_WAIT_MS = 1000;
// The drop sound waits while two or more channels are busy.
const int MAX_BUSY_FOR_DROP = 1;

// Null, after a message naming the file, when it cannot be loaded.
Mix_Chunk* load_sound(const char* file) {
    // Callers get the null too and go on without the sound.
    Mix_Chunk* sound = load_sound_effect(file);
    if (sound == nullptr) {
        say(std::string(file) + " failed to load!\nSDL: " + SDL_GetError() + "\n");
    }
    return sound;
}

// Example: "Design" has 6 letters, so 39 dots follow and the name starts in column 46. A role
// longer than 45 characters is not allowed here; the roles passed below are all short.
std::string credit_line(const std::string& role, const std::string& name) {
    // Role and dots together fill 45 columns, so the names line up.
    const size_t column = 45;
    return role + std::string(column - role.size(), '.') + name + "\n";
}

} // namespace

// A quit key asks for termination and returns false, so the screen's loop ends through
// termination_requested() rather than as an ordinary way on. Any other event, mouse included,
// leaves only when pad_event reads it as Start.
bool leaves_screen(const SDL_Event& event) {
    if (is_quit_key(event)) {
        // Not a key that goes on: the screen ends with the game.
        request_termination();
        return false;
    }
    if (event.type == SDL_KEYDOWN) {
        return !window_key(event);
    }
    return pad_event(event) == PAD_START;
}

void draw_pause_mark(SDL_Surface* surface) {
    if (surface == nullptr) {
        return;
    }
    // Two bars, then the word when the font is there: the mark reads
    // without it too.
    SDL_Surface* word = nullptr;
    // Opening a font before SDL_ttf is set up would fail, so without it the mark is the two bars
    // alone.
    if (TTF_WasInit() != 0) {
        TTF_Font* font = TTF_OpenFont(data_file(FONT_FILE).c_str(), 16);
        if (font != nullptr) {
            const SDL_Color black = {0, 0, 0, 0};
            word = TTF_RenderText_Blended(font, "Paused", black);
            TTF_CloseFont(font);
        }
    }
    const int margin = 8;
    const int bar_width = 5;
    const int bar_height = 18;
    const int bars_width = 3 * bar_width;
    // Example: a word 50 wide and 19 high gives 8 + 15 + 8 + 50 + 8 = 89 wide and 16 + 19 = 35
    // high; without the word the plate is 31 by 34.
    const int width = margin + bars_width + (word != nullptr ? margin + word->w : 0) + margin;
    const int height = 2 * margin + std::max(bar_height, word != nullptr ? word->h : 0);
    // The plate is centred on the surface, and the bars and word are placed from its top-left
    // corner.
    const int left = (surface->w - width) / 2;
    const int top = (surface->h - height) / 2;
    SDL_Rect plate = {static_cast<Sint16>(left), static_cast<Sint16>(top),
                      static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_FillRect(surface, &plate, SDL_MapRGB(surface->format, 226, 226, 238));
    const Uint32 ink = SDL_MapRGB(surface->format, 0, 0, 0);
    for (int bar = 0; bar < 2; ++bar) {
        // The bars start at margin and margin + 10, so each is 5 wide with a 5-pixel gap between
        // them; bars_width counts both bars and the gap.
        SDL_Rect r = {static_cast<Sint16>(left + margin + 2 * bar * bar_width),
                      static_cast<Sint16>(top + (height - bar_height) / 2),
                      static_cast<Uint16>(bar_width), static_cast<Uint16>(bar_height)};
        SDL_FillRect(surface, &r, ink);
    }
    if (word != nullptr) {
        apply_surface(left + margin + bars_width + margin, top + (height - word->h) / 2, word,
                      surface, nullptr);
        SDL_FreeSurface(word);
    }
}

// Without a window there is nothing to pause on, so play goes on. The mark is drawn over the frame
// already on the surface, and the frame loop's next full redraw removes it.
bool pause_screen() {
    if (screen == nullptr) {
        return true;
    }
    draw_pause_mark(screen);
    SDL_Flip(screen);
    // Termination ends the wait with true; the caller checks termination_requested() itself and
    // stops the frame.
    while (!termination_requested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Checked before leaves_screen so that closing the window ends the game instead of
            // being taken as a way on.
            if (event.type == SDL_QUIT) {
                return false;
            }
            if (leaves_screen(event)) {
                return true;
            }
        }
        // Paused, the game waits for the player, not on the processor.
        SDL_Delay(10);
    }
    return true;
}

// With the comparisons strict, a button 100 pixels wide counts x from 541 to 639 only.
bool on_button(const SDL_Surface* button, int x, int y) {
    if (button == nullptr) {
        return false;
    }
    return x > BUTTON_X && x < BUTTON_X + button->w && y > BUTTON_Y && y < BUTTON_Y + button->h;
}

void draw_title(const title_screen& title) {
    if (screen == nullptr) {
        return;
    }
    // A missing background is painted black over the whole clip area so the old frame does not
    // show through.
    if (title.background == nullptr) {
        SDL_Rect whole = screen->clip_rect;
        SDL_FillRect(screen, &whole, 0);
    } else {
        apply_surface(0, 0, title.background, screen, nullptr);
    }
    apply_surface(BUTTON_X, BUTTON_Y, title.button, screen, nullptr);
}

void title_event(title_screen& title, const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_JOYBUTTONDOWN:
        // The rest of the pass is still handled before the screen closes.
        title.done = leaves_screen(event) || title.done;
        break;
    case SDL_MOUSEMOTION:
        if (title.button == nullptr) {
            break;
        }
        // Each motion event re-decides the alpha and redraws the whole title; the loop in
        // splash_screen flips it onto the screen.
        if (on_button(title.button, event.motion.x, event.motion.y)) {
            // Example: with only the entry sound playing, one channel is busy and the drop plays;
            // with two busy it is skipped for this motion.
            if (title.drop != nullptr && sounds_playing() <= MAX_BUSY_FOR_DROP) {
                play_sound_effect(title.drop);
            }
            SDL_SetAlpha(title.button, SDL_SRCALPHA | SDL_RLEACCEL, HALF_SEE_THROUGH);
        } else {
            SDL_SetAlpha(title.button, SDL_SRCALPHA | SDL_RLEACCEL, OPAQUE);
        }
        draw_title(title);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Once the button is freed and null, later motion and clicks on its place are ignored.
        if (title.button != nullptr && on_button(title.button, event.button.x, event.button.y)) {
            // One way only: the controls stay until a key starts the game.
            SDL_FreeSurface(title.button);
            title.button = nullptr;
            showcontrols(&title.background);
        }
        break;
    default:
        // The close box included: only a key leaves the title.
        break;
    }
}

void splash_screen() {
    // Both sounds are loaded before the loop; a failed entry sound only prints the mixer's error
    // below and the title goes on.
    Mix_Chunk* entry = load_sound(data_file("sound/DTS.wav").c_str());
    title_screen title = {nullptr, nullptr, load_sound(data_file("sound/waterdrop.wav").c_str()),
                          false};
    if (Mix_PlayChannel(-1, entry, 0) == -1) {
        std::printf("Mix_PlayChannel: %s\n", Mix_GetError());
        std::fflush(stdout);
    }
    title.button = load_image(data_file("images/controlsbutton.bmp"));
    // A 480-high title mode takes the smaller splash picture; any other height takes the full one.
    title.background = load_image(data_file(
        title_mode.height == 480 ? "images/splash_640480.bmp" : "images/splash_complete.bmp"));
    draw_title(title);

    // The screen is flipped on every pass, so redraws made by title_event show up;
    // let_the_browser_run yields once per pass.
    while (!title.done && !termination_requested()) {
        while (SDL_PollEvent(&evt)) {
            title_event(title, evt);
        }
        if (screen != nullptr) {
            SDL_Flip(screen);
        }
        let_the_browser_run();
    }

    // Play starts in silence.
    fade_out_sounds(TITLE_FADE_MS);
    // The wait ends when every channel is silent, on termination, or after TITLE_FADE_WAIT_MS,
    // whichever comes first.
    const Uint32 fading_since = SDL_GetTicks();
    while (sounds_playing() != 0 && !termination_requested() &&
           SDL_GetTicks() - fading_since < TITLE_FADE_WAIT_MS) {
        SDL_Delay(1);
    }
    // The drop, background and button are freed only after the fade, since the title may still be
    // playing the drop.
    Mix_FreeChunk(entry);
    Mix_FreeChunk(title.drop);
    SDL_FreeSurface(title.background);
    SDL_FreeSurface(title.button);
}

// The old background is freed and replaced in place, so the title struct owns the controls picture
// afterwards and frees it at the end.
void showcontrols(SDL_Surface** background) {
    SDL_FreeSurface(*background);
    *background = load_image(data_file("images/controls.bmp"));
    // Drawn straight onto the screen; the next flip in the title loop shows it.
    apply_surface(0, 0, *background, screen, nullptr);
}

// Built the same way on every call, so the file and any check of it see identical text.
std::string winning_letter() {
    std::string letter;
    letter += "Congratulations!\n\n";
    letter += "After many trials and tribulations, Zestrel succeeded in what it set out to \n";
    letter += "do. It discovered the answer to the question it had been seeking for so long:\n";
    letter += "\"Why am I a piece of fromz?\"\n\n";
    letter += "This question, that which lay at the core of the life of this one piece of \n";
    letter += "fromz, cannot be answered simply. On second thought, it can.\n\n";
    letter += "The programmer was hungry.\n\n";
    letter += "Indeed, he who brought Zestrel into existence had the munchies, and therefore\n";
    letter += "this life was molded and lived as it was. But it's not over! Thanks to you,\n";
    letter += "Zestrel' quest was fulfilled. Thanks to you, the programmer can afford to buy\n";
    letter += "food, and so Zestrel is no longer fromz. More importantly (to you, maybe, you\n";
    letter += "selfish jerk. Personally I value food over video games, if ever so slightly),\n";
    letter += "he can bring to you another less-than-epic adventure.\n";
    letter += "Keep an eye out for Zestrel II: The Search for the Reason the Game Is Still \n";
    letter += "Called Zestrel Desite the Fact That I Am No Longer Fromz!\n\n";
    letter += "*Find out what form Zestrel now takes!\n";
    letter += "*Make use of many more powerups!\n";
    letter += "*Create your own levels!\n";
    letter += "*Further support my endeavors so I can keep\n";
    letter += "doing what I love without eating Ramen!\n\n";

    // The rule is 23 + 12 + 41 = 76 characters wide.
    letter += std::string(23, '_') + "WHO TO BLAME" + std::string(41, '_') + "\n";
    letter += credit_line("Programming", "The Zestrel developers");
    letter += credit_line("Design", "The Zestrel developers");
    letter += credit_line("Music", "Zestrel's own synthesizer");
    letter += credit_line("Everything else", "The Zestrel project") + "\n";

    letter += "Special thanks to...\n";
    letter += "-The SDL developers, for the library that opens the window, reads the keys\n"
              "and the mouse and keeps the time, and for SDL_image, SDL_mixer and SDL_ttf,\n"
              "which load the pictures, play the sounds and draw the text.\n";
    letter += "-The makers of the Bitstream Vera fonts, whose monospaced face writes the\n"
              "lives counter and the hint signs.\n";
    letter += "-The Debian project, for the packages that build and run this game, from\n"
              "the compiler to the test framework.\n";
    letter += "-The people behind GCC, CMake and GoogleTest, which compile the game and\n"
              "check that it still works after every change.\n";
    letter += "-Our own pixel painter and synthesizer, for every picture and every sound.\n";
    letter += "-And you, for reading this far.\n\n";

    letter += "Thanks for playing!";
    return letter;
}

// The inner braces close the stream, flushing the letter to the file before the music and
// show_letter start.
void show_credits() {
    {
        // A letter that cannot be written does not stop the ending.
        std::ofstream out(save_file(LETTER_FILE), std::ios::out | std::ios::trunc);
        out << winning_letter();
    }
    const music_calls& mix = mixer_music();
    Mix_Music* tune = mix.load(data_file("sound/music/YayIWon.mp3").c_str());
    if (tune == nullptr) {
        say(std::string("Music failed to load! SDL: ") + SDL_GetError() + "\n");
    }
    mix.play(tune, 1);
    show_letter();
    // The tune is released only after show_letter returns.
    mix.release(tune);
}

void show_credits_loser() {
    Mix_Chunk* sound = load_sound(data_file("sound/phaildie.wav").c_str());
    play_sound_effect(sound);
    SDL_Surface* picture = load_image(data_file("images/failure.bmp"));
    // The game-over picture gets a window of the game mode's size, replacing the level's window;
    // the shell points the level at it afterwards.
    screen = set_window(game_mode.width, game_mode.height, game_mode.bpp, 0);

    // Without a window no key can arrive to end the screen.
    bool done = screen == nullptr;
    while (!done) {
        while (SDL_PollEvent(&evt)) {
            // Unlike the title, a mouse click or closing the window also ends this screen.
            if (leaves_screen(evt) || evt.type == SDL_MOUSEBUTTONDOWN || evt.type == SDL_QUIT) {
                done = true;
            }
        }
        // Termination is checked once per pass, after the whole event queue has been read.
        done = done || termination_requested();
        // The last pass still draws, so the picture is shown at least once.
        apply_surface(0, 0, picture, screen, nullptr);
        SDL_Flip(screen);
        let_the_browser_run();
    }
    // The sound and picture are freed only once the loop is over, after the last draw.
    Mix_FreeChunk(sound);
    SDL_FreeSurface(picture);
}
