/*
 * Walks an MP3 byte buffer frame by frame, reading only each 4-byte Layer III header, so the file
 * can be sliced at frame boundaries without decoding. readHeader checks one header and works out
 * its sample rate and byte length. mp3Frames chains these calls, starting each header where the
 * previous frame ended, and rejects a change of version, layer or sample rate, or a cut-short last
 * frame. cutFrames parses the whole buffer again and copies the contiguous bytes that span the
 * requested frames.
 */
#include "mp3.hpp"

#include <stdexcept>
#include <string>

namespace synth {

namespace {

[[noreturn]] void fail(size_t at, const std::string& what) {
    throw std::runtime_error("MP3 byte " + std::to_string(at) + ": " + what);
}

// Layer III only; `kind` is the header's version and layer bits, which every
// frame of a file shares.
Mp3Frame readHeader(const std::vector<uint8_t>& b, size_t at, int& kind) {
    // Sync check: the first byte must be 0xff and the top three bits of the second must be set,
    // with at least four bytes left.
    if (at + 4 > b.size() || b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) {
        fail(at, "no frame header");
    }
    const int version = (b[at + 1] >> 3) & 3;  // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = (b[at + 1] >> 1) & 3;    // 1: layer III
    const int bitrateIndex = b[at + 2] >> 4;
    const int rateIndex = (b[at + 2] >> 2) & 3;
    // Rejects the reserved version 1, any layer but III, bitrate index 0 (free format) and 15, and
    // the reserved rate index 3.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        fail(at, "not a layer III frame header");
    }
    if (kind < 0) {
        // Mask 0x1e keeps only the version and layer bits of the second byte, so frames may still
        // differ in their protection bit.
        kind = b[at + 1] & 0x1e;
    } else if ((b[at + 1] & 0x1e) != kind) {
        fail(at, "a frame of another MPEG version or layer");
    }
    static const int kbits[2][14] = {
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},  // MPEG-1
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // MPEG-2 and 2.5
    };
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    Mp3Frame f;
    f.offset = at;
    // The base rate halves for MPEG-2 and quarters for MPEG-2.5: rate index 0 gives 44100, 22050
    // or 11025 Hz.
    f.sampleRate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const size_t bits = size_t(kbits[mpeg1 ? 0 : 1][bitrateIndex - 1]) * 1000;
    // Length is 144 (MPEG-1) or 72 times bits per second over the sample rate, plus the padding
    // bit. MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417 in integer division, or
    // 418 when padded.
    f.length = (mpeg1 ? 144 : 72) * bits / size_t(f.sampleRate) + ((b[at + 2] >> 1) & 1);
    return f;
}

}  // namespace

std::vector<Mp3Frame> mp3Frames(const std::vector<uint8_t>& bytes) {
    std::vector<Mp3Frame> frames;
    int kind = -1;
    for (size_t at = 0; at < bytes.size();) {
        const Mp3Frame f = readHeader(bytes, at, kind);
        // Every frame is compared with the first frame's rate only.
        if (!frames.empty() && f.sampleRate != frames.front().sampleRate) {
            fail(at, "a frame at " + std::to_string(f.sampleRate) + " Hz after frames at " +
                         std::to_string(frames.front().sampleRate) + " Hz");
        }
        if (at + f.length > bytes.size()) {
            fail(at, "the last frame is cut short");
        }
        frames.push_back(f);
        at += f.length;
    }
    return frames;
}

std::vector<uint8_t> cutFrames(const std::vector<uint8_t>& bytes, size_t first, size_t count) {
    const std::vector<Mp3Frame> frames = mp3Frames(bytes);
    // Written as count > size - first so that first + count cannot overflow; first equal to the
    // frame count is allowed with count 0.
    if (first > frames.size() || count > frames.size() - first) {
        throw std::runtime_error("frames " + std::to_string(first) + " to " + std::to_string(first + count) +
                                 " asked of an MP3 of " + std::to_string(frames.size()));
    }
    if (count == 0) {
        return {};
    }
    const Mp3Frame& last = frames[first + count - 1];
    // Frames sit back to back, so one slice runs from the first frame's header to the end of the
    // last frame.
    return std::vector<uint8_t>(bytes.begin() + long(frames[first].offset), bytes.begin() + long(last.offset + last.length));
}

}  // namespace synth
