// The sound device: opened with a bounded wait, and let go of at the end
// even when its thread is stuck, so no device can hold the game.
#ifndef ZESTREL_SOUND_H
#define ZESTREL_SOUND_H

#include <SDL/SDL_mixer.h>

#include <string>

// How long the game waits for a sound device to open before it plays
// without sound.
extern const Uint32 SOUND_OPEN_WAIT_MS;

// Opens the mixer (22050 Hz, 16-bit stereo) on a thread of its own and waits
// for it at most wait_ms, and no longer once stop_waiting says so (Ctrl+C or
// kill came). False, with why in failure, when there is no sound; a device
// that did not answer in time is never touched again.
bool open_sound(Uint32 wait_ms, bool (*stop_waiting)(), std::string& failure);

// Whether the game may use the mixer: it opened, and in time.
bool sound_on();
// Whether the device was given up at the start: the mixer is then never
// called again, not even to be told there is no sound.
bool sound_abandoned();

// A sound effect from a WAV file; null, with SDL's error set, when there is
// no such file or no sound.
Mix_Chunk* load_sound_effect(const std::string& file);
// Plays a loaded effect once on a free channel; nothing for null.
void play_sound_effect(Mix_Chunk* sound);
// How many channels are busy; 0 without sound.
int sounds_playing();
// Every channel fades out over ms.
void fade_out_sounds(int ms);

// The end of SDL, from the process's entry with its exit status: the mixer
// and SDL closed as usual; a sound device whose thread does not let go
// within a second, or one given up at the start, is left behind and the
// process ends with that status at once. Everything the game saves is
// saved by then.
void close_sdl(int status);

#endif
