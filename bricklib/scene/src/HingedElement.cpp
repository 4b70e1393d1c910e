#include "bricklib/HingedElement.h"

#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"

namespace BRIK
{

void HingedElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    out.SetEmpty();
    for (const RefPointer<RigidElement>& rigid : rigidElements)
    {
        Matrix3D world;
        rigid->GetWorldTransform(world);
        if (!recompute)
        {
            ExtendBox(out, world.TransformBox(rigid->box));
            continue;
        }
        for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                ExtendBox(out, (world * primitiveRigid->transformation * element->transform)
                                   .TransformBox(BoneBox(*element)));
    }
}

} // namespace BRIK
