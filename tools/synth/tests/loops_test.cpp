// The level tunes as the game plays them: each committed MP3 looped through
// a model of the game's mixer and measured at every loop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "catalog.hpp"
#include "playback.hpp"
#include "score.hpp"
#include "wav.hpp"

namespace synth {
namespace {

const std::string kSynthDir = SYNTH_DIR;
const std::string kSoundDir = SYNTH_SOUND_DIR;

double ms(double samples) { return 1000.0 * samples / kRate; }

std::vector<std::string> levelTunes() {
    std::vector<std::string> out;
    for (const std::string& file : tuneFiles(kSynthDir)) {
        if (loadScore(kSynthDir + "/" + file).loop) {
            out.push_back(file);
        }
    }
    return out;
}

std::vector<uint8_t> mp3Of(const Score& score) { return readFile(kSoundDir + "/music/" + score.title + ".mp3"); }

// How many samples later than `ref` the music in `p` from `at` comes: the
// lag, from minLag to maxLag, at which their first two seconds match best.
long lagAgainst(const Pcm& ref, const Pcm& p, size_t at, long minLag, long maxLag) {
    const size_t n = std::min<size_t>(2 * kRate, ref.size());
    long best = 0;
    double bestScore = -1e300;
    for (long lag = minLag; lag <= maxLag; ++lag) {
        double c = 0, e = 1e-9;
        for (size_t i = 0; i < n; ++i) {
            const double y = p[size_t(long(at + i) + lag)];
            c += double(ref[i]) * y;
            e += y * y;
        }
        if (c / std::sqrt(e) > bestScore) {
            bestScore = c / std::sqrt(e);
            best = lag;
        }
    }
    return best;
}

// Eight loop points: however a pass's length falls against the mixer's
// chunks, one of them is the pass ending right on a chunk's edge.
constexpr int kLoopPoints = 8;

class EachLevelTune : public ::testing::TestWithParam<std::string> {};

// A level tune loops as long as the level lasts. The first pass starts with
// a cold decoder, quiet for up to some 16 ms while it fills, but the game fades
// it in over two seconds; what matters is every loop point after it.
TEST_P(EachLevelTune, LoopsWithoutAGapAndOnTheBeat) {
    const Score score = loadScore(kSynthDir + "/" + GetParam());
    const Pcm render = renderTune(score);
    const Playback pb = playLikeTheMixer(mp3Of(score), kLoopPoints + 1);  // a whole pass after the last
    const Pcm& s = pb.samples;
    ASSERT_EQ(pb.passEnd.size(), size_t(kLoopPoints) + 1);
    const size_t n = pb.passEnd[0];
    EXPECT_EQ(n, render.size()) << score.title << ": a pass is " << ms(double(n) - double(render.size()))
                                << " ms longer than the tune (the encoder's delay and padding)";

    // The tune's own typical step (the 99th percentile of a pass's steps):
    // the music takes a step that large a couple of hundred times a second,
    // so a join no larger is no click. A median would fail a join in any
    // loud moment; the largest step, a drum's edge, would pass a real click.
    const int typical = typicalStep(s, pb.passStart[1], pb.passEnd[1]);
    int silent = 0;
    for (int k = 1; k <= kLoopPoints; ++k) {
        const size_t end = pb.passEnd[size_t(k) - 1];
        const size_t silence = leadingSilence(s, end, end + n);
        const int join = std::abs(int(s[end]) - int(s[end - 1]));
        std::cout << score.title << ", loop point " << k << ": " << ms(double(silence)) << " ms silent, join step "
                  << join << " (typical " << typical << ")\n";
        if (ms(double(silence)) > 5.0) {
            ++silent;
            continue;
        }
        EXPECT_LE(join, typical) << score.title << ": at loop point " << k << " the last sample " << s[end - 1]
                                 << " jumps to " << s[end];
    }
    // A gap in the file would come at every loop point. One in eight is the
    // mixer's chunk of silence, which an odd number of 576-sample frames
    // meets as seldom as any MP3 can.
    EXPECT_LE(silent, 1) << score.title << ": " << silent << " of " << kLoopPoints
                         << " loop points go silent for more than 5 ms";

    const long lag = lagAgainst(render, s, pb.passStart[1], -2048, 2048);
    EXPECT_EQ(lag, 0) << score.title << ": the music comes " << ms(double(std::labs(lag))) << " ms "
                      << (lag > 0 ? "late" : "early");
    std::cout << score.title << ": pass " << n << " samples for a " << render.size() << "-sample tune, music "
              << ms(double(lag)) << " ms late, first pass silent for " << ms(double(leadingSilence(s, 0, n)))
              << " ms (cold decoder)\n";
}

INSTANTIATE_TEST_SUITE_P(Loops, EachLevelTune, ::testing::ValuesIn(levelTunes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(info.param.find('/') + 1);
                             n = n.substr(0, n.find('.'));
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

// Loudness as played: one pass as heard at every loop point (the winning
// tune's only pass: it follows straight on from a level's), K-weighted and
// gated. The encoder's low-pass takes a little treble off, more from some
// tunes than others, so the synth's levelling is checked again after it.
TEST(Loops, TunesEquallyLoudAsPlayed) {
    double lo = 1e9, hi = -1e9;
    for (const std::string& file : tuneFiles(kSynthDir)) {
        const Score score = loadScore(kSynthDir + "/" + file);
        const Playback pb = playLikeTheMixer(mp3Of(score), 2);
        const size_t pass = score.loop ? 1 : 0;
        Signal s;
        for (size_t i = pb.passStart[pass]; i < pb.passEnd[pass]; ++i) {
            s.push_back(pb.samples[i] / 32768.0);
        }
        const double lufs = loudness(s);
        std::cout << score.title << ": " << lufs << " LUFS as played\n";
        lo = std::min(lo, lufs);
        hi = std::max(hi, lufs);
    }
    EXPECT_LE(hi - lo, 1.0) << "the tunes range from " << lo << " to " << hi << " LUFS as played";
}

// tunes.sha256 pins the audio each MP3 is encoded from; this checks the MP3s
// themselves. Each must play its source's audio: a pass that sounds like the
// render (a looped tune from its second pass, as heard at every loop point).
TEST(Committed, TunesPlayWhatTheirSourcesMake) {
    for (const std::string& file : tuneFiles(kSynthDir)) {
        const Score score = loadScore(kSynthDir + "/" + file);
        const Pcm render = renderTune(score);
        const Playback pb = playLikeTheMixer(mp3Of(score), 2);
        const size_t at = pb.passStart[score.loop ? 1 : 0];
        const size_t lag = size_t(lagAgainst(render, pb.samples, at, 0, 2048));
        double signal = 0, noise = 0;
        for (size_t i = 0; i < render.size(); ++i) {
            const double d = double(pb.samples[at + lag + i]) - render[i];
            signal += double(render[i]) * render[i];
            noise += d * d;
        }
        // An MP3 of this audio comes out 22 to 26 dB over the coding noise;
        // one of other audio, near 0.
        const double snr = 10.0 * std::log10(signal / std::max(noise, 1.0));
        std::cout << score.title << ": " << snr << " dB over the coding noise, " << ms(double(lag)) << " ms late\n";
        EXPECT_GE(snr, 15.0) << score.title << ".mp3 does not play what " << file
                             << " makes: run tools/synth/make-sounds.sh";
    }
}

}  // namespace
}  // namespace synth
