/*
 * FakeMixer passes a table of its static functions to set_music_calls on construction and null on
 * destruction. All of those functions work on one function-local static State, which each
 * constructor resets. Two FakeMixers alive at once would therefore share it, and copying is
 * deleted. Each load hands out a fresh heap byte as the tune pointer and records the file's base
 * name for it, so the log reads "load Snoopin.mp3" and later calls name the tune. A fade stays
 * running until the test calls end_fades.
 */
#ifndef ZESTREL_SHELL_FAKE_MIXER_H
#define ZESTREL_SHELL_FAKE_MIXER_H

// A stand-in for the mixer's music calls: it logs every call by tune name and
// keeps a fade running until the test says it has ended, so the music states
// can be stepped frame by frame whether or not the real mixer opened.
#include <SDL/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "music.h"

class FakeMixer {
  public:
    FakeMixer() {
        // Resetting here means each test starts at full volume, with nothing playing, an empty log
        // and no tune names left by an earlier FakeMixer.
        state() = State();
        set_music_calls(&table());
    }
    ~FakeMixer() { set_music_calls(nullptr); }
    FakeMixer(const FakeMixer&) = delete;
    FakeMixer& operator=(const FakeMixer&) = delete;

    const std::vector<std::string>& calls() const { return state().calls; }
    void clear_calls() { state().calls.clear(); }
    int volume() const { return state().volume; }
    bool fading() const { return state().fading != MIX_NO_FADING; }
    // The running fade is over: a fade-out leaves nothing playing.
    void end_fades() {
        if (state().fading == MIX_FADING_OUT) {
            state().playing = false;
        }
        state().fading = MIX_NO_FADING;
    }
    // The name a tune pointer was loaded under ("-" for null).
    static std::string name(Mix_Music* music) {
        if (music == nullptr) {
            return "-";
        }
        auto found = state().names.find(music);
        return found == state().names.end() ? "?" : found->second;
    }

  private:
    struct State {
        int volume = MIX_MAX_VOLUME;
        bool playing = false;
        Mix_Fading fading = MIX_NO_FADING;
        std::vector<std::string> calls;
        std::map<Mix_Music*, std::string> names;
        // One owned byte per load, whose address serves as the Mix_Music pointer. Keeping every
        // byte alive until the next reset keeps the addresses distinct, so names never maps two
        // tunes to one key.
        std::vector<std::unique_ptr<char>> tokens;
    };
    // A function-local static, because the call functions in the table are static and receive no
    // object.
    static State& state() {
        static State s;
        return s;
    }
    static void log(const std::string& call) { state().calls.push_back(call); }
    static std::string base(const char* file) {
        std::string path = file;
        // Keeps what follows the last slash, so "data/sound/music/Snoopin.mp3" gives
        // "Snoopin.mp3". With no slash, rfind gives npos, npos + 1 wraps to 0, and the whole name
        // is kept.
        return path.substr(path.rfind('/') + 1);
    }

    // Returns the volume as it was before the call. A negative v leaves the volume unchanged, so
    // volume_call(-1) only reads it.
    static int volume_call(int v) {
        int before = state().volume;
        if (v >= 0) {
            state().volume = v;
        }
        return before;
    }
    static int playing_call() { return state().playing ? 1 : 0; }
    // Logged and reported as success even with nothing playing. Only a playing tune begins fading
    // out.
    static int fade_out_call(int ms) {
        log("fade_out " + std::to_string(ms));
        if (state().playing) {
            state().fading = MIX_FADING_OUT;
        }
        return 1;
    }
    static Mix_Music* load_call(const char* file) {
        log("load " + base(file));
        state().tokens.emplace_back(new char('m'));
        Mix_Music* music = reinterpret_cast<Mix_Music*>(state().tokens.back().get());
        state().names[music] = base(file);
        return music;
    }
    static Mix_Fading fading_call() { return state().fading; }
    // A null tune is logged as "-" and fails with -1 without touching the state.
    static int fade_in_call(Mix_Music* music, int loops, int ms) {
        log("fade_in " + name(music) + " " + std::to_string(loops) + " " + std::to_string(ms));
        if (music == nullptr) {
            return -1;
        }
        state().playing = true;
        state().fading = MIX_FADING_IN;
        return 0;
    }
    // Unlike fade_in, a null tune still changes the state: playing stops and any fade is cleared.
    static int play_call(Mix_Music* music, int loops) {
        log("play " + name(music) + " " + std::to_string(loops));
        state().playing = music != nullptr;
        state().fading = MIX_NO_FADING;
        return music ? 0 : -1;
    }
    // Only logs. The pointer keeps its entry in names, so a freed tune still prints under its
    // name.
    static void release_call(Mix_Music* music) { log("free " + name(music)); }
    static int halt_call() {
        log("halt");
        state().playing = false;
        state().fading = MIX_NO_FADING;
        return 0;
    }
    // Aggregate initialisation, so the functions must appear in the same order as the fields of
    // music_calls.
    static const music_calls& table() {
        static const music_calls calls = {volume_call, playing_call, fade_out_call,
                                          load_call,   fading_call,  fade_in_call,
                                          play_call,   release_call, halt_call};
        return calls;
    }
};

#endif
