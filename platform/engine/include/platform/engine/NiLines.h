/*
 * Pairs the general geometry with poly-line data, either passed in or built from raw arrays.
 */
#pragma once

#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiLinesData.h"

NiSmartPointer(NiLines);

// Line geometry (wire spheres, paths, debug lines).
class NiLines : public NiGeometry
{
    NiDeclareRTTI(NiLines, NiGeometry);

public:
    explicit NiLines(NiLinesData* pkData) : NiGeometry(pkData) {}
    NiLines(unsigned short usVertices, const NiPoint3* pkVertex, const NiColorA* pkColor,
            const NiPoint2* pkTexture, unsigned short usNumTextureSets, const bool* pbFlags)
        : NiGeometry(new NiLinesData(usVertices, pkVertex, pkColor, pkTexture, usNumTextureSets, pbFlags))
    {
    }
    PrimitiveType GetPrimitiveType() const override { return PRIMITIVE_LINES; }
    // The cast is unchecked: both constructors supply a NiLinesData, so anything given to
    // SetModelData later must be one too.
    NiLinesData* GetData() const { return static_cast<NiLinesData*>(m_spModelData.data()); }

protected:
    // The clone shares the vertex data object with its source.
    NiObject* CreateClone() const override { return new NiLines(*this); }
};
