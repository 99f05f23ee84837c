/*
 * Implements the synth's signal primitives: band-limited oscillators, an ADSR envelope, one-pole
 * and biquad filters, echo, drum hits, tone rendering, level control, gated loudness, loop folding
 * and conversion to 16-bit PCM. A Signal is a vector of doubles at kRate, and nearly every
 * function edits one in place; addTone, addDrum and addEcho grow it when sound rings past its end.
 * addTone ties the parts together: it triggers an Envelope, feeds an Oscillator sample by sample,
 * releases at the gate and stops once the envelope is Idle. toPcm clamps to int16 and is the step
 * that turns a Signal into output samples.
 */
#include "dsp.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooths the jumps of pulse and saw waves so high notes do not alias.
double polyBlep(double t, double dt) {
    // Just after the wrap (t < dt) the correction runs from -1 at t=0 to 0 at t=dt; just before
    // it, from 0 at 1-dt to 1 at t=1. For a saw (2t-1 minus this), both sides of the jump meet at
    // 0 instead of leaping from +1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Only ever grows, zero-filling; a longer signal is left as it is.
void ensureSize(Signal& s, size_t n) {
    if (s.size() < n) {
        s.resize(n, 0.0);
    }
}

}  // namespace

// E.g. midi 81 gives 880 Hz, 57 gives 220 Hz.
double noteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double Rng::next() {
    // xorshift32
    state_ ^= state_ << 13;
    // A nonzero state never turns zero under these shifts, and the constructor rules out a zero
    // seed; dividing by 2^31 and subtracting 1 maps the 32-bit state into [-1, 1).
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
}

double Oscillator::next(Wave wave, double freq, double duty) {
    // Capping dt at 0.5 keeps the two polyBlep windows, t < dt and t > 1-dt, from overlapping.
    const double dt = std::min(freq / kRate, 0.5);
    const double t = phase_;
    double out = 0;
    switch (wave) {
        case Wave::Pulse: {
            duty = std::clamp(duty, 0.02, 0.98);
            out = t < duty ? 1.0 : -1.0;
            out += polyBlep(t, dt);
            // Shifts the phase so the falling edge at t = duty lands on the wrap point: t = duty
            // gives t2 = 1, which wraps to 0; it is subtracted because that edge goes down.
            double t2 = t + 1.0 - duty;
            if (t2 >= 1.0) {
                t2 -= 1.0;
            }
            out -= polyBlep(t2, dt);
            // The pulse's mean is 2*duty-1; for duty 0.25 that is -0.5, so the wave is lifted to
            // swing between 1.5 and -0.5.
            out -= 2.0 * duty - 1.0;  // no DC, whatever the duty
            break;
        }
        case Wave::Triangle:
            // Starts at 0, peaks at 1 when t = 0.25, reaches -1 at 0.75 and returns to 0 at 1.
            out = t < 0.25 ? 4.0 * t : (t < 0.75 ? 2.0 - 4.0 * t : 4.0 * t - 4.0);
            break;
        case Wave::Saw:
            out = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
        case Wave::Sine:
            out = std::sin(2.0 * kPi * t);
            break;
        case Wave::Noise: {
            // The output bit is read before clocking; phase_ carries the fractional clocks left
            // over, so freq = kRate clocks once per sample. This branch returns early so the
            // shared phase advance below does not run.
            out = (lfsr_ & 1) ? -1.0 : 1.0;
            double clocks = phase_ + freq / kRate;
            while (clocks >= 1.0) {
                const uint16_t bit = uint16_t((lfsr_ ^ (lfsr_ >> 1)) & 1);
                // 15-bit register: bits 0 and 1 are XORed and fed into bit 14; the constructor
                // keeps the seed nonzero within those 15 bits.
                lfsr_ = uint16_t((lfsr_ >> 1) | (bit << 14));
                clocks -= 1.0;
            }
            phase_ = clocks;
            return out;
        }
    }
    phase_ += freq / kRate;
    // Keeps phase_ in [0, 1) for every wave but Noise.
    phase_ -= std::floor(phase_);
    return out;
}

void Envelope::trigger(const Adsr& adsr) {
    adsr_ = adsr;
    const double attackSamples = adsr.attack * kRate;
    // Under one sample of attack jumps straight to full level and starts the decay.
    if (attackSamples < 1.0) {
        level_ = 1.0;
        stage_ = Stage::Decay;
    } else {
        // Rises linearly from the current level: from 0.4 with a 0.01 s attack (220.5 samples)
        // each step is 0.6/220.5.
        attackStep_ = (1.0 - level_) / attackSamples;
        stage_ = Stage::Attack;
    }
    // After decay*kRate samples the distance to sustain has shrunk by e^-5, about 0.7%; a zero
    // decay gives factor 0, so the next sample lands on sustain.
    decayFactor_ = adsr.decay > 0 ? std::exp(-5.0 / (adsr.decay * kRate)) : 0.0;
}

void Envelope::release() {
    if (stage_ == Stage::Idle) {
        return;
    }
    stage_ = Stage::Release;
    // Linear fall from whatever level the note has reached, over at least one sample.
    releaseStep_ = level_ / std::max(1.0, adsr_.release * kRate);
}

double Envelope::next() {
    switch (stage_) {
        case Stage::Idle:
            level_ = 0;
            break;
        case Stage::Attack:
            level_ += attackStep_;
            if (level_ >= 1.0) {
                level_ = 1.0;
                stage_ = Stage::Decay;
            }
            break;
        case Stage::Decay:
            level_ = adsr_.sustain + (level_ - adsr_.sustain) * decayFactor_;
            // Snaps to sustain once within 1e-4, so Sustain is always reached.
            if (std::fabs(level_ - adsr_.sustain) < 1e-4) {
                level_ = adsr_.sustain;
                stage_ = Stage::Sustain;
            }
            break;
        case Stage::Sustain:
            break;
        case Stage::Release:
            level_ -= releaseStep_;
            if (level_ <= 0.0) {
                level_ = 0.0;
                stage_ = Stage::Idle;
            }
            break;
    }
    return level_;
}

// The fraction of the gap closed each sample; higher cutoffs close more of it.
double onePole(double cutoffHz) { return 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate); }

void lowpass(Signal& s, double cutoffHz) {
    const double k = onePole(cutoffHz);
    double y = 0;
    for (double& x : s) {
        y += k * (x - y);
        x = y;
    }
}

void highpass(Signal& s, double cutoffHz) {
    const double k = onePole(cutoffHz);
    double y = 0;
    for (double& x : s) {
        y += k * (x - y);
        // Subtracting the low-passed signal from the input leaves the high-passed part; the filter
        // state starts at 0.
        x -= y;
    }
}

void addEcho(Signal& s, size_t delay, double feedback, double mix) {
    if (delay == 0 || mix <= 0) {
        return;
    }
    // Let the repeats ring out until they fall below about -60 dB.
    size_t repeats = 1;
    // Counts repeats until the level drops to 0.001, at most 64. For mix 0.45 and feedback 0.4 the
    // levels run 0.45, 0.18, 0.072, 0.029, 0.0115, 0.0046, 0.0018, 0.0007, giving 8 repeats and
    // delay*8 extra samples.
    for (double level = mix; level > 0.001 && repeats < 64; level *= feedback) {
        ++repeats;
    }
    const size_t dryLength = s.size();
    ensureSize(s, dryLength + delay * repeats);
    Signal wet(s.size(), 0.0);
    // wet is the dry signal delayed by `delay` plus `feedback` times itself one delay earlier, so
    // repeat k arrives at k*delay at mix*feedback^(k-1); wet stays 0 before the first delay.
    for (size_t i = delay; i < s.size(); ++i) {
        const double dry = i - delay < dryLength ? s[i - delay] : 0.0;
        wet[i] = dry + feedback * wet[i - delay];
    }
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] += mix * wet[i];
    }
}

void addDrum(Signal& s, size_t at, Drum drum, double velocity, Rng& rng) {
    double length = 0.3;
    switch (drum) {
        case Drum::Kick: length = 0.32; break;
        case Drum::Snare: length = 0.22; break;
        case Drum::HatClosed: length = 0.05; break;
        case Drum::HatOpen: length = 0.28; break;
        case Drum::Clap: length = 0.22; break;
        case Drum::Tom: length = 0.3; break;
    }
    const size_t n = secondsToSamples(length);
    // A 1 ms ramp in and a 15 ms ramp out, about 22 and 331 samples, so each hit starts and ends
    // without a click.
    const size_t edge = secondsToSamples(0.001);
    const size_t tail = secondsToSamples(0.015);
    ensureSize(s, at + n);
    double phase = 0;
    double lp = 0;
    const double hatK = onePole(6000);
    const double clapK = onePole(1200);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        switch (drum) {
            case Drum::Kick: {
                // Pitch sweeps from 168 Hz down towards 48 Hz within roughly the first 0.1 s.
                const double f = 48.0 + 120.0 * std::exp(-t / 0.025);
                phase += f / kRate;
                v = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.11);
                if (t < 0.002) {
                    // A 2 ms burst of noise gives the beater click; this, like every noisy drum,
                    // advances the shared rng, so the order of calls changes each hit's noise.
                    v += 0.3 * rng.next();
                }
                break;
            }
            case Drum::Snare: {
                phase += 185.0 / kRate;
                v = 0.75 * rng.next() * std::exp(-t / 0.055) + 0.6 * std::sin(2.0 * kPi * phase) * std::exp(-t / 0.04);
                break;
            }
            case Drum::HatClosed:
            case Drum::HatOpen: {
                const double x = rng.next();
                // Noise minus its own 6 kHz low-pass leaves only the hiss above it.
                lp += hatK * (x - lp);
                const double decay = drum == Drum::HatClosed ? 0.012 : 0.09;
                v = 0.5 * (x - lp) * std::exp(-t / decay);
                break;
            }
            case Drum::Clap: {
                const double x = rng.next();
                lp += clapK * (x - lp);
                const double band = x - lp;
                double env = 0;
                // Three 6 ms bursts 11 ms apart; the envelope takes the loudest of them, then a
                // longer tail at 0.6 from the third.
                for (double burst : {0.0, 0.011, 0.022}) {
                    if (t >= burst) {
                        env = std::max(env, std::exp(-(t - burst) / 0.006));
                    }
                }
                if (t >= 0.022) {
                    env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.06));
                }
                v = 0.8 * band * env;
                break;
            }
            case Drum::Tom: {
                const double f = 90.0 + 60.0 * std::exp(-t / 0.05);
                phase += f / kRate;
                v = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.09);
                break;
            }
        }
        double gain = velocity;
        if (i < edge) {
            gain *= double(i) / double(edge);
        }
        if (i + tail > n) {
            // Falls linearly to 1/tail on the last sample.
            gain *= double(n - i) / double(tail);
        }
        s[at + i] += v * gain;
    }
}

void addTone(Signal& s, const Tone& tone) {
    const size_t start = secondsToSamples(tone.start);
    const size_t gate = secondsToSamples(tone.length);
    // A zero glide spreads the glide and duty sweep over the whole gate.
    const double glideTime = tone.glide > 0 ? tone.glide : tone.length;
    Oscillator osc(tone.seed);
    Envelope env;
    env.trigger(tone.env);
    // The note rings on after the gate until the release brings the envelope to Idle; env.next()
    // runs before the check so the release is heard.
    for (size_t i = 0;; ++i) {
        if (i == gate) {
            env.release();
        }
        const double level = env.next();
        if (i > gate && env.finished()) {
            break;
        }
        const double t = double(i) / kRate;
        double freq = tone.freq;
        const double along = std::min(1.0, t / glideTime);
        if (tone.freqEnd > 0) {
            // Exponential glide: 650 to 2100 Hz is at about 1168 Hz halfway, their geometric mean.
            freq = tone.freq * std::pow(tone.freqEnd / tone.freq, along);
        }
        if (tone.vibDepth > 0) {
            // Vibrato is in semitones: depth 0.7 bends the pitch by up to 0.7 of a semitone each
            // way.
            freq *= std::pow(2.0, tone.vibDepth / 12.0 * std::sin(2.0 * kPi * tone.vibRate * t));
        }
        const double duty = tone.dutyEnd >= 0 ? tone.duty + (tone.dutyEnd - tone.duty) * along : tone.duty;
        const double v = osc.next(tone.wave, freq, duty) * level * tone.volume;
        ensureSize(s, start + i + 1);
        s[start + i] += v;
    }
}

double peak(const Signal& s) {
    double p = 0;
    for (double x : s) {
        p = std::max(p, std::fabs(x));
    }
    return p;
}

void normalise(Signal& s, double peakDb) {
    const double p = peak(s);
    if (p <= 0) {
        return;
    }
    // For peakDb -1 the target is about 0.891, divided by the current peak.
    const double gain = std::pow(10.0, peakDb / 20.0) / p;
    for (double& x : s) {
        x *= gain;
    }
}

void limit(Signal& s, double ceiling, size_t lookahead, size_t release) {
    const size_t n = s.size();
    if (n == 0 || lookahead == 0) {
        return;
    }
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = std::fabs(s[i]);
        // The gain sample i needs to sit exactly at the ceiling; 1 where it already fits.
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    // held[i]: the least gain any sample in [i, i + lookahead] needs.
    std::vector<double> held(n);
    std::deque<size_t> window;
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        // Sliding minimum: the deque keeps indices whose needs strictly rise from front to back,
        // so the front is the least need in the window; each index is pushed and popped at most
        // once.
        for (; next < n && next <= i + lookahead; ++next) {
            while (!window.empty() && need[window.back()] >= need[next]) {
                window.pop_back();
            }
            window.push_back(next);
        }
        // Never empties: index i, or a later one that displaced it, is still inside.
        while (window.front() < i) {
            window.pop_front();
        }
        held[i] = need[window.front()];
    }
    // The gain drops at once to whatever is held and recovers towards 1 by fraction k per sample;
    // zero release recovers in one sample.
    const double k = release > 0 ? 1.0 - std::exp(-1.0 / double(release)) : 1.0;
    double g = 1.0;
    for (size_t i = 0; i < n; ++i) {
        g = std::min(held[i], g + (1.0 - g) * k);
        held[i] = g;
    }
    // Averaging the last `lookahead` gains turns the steps into ramps; every
    // gain averaged at a peak already allows for that peak.
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i > lookahead) {
            sum -= held[i - lookahead - 1];
        }
        // The first samples average fewer gains, just those seen so far.
        const double count = double(std::min(i + 1, lookahead + 1));
        s[i] *= std::min(1.0, sum / count);
    }
}

double rms(const Signal& s) {
    if (s.empty()) {
        return 0;
    }
    double sum = 0;
    for (double x : s) {
        sum += x * x;
    }
    return std::sqrt(sum / double(s.size()));
}

namespace {

// A biquad in direct form I: b0 b1 b2 over 1 a1 a2.
void biquad(Signal& s, double b0, double b1, double b2, double a1, double a2) {
    // Filter history starts at zero, as for a signal preceded by silence.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : s) {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

}  // namespace

double loudness(const Signal& s) {
    // The two K-weighting stages, designed for our rate from their analogue
    // corner, gain and Q: a +4 dB shelf above ~1.7 kHz, a high-pass at ~38 Hz.
    if (s.empty()) {
        return -70.0;
    }
    Signal k = s;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        // Bilinear transform with the corner prewarped by tan, so the digital filter's corner
        // stays at f0.
        const double K = std::tan(kPi * f0 / kRate);
        const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + K / q + K * K;
        biquad(k, (vh + vb * K / q + K * K) / a0, 2.0 * (K * K - vh) / a0, (vh - vb * K / q + K * K) / a0,
               2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0);
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double K = std::tan(kPi * f0 / kRate);
        const double a0 = 1.0 + K / q + K * K;
        biquad(k, 1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0);
    }
    // Mean square over 400 ms blocks, a new one every 100 ms.
    const size_t block = std::min(secondsToSamples(0.4), k.size()), hop = secondsToSamples(0.1);
    std::vector<double> power;
    for (size_t at = 0; at + block <= k.size(); at += hop) {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i) {
            sum += k[i] * k[i];
        }
        power.push_back(sum / double(block));
    }
    // The floor keeps log10 away from zero for silent blocks.
    auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-30)); };
    // Blocks under -70 LUFS never count; then neither do blocks 10 LU under
    // the average of the rest.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double p : power) {
            if (lufs(p) > gate) {
                sum += p;
                ++n;
            }
        }
        return n ? sum / double(n) : 0.0;
    };
    // Zero when no block is above -70, so the sound reads as silence.
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0) {
        return -70.0;
    }
    // Second pass: a gate 10 LU under the first average, never below -70.
    return lufs(gatedMean(std::max(-70.0, lufs(ungated) - 10.0)));
}

void fadeIn(Signal& s, size_t n) {
    n = std::min(n, s.size());
    for (size_t i = 0; i < n; ++i) {
        // Starts at exactly 0 and reaches (n-1)/n on the last faded sample.
        s[i] *= double(i) / double(n);
    }
}

void fadeOut(Signal& s, size_t n) {
    n = std::min(n, s.size());
    for (size_t i = 0; i < n; ++i) {
        // The last sample becomes exactly 0.
        s[s.size() - 1 - i] *= double(i) / double(n);
    }
}

void foldLoop(Signal& s, size_t loopLength) {
    if (loopLength == 0) {
        // A zero-length loop leaves nothing.
        s.clear();
        return;
    }
    for (size_t i = loopLength; i < s.size(); ++i) {
        // Loop 100 over 250 samples: sample 150 adds into 50 and 230 into 30. Targets lie below
        // loopLength, so no value is changed before it is read; a shorter signal is padded with
        // zeros.
        s[i % loopLength] += s[i];
    }
    s.resize(loopLength, 0.0);
}

void trimTail(Signal& s, double threshold) {
    size_t end = s.size();
    // An all-quiet signal trims to empty.
    while (end > 0 && std::fabs(s[end - 1]) < threshold) {
        --end;
    }
    s.resize(end);
}

Pcm toPcm(const Signal& s) {
    Pcm out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Scales by 32767 so -1.0 becomes -32767; anything beyond ±1 is clamped rather than
        // wrapped.
        const long v = std::lround(s[i] * 32767.0);
        out[i] = int16_t(std::clamp(v, -32768L, 32767L));
    }
    return out;
}

}  // namespace synth
