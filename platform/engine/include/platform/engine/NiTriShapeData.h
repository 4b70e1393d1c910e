/*
 * Stores triangles as one flat index array, from which both the triangle count and the index
 * access are derived.
 */
#pragma once

#include "platform/engine/NiTriBasedGeomData.h"

NiSmartPointer(NiTriShapeData);

// Triangle list: three vertex indices per triangle.
class NiTriShapeData : public NiTriBasedGeomData
{
    NiDeclareRTTI(NiTriShapeData, NiTriBasedGeomData);

public:
    NiTriShapeData() = default;
    NiTriShapeData(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint3* pkNormal,
                   const NiColorA* pkColor, const NiPoint2* pkTexture, unsigned short usNumTextureSets,
                   unsigned short usTriangles, const unsigned short* pusTriList);

    unsigned short GetTriangleCount() const override
    {
        // Whole triangles only: 7 indices would count as 2. The result is narrowed to 16 bits.
        return static_cast<unsigned short>(m_kTriList.size() / 3);
    }
    bool GetTriangleIndices(unsigned short usTriangle, unsigned short& us0, unsigned short& us1,
                            unsigned short& us2) const override;
    const unsigned short* GetTriList() const { return m_kTriList.empty() ? nullptr : m_kTriList.data(); }
    // Writes made here bypass the range check of SetTriList, so each index must stay below the
    // vertex count.
    unsigned short* GetTriList() { return m_kTriList.empty() ? nullptr : m_kTriList.data(); }
    // Counts indices, not triangles: 2 triangles give 6.
    unsigned int GetTriListLength() const { return static_cast<unsigned int>(m_kTriList.size()); }
    // False when an index refers past the vertices.
    bool SetTriList(unsigned short usTriangles, const unsigned short* pusTriList);

protected:
    NiObject* CreateClone() const override { return new NiTriShapeData(*this); }

    std::vector<unsigned short> m_kTriList;
};
