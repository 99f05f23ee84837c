#include "catalog.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "effects.hpp"
#include "sha256.hpp"

namespace synth {

namespace {

struct EffectEntry {
    const char* name;
    Signal (*build)();  // null: scored in effects/NAME.txt
};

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

}  // namespace synth
