/*
 * Joins particle data to the geometry base, which holds the data pointer, and reports points as
 * the primitive type.
 */
#pragma once

#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiParticlesData.h"

NiSmartPointer(NiParticles);

// Particle geometry: camera-facing squares at its vertices.
class NiParticles : public NiGeometry
{
    NiDeclareRTTI(NiParticles, NiGeometry);

public:
    explicit NiParticles(NiParticlesData* pkData) : NiGeometry(pkData) {}
    PrimitiveType GetPrimitiveType() const override { return PRIMITIVE_POINTS; }
    // The cast is unchecked, so the base must hold NiParticlesData, the type the constructor
    // takes.
    NiParticlesData* GetData() const { return static_cast<NiParticlesData*>(m_spModelData.data()); }

protected:
    NiObject* CreateClone() const override { return new NiParticles(*this); }
};
