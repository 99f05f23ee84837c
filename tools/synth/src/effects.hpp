// The game's sound effects that are easier to describe as code than as notes.
#pragma once
#include <string>
#include <vector>

#include "dsp.hpp"

namespace synth {

// Raw, before trimming, de-clicking and levelling (see finishEffect).
Signal effectWaterdrop();
Signal effectPhaildie();
Signal effectJump();
Signal effectJumphigh();
Signal effectGetkey();
Signal effectOpendoor();
Signal effectBounce();
Signal effectCoughing();

// Loudest RMS over any 50 ms, lows weighed down: close to how loud a short
// sound seems.
double loudestRms(const Signal& s);

// Trims the silent tail, fades both ends over a few ms and sets the level:
// peak at `peakDb` dBFS, pulled down further if a dense sound would then be
// louder than `maxRmsDb` (RMS over 50 ms), so all effects seem about as loud.
void finishEffect(Signal& s, double peakDb, double maxRmsDb);

}  // namespace synth
