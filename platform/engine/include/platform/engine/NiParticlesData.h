/*
 * Extends vertex data with three float arrays that callers read and write in place through raw
 * pointers.
 */
#pragma once

#include "platform/engine/NiGeometryData.h"

NiSmartPointer(NiParticlesData);

// Particles: one camera-facing square per vertex, of the vertex's radius times its size.
class NiParticlesData : public NiGeometryData
{
    NiDeclareRTTI(NiParticlesData, NiGeometryData);

public:
    NiParticlesData() = default;
    NiParticlesData(unsigned short usVertices, const NiPoint3* pkVertex, const NiColorA* pkColor,
                    const float* pfRadii);

    // The pointer carries no length and must not be dereferenced while the array is empty;
    // resizing the vector can invalidate it.
    float* GetRadii() { return m_kRadii.data(); }
    const float* GetRadii() const { return m_kRadii.data(); }
    float* GetSizes() { return m_kSizes.data(); }
    const float* GetSizes() const { return m_kSizes.data(); }
    float* GetRotationAngles() { return m_kAngles.data(); }
    const float* GetRotationAngles() const { return m_kAngles.data(); }

protected:
    // The copy duplicates the three vectors, so editing a clone's radii leaves the source
    // unchanged.
    NiObject* CreateClone() const override { return new NiParticlesData(*this); }

private:
    std::vector<float> m_kRadii;
    std::vector<float> m_kSizes;
    std::vector<float> m_kAngles;
};
