#include "ConductWalkerWorld.h"

#include "kynphysics/PePhantomBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The captain's conversation on the stand-in physics world, with another player's character walking through
// the conduct cylinder.
using ConductCylinderStandInTest = ConductWalkerWorld;

// The captain stands at (10, 0, 20); the cylinder, radius 20, reaches from 10 below it to 25 above.
TEST_F(ConductCylinderStandInTest, ACharacterWalkingThroughTheCylinderIsHiddenAndShownAgain)
{
    KYNMissionOfferComponent& giver = AddGiver();
    interaction = kCaptain;
    Offer();
    const PePhantomBase* cylinder = giver.GetConductPhantom();
    ASSERT_NE(cylinder, nullptr);
    ASSERT_TRUE(cylinder->IsInWorld());
    // Group 26, marked: its own listener hears only marked phantoms.
    EXPECT_EQ(cylinder->GetCollisionFilterInfo(), 0x4000001Au);

    const NiPoint3 outside(60.0f, 0.0f, 20.0f);
    const NiPoint3 inside(15.0f, 0.0f, 20.0f);
    KYNControllablePhysComponent& walker = AddWalker(outside);
    const PePhantomBase* capsule = walker.GetLootBuffPhantom();
    ASSERT_NE(capsule, nullptr);
    // Group 14, unmarked, in the world with a listener of its own that hears the marked cylinder.
    EXPECT_EQ(capsule->GetCollisionFilterInfo(), 14u);
    EXPECT_TRUE(capsule->IsInWorld());
    TakeTrace();

    // The game's default table lets group 26 meet no group: nothing is told of the walk.
    WalkTo(inside);
    WalkTo(outside);
    EXPECT_TRUE(overlaps.empty());
    EXPECT_TRUE(TakeTrace().empty());

    // A zone that lets the loot buff's group meet the cylinder's (message 9023) has the capsule tell the
    // captain of the character, once each way.
    physicsWorld->SetCanCollide(14, 26, true);
    WalkTo(inside);
    EXPECT_EQ(overlaps, std::vector<std::string>{"CollisionPhantom to 2 of 40"});
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"40:SetVisible false 1"});
    WalkTo(NiPoint3(14.0f, 0.0f, 20.0f));
    EXPECT_EQ(overlaps.size(), 1u);
    WalkTo(outside);
    EXPECT_EQ(overlaps,
              (std::vector<std::string>{"CollisionPhantom to 2 of 40", "OffCollisionPhantom to 2 of 40"}));
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"40:SetVisible true 1"});
}

// What the capsule is for: a marked phantom of the loot group that the character comes near hears of it.
TEST_F(ConductCylinderStandInTest, TheLootBuffCapsuleTellsMarkedPhantomsOfTheCharacter)
{
    constexpr KYNOBJID kLoot = 70;
    KYNControllablePhysComponent& walker = AddWalker(NiPoint3(60.0f, 0.0f, 20.0f));
    ASSERT_NE(walker.GetLootBuffPhantom(), nullptr);
    PePhantomBase loot(kLoot, false);
    loot.CreateSpherePhantom(0.5f, NiPoint3(0.0f, 1.0f, 0.0f), 13, true);
    // An unmarked one of the same group is not the capsule's business.
    PePhantomBase plain(71, true);
    plain.CreateSpherePhantom(0.5f, NiPoint3(0.0f, 1.0f, 0.0f), 13, true);

    WalkTo(NiPoint3(0.0f, 0.0f, 0.0f));
    WalkTo(NiPoint3(60.0f, 0.0f, 20.0f));
    EXPECT_EQ(overlaps,
              (std::vector<std::string>{"CollisionPhantom to 70 of 40", "OffCollisionPhantom to 70 of 40"}));
}
} // namespace
