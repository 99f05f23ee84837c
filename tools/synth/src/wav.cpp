/*
 * Builds and reads mono 16-bit PCM WAV files, and moves raw bytes to and from disk. Small
 * little-endian helpers write and read 16- and 32-bit fields. encodeWav lays the 44-byte header
 * around pcmBytes' sample bytes, and decodeWav walks the chunk list the other way, stopping at the
 * first data chunk.
 */
#include "wav.hpp"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace synth {

namespace {

// Low byte first, as every RIFF field is little-endian; only the low 16 bits of v are kept.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}

// Low half first, so 0x12345678 lands as the bytes 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The caller must already know that b holds bytes at `at` and `at` + 1.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }

uint32_t get32(const std::vector<uint8_t>& b, size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

}  // namespace

// Casting through uint16_t keeps the two's-complement bits, so -1 becomes the bytes ff ff.
std::vector<uint8_t> pcmBytes(const Pcm& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        put16(out, uint16_t(s));
    }
    return out;
}

std::vector<uint8_t> encodeWav(const Pcm& samples, int sampleRate) {
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // samples.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);             // fmt chunk size
    put16(out, 1);              // PCM
    put16(out, 1);              // mono
    put32(out, uint32_t(sampleRate));
    put32(out, uint32_t(sampleRate) * 2);  // byte rate
    put16(out, 2);              // block align
    put16(out, 16);             // bits per sample
    putTag(out, "data");
    put32(out, dataSize);
    std::vector<uint8_t> data = pcmBytes(samples);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

WavInfo decodeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("not a RIFF/WAVE file");
    }
    // The RIFF size must match the rest of the file exactly, so a truncated or padded file is
    // refused before any chunk is read.
    if (get32(b, 4) + 8 != b.size()) {
        throw std::runtime_error("RIFF size does not match the file size");
    }
    WavInfo info;
    bool haveFmt = false;
    size_t at = 12;
    // Each chunk is an 8-byte tag and size, then its body; unknown chunks are skipped, and a
    // fragment under 8 bytes ends the walk.
    while (at + 8 <= b.size()) {
        const uint32_t size = get32(b, at + 4);
        const size_t body = at + 8;
        if (body + size > b.size()) {
            throw std::runtime_error("chunk runs past the end of the file");
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || get16(b, body) != 1) {
                throw std::runtime_error("not PCM");
            }
            info.channels = int(get16(b, body + 2));
            info.sampleRate = int(get32(b, body + 4));
            info.byteRate = get32(b, body + 8);
            info.blockAlign = int(get16(b, body + 12));
            info.bitsPerSample = int(get16(b, body + 14));
            // Channel count and rate are taken as found; only the width is enforced, because the
            // samples are read in byte pairs.
            if (info.bitsPerSample != 16) {
                throw std::runtime_error("not 16-bit");
            }
            haveFmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!haveFmt) {
                throw std::runtime_error("data chunk before fmt chunk");
            }
            // An odd final byte is dropped, so a 7-byte body gives 3 samples; returning here
            // leaves later chunks unread.
            info.samples.resize(size / 2);
            for (size_t i = 0; i < info.samples.size(); ++i) {
                info.samples[i] = int16_t(uint16_t(get16(b, body + 2 * i)));
            }
            return info;
        }
        // An odd-sized body is followed by one pad byte, so a 5-byte chunk moves the cursor on by
        // 14.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("no data chunk");
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream is checked after the write, so a failed open and a short write both throw.
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace synth
