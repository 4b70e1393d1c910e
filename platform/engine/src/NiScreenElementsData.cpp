/*
 * Holds screen polygons that share one set of vertex arrays, with optional normals, colors and
 * texture sets running parallel to the positions. Each polygon is a start and a count into these
 * arrays. Adding or removing polygons changes all the arrays together and then rebuilds the
 * triangle list, while the setters write into a polygon's range and mark only what changed.
 */
#include "platform/engine/NiScreenElementsData.h"

NiScreenElementsData::NiScreenElementsData(bool bWantNormals, bool bWantColors,
                                           unsigned short usNumTextureSets)
    : m_bNormals(bWantNormals), m_bColors(bWantColors)
{
    for (unsigned short us = 0; us < usNumTextureSets; ++us)
    {
        m_kTextures.emplace_back();
    }
}

int NiScreenElementsData::Insert(unsigned short usNumVertices)
{
    // Fewer than three vertices make no triangle, and the total must fit the 16-bit starts and
    // indices: with 65532 present, 3 more are accepted and 4 are refused.
    if (usNumVertices < 3 || GetVertexCount() + static_cast<unsigned int>(usNumVertices) > 0xffff)
    {
        return -1;
    }
    unsigned short usStart = GetVertexCount();
    m_kPolygons.push_back(Polygon{usStart, usNumVertices});
    unsigned short usTotal = static_cast<unsigned short>(usStart + usNumVertices);
    m_kVertices.resize(usTotal);
    if (m_bNormals)
    {
        m_kNormals.resize(usTotal, NiPoint3(0.0f, 0.0f, 1.0f));
    }
    if (m_bColors)
    {
        m_kColors.resize(usTotal, NiColorA::WHITE);
    }
    for (auto& kSet : m_kTextures)
    {
        kSet.resize(usTotal);
    }
    Rebuild();
    return static_cast<int>(m_kPolygons.size() - 1);
}

bool NiScreenElementsData::Remove(int iPolygon)
{
    if (!IsValid(iPolygon))
    {
        return false;
    }
    // A copy, because the entry is erased before its vertex count is used to move the others.
    Polygon kGone = m_kPolygons[iPolygon];
    auto uiFrom = kGone.m_usVertexStart;
    auto uiTo = uiFrom + kGone.m_usNumVertices;
    m_kVertices.erase(m_kVertices.begin() + uiFrom, m_kVertices.begin() + uiTo);
    if (!m_kNormals.empty())
    {
        m_kNormals.erase(m_kNormals.begin() + uiFrom, m_kNormals.begin() + uiTo);
    }
    if (!m_kColors.empty())
    {
        m_kColors.erase(m_kColors.begin() + uiFrom, m_kColors.begin() + uiTo);
    }
    for (auto& kSet : m_kTextures)
    {
        kSet.erase(kSet.begin() + uiFrom, kSet.begin() + uiTo);
    }
    // Later polygons move down by one, so an index that Insert returned for one of them no longer
    // fits.
    m_kPolygons.erase(m_kPolygons.begin() + iPolygon);
    for (Polygon& k : m_kPolygons)
    {
        // Closes the gap in the starts: with polygons of 4, 3 and 4 vertices at 0, 4 and 7,
        // removing the second moves the third to 4.
        if (k.m_usVertexStart > uiFrom)
        {
            k.m_usVertexStart = static_cast<unsigned short>(k.m_usVertexStart - kGone.m_usNumVertices);
        }
    }
    Rebuild();
    return true;
}

void NiScreenElementsData::RemoveAll()
{
    m_kPolygons.clear();
    m_kVertices.clear();
    m_kNormals.clear();
    m_kColors.clear();
    for (auto& kSet : m_kTextures)
    {
        // Only the contents go; the number of texture sets stays, so a later Insert fills them
        // again.
        kSet.clear();
    }
    Rebuild();
}

bool NiScreenElementsData::SetRectangle(int iPolygon, float fLeft, float fTop, float fWidth, float fHeight)
{
    if (!IsValid(iPolygon) || m_kPolygons[iPolygon].m_usNumVertices != 4)
    {
        return false;
    }
    // Counter-clockwise on screen with y pointing down the screen: top left, bottom left, bottom right, top
    // right.
    NiPoint3* pk = &m_kVertices[m_kPolygons[iPolygon].m_usVertexStart];
    pk[0] = NiPoint3(fLeft, fTop, 0.0f);
    pk[1] = NiPoint3(fLeft, fTop + fHeight, 0.0f);
    pk[2] = NiPoint3(fLeft + fWidth, fTop + fHeight, 0.0f);
    pk[3] = NiPoint3(fLeft + fWidth, fTop, 0.0f);
    // The positions moved but the triangles did not, so the bound is renewed without a Rebuild.
    ComputeBound();
    MarkAsChanged(VERTEX_MASK);
    return true;
}

bool NiScreenElementsData::SetColors(int iPolygon, const NiColorA& kColor)
{
    // The colors are empty if none were asked for at construction or if no polygon is present.
    if (!IsValid(iPolygon) || m_kColors.empty())
    {
        return false;
    }
    const Polygon& k = m_kPolygons[iPolygon];
    for (unsigned short us = 0; us < k.m_usNumVertices; ++us)
    {
        m_kColors[k.m_usVertexStart + us] = kColor;
    }
    MarkAsChanged(COLOR_MASK);
    return true;
}

bool NiScreenElementsData::SetTextures(int iPolygon, unsigned short usSet, float fLeft, float fTop,
                                       float fRight, float fBottom)
{
    if (!IsValid(iPolygon) || usSet >= m_kTextures.size() || m_kPolygons[iPolygon].m_usNumVertices != 4)
    {
        return false;
    }
    NiPoint2* pk = &m_kTextures[usSet][m_kPolygons[iPolygon].m_usVertexStart];
    // The corners follow the order of SetRectangle, so each coordinate lands on its matching
    // vertex.
    pk[0] = NiPoint2(fLeft, fTop);
    pk[1] = NiPoint2(fLeft, fBottom);
    pk[2] = NiPoint2(fRight, fBottom);
    pk[3] = NiPoint2(fRight, fTop);
    MarkAsChanged(TEXTURE_MASK);
    return true;
}

void NiScreenElementsData::Rebuild()
{
    m_kTriList.clear();
    for (const Polygon& k : m_kPolygons)
    {
        // Splits each polygon into a fan around its first vertex, which suits convex outlines:
        // four vertices starting at 8 give 8, 9, 10 and 8, 10, 11.
        for (unsigned short us = 1; us + 1 < k.m_usNumVertices; ++us)
        {
            m_kTriList.push_back(k.m_usVertexStart);
            m_kTriList.push_back(static_cast<unsigned short>(k.m_usVertexStart + us));
            m_kTriList.push_back(static_cast<unsigned short>(k.m_usVertexStart + us + 1));
        }
    }
    m_usActiveVertices = GetVertexCount();
    ComputeBound();
    MarkAsChanged(VERTEX_MASK | INDEX_MASK);
}
