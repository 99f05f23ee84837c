// Cutting an MP3 into whole frames, and what the encoder is given for a
// looped tune.
#include <gtest/gtest.h>

#include <stdexcept>

#include "catalog.hpp"
#include "mp3.hpp"
#include "score.hpp"

namespace synth {
namespace {

// Frame headers only, the rest filler: the cutter never reads further.
// MPEG-2 layer III, 96 kbit/s, 22050 Hz: 313 bytes, 314 with padding.
constexpr uint8_t kPlain[4] = {0xff, 0xf3, 0xa0, 0xc4};
constexpr uint8_t kPadded[4] = {0xff, 0xf3, 0xa2, 0xc4};

void addFrame(std::vector<uint8_t>& b, const uint8_t (&header)[4], size_t length, uint8_t fill) {
    b.insert(b.end(), header, header + 4);
    b.insert(b.end(), length - 4, fill);
}

std::vector<uint8_t> fiveFrames() {
    std::vector<uint8_t> b;
    for (uint8_t i = 0; i < 5; ++i) {
        if (i % 2) {
            addFrame(b, kPadded, 314, i);
        } else {
            addFrame(b, kPlain, 313, i);
        }
    }
    return b;
}

TEST(Mp3, FindsEveryFrame) {
    const std::vector<Mp3Frame> f = mp3Frames(fiveFrames());
    ASSERT_EQ(f.size(), 5u);
    size_t at = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].offset, at) << i;
        EXPECT_EQ(f[i].length, i % 2 ? 314u : 313u) << i;
        EXPECT_EQ(f[i].sampleRate, 22050) << i;
        at += f[i].length;
    }
    EXPECT_TRUE(mp3Frames({}).empty());
}

TEST(Mp3, CutsWholeFramesByteForByte) {
    const std::vector<uint8_t> b = fiveFrames();
    const std::vector<uint8_t> cut = cutFrames(b, 1, 3);
    ASSERT_EQ(cut.size(), 314u + 313u + 314u);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), b.begin() + 313));
    EXPECT_EQ(cutFrames(b, 0, 5), b);
    EXPECT_TRUE(cutFrames(b, 5, 0).empty());
    EXPECT_THROW(cutFrames(b, 3, 3), std::runtime_error);
    EXPECT_THROW(cutFrames(b, 6, 0), std::runtime_error);
}

TEST(Mp3, RefusesAnythingButLayerThreeFramesOfOneKind) {
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;  // after two good frames (627 bytes)
        const char* message;
    };
    std::vector<uint8_t> cutShort;
    const uint8_t mpeg1Header[4] = {0xff, 0xfb, 0x90, 0xc4};      // MPEG-1 layer III, 44100 Hz
    const uint8_t otherRateHeader[4] = {0xff, 0xf3, 0xa4, 0xc4};  // MPEG-2 layer III, 24000 Hz
    const uint8_t layer2Header[4] = {0xff, 0xf5, 0xa0, 0xc4};     // MPEG-2 layer II
    addFrame(cutShort, kPlain, 313, 0);
    cutShort.resize(200);
    const Case cases[] = {
        {"garbage", {'T', 'A', 'G', 0}, "byte 627: no frame header"},
        {"a stray byte", {0xff}, "byte 627: no frame header"},
        {"another version", {mpeg1Header, mpeg1Header + 4}, "byte 627: a frame of another MPEG version or layer"},
        {"another rate", {otherRateHeader, otherRateHeader + 4}, "byte 627: a frame at 24000 Hz after frames at 22050 Hz"},
        {"layer II", {layer2Header, layer2Header + 4}, "byte 627: not a layer III frame header"},
        {"a frame cut short", cutShort, "byte 627: the last frame is cut short"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b;
        addFrame(b, kPlain, 313, 1);
        addFrame(b, kPadded, 314, 2);
        b.insert(b.end(), c.tail.begin(), c.tail.end());
        try {
            mp3Frames(b);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A tiny looped song: a held saw, levelled and limited like any tune.
Score sawLoop(const std::string& song) {
    return parseScore("title saw\ntempo 120\nsteps 4\nvoice v saw vol=1 attack=0 decay=0 sustain=1 release=0\n"
                      "pattern p\nv: c4 - - - - - - -\nend\npattern q\nv: c4\nend\nsong " +
                          song + "\n",
                      "saw.txt");
}

// The encoder sees the loop with its own end before it and its own start
// after it, however short the loop: round and round, no silence, no seam.
TEST(Mp3, EncoderGetsTheLoopWithItsOwnEndsAround) {
    for (const char* song : {"p*4", "q"}) {  // two seconds; five frames, shorter than the lead-in
        const Score score = sawLoop(song);
        const Pcm pass = renderTune(score);
        const Pcm in = encoderInput(score);
        const size_t n = pass.size();
        ASSERT_GT(in.size(), n + 2 * kFrameSamples) << song;
        // Where the loop's first sample sits in the encoder's input.
        size_t start = 0;
        while (start + n <= in.size() && !std::equal(pass.begin(), pass.end(), in.begin() + long(start))) {
            ++start;
        }
        ASSERT_LE(start + n, in.size()) << song << ": the loop is not in the encoder's input";
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(in[i], pass[(i + n - start % n) % n]) << song << ", sample " << i;
        }
        // The encoder has at least a frame of the music before the loop to
        // settle on, as it would mid-song.
        EXPECT_GE(start, kFrameSamples) << song;
    }
    const Score once = parseScore("title once\nloop no\nvoice v sine\npattern p\nv: c4 -\nend\nsong p\n", "once.txt");
    EXPECT_EQ(encoderInput(once), renderTune(once));
}

}  // namespace
}  // namespace synth
