// The building blocks every sound is made of: oscillators, envelopes,
// filters, drums, and the final level and click clean-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wav.hpp"

namespace synth {

constexpr int kRate = 22050;  // what the game's mixer runs at: no resampling on playback
using Signal = std::vector<double>;

enum class Wave { Pulse, Triangle, Saw, Sine, Noise };

inline size_t secondsToSamples(double s) { return s <= 0 ? 0 : size_t(s * kRate + 0.5); }

// MIDI note number to Hz, A4 = 69 = 440 Hz.
double noteFrequency(double midi);

// Seeded white noise; the same seed always gives the same sounds.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    double next();  // -1..1
private:
    uint32_t state_;
};

class Oscillator {
public:
    explicit Oscillator(uint32_t seed = 1) : lfsr_(uint16_t((seed & 0x7fff) ? (seed & 0x7fff) : 1)) {}
    // For Noise, freq is how often the shift register is clocked.
    double next(Wave wave, double freq, double duty);

private:
    double phase_ = 0;
    uint16_t lfsr_;
};

struct Adsr {
    double attack = 0.005;  // seconds
    double decay = 0.1;     // seconds to mostly settle at sustain
    double sustain = 0.7;   // level 0..1
    double release = 0.05;  // seconds
};

// Attack starts from wherever the level is, so a new note cutting off the
// last one on the same voice does not click.
class Envelope {
public:
    void trigger(const Adsr& adsr);
    void release();
    double next();
    double level() const { return level_; }
    bool finished() const { return stage_ == Stage::Idle; }

private:
    enum class Stage { Idle, Attack, Decay, Sustain, Release };
    Stage stage_ = Stage::Idle;
    Adsr adsr_;
    double level_ = 0;
    double attackStep_ = 0;
    double decayFactor_ = 0;
    double releaseStep_ = 0;
};

// Coefficient for a one-pole filter with the given corner frequency.
double onePole(double cutoffHz);
void lowpass(Signal& s, double cutoffHz);
void highpass(Signal& s, double cutoffHz);
// Feedback echo: each repeat comes `delay` samples after the last, `feedback` as loud.
void addEcho(Signal& s, size_t delay, double feedback, double mix);

enum class Drum { Kick, Snare, HatClosed, HatOpen, Clap, Tom };
// Adds one drum hit at sample `at`, growing the signal if it rings past the end.
void addDrum(Signal& s, size_t at, Drum drum, double velocity, Rng& rng);

// A single synthesised tone with optional exponential pitch glide, used by
// the effects.
struct Tone {
    Wave wave = Wave::Pulse;
    double start = 0;     // seconds
    double length = 0.1;  // gate, seconds; the release comes after
    double freq = 440;
    double freqEnd = 0;   // 0: no glide
    double glide = 0;     // seconds for the glide; 0: the whole gate
    double duty = 0.5;
    double dutyEnd = -1;  // <0: fixed duty
    Adsr env;
    double volume = 1;
    double vibDepth = 0;  // semitones
    double vibRate = 6;   // Hz
    uint32_t seed = 1;
};
void addTone(Signal& s, const Tone& tone);

double peak(const Signal& s);
// Scales so the loudest sample sits at `peakDb` dBFS; silence stays silence.
void normalise(Signal& s, double peakDb);
// Look-ahead peak limiter: no sample ends up above `ceiling`. The gain dips
// smoothly over `lookahead` samples before a peak and recovers over about
// `release` samples after it.
void limit(Signal& s, double ceiling, size_t lookahead, size_t release);
double rms(const Signal& s);
// Loudness as a listener hears it, in LUFS: K-weighted (bass counts for less,
// treble for a little more) and gated so silences do not drag it down, after
// ITU-R BS.1770. A 1 kHz sine peaking at 0 dBFS reads about -3 LUFS.
// Returns -70 or less for silence.
double loudness(const Signal& s);
void fadeIn(Signal& s, size_t n);
void fadeOut(Signal& s, size_t n);
// Wraps everything past `loopLength` back onto the start, so notes and echoes
// ringing over the loop's end carry on into its beginning.
void foldLoop(Signal& s, size_t loopLength);
// Drops the inaudible tail after the last sample above `threshold`.
void trimTail(Signal& s, double threshold);
Pcm toPcm(const Signal& s);

}  // namespace synth
