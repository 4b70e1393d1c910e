/*
 * Tests the area query of the game-object interface on both its paths. Small areas are answered by
 * the physics world, whose bodies lead back to object IDs through their user data; the largest one
 * goes by the positions that objects report. The fixture answers the request for a physics world
 * with its own, and Ask sends one query and returns the set of IDs it ends with.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5002.h"

#include "gamemessages/GetPosition.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kGroundGroup = 1;
// The ground group with one further high bit set; the cases below find such a box only with the
// second mask.
constexpr uint32_t kOneSidedGround = 0x40000001u;
// The group both masks leave out.
constexpr uint32_t kLeftOutGroup = 8;

// The game-object interface asking a zone's own physics world, with fixed unit boxes of named objects in it.
class AreaQueryTest : public GameObjWorldTest
{
protected:
    AreaQueryTest()
    {
        // The physics library must be running before the world is made, and is shut down only
        // after the world is gone.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(31.36f, 10000.0f);
        physics.onMessage = [this](BaseMessage& message)
        {
            // With hasWorld off the message goes back untouched, as if the zone had no physics.
            if (message.msgID == PhysicsGetWorldMsg::kID && hasWorld)
            {
                static_cast<PhysicsGetWorldMsg&>(message).world = world.get();
            }
        };
    }
    // Bodies leave the world and lose their last reference here while their owners still exist,
    // since members are destroyed only after this body has run.
    ~AreaQueryTest() override
    {
        for (hkpRigidBody* body : bodies)
        {
            world->getWorld()->removeEntity(body);
            body->removeReference();
        }
        world.reset();
        hkBaseSystem::quit();
    }

    void AddBox(KYNOBJID objectID, NiPoint3 at, uint32_t filterInfo)
    {
        hkpRigidBodyCinfo info;
        info.m_shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = filterInfo;
        info.m_position.set(at.x, at.y, at.z);
        hkpRigidBody* body = new hkpRigidBody(info);
        // The body holds its own reference to the shape, so the one from new is given up here.
        info.m_shape->removeReference();
        owners.push_back(std::make_unique<PeUserData>());
        owners.back()->objectID = objectID;
        // The body keeps a bare pointer. Each owner is allocated on its own, so growth of the
        // vector does not move it.
        body->setUserData(reinterpret_cast<uintptr_t>(owners.back().get()));
        world->getWorld()->addEntity(body);
        // The reference from new is kept for the destructor to release.
        bodies.push_back(body);
    }

    std::set<KYNOBJID> Ask(NiPoint3 position, float radius, int32_t areaKind, bool secondMask,
                           std::set<KYNOBJID> already = {})
    {
        KYNMsg5002 query;
        query.position = position;
        query.radius = radius;
        query.areaKind = areaKind;
        query.secondMask = secondMask;
        // The set is both input and output: what it holds beforehand should still be there in the
        // answer.
        query.objectIDs = std::move(already);
        EXPECT_TRUE(iface.iSendMessage(&query));
        return query.objectIDs;
    }

    std::unique_ptr<PeGameWorld> world;
    std::vector<hkpRigidBody*> bodies;
    std::vector<std::unique_ptr<PeUserData>> owners;
    bool hasWorld = true;
};

// Kind 0 searches a cube and kind 1 a sphere, and kind 7 shows that an unknown kind acts like 0.
// Box 13 is in reach but its group is left out each time, while box 15 is simply too far, its
// nearest face 19.5 away.
TEST_F(AreaQueryTest, SmallAreasAreThePhysicsWorldsByKindAndMask)
{
    const NiPoint3 centre(0.0f, 100.0f, 0.0f);
    AddBox(11, NiPoint3(3.0f, 100.0f, 0.0f), kGroundGroup);
    AddBox(12, NiPoint3(-2.0f, 100.0f, 0.0f), kOneSidedGround);
    AddBox(13, NiPoint3(0.0f, 100.0f, 2.0f), kLeftOutGroup);
    // Inside the cube of half-width 4 by a corner, outside the sphere of radius 4.
    AddBox(14, NiPoint3(4.0f, 104.0f, 0.0f), kGroundGroup);
    AddBox(15, NiPoint3(20.0f, 100.0f, 0.0f), kGroundGroup);
    struct Case
    {
        int32_t areaKind;
        bool secondMask;
        std::set<KYNOBJID> found;
    };
    for (const Case& c : {Case{0, false, {11, 14}}, Case{0, true, {11, 12, 14}}, Case{1, false, {11}},
                          Case{1, true, {11, 12}}, Case{7, false, {11, 14}}})
    {
        EXPECT_EQ(Ask(centre, 4.0f, c.areaKind, c.secondMask), c.found) << c.areaKind << " " << c.secondMask;
    }
    // The answer adds to what the set held.
    EXPECT_EQ(Ask(centre, 4.0f, 1, false, {99}), (std::set<KYNOBJID>{11, 99}));
}

TEST_F(AreaQueryTest, WithoutAPhysicsWorldASmallAreaFindsNothing)
{
    AddBox(11, NiPoint3(0.0f, 100.0f, 0.0f), kGroundGroup);
    hasWorld = false;
    // Box 11 sits at the very centre, so only the missing world can keep it out, and the 5 given
    // beforehand stays.
    EXPECT_EQ(Ask(NiPoint3(0.0f, 100.0f, 0.0f), 30.0f, 1, true, {5}), (std::set<KYNOBJID>{5}));
}

TEST_F(AreaQueryTest, LargeAreasGoByTheObjectsPositions)
{
    static const GetPosition askedPosition;
    for (const auto& [id, position] : {std::pair{KYNOBJID{21}, NiPoint3(900.0f, 0.0f, 0.0f)},
                                       std::pair{KYNOBJID{22}, NiPoint3(1000.0f, 0, 0)}})
    {
        Enter(id, "o" + std::to_string(id), {&askedPosition});
        // The position is copied under a new name because C++17 lambdas cannot capture a
        // structured binding directly.
        components[id]->onHandle = [at = position](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetPosition&>(message).pos = at;
            return true;
        };
    }
    // A body of the physics world counts for nothing here, and the edge of the radius is outside.
    AddBox(11, NiPoint3(0.0f, 0.0f, 0.0f), kGroundGroup);
    // Object 21, at 900, is inside; object 22, at exactly 1000, is not.
    EXPECT_EQ(Ask(NiPoint3(0.0f, 0.0f, 0.0f), 1000.0f, 1, false), (std::set<KYNOBJID>{21}));
}
} // namespace
