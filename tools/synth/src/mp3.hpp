// MPEG audio layer III frames in an MP3 file: enough to cut one into whole
// frames without decoding it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

struct Mp3Frame {
    size_t offset = 0;  // of its header, in the file
    size_t length = 0;  // bytes, header included
    int sampleRate = 0;
};

// Every frame, in order. Throws std::runtime_error, naming the byte, at
// anything else: a tag, garbage, a frame of another MPEG version, layer or
// rate than the first, or a last frame cut short.
std::vector<Mp3Frame> mp3Frames(const std::vector<uint8_t>& bytes);

// Frames [first, first + count) of `bytes`, byte for byte. Throws when the
// file has fewer.
std::vector<uint8_t> cutFrames(const std::vector<uint8_t>& bytes, size_t first, size_t count);

}  // namespace synth
