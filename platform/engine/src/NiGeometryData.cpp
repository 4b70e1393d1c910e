/*
 * Holds the vertex arrays of a model, with a revision counter that rises when they are marked as
 * changed. Positions and texture sets are sized to the vertex count, while normals and colours
 * stay empty when not supplied, and Resize relies on that emptiness to tell an absent array from a
 * present one.
 */
#include "platform/engine/NiGeometryData.h"

NiGeometryData::NiGeometryData(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint3* pkNormal,
                               const NiColorA* pkColor, const NiPoint2* pkTexture,
                               unsigned short usNumTextureSets)
{
    if (pkVertex)
    {
        m_kVertices.assign(pkVertex, pkVertex + usVertices);
    }
    else
    {
        m_kVertices.resize(usVertices);
    }
    if (pkNormal)
    {
        m_kNormals.assign(pkNormal, pkNormal + usVertices);
    }
    if (pkColor)
    {
        m_kColors.assign(pkColor, pkColor + usVertices);
    }
    for (unsigned short us = 0; us < usNumTextureSets; ++us)
    {
        if (pkTexture)
        {
            // The sets lie one after another in the source: with 4 vertices and 2 sets, set 0
            // takes elements 0 to 3 and set 1 takes 4 to 7.
            m_kTextures.emplace_back(pkTexture + us * usVertices, pkTexture + (us + 1) * usVertices);
        }
        else
        {
            m_kTextures.emplace_back(usVertices);
        }
    }
    m_usActiveVertices = usVertices;
    ComputeBound();
}

// Arrays that are absent stay absent, and added colours are white. The bound is not recomputed
// here, as the added vertices have yet to be given their positions.
void NiGeometryData::Resize(unsigned short usVertices)
{
    m_kVertices.resize(usVertices);
    if (!m_kNormals.empty())
    {
        m_kNormals.resize(usVertices);
    }
    if (!m_kColors.empty())
    {
        m_kColors.resize(usVertices, NiColorA::WHITE);
    }
    for (auto& kSet : m_kTextures)
    {
        kSet.resize(usVertices);
    }
    m_usActiveVertices = usVertices;
    MarkAsChanged(VERTEX_MASK | NORMAL_MASK | COLOR_MASK | TEXTURE_MASK);
}

void NiGeometryData::MarkAsChanged(unsigned int uiFlags)
{
    if (uiFlags != 0)
    {
        // The flags are not stored: a call with several of them raises the revision by one, and a
        // call with none leaves it alone.
        ++m_uiRevision;
    }
}
