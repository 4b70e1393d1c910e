#pragma once

#include "platform/engine/NiGeometryData.h"

NiSmartPointer(NiTriBasedGeomData);

// Geometry data made of triangles; counter-clockwise triangles face the viewer.
class NiTriBasedGeomData : public NiGeometryData
{
    NiDeclareRTTI(NiTriBasedGeomData, NiGeometryData);

public:
    using NiGeometryData::NiGeometryData;
    virtual unsigned short GetTriangleCount() const = 0;
    // False for an index outside the triangles or a degenerate strip triangle.
    virtual bool GetTriangleIndices(unsigned short usTriangle, unsigned short& us0, unsigned short& us1,
                                    unsigned short& us2) const = 0;
    unsigned short GetActiveTriangleCount() const
    {
        return m_usActiveTriangles < GetTriangleCount() ? m_usActiveTriangles : GetTriangleCount();
    }
    void SetActiveTriangleCount(unsigned short us) { m_usActiveTriangles = us; }

protected:
    unsigned short m_usActiveTriangles = 0xffff;
};
