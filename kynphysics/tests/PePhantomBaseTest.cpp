/*
 * Builds phantoms of several shapes, moves them on and off bodies and checks their bounds, filter
 * words and messages. A phantom in the world notes overlaps as soon as SetPosition moves it,
 * without a world step. Its listener then compares the body's filter word with a reference and, if
 * that allows it, sends an enter or leave message, which the fixture collects in objects.sent.
 * Creation, joining the world and adding a listener are separate steps, and several tests depend
 * on their order.
 */
#include "kynphysics/PePhantomBase.h"
#include "PhantomTestWorld.h"
#include "kynphysics/PeLookAhead.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "platform/physics/hkpCachingShapePhantom.h"

#include <array>
#include <functional>
#include <limits>

namespace
{
// This bit is joined to the group to form the filter word. A phantom constructed with false and
// created with group 5 reads 5 | kMarked; one constructed with true reads plain 5.
constexpr uint32_t kMarked = PePhantomBase::kMarkedBit;
constexpr KYNOBJID kOwner = 1000;
constexpr KYNOBJID kOther = 2000;

std::array<float, 6> Corners(const PePhantomBase& phantom)
{
    std::array<float, 6> out{};
    // Fills six floats, x, y and z of the top corner and then of the bottom one. A sphere of
    // radius 1 at (10, 0, 0) gives 11, 1, 1, 9, -1, -1.
    phantom.GetBoundingCorners(out.data());
    return out;
}

void ExpectCorners(const std::array<float, 6>& got, const std::array<float, 6>& want)
{
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f) << "corner value " << i;
}
} // namespace

using PePhantomBaseTest = PhantomWorldFixture;

TEST_F(PePhantomBaseTest, ShapesAndInfoWordsOfEachCreator)
{
    const NiPoint3 at(10, 0, 0);
    struct Case
    {
        const char* name;
        bool unmarked;
        std::function<void(PePhantomBase&)> create;
        std::array<float, 6> corners; // top corner first
        uint32_t info;
    };
    // The capsule and cylinder stand on their position instead of being centred on it: with height
    // 2 and radius 0.5 the capsule reaches from y = -0.5 to 2.5. Cylinders and cubes come out 0.05
    // larger on each side, so the cube of size 2 ends at 1.05; capsule and sphere do not. The
    // capsule takes its height first and the cylinder its radius, so the same numbers in the other
    // order give a wide, flat cylinder.
    const Case cases[] = {
        {"capsule height 2 radius 0.5",
         false,
         [&](PePhantomBase& p) { p.CreateCapsulePhantom(2, 0.5f, at, 5, NiQuaternion::IDENTITY, false); },
         {10.5f, 2.5f, 0.5f, 9.5f, -0.5f, -0.5f},
         5 | kMarked},
        {"cylinder radius 0.5 height 2",
         true,
         [&](PePhantomBase& p) { p.CreateCylinderPhantom(0.5f, 2, at, 5, NiQuaternion::IDENTITY, false); },
         {10.55f, 2.05f, 0.55f, 9.45f, -0.05f, -0.55f},
         5},
        {"cylinder given in capsule order",
         true,
         [&](PePhantomBase& p) { p.CreateCylinderPhantom(2, 0.5f, at, 5, NiQuaternion::IDENTITY, false); },
         {12.05f, 0.55f, 2.05f, 7.95f, -0.05f, -2.05f},
         5},
        {"cube of size 2",
         false,
         [&](PePhantomBase& p) { p.CreateCubePhantom(2, at, 7, NiQuaternion::IDENTITY, false); },
         {11.05f, 1.05f, 1.05f, 8.95f, -1.05f, -1.05f},
         7 | kMarked},
        {"sphere",
         true,
         [&](PePhantomBase& p) { p.CreateSpherePhantom(1, at, 3, false); },
         {11, 1, 1, 9, -1, -1},
         3},
        {"from a body's shape",
         false,
         [&](PePhantomBase& p) {
             // Only the shape is taken from the body. Its own place at y = 50 has no effect, and
             // the bounds lie around the position passed in.
             p.CreatePhantomFromRigidBody(Body(0, 1, hkVector4(0, 50, 0)), at, 4, NiQuaternion::IDENTITY,
                                          false);
         },
         {10.5f, 0.5f, 0.5f, 9.5f, -0.5f, -0.5f},
         4 | kMarked},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PePhantomBase phantom(kOwner, c.unmarked);
        c.create(phantom);
        ExpectCorners(Corners(phantom), c.corners);
        EXPECT_EQ(phantom.GetCollisionFilterInfo(), c.info);
        // The last argument of each creator was false, so building the shape must not add it to
        // the world.
        EXPECT_FALSE(phantom.IsInWorld());
        // The record is found from the collidable alone, which is how code that meets the phantom
        // in an overlap can learn its owner.
        const auto* record = PePhantomBaseListener::FindUserData(*phantom.GetCollidable());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kind, PeUserData::kOrdinary);
        EXPECT_EQ(record->objectID, kOwner);
    }
}

TEST_F(PePhantomBaseTest, PhantomFromASystemTakesInfoOneAndItsRotation)
{
    hkpPhysicsSystem* system = PhysicsFileFixture::Boxes({hkVector4(0, 0, 0), hkVector4(3, 0, 0)});
    PePhantomBase phantom(kOwner, false);
    // A quarter turn about y carries the second box from +x to -z.
    const NiQuaternion quarter(0.70710678f, 0, 0.70710678f, 0);
    ASSERT_TRUE(
        phantom.createPhantomFromSystem(nullptr, system, NiPoint3(0, 0, 0), quarter, 0.0f, false, true));
    // The filter word is 1 without the marked bit, although the phantom was constructed with
    // false, unlike with the creators above.
    EXPECT_EQ(phantom.GetCollisionFilterInfo(), 1u);
    EXPECT_TRUE(phantom.IsInWorld());
    // The bounds enclose both boxes. The second one's centre goes from x = 3 to z = -3, so the
    // lowest z is -3.5 while x stays within half a unit.
    ExpectCorners(Corners(phantom), {0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -3.5f});

    // Nothing to build from leaves the wrapper as it was.
    auto* empty = new hkpPhysicsSystem();
    EXPECT_FALSE(phantom.createPhantomFromSystem(nullptr, empty, NiPoint3(5, 5, 5), quarter, 1, false, true));
    EXPECT_FALSE(
        phantom.createPhantomFromSystem(nullptr, nullptr, NiPoint3(5, 5, 5), quarter, 1, false, true));
    EXPECT_EQ(phantom.GetCollisionFilterInfo(), 1u);
    // The failed calls asked for (5, 5, 5), so a position still at the origin shows that they gave
    // up before placing anything.
    EXPECT_EQ(phantom.GetPosition(), NiPoint3(0, 0, 0));
    empty->removeReference();
    system->removeReference();
}

// Each case: the phantom's group and marking, the listener's filter choice, one body coming into it and
// going again; what the game objects are told, and whether the phantom keeps the body on its list.
TEST_F(PePhantomBaseTest, ListenerReportsWhatItsReferenceAllows)
{
    struct Case
    {
        const char* name;
        bool unmarked;
        uint32_t group;
        bool notifyOwner;
        bool useOwnFilter;
        KYNOBJID bodyOwner;
        uint32_t bodyInfo;
        int32_t bodyKind;
        bool reported;
        // Separate from reported: a body can be on the overlap list while no message is sent, as
        // with an unmarked body against reference 26.
        bool listed;
    };
    // A body is kept off the list in three cases: its info is 8, it has the phantom's owner, or
    // the phantom's own filter is exactly 8. In the others it is listed, and the reference and the
    // body's kind decide about the messages.
    const Case cases[] = {
        {"reference 26 reports a marked body", true, 14, false, false, kOther, 3 | kMarked, 0, true, true},
        {"reference 26 ignores an unmarked body", true, 14, false, false, kOther, 3, 0, false, true},
        {"info 8 is rejected", true, 14, false, false, kOther, 8, 0, false, false},
        {"the owner's other body is rejected", true, 14, false, false, kOwner, 3 | kMarked, 0, false, false},
        {"own filter 14 | bit 30 against 13", false, 14, false, true, kOther, 13, 0, true, true},
        {"own filter 14 | bit 30 against 1", false, 14, false, true, kOther, 1, 0, false, true},
        {"own filter of exactly 8 rejects all", true, 8, false, true, kOther, 3 | kMarked, 0, false, false},
        {"a proximity phantom's kind is never reported", true, 14, false, false, kOther, 3 | kMarked, 2,
         false, true},
        {"notify owner reverses the addressing", true, 14, true, false, kOther, 3 | kMarked, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        objects.sent.clear();
        PePhantomBase phantom(kOwner, c.unmarked);
        // Created far from the origin, so nothing overlaps yet and both the enter and the leave
        // come from the moves below.
        phantom.CreateCubePhantom(1, NiPoint3(100, 0, 0), c.group, NiQuaternion::IDENTITY, true);
        phantom.AddOverlapListener(c.notifyOwner, c.useOwnFilter);
        ASSERT_NE(phantom.GetListener(), nullptr);
        EXPECT_EQ(phantom.GetListener()->GetFilterReference(),
                  c.useOwnFilter ? phantom.GetCollisionFilterInfo() : 26u);
        Body(c.bodyOwner, c.bodyInfo, hkVector4(0, 0, 0), c.bodyKind);
        phantom.SetPosition(NiPoint3(0, 0, 0));
        EXPECT_EQ(phantom.GetPhantom()->getOverlappingCollidables().size(), c.listed ? 1u : 0u);
        phantom.SetPosition(NiPoint3(100, 0, 0));
        // The message goes to the body's object and names the phantom's owner, so 2000 hears of
        // 1000. With notifyOwner set, 1000 hears of 2000.
        const KYNOBJID target = c.notifyOwner ? kOwner : c.bodyOwner;
        const KYNOBJID subject = c.notifyOwner ? c.bodyOwner : kOwner;
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{Phantom(target, "CollisionPhantom", subject),
                                                  Phantom(target, "OffCollisionPhantom", subject)}
                       : std::vector<std::string>{};
        // Comparing the whole list also checks the order and that no message was sent twice.
        EXPECT_EQ(objects.sent, expected);
        // The body would otherwise still be at the origin when the next case moves its phantom
        // there, and would add an overlap of its own.
        world->getWorld()->removeEntity(bodies.back());
    }
}

TEST_F(PePhantomBaseTest, LeavesAreReportedOnlyAfterTheFirstEnter)
{
    Body(kOther, 3, hkVector4(0, 0, 0));
    Body(kOther + 1, 3 | kMarked, hkVector4(10, 0, 0));
    PePhantomBase phantom(kOwner, true);
    // The phantom is made on top of the unmarked body, before it has a listener.
    phantom.CreateCubePhantom(1, NiPoint3(0, 0, 0), 14, NiQuaternion::IDENTITY, true);
    phantom.AddOverlapListener(false, false);
    // The unmarked body never entered for reference 26: its leave says nothing.
    phantom.SetPosition(NiPoint3(10, 0, 0));
    EXPECT_EQ(objects.sent, (std::vector<std::string>{Phantom(kOther + 1, "CollisionPhantom", kOwner)}));
    phantom.SetPosition(NiPoint3(0, 0, 0));
    EXPECT_EQ(objects.sent.back(), Phantom(kOther + 1, "OffCollisionPhantom", kOwner));
    // Coming back to the unmarked body does not count as an enter, so the count stays at the one
    // that was sent.
    EXPECT_EQ(phantom.GetListener()->GetEnterCount(), 1);

    // A listener that has sent no enter stays silent as a reported body leaves.
    objects.sent.clear();
    PePhantomBase late(kOwner + 1, true);
    // It already overlaps the marked body when the listener is added, so that enter is missed. The
    // move to x = 20 is then a leave with no enter before it, although the body would pass the
    // filter.
    late.CreateCubePhantom(1, NiPoint3(10, 0, 0), 14, NiQuaternion::IDENTITY, true);
    late.AddOverlapListener(false, false);
    late.SetPosition(NiPoint3(20, 0, 0));
    EXPECT_TRUE(objects.sent.empty());
    // Destroying a phantom in the world ends its overlaps with their messages first.
    late.SetPosition(NiPoint3(10, 0, 0));
    late.DestroyPhantom();
    EXPECT_EQ(objects.sent,
              (std::vector<std::string>{Phantom(kOther + 1, "CollisionPhantom", kOwner + 1),
                                        Phantom(kOther + 1, "OffCollisionPhantom", kOwner + 1)}));
    // After destruction the wrapper is empty again, with no phantom and a filter word of 0.
    EXPECT_EQ(late.GetPhantom(), nullptr);
    EXPECT_EQ(late.GetCollisionFilterInfo(), 0u);
}

TEST_F(PePhantomBaseTest, CollisionGroupChangesOnlyForANewGroupBelow26)
{
    // Gives the phantom a body to be checked against. Without a pair, pairCalls could not show
    // whether the filter was asked again.
    Body(kOther, 3 | kMarked, hkVector4(0, 0, 0));
    PePhantomBase phantom(kOwner, false);
    phantom.CreateCubePhantom(1, NiPoint3(0, 0, 0), 5, NiQuaternion::IDENTITY, true);
    const int before = world->filter->pairCalls;
    // Neither call may reach the filter: 5 is the group it has, and 26 is out of range. The
    // largest group accepted is 25, tried below.
    phantom.SetCollisionGroup(5);
    phantom.SetCollisionGroup(26);
    EXPECT_EQ(world->filter->pairCalls, before);
    EXPECT_EQ(phantom.GetCollisionFilterInfo(), 5 | kMarked);
    phantom.SetCollisionGroup(25);
    EXPECT_GT(world->filter->pairCalls, before);
    // Only the group part changes; the marked bit is carried over.
    EXPECT_EQ(phantom.GetCollisionFilterInfo(), 25 | kMarked);
}

TEST_F(PePhantomBaseTest, WorldMembershipAndPlacement)
{
    PePhantomBase none(kOwner, false);
    // With no shape created there is nothing to place or add, so these calls are ignored, not
    // stored for later.
    none.SetPosition(NiPoint3(1, 2, 3));
    none.SetRotation(NiQuaternion(0, 1, 0, 0));
    none.AddToWorld();
    EXPECT_EQ(none.GetPosition(), NiPoint3(0, 0, 0));
    EXPECT_EQ(none.GetRotation(), NiQuaternion::IDENTITY);
    EXPECT_FALSE(none.IsInWorld());
    EXPECT_EQ(none.GetCollidable(), nullptr);

    PePhantomBase phantom(kOwner, true);
    phantom.CreateCapsulePhantom(2, 0.5f, NiPoint3(0, 0, 0), 5, NiQuaternion::IDENTITY, false);
    EXPECT_EQ(world->getWorld()->getPhantoms().size(), 0u);
    phantom.AddToWorld();
    // Adding twice must leave one entry in the world.
    phantom.AddToWorld();
    EXPECT_EQ(world->getWorld()->getPhantoms().size(), 1u);
    // Turned half about x, the capsule hangs below its position.
    phantom.SetPosition(NiPoint3(0, 10, 0));
    phantom.SetRotation(NiQuaternion(0, 1, 0, 0));
    // The capsule's axis now runs from y = 10 down to 8, and the radius of 0.5 stretches that to
    // 10.5 and 7.5. The turn is about the position, which therefore stays as it was.
    ExpectCorners(Corners(phantom), {0.5f, 10.5f, 0.5f, -0.5f, 7.5f, -0.5f});
    EXPECT_EQ(phantom.GetPosition(), NiPoint3(0, 10, 0));
    phantom.RemoveFromWorld();
    EXPECT_EQ(world->getWorld()->getPhantoms().size(), 0u);
    EXPECT_FALSE(phantom.IsInWorld());
}

TEST_F(PePhantomBaseTest, WithoutAWorldPhantomsAreBuiltButNeverAdded)
{
    physics.world = nullptr;
    PePhantomBase phantom(kOwner, true);
    PeLookAhead probe;
    EXPECT_EQ(probe.GetWorld(), nullptr);
    // The last argument asks for the phantom to be added at once. Without a world that request is
    // dropped, yet the phantom is still built.
    phantom.CreateSpherePhantom(1, NiPoint3(0, 0, 0), 3, true);
    phantom.AddToWorld();
    EXPECT_NE(phantom.GetPhantom(), nullptr);
    EXPECT_FALSE(phantom.IsInWorld());
    // Put back before the end, and a newly made probe finds it again.
    physics.world = world.get();
    EXPECT_EQ(PeLookAhead().GetWorld(), world.get());
}

TEST_F(PePhantomBaseTest, ClosestPointDistanceIsTheNearestGap)
{
    Body(kOther, 1, hkVector4(0, 0, 0));
    PePhantomBase phantom(kOwner, true);
    // The largest float stands for nothing near, which is also the answer before a phantom exists.
    EXPECT_EQ(phantom.GetClosestPointDistance(), std::numeric_limits<float>::max());
    struct Case
    {
        float x; // of the unit cube's centre, beside the unit body at the origin
        // Negative when the two overlap. Each box reaches 0.5 from its centre, so x = 0.5 gives
        // 0.5 - 1 = -0.5 and x = 1.05 gives a gap of 0.05. At x = 2 the gap of 1 is too wide to be
        // measured, and the answer is the largest float.
        float distance;
    };
    // A size of 0.9 reaches 0.45 from the centre, and the extra 0.05 on each side makes it the
    // unit cube.
    phantom.CreateCubePhantom(0.9f, NiPoint3(0, 0, 0), 5, NiQuaternion::IDENTITY, true);
    for (const Case c : {Case{0.5f, -0.5f}, Case{1.05f, 0.05f}, Case{2, std::numeric_limits<float>::max()}})
    {
        SCOPED_TRACE(c.x);
        phantom.SetPosition(NiPoint3(c.x, 0, 0));
        if (c.distance == std::numeric_limits<float>::max())
            EXPECT_EQ(phantom.GetClosestPointDistance(), c.distance);
        else
            EXPECT_NEAR(phantom.GetClosestPointDistance(), c.distance, 0.02f);
    }
}
