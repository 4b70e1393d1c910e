/*
 * Wraps a NiScreenElementsData as drawable geometry and forwards each polygon edit to it, keeping
 * no state of its own. Insert comes first, since the handle it returns is what the rectangle,
 * colour and texture calls take; -1 means the polygon could not be held.
 */
#pragma once

#include "platform/engine/NiScreenElementsData.h"
#include "platform/engine/NiTriShape.h"

NiSmartPointer(NiScreenElements);

// Screen-space triangles drawn with the screen-space camera (overlays, UI quads).
class NiScreenElements : public NiTriShape
{
    NiDeclareRTTI(NiScreenElements, NiTriShape);

public:
    explicit NiScreenElements(NiScreenElementsData* pkData) : NiTriShape(pkData) {}
    NiScreenElementsData* GetScreenData() const
    {
        // The cast is unchecked and relies on the constructor accepting only NiScreenElementsData,
        // so m_spModelData must keep pointing at that type.
        return static_cast<NiScreenElementsData*>(m_spModelData.data());
    }
    int Insert(unsigned short usNumVertices) { return GetScreenData()->Insert(usNumVertices); }
    bool SetRectangle(int iPolygon, float fLeft, float fTop, float fWidth, float fHeight)
    {
        return GetScreenData()->SetRectangle(iPolygon, fLeft, fTop, fWidth, fHeight);
    }
    bool SetColors(int iPolygon, const NiColorA& kColor)
    {
        return GetScreenData()->SetColors(iPolygon, kColor);
    }
    bool SetTextures(int iPolygon, unsigned short usSet, float fLeft, float fTop, float fRight, float fBottom)
    {
        return GetScreenData()->SetTextures(iPolygon, usSet, fLeft, fTop, fRight, fBottom);
    }

protected:
    NiObject* CreateClone() const override { return new NiScreenElements(*this); }
};
