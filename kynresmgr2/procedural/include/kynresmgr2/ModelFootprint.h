#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint3.h"

// Where a carried model would land: the outline of its box on the ground (a translucent filled rectangle with
// its edges), in the frame of the node it hangs under, coloured by whether the spot is free.
class ModelFootprint : public ProceduralGeometry
{
public:
    // The box is the model's, already turned into the frame the footprint is drawn in; only its x and z
    // extent are drawn, at height 0 of that frame. The model's node is kept for rebuilding the footprint
    // later.
    ModelFootprint(ProceduralServices* pkServices, NiAVObject* pkModelNode, const NiPoint3& kBoxMin,
                   const NiPoint3& kBoxMax, const NiColorA& kColor);

    NiAVObject* GetModelNode() const { return m_spModelNode; }
    const NiColorA& GetColor() const { return m_kColor; }

private:
    NiAVObjectPtr m_spModelNode;
    NiColorA m_kColor;
};

using ModelFootprintPtr = NiPointer<ModelFootprint>;
