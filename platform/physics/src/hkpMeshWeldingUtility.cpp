#include "platform/physics/hkpMeshWeldingUtility.h"

#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpSimpleMeshShape.h"

bool hkpMeshWeldingUtility::computeWeldingInfo(const hkTransform&, const hkpMoppBvTreeShape* tree,
                                               hkpSimpleMeshShape::WeldingType type)
{
    if (tree == nullptr || tree->getShapeCollection()->getType() != hkpShapeType::TRIANGLE_MESH)
        return false;
    // Shapes are handed around as const once built; welding is the one change made to a built mesh.
    auto* mesh =
        const_cast<hkpSimpleMeshShape*>(static_cast<const hkpSimpleMeshShape*>(tree->getShapeCollection()));
    mesh->setWeldingType(type);
    mesh->computeWeldingInfo();
    return true;
}
