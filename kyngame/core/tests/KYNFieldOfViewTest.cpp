/*
 * Checks which objects count as seen, first for a viewer asked by a game message, then for an area
 * query sent to the game-object interface. Place gives each object a component that answers its
 * position, rotation and bounds, and enters the same position in the fake physics world. The code
 * under test gets that world from the physics interface, and clearing hasWorld takes it away in
 * the middle of a test.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5007.h"

#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsObjectInFOV.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include <cmath>

namespace
{
// A zone's world whose area query answers the bodies placed in it, by their centres; the view-cone test is
// the world's own.
class FakeGameWorld : public PeGameWorld
{
public:
    // The area is a box and not a ball: with radius 20 an offset of (15, 0, 15) is taken although
    // it is 21.2 away. The set is not cleared first, so the returned count includes ids already in
    // it.
    int32_t GetObjectsInArea(const NiPoint3& center, float radius, std::set<KYNOBJID>& objects, int32_t mode,
                             uint32_t collisionInfo) override
    {
        asked.push_back({mode, collisionInfo});
        for (const auto& [id, position] : bodies)
        {
            const NiPoint3 offset = position - center;
            if (std::fabs(offset.x) <= radius && std::fabs(offset.y) <= radius &&
                std::fabs(offset.z) <= radius)
            {
                objects.insert(id);
            }
        }
        return static_cast<int32_t>(objects.size());
    }
    std::map<KYNOBJID, NiPoint3> bodies;
    std::vector<std::pair<int32_t, uint32_t>> asked;
};

// Objects that answer their position, rotation and bounds; the physics interface answers with the world.
class FieldOfViewTest : public GameObjWorldTest
{
protected:
    FieldOfViewTest()
    {
        // The flag is read when the message arrives, so a test can clear hasWorld after its
        // objects are placed.
        physics.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == PhysicsGetWorldMsg::kID && hasWorld)
            {
                static_cast<PhysicsGetWorldMsg&>(message).world = &world;
            }
        };
    }

    // With hasBody false the object still answers messages, but the area search cannot find it.
    KYNGameObject* Place(KYNOBJID id, NiPoint3 position, float radius = 0.5f, float height = 2.0f,
                         bool hasBody = true)
    {
        // Static, because their addresses are handed to Enter and must still hold after this call
        // has returned.
        static const GetPosition askedPosition;
        static const GetRotation askedRotation;
        static const GetBoundingInfo askedBounds;
        KYNGameObject* object =
            Enter(id, "o" + std::to_string(id), {&askedPosition, &askedRotation, &askedBounds});
        components[id]->onHandle = [position, radius, height](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = position;
                break;
            case GetRotation::kID:
            {
                // Facing +x: a quarter turn about y.
                auto& rotation = static_cast<GetRotation&>(message);
                rotation.w = std::sqrt(0.5f);
                rotation.y = std::sqrt(0.5f);
                break;
            }
            case GetBoundingInfo::kID:
                static_cast<GetBoundingInfo&>(message).radius = radius;
                static_cast<GetBoundingInfo&>(message).height = height;
                break;
            }
            return true;
        };
        if (hasBody)
        {
            world.bodies[id] = position;
        }
        return object;
    }

    bool InView(KYNGameObject& viewer, KYNOBJID target, float degrees, float minRange, float maxRange)
    {
        IsObjectInFOV request;
        request.target = target;
        request.radius = degrees;
        request.minRange = minRange;
        request.maxRange = maxRange;
        viewer.iSendMessage(request);
        return request.result;
    }

    FakeGameWorld world;
    bool hasWorld = true;
};

TEST_F(FieldOfViewTest, ATargetCountsOnlyInsideTheConeTheRangeAndTheWorld)
{
    // Target 2 lies 5.7 degrees off the facing and 10.05 away, so it passes at 90 degrees but
    // fails a minimum range of 12. Target 3 is 90 degrees to the side: a cone of 90 misses it, one
    // of 181 takes it. Target 4 is out of range and target 5 has no body.
    KYNGameObject* viewer = Place(1, NiPoint3(0, 0, 0));
    Place(2, NiPoint3(10, 0, 1));
    Place(3, NiPoint3(0, 0, 10));
    Place(4, NiPoint3(40, 0, 0));
    Place(5, NiPoint3(5, 0, 0), 0.5f, 2.0f, false);
    struct Case
    {
        KYNOBJID target;
        float degrees, minRange, maxRange;
        bool inView;
    };
    for (const Case& c : {Case{2, 90, 0, 20, true}, Case{3, 90, 0, 20, false}, Case{3, 181, 0, 20, true},
                          Case{2, 90, 12, 20, false}, Case{4, 90, 0, 20, false}, Case{5, 90, 0, 20, false}})
    {
        events.clear();
        EXPECT_EQ(InView(*viewer, c.target, c.degrees, c.minRange, c.maxRange), c.inView) << c.target;
        // A target outside the area is never asked anything.
        if (c.target >= 4)
        {
            EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                    [&](const std::string& e)
                                    { return e.rfind("o" + std::to_string(c.target), 0) == 0; }),
                      0);
        }
    }
    EXPECT_EQ(world.asked.front(), (std::pair<int32_t, uint32_t>{0, 0x40000000u}));
    // The same request succeeded in the first case, so the missing world alone explains the
    // refusal.
    hasWorld = false;
    EXPECT_FALSE(InView(*viewer, 2, 90, 0, 20));
}

TEST_F(FieldOfViewTest, TheTacticalArcKeepsWhatLiesInsideAndWithinItsHeights)
{
    // Object 4 stands at y 6, over the highest bottom of 5, and object 5 tops out at -6 + 1 = -5,
    // under the lowest top of -3. Object 3 is 90 degrees to the side.
    Place(2, NiPoint3(10, 0, 0));
    Place(3, NiPoint3(0, 0, 10));
    Place(4, NiPoint3(8, 6, 0), 0.5f, 1.0f);
    Place(5, NiPoint3(8, -6, 0), 0.5f, 1.0f);
    KYNMsg5007 query;
    query.origin = NiPoint3(0, 0, 0);
    query.direction = NiPoint3(1, 0, 0);
    query.arc = 3.1415927f / 2.0f;
    query.maxDistance = 20.0f;
    query.checkHeight = true;
    query.maxBottom = 5.0f;
    query.minTop = -3.0f;
    EXPECT_TRUE(iface.iSendMessage(&query));
    EXPECT_EQ(query.candidates, (std::set<KYNOBJID>{2}));
    ASSERT_EQ(query.results.size(), 1u);
    EXPECT_NEAR(query.results.at(2).first, 0.0f, 1e-3f);
    // The distance runs to the object's edge: 10 less its radius of 0.5.
    EXPECT_NEAR(query.results.at(2).second, 9.5f, 1e-4f);

    // Without the height limits the two off the ground count too, measured in the horizontal plane.
    KYNMsg5007 flat;
    flat.direction = NiPoint3(1, 0, 0);
    flat.arc = 3.1415927f / 2.0f;
    flat.maxDistance = 20.0f;
    flat.flat = true;
    iface.iSendMessage(&flat);
    EXPECT_EQ(flat.candidates, (std::set<KYNOBJID>{2, 4, 5}));
    // In the plane object 4 is 8 away, less its radius of 0.5; with the height counted it would be
    // 10 away.
    EXPECT_NEAR(flat.results.at(4).second, 7.5f, 1e-4f);

    hasWorld = false;
    KYNMsg5007 none;
    // Without a world the query is still answered true, and the caller's candidates are left as
    // they were.
    none.candidates = {9};
    EXPECT_TRUE(iface.iSendMessage(&none));
    EXPECT_EQ(none.candidates, (std::set<KYNOBJID>{9}));
}
} // namespace
