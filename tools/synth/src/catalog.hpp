// Every sound the game ships, by name, and how each is made.
#pragma once
#include <string>
#include <vector>

#include "score.hpp"
#include "wav.hpp"

namespace synth {

// Names without ".wav", in data/sound/.
std::vector<std::string> effectNames();
// `synthDir` is tools/synth, where the scored effects live (effects/NAME.txt).
Pcm renderEffect(const std::string& name, const std::string& synthDir);

// The tune sources, "tunes/NAME.txt" relative to `synthDir`, sorted.
std::vector<std::string> tuneFiles(const std::string& synthDir);
Pcm renderTune(const Score& score);
// One "sha256-of-pcm  tunes/NAME.txt" line per tune: the committed MP3s are
// encoded from exactly this audio.
std::string tuneManifest(const std::string& synthDir);

}  // namespace synth
