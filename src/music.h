// The level music: which tune a level plays, the check a tune passes before
// the mixer gets it, and the table the music's calls go through.
#ifndef ZESTREL_MUSIC_H
#define ZESTREL_MUSIC_H

#include <SDL/SDL_mixer.h>

#include <string>

// The tune of a level, or "" for a level number that has none.
std::string level_music(int number);

// The mixer's music calls go through this table, so the fades and the music
// states can be driven by a stand-in clock instead of the audio thread.
struct music_calls {
    int (*volume)(int volume);
    int (*playing)();
    int (*fade_out)(int ms);
    Mix_Music* (*load)(const char* file);
    Mix_Fading (*fading)();
    int (*fade_in)(Mix_Music* music, int loops, int ms);
    int (*play)(Mix_Music* music, int loops);
    void (*release)(Mix_Music* music);
    int (*halt)();
};
// Null puts the mixer's own calls back.
void set_music_calls(const music_calls* calls);

// Whether a tune file is MPEG audio the mixer can play safely: every frame
// header valid and at the rate the mixer was opened with. The mixer's MP3
// decoder corrupts the heap when it has to resample. False with the reason.
bool tune_fits_mixer(const std::string& file, int rate, std::string& why);
const music_calls& mixer_music();

#endif
