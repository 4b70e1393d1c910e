#pragma once

#include "kyngame/testing/KitClock.h"

#include "kyngame/KYNComponentProcessValues.h"

#include "kynutil/KynRandom.h"
#include "kynutil/testing/KynLogCapture.h"

#include <cstdint>

// The seed every case's random draws start from, so that a case replays the same draws on every run (the
// game-object interface seeds the generator from the machine's clock when it starts).
constexpr uint32_t kKitRandomSeed = 5489;

// The one reset of the values that the components of objects share across the process: a case starts from
// them as a fresh client would, whatever the case before it left behind. A component that keeps a
// process-wide value (a count, a table built on first use, a last-used time) adds its reset here.
inline void ResetComponentProcessValues(KitClock& clock, uint32_t seed = kKitRandomSeed)
{
    clock.SetMs(0);
    KynRandom::Get().Seed(seed);
    KynLogCapture::Get().Clear();
    KYNComponentProcessValues::ResetAll();
}
