// The WAV writer and reader.
#include <gtest/gtest.h>

#include <cstring>

#include "wav.hpp"

namespace synth {
namespace {

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(Wav, HeaderFields) {
    const Pcm pcm = {0, 1, -2, 32767, -32768};
    const std::vector<uint8_t> b = encodeWav(pcm, 22050);
    // The expected size is a 44-byte header plus five samples at two bytes each.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
    // The RIFF size counts everything after the tag and the size field, so 54 - 8 = 46.
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(u32(b, 16), 16u);     // fmt chunk size
    EXPECT_EQ(u16(b, 20), 1);       // PCM
    EXPECT_EQ(u16(b, 22), 1);       // mono
    EXPECT_EQ(u32(b, 24), 22050u);  // sample rate
    // The byte rate is the sample rate times the frame size: 22050 * 2 = 44100.
    EXPECT_EQ(u32(b, 28), 44100u);  // bytes a second
    EXPECT_EQ(u16(b, 32), 2);       // bytes a frame
    EXPECT_EQ(u16(b, 34), 16);      // bits
    EXPECT_EQ(std::memcmp(&b[36], "data", 4), 0);
    EXPECT_EQ(u32(b, 40), 10u);
    // Samples little-endian, two's complement.
    const uint8_t data[] = {0x00, 0x00, 0x01, 0x00, 0xfe, 0xff, 0xff, 0x7f, 0x00, 0x80};
    // Each sample is stored low byte first, so -2 (0xfffe) appears as fe ff.
    EXPECT_EQ(std::memcmp(&b[44], data, sizeof data), 0);
}

TEST(Wav, DecodesWhatItEncodes) {
    Pcm pcm;
    for (int i = -300; i < 300; ++i) {
        // The values run from -300 * 109 = -32700 to 299 * 109 = 32591, so every one fits in int16
        // unchanged.
        pcm.push_back(int16_t(i * 109));
    }
    const WavInfo info = decodeWav(encodeWav(pcm, 44100));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.blockAlign, 2);
    EXPECT_EQ(info.byteRate, 88200u);
    EXPECT_EQ(info.samples, pcm);
}

TEST(Wav, RejectsBrokenFiles) {
    const std::vector<uint8_t> good = encodeWav(Pcm{1, 2, 3}, 22050);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"not RIFF", 0, 'X'},
        {"not WAVE", 8, 'X'},
        {"compressed format", 20, 2},
        {"8-bit samples", 34, 8},
        {"data chunk longer than the file", 40, 0x7f},
        {"RIFF size wrong", 4, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // Each case changes one byte of a fresh copy, so any throw comes from that field alone.
        bad[c.at] = c.value;
        EXPECT_THROW(decodeWav(bad), std::runtime_error) << c.what;
    }
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 36);
    // With the data chunk cut off, 28 = 36 - 8 keeps the RIFF size consistent, so only the missing
    // chunk can cause the throw.
    truncated[4] = 28;
    EXPECT_THROW(decodeWav(truncated), std::runtime_error) << "no data chunk";
}

}  // namespace
}  // namespace synth
