/*
 * Stores strips as an array of lengths beside an array of indices, and offers them as numbered
 * triangles through the base interface.
 */
#pragma once

#include "platform/engine/NiTriBasedGeomData.h"

NiSmartPointer(NiTriStripsData);

// Triangle strips: every index after the second makes a triangle, winding alternating.
class NiTriStripsData : public NiTriBasedGeomData
{
    NiDeclareRTTI(NiTriStripsData, NiTriBasedGeomData);

public:
    NiTriStripsData() = default;
    NiTriStripsData(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint3* pkNormal,
                    const NiColorA* pkColor, const NiPoint2* pkTexture, unsigned short usNumTextureSets,
                    unsigned short usStrips, const unsigned short* pusStripLengths,
                    const unsigned short* pusStripLists);

    unsigned short GetTriangleCount() const override { return m_usTriangles; }
    bool GetTriangleIndices(unsigned short usTriangle, unsigned short& us0, unsigned short& us1,
                            unsigned short& us2) const override;
    unsigned short GetStripCount() const { return static_cast<unsigned short>(m_kStripLengths.size()); }
    // Read no more than GetStripCount entries; without strips the pointer must not be
    // dereferenced.
    const unsigned short* GetStripLengths() const { return m_kStripLengths.data(); }
    const unsigned short* GetStripLists() const { return m_kStripLists.data(); }

protected:
    NiObject* CreateClone() const override { return new NiTriStripsData(*this); }

private:
    std::vector<unsigned short> m_kStripLengths;
    std::vector<unsigned short> m_kStripLists;
    // Held as a number because it doesn't follow from the index total alone: strips of 4 and 5
    // indices make 2 + 3 = 5 triangles, while one strip of 9 makes 7.
    unsigned short m_usTriangles = 0;
};
