#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <vector>

class hkpRigidBody;
class PeWorld;

// Holder of a navigation mesh for path queries; no path search stands behind it, so its path query always
// answers status 3 with an empty path.
class PeNavMesh
{
public:
    static constexpr int32_t kNoPathStatus = 3;

    PeNavMesh() = default;
    virtual ~PeNavMesh() = default;

    void AttachToWorld(PeWorld*) {}
    void Step(float) {}
    void AddHeightFieldBody(hkpRigidBody*) {}
    int32_t QueryPath(const NiPoint3& start, const NiPoint3& goal, float width, std::vector<NiPoint3>& path);
    float GetStep() const { return m_step; }

private:
    float m_step = 1.0f / 30.0f;
};
