/*
 * Holds a reference to each element in the scene's transform snapshot for as long as the context
 * lives, and lets Finish hand moved elements back to the scene only after a successful solve.
 */
#include "bricklib/MoveTogetherSolverContext.h"

#include "bricklib/PrimitiveElement.h"

namespace BRIK
{

MoveTogetherSolverContext::MoveTogetherSolverContext(Scene* scene_) : scene(scene_)
{
    overlappingSolids.reserve(16);
    if (!scene)
        return;
    scene->GetElementTransforms(snapshot);
    heldElements.reserve(snapshot.size());
    for (const Scene::ElementTransform& record : snapshot)
        heldElements.push_back(RefPointer<PrimitiveElement>(record.first));
}

void MoveTogetherSolverContext::Finish(int32_t& status)
{
    if (status == Scene::kSolveSucceeded && scene)
        scene->ApplyMovedElements(*this, status);
}

} // namespace BRIK
