/*
 * Stores an indexed triangle list, three indices per triangle, and accepts a new list only if each
 * index lies within the vertex count.
 */
#include "platform/engine/NiTriShapeData.h"

NiTriShapeData::NiTriShapeData(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint3* pkNormal,
                               const NiColorA* pkColor, const NiPoint2* pkTexture,
                               unsigned short usNumTextureSets, unsigned short usTriangles,
                               const unsigned short* pusTriList)
    : NiTriBasedGeomData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets)
{
    // The base is built first, so the vertex count is there to check against. A rejected list
    // leaves the shape without triangles.
    SetTriList(usTriangles, pusTriList);
}

bool NiTriShapeData::GetTriangleIndices(unsigned short usTriangle, unsigned short& us0, unsigned short& us1,
                                        unsigned short& us2) const
{
    size_t uiBase = static_cast<size_t>(usTriangle) * 3;
    // Triangle 2 needs entries 6, 7 and 8, so at least nine must exist. On failure the outputs are
    // left untouched.
    if (uiBase + 3 > m_kTriList.size())
    {
        return false;
    }
    us0 = m_kTriList[uiBase];
    us1 = m_kTriList[uiBase + 1];
    us2 = m_kTriList[uiBase + 2];
    return true;
}

bool NiTriShapeData::SetTriList(unsigned short usTriangles, const unsigned short* pusTriList)
{
    if (usTriangles > 0 && pusTriList == nullptr)
    {
        return false;
    }
    // The whole list is checked before anything is stored, so a bad index leaves the old list and
    // its change marks as they were. Zero triangles with a null pointer passes and clears the
    // list.
    for (unsigned int i = 0; i < usTriangles * 3u; ++i)
    {
        if (pusTriList[i] >= GetVertexCount())
        {
            return false;
        }
    }
    m_kTriList.assign(pusTriList, pusTriList + usTriangles * 3u);
    MarkAsChanged(INDEX_MASK);
    return true;
}
