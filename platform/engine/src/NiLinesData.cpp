/*
 * Line geometry where a vertex's flag marks a segment from it to the next vertex.
 */
#include "platform/engine/NiLinesData.h"

NiLinesData::NiLinesData(unsigned short usVertices, const NiPoint3* pkVertex, const NiColorA* pkColor,
                         const NiPoint2* pkTexture, unsigned short usNumTextureSets, const bool* pbFlags)
    : NiGeometryData(usVertices, pkVertex, nullptr, pkColor, pkTexture, usNumTextureSets)
{
    m_kFlags.resize(usVertices, 0);
    for (unsigned short us = 0; pbFlags && us < usVertices; ++us)
    {
        m_kFlags[us] = pbFlags[us] ? 1 : 0;
    }
}

unsigned int NiLinesData::GetSegmentCount() const
{
    unsigned int uiCount = 0;
    // The last vertex starts no segment; i + 1 avoids the wrap that size() - 1 has when empty.
    for (size_t i = 0; i + 1 < m_kFlags.size(); ++i)
    {
        uiCount += m_kFlags[i] ? 1u : 0u;
    }
    return uiCount;
}
