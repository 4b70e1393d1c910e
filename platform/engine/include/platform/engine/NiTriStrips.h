/*
 * Ties triangle geometry to strip data.
 */
#pragma once

#include "platform/engine/NiTriBasedGeom.h"
#include "platform/engine/NiTriStripsData.h"

NiSmartPointer(NiTriStrips);

// Triangle-strip geometry.
class NiTriStrips : public NiTriBasedGeom
{
    NiDeclareRTTI(NiTriStrips, NiTriBasedGeom);

public:
    explicit NiTriStrips(NiTriStripsData* pkData) : NiTriBasedGeom(pkData) {}
    // The cast is unchecked and relies on the data being the NiTriStripsData the constructor
    // demands.
    NiTriStripsData* GetData() const { return static_cast<NiTriStripsData*>(m_spModelData.data()); }

protected:
    NiObject* CreateClone() const override { return new NiTriStrips(*this); }
};
