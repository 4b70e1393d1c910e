/*
 * Ties triangle geometry to indexed list data.
 */
#pragma once

#include "platform/engine/NiTriBasedGeom.h"
#include "platform/engine/NiTriShapeData.h"

NiSmartPointer(NiTriShape);

// Triangle-list geometry.
class NiTriShape : public NiTriBasedGeom
{
    NiDeclareRTTI(NiTriShape, NiTriBasedGeom);

public:
    explicit NiTriShape(NiTriShapeData* pkData) : NiTriBasedGeom(pkData) {}
    // The cast is unchecked and relies on the data being the NiTriShapeData the constructor
    // demands.
    NiTriShapeData* GetData() const { return static_cast<NiTriShapeData*>(m_spModelData.data()); }

protected:
    NiObject* CreateClone() const override { return new NiTriShape(*this); }
};
