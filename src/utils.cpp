// SDL's start, pictures, bounded file reads, whole numbers, messages, signals.
#include "utils.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "platform.h"
#include "sound.h"
#include "window.h"

SDL_Surface* screen = nullptr;
SDL_Event evt;
Uint8* keystate = nullptr;

myvmode game_mode = {640, 480, 32};
myvmode title_mode = {800, 600, 32};

void say(const std::string& text) {
    std::cout << text << std::flush;
}

read_result read_regular_file(const std::string& path, size_t max_bytes, std::string& bytes,
                              std::string& fault) {
    // Both outputs are cleared first, so after any return they hold only this call's result.
    bytes.clear();
    fault.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_CLOEXEC keeps the
    // descriptor out of any child process.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        struct stat link;
        // ENOENT while lstat still finds the path means the name exists as a symbolic link whose
        // target does not.
        if (errno == ENOENT && lstat(path.c_str(), &link) == 0) {
            // There, but as a link to nothing: broken, not missing.
            fault = "a link to a file that does not exist";
            return READ_BROKEN;
        }
        if (errno == ENOENT) {
            return READ_MISSING;
        }
        fault = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        return READ_BROKEN;
    }
    // Built once because both the size check before reading and the growth check inside the loop
    // report it.
    const std::string too_large = "the file is larger than " + std::to_string(max_bytes) + " bytes";
    struct stat info;
    // fstat on the open descriptor checks the file actually opened, not whatever the path names by
    // now.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
        fault = too_large;
    } else {
        // Capacity is reserved only when the stated size is within the bound, so a huge st_size
        // never allocates.
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[65536];
    // The loop runs only while fault is empty, so a non-regular or oversized file is never read at
    // all and goes straight to close.
    while (fault.empty()) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again instead of being reported as a failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fault = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        } else if (got == 0) {
            break;
        } else if (bytes.size() + static_cast<size_t>(got) > max_bytes) {
            // It grew while being read.
            fault = too_large;
        } else {
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    if (!fault.empty()) {
        // A partly read file is dropped, so READ_BROKEN always comes with empty bytes.
        bytes.clear();
        return READ_BROKEN;
    }
    return READ_OK;
}

bool read_whole_number(const std::string& text, long low, long high, long& value) {
    // A leading minus counts only when low is negative: for "-5" with low 0, sign is 0 and the '-'
    // then fails the digit check.
    const size_t sign = !text.empty() && text[0] == '-' && low < 0 ? 1 : 0;
    // Empty text, a lone minus, more than 18 digits or any non-digit are refused before std::stol
    // sees them.
    if (text.size() == sign || text.size() - sign > 18 ||
        text.find_first_not_of("0123456789", sign) != std::string::npos) {
        return false;
    }
    // Leading zeros pass the checks above: "007" reads as 7.
    const long read = std::stol(text);
    if (read < low || read > high) {
        return false;
    }
    value = read;
    return true;
}

namespace {

// The handler writes only this flag; volatile sig_atomic_t lets the main flow see that write.
volatile std::sig_atomic_t terminating = 0;

void record_termination(int) {
    terminating = 1;
}

// SDL falls back to these when no display answers: the game would run unseen
// and for ever. They are used only when the environment asks for them.
const char* const unseen_drivers[] = {"offscreen", "dummy"};

bool shows_nothing(const char* driver) {
    for (const char* unseen : unseen_drivers) {
        if (std::strcmp(driver, unseen) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void watch_termination_signals() {
    // Zero-initialised, so every field not set below starts cleared.
    struct sigaction action = {};
    action.sa_handler = record_termination;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal must not break a write of the checkpoint.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void fail_writes_past_the_size_limit() {
    // With SIGXFSZ ignored, a write over the limit returns an error (EFBIG) instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool termination_requested() {
    return terminating != 0;
}

void request_termination() {
    terminating = 1;
}

void forget_termination_request() {
    terminating = 0;
}

bool SDLinit(const char* caption, SDL_Surface** surface, myvmode mode) {
    say("Initializing...\n");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) == -1) {
        say(std::string("SDL failed to init: ") + SDL_GetError() + "\n");
        return false;
    }
    // After SDL_Init, which puts its own handlers in place.
    watch_termination_signals();
    fail_writes_past_the_size_limit();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    char driver[32] = "";
    // Only when SDL_VIDEODRIVER is unset or empty is a driver that shows nothing refused; one the
    // environment names is accepted.
    if ((asked == nullptr || asked[0] == '\0') &&
        SDL_VideoDriverName(driver, sizeof driver) != nullptr && shows_nothing(driver)) {
        say(std::string("SDL failed to init: no display found (only the \"") + driver +
            "\" video driver, which shows nothing)\n");
        return false;
    }
    if (TTF_Init() == -1) {
        say("TTF failed to init.\n");
        return false;
    }
    std::string no_sound;
    // A failed or timed-out sound device is only reported and start-up goes on;
    // termination_requested lets Ctrl+C or kill cut the wait short.
    if (!open_sound(SOUND_OPEN_WAIT_MS, termination_requested, no_sound)) {
        say("Mix Audio failed to init: " + no_sound + "\n");
    }
    // Before the first window, which takes its icon when it opens.
    set_window_icon(data_file("images/zestrel.bmp"));
    *surface = set_window(mode.width, mode.height, mode.bpp, SDL_RESIZABLE);
    if (*surface == nullptr) {
        say(std::string("Error setting up screen. ") + SDL_GetError() + "\n");
        return false;
    }
    SDL_WM_SetCaption(caption, nullptr);
    say("SDL Initialized.\n");
    return true;
}

SDL_Surface* load_image(std::string filename) {
    SDL_Surface* loaded = IMG_Load(filename.c_str());
    if (loaded == nullptr) {
        say(filename + " failed to load! " + SDL_GetError() + "\n");
        return nullptr;
    }
    // Converting to the display's format makes later blits cheaper; the loaded original is freed
    // whether or not the conversion worked.
    SDL_Surface* optimized = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (optimized == nullptr) {
        say(filename + "Could not optimize\n");
        return nullptr;
    }
    if (optimized->format == nullptr) {
        say("Format is null o.0\n");
        // Returned without the cyan colour key.
        return optimized;
    }
    see_through_cyan(optimized);
    return optimized;
}

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination, SDL_Rect* clip) {
    // A missing picture draws nothing rather than failing.
    if (source == nullptr || destination == nullptr) {
        return;
    }
    SDL_Rect offset;
    offset.x = static_cast<Sint16>(x);
    offset.y = static_cast<Sint16>(y);
    // SDL_BlitSurface reads only x and y of the destination rectangle; a null clip copies the
    // whole source.
    offset.w = 0;
    offset.h = 0;
    SDL_BlitSurface(source, clip, destination, &offset);
}
