/*
 * Gathers element transforms over any number of Record calls and gives back, in recorded order,
 * those whose element is in the given scene.
 */
#include "bricklib/QVSnapShotImplementation.h"

namespace BRIK
{

void QVSnapShotImplementation::Record(const Scene::ElementTransforms& transforms)
{
    entries.reserve(entries.size() + transforms.size());
    for (const Scene::ElementTransform& transform : transforms)
        entries.emplace_back(RefPointer<PrimitiveElement>(transform.first), transform.second);
}

// Appends to out without clearing it; a null scene adds nothing.
void QVSnapShotImplementation::GetTransformsIn(const Scene* scene, Scene::ElementTransforms& out) const
{
    for (const Entry& entry : entries)
        if (entry.first && scene && entry.first->GetScene() == scene)
            out.emplace_back(entry.first.Get(), entry.second);
}

} // namespace BRIK
