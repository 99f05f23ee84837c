// Tunes written as text (see tools/synth/README.md) and their rendering.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp.hpp"

namespace synth {

// Every message starts "file:line: " so the mistake is easy to find.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VoiceDef {
    std::string name;
    bool drums = false;
    Wave wave = Wave::Pulse;
    double duty = 0.5;
    double volume = 0.5;
    Adsr env;
    double vibDepth = 0;  // semitones
    double vibRate = 5.5;
    double vibDelay = 0.15;  // seconds before vibrato fades in
    double echoSteps = 0;
    double echoFeedback = 0.35;
    double echoMix = 0.35;
    double detune = 0;  // cents
    int octave = 0;
    double lowpassHz = 0;
    double highpassHz = 0;
    double glide = 0;  // seconds
    double pwmDepth = 0;
    double pwmRate = 0.5;
};

struct Step {
    enum Kind { Rest, Hold, Note, Hits } kind = Rest;
    int midi = 0;
    double velocity = 1.0;
    unsigned drums = 0;  // bit per Drum
};

struct Lane {
    size_t voice = 0;
    std::vector<Step> steps;
};

struct Pattern {
    std::string name;
    std::vector<Lane> lanes;
    size_t length = 0;
};

struct SongPart {
    size_t pattern = 0;
    int transpose = 0;  // semitones, for every voice but drums
};

// Patterns played together, e.g. "arp&bass+2".
struct SongEntry {
    std::vector<SongPart> parts;
    size_t length = 0;  // steps
};

// Samples in one MP3 frame at kRate (MPEG-2 layer III). A looped tune lasts a
// whole number of frames, so its MP3 can be cut exactly on the loop's ends,
// and an odd number: the game's mixer plays 512 samples a call and goes
// silent for a call when a pass ends right on a call's edge, which with an
// odd count of frames happens one pass in eight (with a multiple of eight,
// every pass).
constexpr size_t kFrameSamples = 576;

struct Score {
    std::string title;
    double tempo = 120;  // beats per minute
    int stepsPerBeat = 4;
    double swing = 0;    // fraction of a step the off-steps are late
    bool loop = true;
    std::vector<VoiceDef> voices;
    std::vector<Pattern> patterns;
    std::vector<SongEntry> song;

    size_t totalSteps() const;
    // A looped tune's tempo is nudged to fill an odd number of frames: the
    // song ends at most a frame (26 ms) off, a few hundredths of a percent
    // of a minute-long tune.
    double stepSamples() const;
    size_t stepStart(size_t step) const;
    size_t loopLength() const;  // samples in one pass of the song
};

Score parseScore(const std::string& text, const std::string& fileName);
Score loadScore(const std::string& path);

// The mixed song before clean-up: loop tunes still carry their ringing tail.
Signal mixScore(const Score& score);
// Ready to save: tail folded (loops) or trimmed, levelled to `lufs` loudness
// with peaks limited to `peakDb`, a one-shot's ends de-clicked.
Signal renderScore(const Score& score, double peakDb = -1.0, double lufs = -18.0);

}  // namespace synth
