#include "GiverWorld.h"

#include "kyngame/KYNControllablePhysComponent.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPosition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const GetVisible kWalkerGetVisible;
const SetVisible kWalkerSetVisible;

// The captain's conversation on the stand-in physics world, with another player's character walking through
// the conduct cylinder: the character's loot-buff capsule is the only phantom of it that the cylinder can
// meet, and every overlap message the world sends to an object is kept as one line.
class ConductCylinderStandInTest : public GiverWorld
{
protected:
    static constexpr KYNOBJID kWalker = 40;

    ConductCylinderStandInTest()
    {
        level.Answer<LevelCreatePathMsg>(
            [this](LevelCreatePathMsg& create)
            {
                create.path = &path;
                return true;
            });
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == CollisionPhantom::kID)
            {
                overlaps.push_back("CollisionPhantom to " + std::to_string(wrapper.targetID) + " of " +
                                   std::to_string(static_cast<const CollisionPhantom&>(message).objectID));
            }
            else if (message.messageID == OffCollisionPhantom::kID)
            {
                overlaps.push_back("OffCollisionPhantom to " + std::to_string(wrapper.targetID) + " of " +
                                   std::to_string(static_cast<const OffCollisionPhantom&>(message).objectID));
            }
        };
    }

    // A visible character with its character physics at a place; its loot buff gives it the capsule.
    KYNControllablePhysComponent& AddWalker(const NiPoint3& at)
    {
        auto object = Make(kWalker);
        object->SetIsCharacter(true);
        TestComponent& probe = AddComponent(*object, "walker");
        probe.Listen(kWalkerGetVisible);
        probe.Listen(kWalkerSetVisible);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetVisible::kID)
            {
                static_cast<GetVisible&>(message).visible = true;
                return true;
            }
            const auto& set = static_cast<SetVisible&>(message);
            trace.push_back(std::to_string(kWalker) + ":SetVisible " + (set.visible ? "true " : "false ") +
                            Number(set.fadeTime));
            return true;
        };
        auto owned = std::make_unique<KYNControllablePhysComponent>(1, at, 0.0f, 0.0f, 0.0f, 1.0f, &table);
        KYNControllablePhysComponent& body = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        SetLootBuff buff;
        buff.fBuffPaddingRadius = 1.0f;
        body.iSendMessage(buff);
        return body;
    }

    // The character goes there, and the frame moves its capsule with it.
    void WalkTo(const NiPoint3& at)
    {
        GameMsgWrapper<SetPosition> move(kWalker);
        move.msg.pos = at;
        Send(move);
        RunFrame(1.0f / 60.0f);
    }

    LevelPath path;
    std::vector<std::string> overlaps;
};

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
