#include "effects.hpp"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

void mixInto(Signal& out, const Signal& part, double gain, size_t offset = 0) {
    if (out.size() < offset + part.size()) {
        out.resize(offset + part.size(), 0.0);
    }
    for (size_t i = 0; i < part.size(); ++i) {
        out[offset + i] += part[i] * gain;
    }
}

Adsr adsr(double a, double d, double s, double r) { return Adsr{a, d, s, r}; }

}  // namespace

Signal effectWaterdrop() {
    // A sine whose pitch shoots up as the bubble closes, then a faint echo plip.
    Signal s;
    Tone drop;
    drop.wave = Wave::Sine;
    drop.freq = 650;
    drop.freqEnd = 2100;
    drop.glide = 0.045;
    drop.length = 0.05;
    drop.env = adsr(0.001, 0.05, 0.0, 0.03);
    addTone(s, drop);
    Tone plip = drop;
    plip.start = 0.075;
    plip.freq = 1100;
    plip.freqEnd = 2600;
    plip.glide = 0.03;
    plip.length = 0.03;
    plip.volume = 0.25;
    addTone(s, plip);
    return s;
}

Signal effectPhaildie() {
    // Four sagging "wah"s down a semitone each, the last one held and wobbling.
    Signal lead;
    const double notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        Tone t;
        t.wave = Wave::Pulse;
        t.start = 0.24 * i;
        t.length = last ? 0.75 : 0.19;
        t.freq = noteFrequency(notes[i]);
        t.freqEnd = t.freq * (last ? 0.94 : 0.98);
        t.duty = 0.12;
        t.dutyEnd = 0.5;
        t.glide = last ? 0.75 : 0.19;
        t.env = adsr(0.015, 0.3, 0.7, last ? 0.25 : 0.04);
        t.vibDepth = last ? 0.35 : 0;
        t.vibRate = 6;
        addTone(lead, t);
        Tone bass = t;
        bass.wave = Wave::Triangle;
        bass.freq /= 2;
        bass.freqEnd /= 2;
        bass.volume = 0.7;
        addTone(lead, bass);
    }
    lowpass(lead, 3000);
    return lead;
}

Signal effectJump() {
    Signal s;
    Tone t;
    t.wave = Wave::Pulse;
    t.duty = 0.25;
    t.dutyEnd = 0.5;
    t.freq = 250;
    t.freqEnd = 640;
    t.length = 0.15;
    t.env = adsr(0.002, 0.17, 0.2, 0.05);
    addTone(s, t);
    Tone body = t;
    body.wave = Wave::Triangle;
    body.freq /= 2;
    body.freqEnd /= 2;
    body.volume = 0.6;
    addTone(s, body);
    return s;
}

Signal effectJumphigh() {
    // Higher and longer than the plain jump, with a fast wobble like a spring.
    Signal s;
    Tone t;
    t.wave = Wave::Pulse;
    t.duty = 0.125;
    t.dutyEnd = 0.4;
    t.freq = 330;
    t.freqEnd = 1250;
    t.glide = 0.16;
    t.length = 0.24;
    t.env = adsr(0.002, 0.3, 0.4, 0.08);
    t.vibDepth = 0.7;
    t.vibRate = 22;
    addTone(s, t);
    Tone body = t;
    body.wave = Wave::Triangle;
    body.freq /= 2;
    body.freqEnd /= 2;
    body.volume = 0.6;
    addTone(s, body);
    addEcho(s, secondsToSamples(0.045), 0.3, 0.3);
    return s;
}

Signal effectGetkey() {
    // A quick rising E major sparkle with a shimmer of echoes.
    Signal s;
    const double notes[] = {88, 92, 95, 100, 104};  // E6 G#6 B6 E7 G#7
    for (int i = 0; i < 5; ++i) {
        Tone t;
        t.wave = Wave::Pulse;
        t.duty = 0.25;
        t.start = 0.045 * i;
        t.length = 0.04;
        t.freq = noteFrequency(notes[i]);
        t.env = adsr(0.001, 0.15, 0.0, 0.1);
        t.volume = 0.7;
        addTone(s, t);
        Tone bell = t;
        bell.wave = Wave::Triangle;
        bell.freq /= 2;
        bell.length = 0.05;
        bell.env = adsr(0.001, 0.35, 0.0, 0.15);
        bell.volume = 0.8;
        addTone(s, bell);
    }
    addEcho(s, secondsToSamples(0.07), 0.4, 0.45);
    return s;
}

Signal effectOpendoor() {
    Signal out;
    // The lock: a bright tick, then a lower clack.
    const double clicks[][3] = {{0.0, 1900, 0.5}, {0.085, 900, 0.6}};
    for (const auto& c : clicks) {
        Signal part;
        Tone n;
        n.wave = Wave::Noise;
        n.freq = kRate;
        n.length = 0.006;
        n.env = adsr(0.0005, 0.02, 0.0, 0.01);
        n.seed = 77;
        addTone(part, n);
        highpass(part, 1500);
        Tone ping;
        ping.wave = Wave::Pulse;
        ping.freq = c[1];
        ping.length = 0.01;
        ping.env = adsr(0.0005, 0.04, 0.0, 0.03);
        ping.volume = 0.5;
        addTone(part, ping);
        mixInto(out, part, c[2], secondsToSamples(c[0]));
    }
    // The creak: a hinge sticking and slipping, i.e. a train of clicks at a
    // wandering rate, each ringing two wooden resonances.
    const double start = 0.2, length = 0.85;
    const size_t n = secondsToSamples(length);
    Signal creak(n, 0.0);
    Rng rng(4242);
    double phase = 0;
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double rate = 95 + 45 * std::sin(2 * kPi * 1.1 * t + 0.5) + 15 * std::sin(2 * kPi * 3.7 * t);
        phase += rate * (1.0 + 0.15 * rng.next()) / kRate;
        double x = 0;
        if (phase >= 1.0) {
            phase -= 1.0;
            x = 1.0;
        }
        const double f1 = 620 + 120 * t, f2 = 1350 - 100 * t;
        const double r = 0.994;
        const double y = x + 2 * r * std::cos(2 * kPi * f1 / kRate) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double z = x + 2 * r * std::cos(2 * kPi * f2 / kRate) * z1 - r * r * z2;
        z2 = z1;
        z1 = z;
        const double swell = std::sin(kPi * std::min(1.0, t / length));
        creak[i] = (y + 0.6 * z) * swell * swell;
    }
    highpass(creak, 250);
    normalise(creak, 0);
    mixInto(out, creak, 1.0, secondsToSamples(start));
    return out;
}

Signal effectBounce() {
    // "Boing": a triangle that rises while wobbling hard, the wobble dying away.
    Signal s;
    const size_t n = secondsToSamples(0.5);
    Oscillator osc(3), osc2(5);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double base = 150 * std::pow(2.0, std::min(t, 0.25) / 0.25);  // up an octave
        const double wobble = 3.5 * std::exp(-t / 0.15) * std::sin(2 * kPi * 13 * t);
        const double f = base * std::pow(2.0, wobble / 12.0);
        const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.16);
        s.push_back(env * (osc.next(Wave::Triangle, f, 0.5) + 0.3 * osc2.next(Wave::Pulse, 2 * f, 0.25)));
    }
    return s;
}

Signal effectCoughing() {
    // Two short coughs and a bigger one: breathy noise over a rough voiced buzz.
    Signal out;
    const double coughs[][3] = {{0.0, 0.13, 0.8}, {0.24, 0.12, 0.75}, {0.52, 0.24, 1.0}};
    for (int i = 0; i < 3; ++i) {
        const double at = coughs[i][0], len = coughs[i][1], gain = coughs[i][2];
        Signal breath;
        Tone n;
        n.wave = Wave::Noise;
        n.freq = kRate;
        n.length = len;
        n.env = adsr(0.004, len * 0.8, 0.1, 0.06);
        n.seed = uint32_t(100 + i);
        addTone(breath, n);
        // Two poles of lowpass: a throaty rasp rather than a hiss.
        lowpass(breath, 2200);
        lowpass(breath, 2200);
        highpass(breath, 350);
        Signal voice;
        Tone v;
        v.wave = Wave::Pulse;
        v.duty = 0.2;
        v.freq = 150 - 10 * i;
        v.freqEnd = v.freq * 0.75;
        v.length = len * 0.8;
        v.env = adsr(0.006, len * 0.7, 0.05, 0.05);
        v.vibDepth = 1.2;
        v.vibRate = 28;  // the rasp
        addTone(voice, v);
        lowpass(voice, 900);
        mixInto(breath, voice, 0.55);
        mixInto(out, breath, gain, secondsToSamples(at));
    }
    return out;
}

double loudestRms(const Signal& in) {
    // Ears hear lows as quieter: weigh them down like a rough loudness meter.
    Signal s = in;
    highpass(s, 200);
    const size_t window = secondsToSamples(0.05), hop = secondsToSamples(0.01);
    double best = 0;
    for (size_t at = 0; at < s.size(); at += hop) {
        const size_t end = std::min(s.size(), at + window);
        double sum = 0;
        for (size_t i = at; i < end; ++i) {
            sum += s[i] * s[i];
        }
        best = std::max(best, std::sqrt(sum / double(window)));
    }
    return best;
}

void finishEffect(Signal& s, double peakDb, double maxRmsDb) {
    // Echo tails below -50 dB are lost under the game's music anyway.
    trimTail(s, 3e-3 * peak(s));
    fadeIn(s, secondsToSamples(0.002));
    fadeOut(s, secondsToSamples(0.006));
    normalise(s, peakDb);
    const double rms = loudestRms(s);
    const double cap = std::pow(10.0, maxRmsDb / 20.0);
    if (rms > cap) {
        for (double& x : s) {
            x *= cap / rms;
        }
    }
}

}  // namespace synth
