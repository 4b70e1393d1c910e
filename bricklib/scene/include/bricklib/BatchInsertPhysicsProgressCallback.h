#pragma once

#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/Scene.h"

namespace BRIK
{

// Carries the physics pass of a batch insertion into the first third of its progress.
class BatchInsertPhysicsProgressCallback : public PhysicsProgressCallback
{
public:
    explicit BatchInsertPhysicsProgressCallback(Scene::ProgressCallback* observer_) : observer(observer_) {}

    bool OnProgress(uint32_t done, uint32_t total) override;

    bool continues = true;
    Scene::ProgressCallback* observer;
};

} // namespace BRIK
