#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Brick.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

class Scene;

// The contact test of a batch insertion: it never fails the test but collects, once each, the bricks that
// touch something other than through a knob in its place; contacts within one part do not count.
class BatchInsertPhysicsCollisionCallback : public PhysicsCollisionCallback
{
public:
    explicit BatchInsertPhysicsCollisionCallback(Scene* scene_) : scene(scene_) {}

    bool OnContact(PhysicsPrimitiveElement* elementA, uint32_t shapeIndexA, PhysicsPrimitiveElement* elementB,
                   uint32_t shapeIndexB) override;
    bool IsColliding(const Brick* brick) const;

    Scene* scene;
    BasicArray<RefPointer<Brick>> collidingBricks;
};

} // namespace BRIK
