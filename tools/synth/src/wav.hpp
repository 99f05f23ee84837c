// 16-bit PCM WAV files, written and read without any library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

using Pcm = std::vector<int16_t>;

// Mono, 16-bit, little-endian, the canonical 44-byte header.
std::vector<uint8_t> encodeWav(const Pcm& samples, int sampleRate);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    uint32_t byteRate = 0;
    Pcm samples;  // channel-interleaved
};

// Throws std::runtime_error on anything that is not plain 16-bit PCM.
WavInfo decodeWav(const std::vector<uint8_t>& bytes);

// Little-endian sample bytes, as they sit in a WAV's data chunk.
std::vector<uint8_t> pcmBytes(const Pcm& samples);

}  // namespace synth
