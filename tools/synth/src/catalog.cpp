#include "catalog.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "effects.hpp"
#include "mp3.hpp"
#include "sha256.hpp"

namespace synth {

namespace {

struct EffectEntry {
    const char* name;
    Signal (*build)();  // null: scored in effects/NAME.txt
};

// The encoder's MP3 decodes kCodecDelay samples late: lame's own lead of one
// frame, then the decoder's filter bank.
constexpr size_t kCodecDelay = 576 + 529;
// Frames encoded before a loop's first and after its last, then dropped: the
// encoder's look-back and look-ahead see the music either side, as they
// would mid-song, so the cut frames join up again when the loop comes round.
constexpr size_t kLeadFrames = 8;
constexpr size_t kTailFrames = 4;

constexpr double kEffectPeakDb = -1.0;
constexpr double kEffectMaxRmsDb = -12.0;

const EffectEntry kEffects[] = {
    {"DTS", nullptr},
    {"waterdrop", effectWaterdrop},
    {"phaildie", effectPhaildie},
    {"jump", effectJump},
    {"jumphigh", effectJumphigh},
    {"getkey", effectGetkey},
    {"opendoor", effectOpendoor},
    {"getlife", nullptr},
    {"bounce", effectBounce},
    {"coughing", effectCoughing},
};

}  // namespace

std::vector<std::string> effectNames() {
    std::vector<std::string> names;
    for (const EffectEntry& e : kEffects) {
        names.push_back(e.name);
    }
    return names;
}

Pcm renderEffect(const std::string& name, const std::string& synthDir) {
    for (const EffectEntry& e : kEffects) {
        if (name != e.name) {
            continue;
        }
        Signal s = e.build ? e.build() : mixScore(loadScore(synthDir + "/effects/" + name + ".txt"));
        finishEffect(s, kEffectPeakDb, kEffectMaxRmsDb);
        return toPcm(s);
    }
    throw std::runtime_error("no effect called '" + name + "'");
}

std::vector<std::string> tuneFiles(const std::string& synthDir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(synthDir + "/tunes")) {
        if (entry.path().extension() == ".txt") {
            files.push_back("tunes/" + entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

Pcm renderTune(const Score& score) { return toPcm(renderScore(score)); }

std::string tuneManifest(const std::string& synthDir) {
    std::string out;
    for (const std::string& file : tuneFiles(synthDir)) {
        const Pcm pcm = renderTune(loadScore(synthDir + "/" + file));
        out += sha256Hex(pcmBytes(pcm)) + "  " + file + "\n";
    }
    return out;
}

Pcm encoderInput(const Score& score) {
    const Pcm pass = renderTune(score);
    if (!score.loop || pass.empty()) {
        return pass;
    }
    const size_t n = pass.size();
    const size_t before = kLeadFrames * kFrameSamples - kCodecDelay;
    const size_t after = kTailFrames * kFrameSamples;
    Pcm out;
    out.reserve(before + n + after);
    for (size_t i = 0; i < before + n + after; ++i) {
        out.push_back(pass[(i + n - before % n) % n]);
    }
    return out;
}

std::vector<uint8_t> tuneMp3(const Score& score, const std::vector<uint8_t>& encoded) {
    if (!score.loop) {
        mp3Frames(encoded);  // throws on anything but whole frames
        return encoded;
    }
    return cutFrames(encoded, kLeadFrames, score.loopLength() / kFrameSamples);
}

}  // namespace synth
