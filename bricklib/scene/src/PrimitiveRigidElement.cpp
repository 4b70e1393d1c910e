#include "bricklib/PrimitiveRigidElement.h"

#include "bricklib/PrimitiveElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"

namespace BRIK
{

PrimitiveRigidElement::PrimitiveRigidElement(const Matrix3D& transformation_)
    : transformation(transformation_)
{
}

void PrimitiveRigidElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    if (!recompute)
    {
        out = box;
        return;
    }
    out.SetEmpty();
    for (const RefPointer<PrimitiveElement>& element : primitiveElements)
        ExtendBox(out, element->transform.TransformBox(BoneBox(*element)));
}

Scene* PrimitiveRigidElement::GetScene()
{
    return rigidElement ? rigidElement->GetScene() : nullptr;
}

void PrimitiveRigidElement::FinalRelease()
{
    while (!primitiveElements.empty())
        primitiveElements.erase(primitiveElements.begin());
}

void PrimitiveRigidElement::UpdateBounds()
{
    GetBoundingBox(box, true);
    sphere = Sphere::FromBox(box);
}

} // namespace BRIK
