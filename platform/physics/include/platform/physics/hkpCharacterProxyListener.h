#pragma once

#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpSurfaceConstraintInfo.h"

#include <vector>

class hkpCharacterProxy;

// Told of every point that joins or leaves a character proxy's manifold, and shown the planes before each
// solve (it may change them). Not owned by the proxy.
class hkpCharacterProxyListener
{
public:
    virtual ~hkpCharacterProxyListener() = default;
    virtual void contactPointAddedCallback(const hkpCharacterProxy*, const hkpRootCdPoint&) {}
    virtual void contactPointRemovedCallback(const hkpCharacterProxy*, const hkpRootCdPoint&) {}
    virtual void processConstraintsCallback(const hkpCharacterProxy*,
                                            const std::vector<hkpRootCdPoint>& /*manifold*/,
                                            std::vector<hkpSurfaceConstraintInfo>& /*constraints*/)
    {
    }
};
