/*
 * Builds particle geometry data, filling in default radii, sizes and angles where none are given.
 */
#include "platform/engine/NiParticlesData.h"

NiParticlesData::NiParticlesData(unsigned short usVertices, const NiPoint3* pkVertex, const NiColorA* pkColor,
                                 const float* pfRadii)
    : NiGeometryData(usVertices, pkVertex, nullptr, pkColor, nullptr, 0)
{
    if (pfRadii)
    {
        m_kRadii.assign(pfRadii, pfRadii + usVertices);
    }
    else
    {
        m_kRadii.assign(usVertices, 1.0f);
    }
    m_kSizes.assign(usVertices, 1.0f);
    m_kAngles.assign(usVertices, 0.0f);
    float fMaxRadius = 0.0f;
    for (float f : m_kRadii)
    {
        fMaxRadius = f > fMaxRadius ? f : fMaxRadius;
    }
    // Particles reach beyond their centre points, so the bound grows by the largest radius: 5 with
    // radii 1 and 3 becomes 8.
    m_kBound.SetRadius(m_kBound.GetRadius() + fMaxRadius);
}
