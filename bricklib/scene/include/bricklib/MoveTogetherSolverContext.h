#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/MoveTogetherPhysicsCollisionCallback.h"
#include "bricklib/PhysicsGeometryIdentifier.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Scene.h"

namespace BRIK
{

class PrimitiveElement;

// The context of a move-together solve: every element's world transform when it started, the contact test
// and the solids that may overlap while the parts move. A success is applied to the scene as one edit.
class MoveTogetherSolverContext : public Scene::SolverContext
{
public:
    // Snapshots the scene's elements, holding each of them, so that an element taken out and released
    // during an asynchronous solve is still there to be skipped.
    explicit MoveTogetherSolverContext(Scene* scene_);

    void Finish(int32_t& status) override;

    Scene::ElementTransforms snapshot;
    BasicArray<RefPointer<PrimitiveElement>> heldElements;
    MoveTogetherPhysicsCollisionCallback collision;
    BasicArray<PhysicsGeometryIdentifier> overlappingSolids;
    // Not counted: the scene holds the context.
    Scene* scene = nullptr;
};

} // namespace BRIK
