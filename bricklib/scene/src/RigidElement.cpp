#include "bricklib/RigidElement.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"

#include "BoneBox.h"

namespace BRIK
{

void RigidElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    if (!recompute)
    {
        out = box;
        return;
    }
    out.SetEmpty();
    for (const RefPointer<PrimitiveRigidElement>& rigid : primitiveRigidElements)
        for (const RefPointer<PrimitiveElement>& element : rigid->primitiveElements)
            ExtendBox(out, (rigid->transformation * element->transform).TransformBox(BoneBox(*element)));
}

Scene* RigidElement::GetScene()
{
    return hingedElement ? hingedElement->GetScene() : nullptr;
}

void RigidElement::FinalRelease()
{
    while (!primitiveRigidElements.empty())
        primitiveRigidElements.erase(primitiveRigidElements.begin());
}

void RigidElement::UpdateBounds()
{
    box.SetEmpty();
    for (const RefPointer<PrimitiveRigidElement>& rigid : primitiveRigidElements)
        ExtendBox(box, rigid->transformation.TransformBox(rigid->box));
    sphere = Sphere::FromBox(box);
}

void RigidElement::GetWorldTransform(Matrix3D& out) const
{
    if (body)
        body->GetTransform(out);
    else
        out.SetIdentity();
}

} // namespace BRIK
