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

// A looped tune's MP3 is cut out of a longer encoding, so that it decodes to
// exactly one pass and every loop runs straight on into the next. What the
// encoder gets: a looped tune with a few frames of its own end before it and
// of its start after it; a one-shot as it is.
Pcm encoderInput(const Score& score);
// The frames of `encoded` (the encoder's MP3 of encoderInput) that make the
// tune's MP3: one pass, from the loop's first sample to its last, for a looped
// tune; all of them for a one-shot. Throws if `encoded` is no such MP3.
std::vector<uint8_t> tuneMp3(const Score& score, const std::vector<uint8_t>& encoded);

}  // namespace synth
