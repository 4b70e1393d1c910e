/*
 * Classifies points against a plane by the sign of n . p - c.
 */
#pragma once

#include "platform/engine/NiPoint3.h"

// Oriented plane n . p = c; the positive side is the one the normal points to.
class NiPlane
{
public:
    enum Side
    {
        NO_SIDE = 0,
        POSITIVE_SIDE = 1,
        NEGATIVE_SIDE = 2
    };

    NiPlane() = default;
    NiPlane(const NiPoint3& kNormal, float fConstant) : m_kNormal(kNormal), m_fConstant(fConstant) {}
    // The dot product supplies the constant: normal (0, 0, 1) through point (5, 5, 3) gives 3.
    NiPlane(const NiPoint3& kNormal, const NiPoint3& kPoint)
        : m_kNormal(kNormal), m_fConstant(kNormal * kPoint)
    {
    }

    const NiPoint3& GetNormal() const { return m_kNormal; }
    float GetConstant() const { return m_fConstant; }
    // Scaled by the normal's length, so it is a true distance only for a unit normal.
    float Distance(const NiPoint3& p) const { return m_kNormal * p - m_fConstant; }
    int WhichSide(const NiPoint3& p) const
    {
        float d = Distance(p);
        // Zero is compared exactly, so rounding can push a nearly coplanar point to either side.
        return d > 0.0f ? POSITIVE_SIDE : (d < 0.0f ? NEGATIVE_SIDE : NO_SIDE);
    }

private:
    NiPoint3 m_kNormal{0.0f, 0.0f, 1.0f};
    float m_fConstant = 0.0f;
};
