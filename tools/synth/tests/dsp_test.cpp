// Oscillators, envelopes, filters and the level and click clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp.hpp"
#include "sha256.hpp"

namespace synth {
namespace {

// Each input is hashed and compared with its expected lowercase hex digest: an empty message, one
// short block and one message that needs two blocks.
TEST(Dsp, Sha256KnownDigests) {
    const struct {
        std::string in;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the padding spills into a second block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(std::vector<uint8_t>(c.in.begin(), c.in.end())), c.hex) << "'" << c.in << "'";
    }
}

TEST(Dsp, NoteFrequencies) {
    // Note 69 is the 440 Hz reference; twelve semitones up (81) must exactly double it.
    EXPECT_DOUBLE_EQ(noteFrequency(69), 440.0);
    EXPECT_NEAR(noteFrequency(60), 261.6256, 1e-3);
    EXPECT_NEAR(noteFrequency(81), 880.0, 1e-9);
}

// Counts upward crossings of zero, one per cycle of a periodic wave, so one second of a 441 Hz
// tone gives 441.
int zeroCrossingsUp(const Signal& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        n += s[i - 1] < 0 && s[i] >= 0;
    }
    return n;
}

TEST(Dsp, OscillatorsHaveTheirPitchAndNoOffset) {
    const struct {
        Wave wave;
        double duty;
    } cases[] = {{Wave::Pulse, 0.5}, {Wave::Pulse, 0.125}, {Wave::Triangle, 0.5}, {Wave::Saw, 0.5}, {Wave::Sine, 0.5}};
    for (const auto& c : cases) {
        Oscillator osc;
        Signal s;
        // kRate samples make one second, so the crossing count equals the frequency.
        for (int i = 0; i < kRate; ++i) {
            s.push_back(osc.next(c.wave, 441.0, c.duty));
        }
        double mean = 0;
        for (double x : s) {
            mean += x / double(s.size());
        }
        EXPECT_NEAR(zeroCrossingsUp(s), 441, 1) << int(c.wave) << " duty " << c.duty;
        EXPECT_NEAR(mean, 0.0, 0.01) << int(c.wave) << " duty " << c.duty;
        // Pulses swing unevenly once the offset is taken out; nothing overshoots.
        const double range = c.wave == Wave::Pulse ? 2.0 * std::max(c.duty, 1.0 - c.duty) : 1.0;
        EXPECT_LE(peak(s), range * 1.05) << int(c.wave) << " duty " << c.duty;
        EXPECT_GE(peak(s), range * 0.95) << int(c.wave) << " duty " << c.duty;
    }
}

TEST(Dsp, NoiseIsSeededAndRepeatable) {
    auto run = [](uint32_t seed) {
        Oscillator osc(seed);
        Signal s;
        for (int i = 0; i < 2000; ++i) {
            s.push_back(osc.next(Wave::Noise, kRate, 0.5));
        }
        return s;
    };
    // The same seed must give the same samples, and a different seed different ones.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    const Signal s = run(7);
    EXPECT_GT(zeroCrossingsUp(s), 300);  // noise, not a stuck level
    Rng a(3), b(3);
    for (int i = 0; i < 100; ++i) {
        // Two generators with the same seed step in lockstep, and every value lies in [-1, 1).
        const double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, -1.0);
        EXPECT_LT(x, 1.0);
    }
}

TEST(Dsp, EnvelopeStages) {
    Envelope env;
    env.trigger(Adsr{0.01, 0.05, 0.5, 0.02});
    const size_t attack = secondsToSamples(0.01);
    // After exactly the attack's sample count the level must have reached full scale.
    for (size_t i = 0; i < attack; ++i) {
        env.next();
    }
    EXPECT_NEAR(env.level(), 1.0, 1e-9);
    // The 0.2 s wait outlasts the 0.05 s decay, so the level has settled on the 0.5 sustain.
    for (size_t i = 0; i < secondsToSamples(0.2); ++i) {
        env.next();
    }
    EXPECT_NEAR(env.level(), 0.5, 1e-3);
    env.release();
    size_t n = 0;
    while (!env.finished() && n < 10000) {
        env.next();
        ++n;
    }
    // The release must finish within two samples of its 0.02 s length and end at exactly zero.
    EXPECT_NEAR(double(n), double(secondsToSamples(0.02)), 2.0);
    EXPECT_EQ(env.level(), 0.0);
}

TEST(Dsp, RetriggerStartsFromTheCurrentLevel) {
    // A new note on a busy voice must not jump: that would click.
    Envelope env;
    env.trigger(Adsr{0.0, 0.05, 0.6, 0.1});
    // With no attack and a 0.05 s decay, 3000 samples leave the level on the 0.6 sustain before
    // release begins.
    for (int i = 0; i < 3000; ++i) {
        env.next();
    }
    env.release();
    for (int i = 0; i < 500; ++i) {
        env.next();
    }
    const double before = env.level();
    ASSERT_GT(before, 0.1);
    env.trigger(Adsr{0.02, 0.05, 0.6, 0.1});
    EXPECT_NEAR(env.next(), before, 0.01);
}

TEST(Dsp, EchoRepeatsAtTheDelayAndDies) {
    // The signal is only 10 samples long, so addEcho must lengthen it to hold the repeats, which
    // the reads below depend on.
    Signal s(10, 0.0);
    s[0] = 1.0;
    addEcho(s, 100, 0.5, 0.4);
    EXPECT_DOUBLE_EQ(s[0], 1.0);
    // The first repeat is the impulse times 0.4, and each later one halves: 0.4, 0.2, 0.1.
    EXPECT_DOUBLE_EQ(s[100], 0.4);
    EXPECT_DOUBLE_EQ(s[200], 0.2);
    EXPECT_DOUBLE_EQ(s[300], 0.1);
    EXPECT_DOUBLE_EQ(s[150], 0.0);
    // The tail is extended until the repeats have died below a thousandth.
    EXPECT_LT(std::fabs(s.back()), 1e-3);
}

TEST(Dsp, FiltersPassAndStopTheRightEnds) {
    auto tone = [](double hz) {
        Oscillator osc;
        Signal s;
        for (int i = 0; i < kRate / 2; ++i) {
            s.push_back(osc.next(Wave::Sine, hz, 0.5));
        }
        return s;
    };
    // A unit sine has an RMS of about 0.707, so a passed tone loses little while a stopped one
    // drops below 0.2.
    Signal low = tone(100), high = tone(5000);
    lowpass(low, 1000);
    lowpass(high, 1000);
    EXPECT_GT(rms(low), 0.65);
    EXPECT_LT(rms(high), 0.2);
    low = tone(100);
    high = tone(5000);
    highpass(low, 1000);
    highpass(high, 1000);
    EXPECT_LT(rms(low), 0.1);
    EXPECT_GT(rms(high), 0.5);
}

TEST(Dsp, NormaliseSetsThePeak) {
    Signal s = {0.1, -0.25, 0.2};
    // The largest magnitude, 0.25, is scaled to 10^(-1/20), about 0.891, and the other samples by
    // the same factor.
    normalise(s, -1.0);
    EXPECT_NEAR(peak(s), std::pow(10.0, -1.0 / 20.0), 1e-12);
    EXPECT_LT(s[1], 0);  // sign kept
    Signal silent(10, 0.0);
    // A silent signal must stay silent rather than be scaled.
    normalise(silent, -1.0);
    EXPECT_EQ(peak(silent), 0.0);
}

TEST(Dsp, PcmRoundsAndNeverWraps) {
    const Signal s = {0.0, 0.5, -0.5, 1.0, -1.0, 1.7, -1.7, 1e-6};
    const Pcm p = toPcm(s);
    // The scale is 32767 with rounding: 0.5 gives 16383.5, which rounds to 16384; 1.7 clamps to
    // 32767, and -1.7 clamps to -32768.
    const Pcm expected = {0, 16384, -16384, 32767, -32767, 32767, -32768, 0};
    EXPECT_EQ(p, expected);
}

TEST(Dsp, LimiterHoldsTheCeilingAndLeavesQuietPartsAlone) {
    Signal s;
    Rng rng(11);
    for (int i = 0; i < kRate; ++i) {
        // Noise at 0.3 stays below the 0.9 ceiling; only the spikes placed below exceed it.
        s.push_back(0.3 * rng.next());
    }
    for (size_t at : {5000u, 5003u, 12000u}) {
        s[at] = 2.5;
    }
    s[12001] = -3.0;
    const Signal before = s;
    limit(s, 0.9, 88, 1000);
    EXPECT_LE(peak(s), 0.9 + 1e-12);
    // Far from any peak nothing changes.
    EXPECT_EQ(s[100], before[100]);
    EXPECT_NEAR(s[20000] / before[20000], 1.0, 1e-3);
    // The gain rides down smoothly before a peak rather than in one step.
    const double g1 = s[4930] / before[4930], g2 = s[4990] / before[4990];
    EXPECT_GT(g1, g2);
    EXPECT_LT(g1, 1.0);
}

Signal sine(double hz, double amplitude, double seconds) {
    Oscillator osc;
    Signal s;
    for (size_t i = 0; i < secondsToSamples(seconds); ++i) {
        s.push_back(amplitude * osc.next(Wave::Sine, hz, 0.5));
    }
    return s;
}

// Takes a by value so that the concatenation returns a new signal and leaves the caller's
// untouched.
Signal joined(Signal a, const Signal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Dsp, LoudnessWeighsPitchAndIgnoresSilence) {
    // The reference point: a 1 kHz tone at -20 dBFS peak is -23 LUFS.
    const Signal tone = sine(997, 0.1, 3);
    // Twice the amplitude is four times the power, so the 0.2 case expects about -17 LUFS.
    EXPECT_NEAR(loudness(tone), -23.0, 0.1);
    const struct {
        const char* what;
        Signal s;
        double low, high;  // LUFS
    } cases[] = {
        {"bass counts for less", sine(40, 0.1, 3), -30, -24},
        {"treble for a little more", sine(5000, 0.1, 3), -20, -18.5},
        {"twice the amplitude, 6 dB up", sine(997, 0.2, 3), -17.1, -16.9},
        {"silence after it changes nothing", joined(tone, Signal(secondsToSamples(10), 0.0)), -23.3, -22.9},
        {"nor a part 20 dB down", joined(tone, sine(997, 0.01, 3)), -23.3, -22.9},
        {"but a part 6 dB down does count", joined(tone, sine(997, 0.05, 3)), -25.5, -24.5},
    };
    for (const auto& c : cases) {
        const double l = loudness(c.s);
        EXPECT_GE(l, c.low) << c.what;
        EXPECT_LE(l, c.high) << c.what;
    }
    // Silence and an empty signal must both report -70 LUFS or lower.
    EXPECT_LE(loudness(Signal(kRate, 0.0)), -70.0);
    EXPECT_LE(loudness(Signal()), -70.0);
}

TEST(Dsp, FoldLoopWrapsTheTail) {
    Signal s = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200};
    foldLoop(s, 4);
    // Samples past the loop length are added back modulo 4: index 0 gets 1 + 10 + 100 = 111, and
    // index 2 gets 3 + 30 = 33.
    EXPECT_EQ(s, (Signal{111, 222, 33, 44}));
    Signal shorter = {1, 2};
    foldLoop(shorter, 4);
    // A signal shorter than the loop is padded with zeros to the full length.
    EXPECT_EQ(shorter, (Signal{1, 2, 0, 0}));
}

TEST(Dsp, FadesReachZeroAtTheEdges) {
    Signal s(1000, 1.0);
    fadeIn(s, 100);
    fadeOut(s, 100);
    EXPECT_EQ(s.front(), 0.0);
    EXPECT_EQ(s.back(), 0.0);
    // The ramp is linear: halfway through the 100-sample fade-in the gain is 0.5.
    EXPECT_NEAR(s[50], 0.5, 1e-12);
    EXPECT_EQ(s[500], 1.0);
    for (size_t i = 1; i < 100; ++i) {
        EXPECT_GE(s[i], s[i - 1]);
    }
}

TEST(Dsp, TrimTailKeepsTheLastAudibleSample) {
    Signal s = {0.5, 0.2, 0.01, 0.0001, 0.00001, 0.0};
    // Only 0.01 is at or above the 0.001 threshold among the last samples, so the signal ends at
    // index 2 and keeps three samples.
    trimTail(s, 0.001);
    EXPECT_EQ(s.size(), 3u);
}

TEST(Dsp, DrumsStartAndEndSilent) {
    // Every drum up to Tom, placed at sample 0 of an empty signal, must start silent, die away and
    // still reach a peak above 0.1.
    for (int d = 0; d <= int(Drum::Tom); ++d) {
        Signal s;
        Rng rng(1);
        addDrum(s, 0, Drum(d), 1.0, rng);
        ASSERT_FALSE(s.empty());
        EXPECT_LT(std::fabs(s.front()), 1e-9) << "drum " << d;
        EXPECT_LT(std::fabs(s.back()), 0.01) << "drum " << d;
        EXPECT_GT(peak(s), 0.1) << "drum " << d;
    }
}

}  // namespace
}  // namespace synth
