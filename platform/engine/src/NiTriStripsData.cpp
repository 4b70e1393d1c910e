/*
 * Stores triangle strips as one joined index list plus a length per strip, and finds single
 * triangles by walking the strips. The arrays passed in must hold usStrips lengths and as many
 * indices as those lengths add up to.
 */
#include "platform/engine/NiTriStripsData.h"

NiTriStripsData::NiTriStripsData(unsigned short usVertices, const NiPoint3* pkVertex,
                                 const NiPoint3* pkNormal, const NiColorA* pkColor, const NiPoint2* pkTexture,
                                 unsigned short usNumTextureSets, unsigned short usStrips,
                                 const unsigned short* pusStripLengths, const unsigned short* pusStripLists)
    : NiTriBasedGeomData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets)
{
    unsigned int uiTotal = 0;
    unsigned int uiTriangles = 0;
    for (unsigned short us = 0; us < usStrips; ++us)
    {
        m_kStripLengths.push_back(pusStripLengths[us]);
        uiTotal += pusStripLengths[us];
        // A strip of n indices gives n - 2 triangles, and one shorter than three gives none.
        uiTriangles += pusStripLengths[us] >= 3 ? pusStripLengths[us] - 2u : 0u;
    }
    m_kStripLists.assign(pusStripLists, pusStripLists + uiTotal);
    for (unsigned short& us : m_kStripLists)
    {
        // An index past the vertices would read outside them when drawn or picked.
        if (us >= usVertices)
        {
            us = 0;
        }
    }
    // The count is 16-bit, so it stops at 65535 instead of wrapping.
    m_usTriangles = static_cast<unsigned short>(uiTriangles > 0xffff ? 0xffff : uiTriangles);
}

bool NiTriStripsData::GetTriangleIndices(unsigned short usTriangle, unsigned short& us0, unsigned short& us1,
                                         unsigned short& us2) const
{
    unsigned int uiRemaining = usTriangle;
    unsigned int uiStart = 0;
    for (unsigned short usLength : m_kStripLengths)
    {
        unsigned int uiCount = usLength >= 3 ? usLength - 2u : 0u;
        if (uiRemaining < uiCount)
        {
            // With strips of 5 and 4 indices, triangle 4 skips the first strip's 3 triangles,
            // leaving 1 with uiStart at 5, so it reads entries 6, 7 and 8.
            const unsigned short* pus = &m_kStripLists[uiStart + uiRemaining];
            us0 = pus[0];
            if (uiRemaining % 2 == 0)
            {
                us1 = pus[1];
                us2 = pus[2];
            }
            else
            {
                // Winding flips with each step along a strip; swapping the last two indices on odd
                // triangles keeps them facing the same way.
                us1 = pus[2];
                us2 = pus[1];
            }
            // A triangle with repeated indices returns false although it is in range and the
            // outputs are set, so false does not mean the end of the list.
            return us0 != us1 && us1 != us2 && us0 != us2;
        }
        uiRemaining -= uiCount;
        // Short strips add no triangles, but their indices still have to be stepped over.
        uiStart += usLength;
    }
    return false;
}
