#include "bricklib/HingedElement.h"

#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/Scene.h"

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

HingedElement* HingedElement::Merge(HingedElement* a, HingedElement* b)
{
    if (a == b)
        return a;
    HingedElement* survivor = a->rigidElements.size() > b->rigidElements.size() ? a : b;
    HingedElement* other = survivor == a ? b : a;
    const RefPointer<HingedElement> hold(other);
    for (const RefPointer<RigidElement>& rigid : other->rigidElements)
    {
        survivor->rigidElements.push_back(rigid);
        rigid->hingedElement = survivor;
    }
    other->rigidElements.clear();
    if (Scene* scene = other->scene)
    {
        auto found = scene->hingedElements.Find(hold);
        if (found != scene->hingedElements.end())
            scene->hingedElements.EraseUnordered(found);
    }
    other->scene = nullptr;
    return survivor;
}

} // namespace BRIK
