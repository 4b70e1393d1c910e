#pragma once

#include "PhysicsTestInterfaces.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A game world of a 10,000-unit broad phase with the kit running, and fixed bodies that tests add to it.
struct GameWorldFixture : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(31.36f, 10000.0f);
    }
    void TearDown() override
    {
        for (hkpRigidBody* body : bodies)
            body->removeReference();
        bodies.clear();
        world.reset();
        owners.clear();
        hkBaseSystem::quit();
    }
    // A fixed body of the shape (whose creation reference it takes over) for an object (none for 0).
    hkpRigidBody* AddBody(KYNOBJID objectID, hkpShape* shape, float x, float y, float z, uint32_t filterInfo)
    {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = filterInfo;
        info.m_position.set(x, y, z);
        hkpRigidBody* body = new hkpRigidBody(info);
        shape->removeReference();
        owners.push_back(std::make_unique<PeUserData>());
        owners.back()->objectID = objectID;
        body->setUserData(objectID == 0 ? 0 : reinterpret_cast<uintptr_t>(owners.back().get()));
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
        return body;
    }

    PhysicsNeighbours neighbours;
    std::unique_ptr<PeGameWorld> world;
    std::vector<hkpRigidBody*> bodies;
    std::vector<std::unique_ptr<PeUserData>> owners;
};
