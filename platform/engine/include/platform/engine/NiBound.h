#pragma once

#include "platform/engine/NiPlane.h"
#include "platform/engine/NiTransform.h"

// Bounding sphere of a scene object in world or model space.
class NiBound
{
public:
    NiBound() = default;
    NiBound(const NiPoint3& kCenter, float fRadius) : m_kCenter(kCenter), m_fRadius(fRadius) {}

    const NiPoint3& GetCenter() const { return m_kCenter; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float f) { m_fRadius = f; }
    void SetCenterAndRadius(const NiPoint3& k, float f)
    {
        m_kCenter = k;
        m_fRadius = f;
    }

    // Sphere round the centre of the points' box; radius 0 for no points.
    void ComputeFromData(unsigned int uiCount, const NiPoint3* pkPoints);
    // Smallest sphere holding both; a zero-radius bound at the origin counts as empty.
    void Merge(const NiBound* pkOther);
    void Update(const NiBound& kModel, const NiTransform& kXform);
    // POSITIVE_SIDE when the whole sphere lies on the normal's side, NEGATIVE_SIDE when wholly behind.
    int WhichSide(const NiPlane& kPlane) const;
    bool Contains(const NiPoint3& p) const { return (p - m_kCenter).SqrLength() <= m_fRadius * m_fRadius; }
    bool IsEmpty() const { return m_fRadius <= 0.0f && m_kCenter == NiPoint3::ZERO; }

private:
    NiPoint3 m_kCenter;
    float m_fRadius = 0.0f;
};
