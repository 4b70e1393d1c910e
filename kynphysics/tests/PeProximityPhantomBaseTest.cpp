#include "kynphysics/PeProximityPhantomBase.h"
#include "PhantomTestWorld.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpShapePhantom.h"

#include <set>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kMonitor = 500;
// The monitor's word: one-sided, mask form, groups 3, 10 and 12.
constexpr uint32_t kMonitorInfo = 0x44000A04u;
constexpr KYNOBJID kOther = 2000;
constexpr KYNOBJID Id(uint64_t hi, uint32_t lo)
{
    return static_cast<KYNOBJID>((hi << 32) | lo);
}
} // namespace

using PeProximityPhantomBaseTest = PhantomWorldFixture;

TEST_F(PeProximityPhantomBaseTest, ShapeKindsGiveCubeCylinderOrSphere)
{
    struct Case
    {
        int32_t kind;
        hkpShapeType type;
        hkVector4 max;
    };
    const Case cases[] = {
        {1, hkpShapeType::BOX, hkVector4(2.05f, 2.05f, 2.05f)},
        {5, hkpShapeType::BOX, hkVector4(2.05f, 2.05f, 2.05f)},
        {2, hkpShapeType::CYLINDER, hkVector4(2.05f, 1.05f, 2.05f)},
        {3, hkpShapeType::SPHERE, hkVector4(2, 2, 2)},
        {4, hkpShapeType::SPHERE, hkVector4(2, 2, 2)},
        {0, hkpShapeType::SPHERE, hkVector4(2, 2, 2)},
        {-3, hkpShapeType::SPHERE, hkVector4(2, 2, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const hkpShape* shape = PeProximityPhantomBase::MakeShape(c.kind, 2);
        EXPECT_EQ(shape->getType(), c.type);
        hkAabb box;
        shape->getAabb(hkTransform::getIdentity(), 0, box);
        EXPECT_NEAR(box.m_max.x, c.max.x, 1e-5f);
        EXPECT_NEAR(box.m_max.y, c.max.y, 1e-5f);
        EXPECT_NEAR(box.m_min.y, -c.max.y, 1e-5f);
        shape->removeReference();
    }
}

TEST_F(PeProximityPhantomBaseTest, ModesBuildABoxOrAShapePhantom)
{
    struct Case
    {
        int32_t mode;
        int32_t modeAfter;
        bool box;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 1, false}, Case{7, 0, true}})
    {
        SCOPED_TRACE(c.mode);
        PeProximityPhantomBase proximity(world.get(), 3, 3, c.mode, kMonitorInfo);
        EXPECT_EQ(proximity.GetOverlapSet(), nullptr);
        hkpPhantom* phantom = proximity.Create(kMonitor, 2, 4, NiPoint3(1, 2, 3));
        ASSERT_NE(phantom, nullptr);
        EXPECT_EQ(proximity.GetMode(), c.modeAfter);
        EXPECT_EQ(dynamic_cast<hkpAabbPhantom*>(phantom) != nullptr, c.box);
        EXPECT_EQ(phantom->getCollisionFilterInfo(), kMonitorInfo);
        EXPECT_EQ(phantom->getWorld(), world->getWorld());
        const auto* record = PePhantomBaseListener::FindUserData(*proximity.GetCollidable());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kind, 2);
        EXPECT_EQ(record->objectID, kMonitor);
        EXPECT_EQ(record->index, 4);
        hkAabb bounds;
        phantom->getAabb(bounds);
        EXPECT_NEAR(bounds.m_min.x, -2.0f, 1e-5f);
        EXPECT_NEAR(bounds.m_max.z, 6.0f, 1e-5f);
    }
    EXPECT_TRUE(world->getWorld()->getPhantoms().empty());
    PeProximityPhantomBase noWorld(nullptr, 3, 3, 0, kMonitorInfo);
    EXPECT_EQ(noWorld.Create(kMonitor, 2, 0, NiPoint3(0, 0, 0)), nullptr);
}

TEST_F(PeProximityPhantomBaseTest, InfoEightSensesOnlyObjectsOfTheIdRanges)
{
    const KYNOBJID noTopBits = Id(0x00003FFF, 1);
    const KYNOBJID onlyBit58 = Id(0x04000000, 2);
    const KYNOBJID bit58AndLow = Id(0x04004000, 3); // bits 58 and 46
    const KYNOBJID bit60 = Id(0x10000000, 4);
    for (KYNOBJID id : {noTopBits, onlyBit58, bit58AndLow, bit60})
        Body(id, 3, hkVector4(0, 0, 0));
    Body(kMonitor, 3, hkVector4(0, 0, 0));
    Body(0, 3, hkVector4(0, 0, 0));

    PeProximityPhantomBase eight(world.get(), 2, 3, 1, 8);
    eight.Create(kMonitor, 2, 0, NiPoint3(0, 0, 0));
    EXPECT_EQ(*eight.GetOverlapSet(), (std::set<KYNOBJID>{bit58AndLow, bit60}));
    PeProximityPhantomBase other(world.get(), 2, 3, 0, 9);
    other.Create(kMonitor, 2, 0, NiPoint3(0, 0, 0));
    EXPECT_EQ(*other.GetOverlapSet(), (std::set<KYNOBJID>{noTopBits, onlyBit58, bit58AndLow, bit60}));
}

// Counting per id: with a set per object only, the first of two bodies leaving erased the id while the
// other was still inside, so the monitor reported the object gone and never reported it again.
TEST_F(PeProximityPhantomBaseTest, AnObjectStaysInsideUntilItsLastBodyLeft)
{
    UseGroupFilter();
    Body(kOther, 3, hkVector4(0, 0, 0));
    Body(kOther, 3, hkVector4(2, 0, 0));
    for (int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        PeProximityPhantomBase proximity(world.get(), 1.2f, 3, mode, kMonitorInfo);
        proximity.Create(kMonitor, 2, 0, NiPoint3(1, 0, 0));
        EXPECT_EQ(*proximity.GetOverlapSet(), (std::set<KYNOBJID>{kOther}));
        proximity.MoveTo(NiPoint3(3.5f, 0, 0)); // the first body is left behind
        EXPECT_EQ(*proximity.GetOverlapSet(), (std::set<KYNOBJID>{kOther}));
        proximity.MoveTo(NiPoint3(8, 0, 0));
        EXPECT_TRUE(proximity.GetOverlapSet()->empty());
        EXPECT_EQ(proximity.GetPosition(), NiPoint3(8, 0, 0));
    }
}

// The kit also reports the end of overlaps the filter never let in; an end the world's filter refuses is one
// of those and leaves the object listed.
TEST_F(PeProximityPhantomBaseTest, AnEndTheFilterRefusesLeavesTheObjectListed)
{
    UseGroupFilter();
    hkpRigidBody* body = Body(kOther, 3, hkVector4(0, 0, 0));
    PeProximityPhantomBase proximity(world.get(), 1.2f, 3, 1, kMonitorInfo);
    proximity.Create(kMonitor, 2, 0, NiPoint3(0, 0, 0));
    ASSERT_EQ(*proximity.GetOverlapSet(), (std::set<KYNOBJID>{kOther}));
    // Group 5 is not among the monitor's groups.
    body->setCollisionFilterInfo(5);
    proximity.MoveTo(NiPoint3(8, 0, 0));
    EXPECT_EQ(*proximity.GetOverlapSet(), (std::set<KYNOBJID>{kOther}));
}

// The owner hears of each object as the kit sees it come and go, once for all its bodies, and nothing from a
// phantom being taken down: its index may belong to another radius by the time the kit ends its overlaps.
TEST_F(PeProximityPhantomBaseTest, TheOwnerIsToldOfEachObjectAsItComesAndGoes)
{
    UseGroupFilter();
    Body(kOther, 3, hkVector4(0, 0, 0));
    Body(kOther, 3, hkVector4(2, 0, 0));
    PeProximityPhantomBase proximity(world.get(), 1.2f, 3, 1, kMonitorInfo);
    proximity.Create(kMonitor, 2, 4, NiPoint3(1, 0, 0));
    const std::string on = "500 <- CollisionProximity{ objectID=2000; proximityIndex=4; senderID=2000;  }";
    const std::string off =
        "500 <- OffCollisionProximity{ objectID=2000; proximityIndex=4; senderID=2000;  }";
    EXPECT_EQ(objects.sent, std::vector<std::string>{on});
    proximity.MoveTo(NiPoint3(3.5f, 0, 0));
    EXPECT_EQ(objects.sent, std::vector<std::string>{on});
    proximity.MoveTo(NiPoint3(8, 0, 0));
    EXPECT_EQ(objects.sent, (std::vector<std::string>{on, off}));
    proximity.MoveTo(NiPoint3(2, 0, 0));
    objects.sent.clear();
    proximity.DestroyPhantom();
    EXPECT_TRUE(objects.sent.empty());
}
