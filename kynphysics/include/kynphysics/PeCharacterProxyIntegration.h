#pragma once

#include "platform/physics/hkRotation.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkVector4.h"

class PeContactCollector;
class hkpCharacterProxy;

// The layer's own move of a character proxy through one step: casts only through the proxy's phantom, a
// free flight that nothing touched corrected to its exact ballistic path, and the touched objects reported
// after every cast iteration. Also the cast move that places a proxy and gathers what it touches there.
class PeCharacterProxyIntegration
{
public:
    // Only the last this many units before a placement's target are cast over.
    static constexpr float kMaxCastDistance = 5.0f;
    static constexpr float kMaxExtraPenetration = 0.01f;

    // With a rotation, the phantom takes it as it is placed at the end (one move instead of two).
    static void Integrate(hkpCharacterProxy& proxy, const hkStepInfo& stepInfo, const hkVector4& gravity,
                          PeContactCollector& castCollector, PeContactCollector& startPointCollector,
                          bool fullIntegration, const hkRotation* finalRotation = nullptr);
    static void CastMove(hkpCharacterProxy& proxy, const hkVector4& target, PeContactCollector& castCollector,
                         PeContactCollector& startPointCollector);
};
