/*
 * Builds a flat rectangle from the x and z extent of a box, once as a filled area and once as
 * edges, all in the constructor. The model node is only held by a smart pointer; its transform is
 * not read.
 */
#include "kynresmgr2/ModelFootprint.h"

#include "platform/engine/ProceduralShapes.h"

#include <algorithm>

ModelFootprint::ModelFootprint(ProceduralServices* pkServices, NiAVObject* pkModelNode,
                               const NiPoint3& kBoxMin, const NiPoint3& kBoxMax, const NiColorA& kColor)
    : ProceduralGeometry(pkServices), m_spModelNode(pkModelNode), m_kColor(kColor)
{
    NiNode* pkRoot = GetNode();
    pkRoot->SetName("ModelFootprint");
    // Sorted, so swapped corners give the same rectangle.
    const float fMinX = std::min(kBoxMin.x, kBoxMax.x), fMaxX = std::max(kBoxMin.x, kBoxMax.x);
    const float fMinZ = std::min(kBoxMin.z, kBoxMax.z), fMaxZ = std::max(kBoxMin.z, kBoxMax.z);
    const bool abOutline[2] = {false, true};
    for (bool bOutline : abOutline)
    {
        // Both y bounds are 0, which flattens the box onto the ground plane.
        pkRoot->AttachChild(
            CreateBoxNode(fMinX, fMaxX, 0.0f, 0.0f, fMinZ, fMaxZ, kColor.r, kColor.g, kColor.b, kColor.a,
                          bOutline ? "ModelFootprint:edges" : "ModelFootprint:area", bOutline));
    }
    pkRoot->UpdateProperties();
    pkRoot->Update(0.0f);
}
