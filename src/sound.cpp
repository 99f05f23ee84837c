// The sound device: opened with a bounded wait, let go of at the end.
#include "sound.h"

#include <SDL/SDL.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform.h"

const Uint32 SOUND_OPEN_WAIT_MS = 3000;

namespace {

const Uint32 SOUND_CLOSE_WAIT_MS = 1000;
const Uint32 POLL_MS = 20;

enum device_state { NOT_TRIED, OPENING, OPENED, FAILED, ABANDONED };

// Shared with the thread that opens or closes the device.
struct device {
    std::mutex lock;
    std::condition_variable changed;
    device_state state = NOT_TRIED;
    std::string error;
    bool closed = false;
};

// Never destroyed: a thread left behind may still reach it at exit.
device& the_device() {
    static device* shared = new device;
    return *shared;
}

void open_device() {
    device& d = the_device();
    const bool opened = Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 512) != -1;
    std::lock_guard<std::mutex> hold(d.lock);
    if (d.state == OPENING) {
        d.state = opened ? OPENED : FAILED;
        d.error = opened ? "" : SDL_GetError();
    }
    d.changed.notify_all();
}

// Waits in short steps, so that stop_waiting (when given) can cut it short.
bool wait_for(std::unique_lock<std::mutex>& hold, Uint32 wait_ms, bool (*done)(),
              bool (*stop_waiting)()) {
    device& d = the_device();
    for (Uint32 waited = 0; !done(); waited += POLL_MS) {
        if (waited >= wait_ms || (stop_waiting != nullptr && stop_waiting())) {
            return false;
        }
        d.changed.wait_for(hold, std::chrono::milliseconds(POLL_MS));
    }
    return true;
}

} // namespace

bool open_sound(Uint32 wait_ms, bool (*stop_waiting)(), std::string& failure) {
    device& d = the_device();
    std::unique_lock<std::mutex> hold(d.lock);
    d.state = OPENING;
    hold.unlock();
    if (SOUND_DEVICE_ON_A_THREAD) {
        std::thread(open_device).detach();
    } else {
        open_device();
    }
    hold.lock();
    if (!wait_for(
            hold, wait_ms, [] { return the_device().state != OPENING; }, stop_waiting)) {
        d.state = ABANDONED;
        failure = "the sound device did not answer within " + std::to_string(wait_ms) +
                  " ms; playing without sound.";
        return false;
    }
    if (d.state == FAILED) {
        failure = d.error;
        return false;
    }
    return true;
}

bool sound_on() {
    device& d = the_device();
    std::lock_guard<std::mutex> hold(d.lock);
    return d.state == OPENED;
}

bool sound_abandoned() {
    device& d = the_device();
    std::lock_guard<std::mutex> hold(d.lock);
    return d.state == ABANDONED;
}

Mix_Chunk* load_sound_effect(const std::string& file) {
    if (!sound_on()) {
        // As the mixer itself says when it never opened.
        SDL_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    return load_wav_file(file);
}

void play_sound_effect(Mix_Chunk* sound) {
    if (sound != nullptr && sound_on()) {
        Mix_PlayChannel(-1, sound, 0);
    }
}

int sounds_playing() {
    return sound_on() ? Mix_Playing(-1) : 0;
}

void fade_out_sounds(int ms) {
    if (!sound_on()) {
        return;
    }
    fade_out_channels(ms);
}

void close_sdl(int status) {
    device& d = the_device();
    std::unique_lock<std::mutex> hold(d.lock);
    if (d.state == OPENED && !SOUND_DEVICE_ON_A_THREAD) {
        hold.unlock();
        Mix_CloseAudio();
        hold.lock();
    } else if (d.state == OPENED) {
        // The mixer's thread may be stuck writing to a device that stopped
        // taking sound; closing waits for it, so a thread of our own does.
        hold.unlock();
        std::thread([] {
            Mix_CloseAudio();
            device& shared = the_device();
            std::lock_guard<std::mutex> closing(shared.lock);
            shared.closed = true;
            shared.changed.notify_all();
        }).detach();
        hold.lock();
        if (!wait_for(
                hold, SOUND_CLOSE_WAIT_MS, [] { return the_device().closed; }, nullptr)) {
            d.state = ABANDONED;
        }
    }
    if (d.state == ABANDONED) {
        std::fflush(stdout);
        _exit(status);
    }
    hold.unlock();
    SDL_Quit();
}
