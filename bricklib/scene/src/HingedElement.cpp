/*
 * Groups rigid elements that are linked by joints. Merge joins two groups into one, and Split
 * breaks a group up again when its joints no longer hold it together. Both keep three things in
 * step: the rigidElements list, each rigid element's hingedElement pointer, and the scene's list
 * of groups.
 */
#include "bricklib/HingedElement.h"

#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/Scene.h"

#include "BoneBox.h"

#include "ComponentSearch.h"

#include "bricklib/RigidConnection.h"

namespace BRIK
{

void HingedElement::GetBoundingBox(BoundingBox& out, bool recompute)
{
    out.SetEmpty();
    for (const RefPointer<RigidElement>& rigid : rigidElements)
    {
        Matrix3D world;
        rigid->GetWorldTransform(world);
        // The quick way turns the stored box of the whole rigid element, which can come out larger
        // than the box built below from every single element's bone box.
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
    // The larger group survives so that fewer elements have to be moved: with 5 and 2 elements
    // only 2 move. On a tie b survives.
    HingedElement* survivor = a->rigidElements.size() > b->rigidElements.size() ? a : b;
    HingedElement* other = survivor == a ? b : a;
    // The scene's list may hold the last reference to the absorbed group, which is still written
    // to after it is erased there.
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

void HingedElement::Split()
{
    const RefPointer<HingedElement> hold(this);
    // An empty group has no components, so components.front() below would be invalid; the group
    // just leaves the scene.
    if (rigidElements.empty())
    {
        if (scene)
        {
            auto found = scene->hingedElements.Find(hold);
            if (found != scene->hingedElements.end())
                scene->hingedElements.EraseUnordered(found);
        }
        scene = nullptr;
        return;
    }
    // Every joint counts as a link here, whatever its type. The list is moved into the call and
    // refilled from the result.
    BasicArray<BasicArray<RefPointer<RigidElement>>> components =
        SplitIntoComponents(std::move(rigidElements), [](const RigidConnection&) { return true; });
    rigidElements.clear();
    // The first piece stays in this object, so its elements' hingedElement pointers are still
    // right; only the further pieces need new groups and new pointers.
    rigidElements = std::move(components.front());
    for (size_t i = 1; i < components.size(); ++i)
    {
        RefPointer<HingedElement> piece(new HingedElement());
        piece->scene = scene;
        if (scene)
            scene->hingedElements.push_back(piece);
        piece->rigidElements = std::move(components[i]);
        for (const RefPointer<RigidElement>& rigid : piece->rigidElements)
            rigid->hingedElement = piece.Get();
    }
}

} // namespace BRIK
