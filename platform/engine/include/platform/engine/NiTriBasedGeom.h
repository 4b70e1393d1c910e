/*
 * Shared base of the triangle shapes, which reports the triangle primitive type and reads its
 * count from the data object held by the geometry.
 */
#pragma once

#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiTriBasedGeomData.h"

NiSmartPointer(NiTriBasedGeom);

// Geometry drawn as triangles.
class NiTriBasedGeom : public NiGeometry
{
    NiDeclareRTTI(NiTriBasedGeom, NiGeometry);

public:
    PrimitiveType GetPrimitiveType() const override { return PRIMITIVE_TRIANGLES; }
    NiTriBasedGeomData* GetTriData() const { return static_cast<NiTriBasedGeomData*>(m_spModelData.data()); }
    unsigned short GetTriangleCount() const
    {
        // Counts the active triangles, which may be fewer than the data holds.
        return m_spModelData ? GetTriData()->GetActiveTriangleCount() : 0;
    }

protected:
    explicit NiTriBasedGeom(NiTriBasedGeomData* pkData) : NiGeometry(pkData) {}
};
