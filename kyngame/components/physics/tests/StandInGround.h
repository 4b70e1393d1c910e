#pragma once

#include "kyngame/testing/ScriptedPhysics.h"

#include "kynphysics/PeGameWorld.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <memory>

// The stand-in physics world under gravity 50 with a fixed square floor (collision info 1) whose top is at 0,
// answered to the components as the zone's world with that gravity and a flat ground. The objects in it go
// before it does: a fixture deletes them in its destructor's body.
class StandInGround
{
public:
    StandInGround(ScriptedPhysics& answers, float halfExtent)
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(50.0f, 10000.0f);
        answers.world = world.get();
        answers.SetGravity(NiPoint3(0.0f, -50.0f, 0.0f));
        answers.SetFlatGround(0.0f);
        hkpRigidBodyCinfo info;
        auto* shape = new hkpBoxShape(hkVector4(halfExtent, 0.5f, halfExtent), 0.0f);
        info.m_shape = shape;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = 1;
        info.m_position.set(0.0f, -0.5f, 0.0f);
        floor = new hkpRigidBody(info);
        shape->removeReference();
        world->getWorld()->addEntity(floor);
    }
    ~StandInGround()
    {
        world->getWorld()->removeEntity(floor);
        floor->removeReference();
        world.reset();
        hkBaseSystem::quit();
    }
    StandInGround(const StandInGround&) = delete;
    StandInGround& operator=(const StandInGround&) = delete;

    void Step(float seconds) { world->getWorld()->stepDeltaTime(seconds); }

    std::unique_ptr<PeGameWorld> world;
    hkpRigidBody* floor = nullptr;
};
