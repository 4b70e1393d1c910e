/*
 * Fits a bounding sphere to points, and merges, transforms and tests spheres against planes.
 */
#include "platform/engine/NiBound.h"

#include <algorithm>
#include <cmath>

void NiBound::ComputeFromData(unsigned int uiCount, const NiPoint3* pkPoints)
{
    if (uiCount == 0 || pkPoints == nullptr)
    {
        m_kCenter = NiPoint3::ZERO;
        m_fRadius = 0.0f;
        return;
    }
    NiPoint3 kMin = pkPoints[0], kMax = pkPoints[0];
    for (unsigned int i = 1; i < uiCount; ++i)
    {
        const NiPoint3& p = pkPoints[i];
        kMin = NiPoint3(std::min(kMin.x, p.x), std::min(kMin.y, p.y), std::min(kMin.z, p.z));
        kMax = NiPoint3(std::max(kMax.x, p.x), std::max(kMax.y, p.y), std::max(kMax.z, p.z));
    }
    // The centre is the middle of the box, so the sphere need not be the smallest. Points (0,0,0),
    // (4,0,0) and (0,2,0) give centre (2,1,0) and radius √5.
    m_kCenter = (kMin + kMax) * 0.5f;
    float fMaxSq = 0.0f;
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        fMaxSq = std::max(fMaxSq, (pkPoints[i] - m_kCenter).SqrLength());
    }
    m_fRadius = std::sqrt(fMaxSq);
}

void NiBound::Merge(const NiBound* pkOther)
{
    if (pkOther == nullptr || pkOther->IsEmpty())
    {
        return;
    }
    if (IsEmpty())
    {
        *this = *pkOther;
        return;
    }
    NiPoint3 kDiff = pkOther->m_kCenter - m_kCenter;
    float fDist = kDiff.Length();
    // If one sphere contains the other, the larger is kept. Equal centres always end in one of
    // these two tests, so the division by fDist below never sees zero.
    if (fDist + pkOther->m_fRadius <= m_fRadius)
    {
        return;
    }
    if (fDist + m_fRadius <= pkOther->m_fRadius)
    {
        *this = *pkOther;
        return;
    }
    // Radii 1 and 1 with centres 4 apart give radius 3, and the centre moves 2 towards the other.
    float fNewRadius = (fDist + m_fRadius + pkOther->m_fRadius) * 0.5f;
    m_kCenter = m_kCenter + kDiff * ((fNewRadius - m_fRadius) / fDist);
    m_fRadius = fNewRadius;
}

void NiBound::Update(const NiBound& kModel, const NiTransform& kXform)
{
    m_kCenter = kXform * kModel.m_kCenter;
    // A mirrored scale must not make the radius negative.
    m_fRadius = kModel.m_fRadius * std::fabs(kXform.m_fScale);
}

int NiBound::WhichSide(const NiPlane& kPlane) const
{
    float d = kPlane.Distance(m_kCenter);
    // With radius 2, distance -3 is outside, 2 is inside and -2 counts as crossing.
    if (d < -m_fRadius)
    {
        return NiPlane::NEGATIVE_SIDE;
    }
    if (d >= m_fRadius)
    {
        return NiPlane::POSITIVE_SIDE;
    }
    return NiPlane::NO_SIDE;
}
