#pragma once

#include "platform/engine/NiTriShapeData.h"

NiSmartPointer(NiScreenElementsData);

// Screen-space polygons (normalised 0..1, origin top left), usually rectangles of UI and overlays.
class NiScreenElementsData : public NiTriShapeData
{
    NiDeclareRTTI(NiScreenElementsData, NiTriShapeData);

public:
    NiScreenElementsData(bool bWantNormals = false, bool bWantColors = true,
                         unsigned short usNumTextureSets = 1);

    // Adds a polygon of that many vertices (fan triangulated); returns its handle, -1 when it cannot be held.
    int Insert(unsigned short usNumVertices);
    bool Remove(int iPolygon);
    void RemoveAll();
    unsigned int GetNumPolygons() const { return static_cast<unsigned int>(m_kPolygons.size()); }
    bool IsValid(int iPolygon) const
    {
        return iPolygon >= 0 && static_cast<size_t>(iPolygon) < m_kPolygons.size();
    }

    bool SetRectangle(int iPolygon, float fLeft, float fTop, float fWidth, float fHeight);
    bool SetColors(int iPolygon, const NiColorA& kColor);
    bool SetTextures(int iPolygon, unsigned short usSet, float fLeft, float fTop, float fRight,
                     float fBottom);

protected:
    NiObject* CreateClone() const override { return new NiScreenElementsData(*this); }

private:
    struct Polygon
    {
        unsigned short m_usVertexStart;
        unsigned short m_usNumVertices;
    };
    void Rebuild();

    std::vector<Polygon> m_kPolygons;
    bool m_bNormals;
    bool m_bColors;
};
