#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

// A rigid placement with uniform scale: p' = m_Translate + m_fScale * (m_Rotate * p). A new one is all zero,
// as messages expect of an unset transform; MakeIdentity gives the neutral placement.
class NiTransform
{
public:
    NiMatrix3 m_Rotate;
    NiPoint3 m_Translate;
    float m_fScale = 0.0f;

    void MakeIdentity();
    bool operator==(const NiTransform& o) const;
    bool operator!=(const NiTransform& o) const { return !(*this == o); }
    // Composition: (a * b) applies b first, then a.
    NiTransform operator*(const NiTransform& o) const;
    NiPoint3 operator*(const NiPoint3& p) const;
    // The placement that undoes this one; the rotation is taken to be orthonormal and the scale non-zero.
    void Invert(NiTransform& out) const;
};
