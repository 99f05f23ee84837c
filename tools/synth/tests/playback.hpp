// A tune played the way the game's mixer plays it (SDL_mixer 1.2.12 on
// libmad), and measures of what a player hears.
//
// The mixer asks for music a chunk at a time and decodes a frame whenever it
// has run out of samples, rounding to 16 bits. At the end of the file it
// fills the rest of the chunk with silence and, looping, starts the file
// again in the same chunk. The loop rewinds the file but keeps the decoder:
// only the first pass starts cold, every later one runs on from the state
// the end of the file left. One quirk: the end of the file shows only when
// the next frame is wanted, so a pass ending right on a chunk's edge costs a
// whole chunk of silence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wav.hpp"

namespace synth {

// The chunk the game opens the mixer with, in samples.
constexpr size_t kMixerChunk = 512;

struct Playback {
    Pcm samples;                    // mono
    std::vector<size_t> passStart;  // where each pass's first sample landed
    std::vector<size_t> passEnd;    // just after each pass's last sample
};

// Loops `mp3` for ever, `chunk` samples a call, until `passes` passes have
// played and the next has begun.
Playback playLikeTheMixer(const std::vector<uint8_t>& mp3, int passes, size_t chunk = kMixerChunk);

// The 99th percentile of the absolute sample-to-sample steps in p[from, to).
int typicalStep(const Pcm& p, size_t from, size_t to);

// Samples from `from` on (not past `to`) under -60 dBFS: nothing a player
// hears under music at -18 LUFS.
size_t leadingSilence(const Pcm& p, size_t from, size_t to);

}  // namespace synth
