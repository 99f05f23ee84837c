// The game's actual sounds: each effect and tune is clean, and what is
// committed under data/sound is what the sources here make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog.hpp"
#include "effects.hpp"
#include "playback.hpp"
#include "score.hpp"
#include "sha256.hpp"
#include "wav.hpp"

namespace synth {
namespace {

const std::string kSynthDir = SYNTH_DIR;
const std::string kSoundDir = SYNTH_SOUND_DIR;

int maxAbs(const Pcm& p, size_t from, size_t to) {
    int m = 0;
    for (size_t i = from; i < to && i < p.size(); ++i) {
        m = std::max(m, std::abs(int(p[i])));
    }
    return m;
}

double dbfs(int sample) { return 20.0 * std::log10(double(sample) / 32768.0); }

struct EffectCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

class EachEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EachEffect, IsCleanShortAndLevelled) {
    const EffectCase& c = GetParam();
    const Pcm p = renderEffect(c.name, kSynthDir);
    const double seconds = double(p.size()) / kRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    // No click at either end: silence at the edge and only a ramp just inside.
    EXPECT_LE(std::abs(int(p.front())), 16);
    EXPECT_LE(std::abs(int(p.back())), 16);
    EXPECT_LE(maxAbs(p, 0, 4), 2000);
    EXPECT_LE(maxAbs(p, p.size() - 4, p.size()), 2000);
    // Loud but never clipped: the peak sits between -4 and -1 dBFS.
    const int top = maxAbs(p, 0, p.size());
    EXPECT_LT(top, 32767);
    EXPECT_LE(dbfs(top), -0.95);
    EXPECT_GE(dbfs(top), -4.0);
}

TEST_P(EachEffect, IsRepeatable) {
    EXPECT_EQ(renderEffect(GetParam().name, kSynthDir), renderEffect(GetParam().name, kSynthDir));
}

INSTANTIATE_TEST_SUITE_P(Effects, EachEffect,
                         ::testing::Values(EffectCase{"DTS", 1.5, 2.5}, EffectCase{"waterdrop", 0.05, 0.4},
                                           EffectCase{"phaildie", 0.8, 1.8}, EffectCase{"jump", 0.1, 0.5},
                                           EffectCase{"jumphigh", 0.15, 0.8}, EffectCase{"getkey", 0.2, 1.2},
                                           EffectCase{"opendoor", 0.5, 1.6}, EffectCase{"getlife", 0.4, 1.6},
                                           EffectCase{"bounce", 0.2, 1.0}, EffectCase{"coughing", 0.4, 1.6}),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

TEST(Effects, AllTenAndNoOthers) {
    std::vector<std::string> names = effectNames();
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"DTS",      "bounce", "coughing", "getkey",    "getlife",
                                               "jump",     "jumphigh", "opendoor", "phaildie", "waterdrop"};
    EXPECT_EQ(names, expected);
    EXPECT_THROW(renderEffect("nosuch", kSynthDir), std::runtime_error);
}

TEST(Effects, SimilarLoudness) {
    double lo = 1e9, hi = -1e9;
    for (const std::string& name : effectNames()) {
        Signal s;
        for (int16_t v : renderEffect(name, kSynthDir)) {
            s.push_back(v / 32768.0);
        }
        const double db = 20.0 * std::log10(loudestRms(s));
        lo = std::min(lo, db);
        hi = std::max(hi, db);
        EXPECT_LE(db, -11.9) << name << " is louder than the rest";
    }
    EXPECT_LE(hi - lo, 6.0) << "effects range from " << lo << " to " << hi << " dB";
}

TEST(Effects, FinishCapsDenseSoundsBelowThePeakTarget) {
    // A full-scale square wave is far denser than a blip: it must come out
    // quieter than -1 dBFS so it does not drown everything else.
    Signal square;
    Oscillator osc;
    for (int i = 0; i < kRate / 2; ++i) {
        square.push_back(osc.next(Wave::Pulse, 1000, 0.5));
    }
    finishEffect(square, -1.0, -12.0);
    EXPECT_NEAR(20.0 * std::log10(loudestRms(square)), -12.0, 0.01);
    EXPECT_LT(20.0 * std::log10(peak(square)), -9.0);
    // A short decaying blip keeps its -1 dBFS peak.
    Signal blip;
    addTone(blip, Tone{Wave::Sine, 0, 0.01, 1000, 0, 0, 0.5, -1, Adsr{0.001, 0.02, 0, 0.01}, 1, 0, 6, 1});
    finishEffect(blip, -1.0, -12.0);
    EXPECT_NEAR(20.0 * std::log10(peak(blip)), -1.0, 0.01);
}

struct TuneCase {
    const char* file;
    const char* title;
    bool loop;
    double minSeconds;
    double maxSeconds;
};

const TuneCase kTunes[] = {
    {"tunes/snoopin.txt", "Snoopin", true, 60, 90},
    {"tunes/techno-lullaby.txt", "Techno Lullaby", true, 60, 90},
    {"tunes/gigabit.txt", "Gigabit", true, 60, 90},
    {"tunes/movin-up.txt", "Movin Up", true, 60, 90},
    {"tunes/lunar-ruin.txt", "Lunar Ruin", true, 60, 90},
    {"tunes/yay-i-won.txt", "YayIWon", false, 5, 10},
};

class EachTune : public ::testing::TestWithParam<TuneCase> {};

TEST_P(EachTune, LengthLevelAndSeam) {
    const TuneCase& c = GetParam();
    const Score score = loadScore(kSynthDir + "/" + c.file);
    EXPECT_EQ(score.title, c.title);
    EXPECT_EQ(score.loop, c.loop);
    const Pcm p = renderTune(score);
    const double seconds = double(p.size()) / kRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    if (c.loop) {
        // Exactly the song, no padding: the loop point is on the beat.
        EXPECT_EQ(p.size(), score.loopLength());
    }
    const int top = maxAbs(p, 0, p.size());
    EXPECT_LT(top, 32767);
    EXPECT_LE(dbfs(top), -0.9);
    if (c.loop) {
        // The seam: the loop plays straight on, so its last sample runs into
        // its first as any two neighbours in the tune do.
        EXPECT_LE(std::abs(int(p.back()) - int(p.front())), typicalStep(p, 0, p.size()));
    } else {
        // A one-shot starts and stops in silence, with only a ramp just inside.
        EXPECT_LE(std::abs(int(p.front())), 32);
        EXPECT_LE(std::abs(int(p.back())), 32);
        EXPECT_LE(maxAbs(p, 0, 8), 1500);
        EXPECT_LE(maxAbs(p, p.size() - 8, p.size()), 1500);
    }
    // Not a near-silent render.
    auto rmsDb = [&p](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += double(p[i]) * p[i];
        }
        return 20.0 * std::log10(std::max(1e-9, std::sqrt(sum / double(to - from))) / 32768.0);
    };
    const double overall = rmsDb(0, p.size());
    EXPECT_GT(overall, -24.0);
    if (c.loop) {
        // The mixer's occasional chunk of silence at the loop point must fall
        // in a quiet moment the music itself makes, not cut a sounding note.
        EXPECT_LE(rmsDb(p.size() - secondsToSamples(0.05), p.size()), overall - 6.0);
    }
}

// RMS of p[from, to) in dBFS.
double levelDb(const Pcm& p, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(p[i]) * p[i];
    }
    return 20.0 * std::log10(std::max(1e-9, std::sqrt(sum / double(to - from))) / 32768.0);
}

// The game loops each level tune for ever. The end has to run into the start:
// no fade-out, no long silence. The loop point falls in a short quiet moment
// of the music's own, so that the mixer's occasional chunk of silence there
// (see playback.hpp) cuts no sounding note.
TEST_P(EachTune, LoopsWithoutASeam) {
    const TuneCase& c = GetParam();
    if (!c.loop) {
        GTEST_SKIP() << c.title << " plays once";
    }
    const Pcm p = renderTune(loadScore(kSynthDir + "/" + c.file));
    const size_t n = p.size(), second = secondsToSamples(1.0), breath = secondsToSamples(0.1);
    const double body = levelDb(p, 0, n);
    EXPECT_GE(levelDb(p, n - second, n - breath), body - 5.0) << "fades out into the loop point";
    EXPECT_GE(levelDb(p, 0, second), body - 5.0) << "fades in from the loop point";
    EXPECT_LE(levelDb(p, n - secondsToSamples(0.05), n), body - 12.0) << "a gap would cut off a sounding note";
    // 10 ms slices 20 dB under the body, counted outwards from the loop point.
    const size_t slice = secondsToSamples(0.01);
    auto quiet = [&](size_t from) { return levelDb(p, from, from + slice) < body - 20.0; };
    size_t before = 0, after = 0;
    while (before + slice <= n && quiet(n - before - slice)) {
        before += slice;
    }
    while (after + slice <= n && quiet(after)) {
        after += slice;
    }
    EXPECT_LE(double(before + after) / kRate, 0.15) << "a long silence at the loop point";
}

INSTANTIATE_TEST_SUITE_P(Tunes, EachTune, ::testing::ValuesIn(kTunes),
                         [](const ::testing::TestParamInfo<TuneCase>& info) {
                             std::string n = info.param.title;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

TEST(Tunes, LevelTunesEquallyLoud) {
    double lo = 1e9, hi = -1e9;
    for (const TuneCase& c : kTunes) {
        if (!c.loop) {
            continue;
        }
        Signal s;
        for (int16_t v : renderTune(loadScore(kSynthDir + "/" + c.file))) {
            s.push_back(v / 32768.0);
        }
        const double lufs = loudness(s);
        lo = std::min(lo, lufs);
        hi = std::max(hi, lufs);
        EXPECT_NEAR(lufs, -18.0, 1.0) << c.title;
    }
    EXPECT_LE(hi - lo, 1.0) << "level tunes range from " << lo << " to " << hi << " LUFS";
}

TEST(Tunes, EveryTuneFileIsListed) {
    std::vector<std::string> listed;
    for (const TuneCase& c : kTunes) {
        listed.push_back(c.file);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(tuneFiles(kSynthDir), listed);
}

const char* kTiny =
    "title tiny\ntempo 120\nsteps 4\n"
    "voice v sine vol=1 attack=0 decay=0 sustain=1 release=%RELEASE%\n"
    "pattern p\nv: %NOTES%\nend\nsong %SONG%\n";

Score tiny(const std::string& notes, const std::string& song = "p", const std::string& release = "5",
           bool loop = true) {
    std::string t = kTiny;
    t.replace(t.find("%RELEASE%"), 9, release);
    t.replace(t.find("%NOTES%"), 7, notes);
    t.replace(t.find("%SONG%"), 6, song);
    if (!loop) {
        t += "loop no\n";
    }
    return parseScore(t, "tiny.txt");
}

TEST(Tunes, NotesStartOnTheirStep) {
    const Score s = tiny(". . . a4 - . . .");
    const Signal mix = mixScore(s);
    const size_t start = s.stepStart(3);
    for (size_t i = 0; i <= start; ++i) {
        ASSERT_EQ(mix[i], 0.0) << "sound before the note at sample " << i;
    }
    EXPECT_GT(std::fabs(mix[start + 20]), 0.1);
    // Held for two steps, then a 5 ms release: silent after that.
    const size_t end = s.stepStart(5) + secondsToSamples(0.005) + 2;
    for (size_t i = end; i < mix.size(); ++i) {
        ASSERT_EQ(mix[i], 0.0) << "sound after the release at sample " << i;
    }
}

TEST(Tunes, TranspositionShiftsPitch) {
    auto crossings = [](const Signal& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            n += s[i - 1] < 0 && s[i] >= 0;
        }
        return n;
    };
    // One-shots: a loop's tempo is nudged to fill whole MP3 frames.
    const int base = crossings(mixScore(tiny("a4 - - - - - - -", "p", "5", false)));
    const int octave = crossings(mixScore(tiny("a4 - - - - - - -", "p+12", "5", false)));
    const int fifthDown = crossings(mixScore(tiny("a4 - - - - - - -", "p-7", "5", false)));
    EXPECT_NEAR(base, 440, 4);  // eight steps at 120 bpm: one second, and a 5 ms release
    EXPECT_NEAR(double(octave) / base, 2.0, 0.01);
    EXPECT_NEAR(double(fifthDown) / base, std::pow(2.0, -7.0 / 12.0), 0.01);
}

TEST(Tunes, LoopTailWrapsToTheStart) {
    // A note held to the very end rings on past the loop point; in a loop
    // that ring belongs at the start, not cut off.
    const Score looped = tiny(". . . . . . . a4", "p", "200", true);
    const Signal s = renderScore(looped);
    ASSERT_EQ(s.size(), looped.loopLength());
    double early = 0;
    for (size_t i = secondsToSamples(0.01); i < secondsToSamples(0.1); ++i) {
        early = std::max(early, std::fabs(s[i]));
    }
    EXPECT_GT(early, 0.05);
    // Not looped, the release simply follows the end.
    const Score once = tiny(". . . . . . . a4", "p", "200", false);
    const Signal t = renderScore(once);
    EXPECT_GT(t.size(), once.loopLength() + secondsToSamples(0.15));
    for (size_t i = 0; i < once.stepStart(7); ++i) {
        ASSERT_EQ(t[i], 0.0);
    }
}

TEST(Committed, EffectsMatchTheirSources) {
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() /
                                      ("synth-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(tmp);
    for (const std::string& name : effectNames()) {
        const std::string fresh = (tmp / (name + ".wav")).string();
        writeFile(fresh, encodeWav(renderEffect(name, kSynthDir), kRate));
        const std::string committed = kSoundDir + "/" + name + ".wav";
        ASSERT_TRUE(std::filesystem::exists(committed)) << committed;
        EXPECT_TRUE(readFile(fresh) == readFile(committed))
            << committed << " differs from what its source makes: run tools/synth/make-sounds.sh";
        const WavInfo info = decodeWav(readFile(committed));
        EXPECT_EQ(info.sampleRate, kRate) << name;
        EXPECT_EQ(info.channels, 1) << name;
    }
    std::filesystem::remove_all(tmp);
}

TEST(Committed, TunesMatchTheChecksums) {
    std::ifstream f(kSynthDir + "/tunes.sha256");
    ASSERT_TRUE(f) << "tools/synth/tunes.sha256 missing";
    std::stringstream committed;
    committed << f.rdbuf();
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            out.push_back(l);
        }
        return out;
    };
    const std::vector<std::string> want = lines(committed.str()), got = lines(tuneManifest(kSynthDir));
    ASSERT_EQ(got.size(), want.size()) << "tunes added or removed: run tools/synth/make-sounds.sh";
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "a tune changed but its MP3 was not re-encoded: run tools/synth/make-sounds.sh";
    }
}

TEST(Committed, EveryTuneHasItsMp3) {
    uintmax_t total = 0;
    for (const std::string& file : tuneFiles(kSynthDir)) {
        const Score s = loadScore(kSynthDir + "/" + file);
        const std::string mp3 = kSoundDir + "/music/" + s.title + ".mp3";
        ASSERT_TRUE(std::filesystem::exists(mp3)) << mp3;
        const std::vector<uint8_t> b = readFile(mp3);
        ASSERT_GE(b.size(), 4u);
        // Starts straight on an MPEG audio frame: no tag or info frame for
        // the game's decoder to trip over.
        EXPECT_EQ(b[0], 0xff) << mp3;
        EXPECT_EQ(b[1] & 0xe6, 0xe2) << mp3 << ": not layer III";
        total += b.size();
    }
    EXPECT_LT(total, 8u * 1024 * 1024);
}

}  // namespace
}  // namespace synth
