#pragma once

#include "platform/physics/hkpSimpleMeshShape.h"

class hkTransform;
class hkpMoppBvTreeShape;

// Sets the welding type and computes the welding data of the triangle mesh under a tree shape, so bodies
// slide over the inner edges between its triangles instead of catching on them.
class hkpMeshWeldingUtility
{
public:
    // False (nothing changed) when the tree is not over a triangle mesh. The edge angles do not change with
    // the mesh's placement, so the transform only says where the mesh sits.
    static bool computeWeldingInfo(const hkTransform& meshTransform, const hkpMoppBvTreeShape* tree,
                                   hkpSimpleMeshShape::WeldingType type);
};
