/*
 * Places a single module object in a test world and checks how it reads its placement rotation,
 * answers questions about itself, and reports being equipped or used. Messages go to the module
 * through the world, and listening objects standing in for the player and the parent build record
 * what it sends on. The records are compared as ordered text or numbers, so a changed order fails
 * as well as a missing message.
 */
#include "ModelWorld.h"

#include "kyngame/components/building/KYNModuleComponent.h"

#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/ModuleEquipped.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/UseItemOnClient.h"

#include <gtest/gtest.h>

namespace
{
constexpr KYNOBJID kModule = 700;
constexpr KYNOBJID kBuild = 710;

class ModuleComponentTest : public ModelWorld
{
protected:
    // Builds and starts the module on its own object and puts it into the world. The parent is
    // given both when the object is made and when it enters; 0 means no parent. The reference
    // lasts until DeleteAllObjects.
    KYNModuleComponent& Module(int32_t componentID, KYNOBJID parent = 0)
    {
        auto object = Make(kModule, parent, 100);
        auto owned = std::make_unique<KYNModuleComponent>(componentID, &table);
        KYNModuleComponent& module = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&module);
        Enter(std::move(object), parent);
        return module;
    }
    struct Info
    {
        int32_t partCode;
        int32_t buildType;
        NiQuaternion rotation;
    };
    Info Ask()
    {
        GameMsgWrapper<ModuleInfo> info(kModule);
        // Filled with values no case expects, so that an identity answer must come from the
        // module.
        info.msg.qPlacementRot = NiQuaternion(9, 9, 9, 9);
        Send(info);
        return {info.msg.iPartCode, info.msg.iBuildType, info.msg.qPlacementRot};
    }
    // What the player heard, in order, as text: the id and the fields that matter.
    std::vector<std::string> PlayerHeard() { return playerHeard; }
    void EnterPlayer()
    {
        static const ModuleEquipped equipped;
        static const SetAnimationSet set;
        static const PlayAnimation play;
        onHeard = [this](GameMessageBase& message)
        {
            if (message.messageID == ModuleEquipped::kID)
            {
                const auto& m = static_cast<ModuleEquipped&>(message);
                playerHeard.push_back("equipped " + std::to_string(m.iPartCode) +
                                      (m.bIsEquipped ? " on" : " off"));
            }
            else if (message.messageID == SetAnimationSet::kID)
            {
                const auto& m = static_cast<SetAnimationSet&>(message);
                playerHeard.push_back("set '" + WStringToUTF8(m.strSet) + (m.bPush ? "' push" : "' pop"));
            }
            else
            {
                // Only three kinds of message are listened to, so what remains here is
                // PlayAnimation.
                const auto& m = static_cast<PlayAnimation&>(message);
                playerHeard.push_back("play " + WStringToUTF8(m.animationID) + " " +
                                      std::to_string(m.fPriority) +
                                      (m.bPlayImmediate || m.bTriggerOnCompleteMsg ? " flagged" : ""));
            }
        };
        EnterWith(Make(kPlayer), {&equipped, &set, &play});
    }
    std::vector<std::string> playerHeard;
};

// A missing w reads as 1 and a missing x, y or z as 0, and the result is not normalised: x=1 alone
// gives (1, 1, 0, 0). Without the element the parse still succeeds and the rotation is left as it
// was; empty or malformed text fails and leaves it too.
TEST_F(ModuleComponentTest, PlacementRotationReadsEachPartOrItsIdentityDefault)
{
    struct Case
    {
        const char* xml;
        bool parsed;
        NiQuaternion expected;
    };
    const NiQuaternion before(0.5f, 0.5f, 0.5f, 0.5f);
    const Case cases[] = {
        {"<m><PlacementRotation w=\"0.7071\" y=\"0.7071\"/></m>", true, NiQuaternion(0.7071f, 0, 0.7071f, 0)},
        {"<m><PlacementRotation x=\"1\"/></m>", true, NiQuaternion(1, 1, 0, 0)},
        {"<m><PlacementRotation x=\"0.1\" y=\"0.2\" z=\"0.3\" w=\"0.4\"/></m>", true,
         NiQuaternion(0.4f, 0.1f, 0.2f, 0.3f)},
        {"<m><Other/></m>", true, before},
        {"<m/>", true, before},
        {"", false, before},
        {"<m><PlacementRotation", false, before},
    };
    for (const Case& c : cases)
    {
        NiQuaternion rotation = before;
        EXPECT_EQ(KYNModuleComponentCommon::ParsePlacementRotation(c.xml, rotation), c.parsed) << c.xml;
        EXPECT_EQ(rotation, c.expected) << c.xml;
    }
}

// A failed load does not always mean default answers. Component 2402 fails to load but still
// reports part code 5 and build type 2, with the identity rotation. Component 4444 reports -1 for
// both.
TEST_F(ModuleComponentTest, ModuleInfoAnswersTheRowOrTheDefaults)
{
    struct Case
    {
        int32_t componentID;
        bool loads;
        int32_t partCode;
        int32_t buildType;
        NiQuaternion rotation;
    };
    const Case cases[] = {
        {2400, true, 3, 2, NiQuaternion(0.7071f, 0, 0.7071f, 0)},
        {2401, true, 4, 2, NiQuaternion::IDENTITY},
        {2402, false, 5, 2, NiQuaternion::IDENTITY},
        {4444, false, -1, -1, NiQuaternion::IDENTITY},
    };
    for (const Case& c : cases)
    {
        KYNModuleComponent& module = Module(c.componentID);
        EXPECT_EQ(module.LoadDataFromTemplate(false), c.loads) << c.componentID;
        const Info info = Ask();
        EXPECT_EQ(info.partCode, c.partCode) << c.componentID;
        EXPECT_EQ(info.buildType, c.buildType) << c.componentID;
        EXPECT_EQ(info.rotation, c.rotation) << c.componentID;
        DeleteAllObjects();
    }
}

TEST_F(ModuleComponentTest, EquippingTellsThePlayerAndSwitchesTheCarrySet)
{
    EnterPlayer();
    Module(2400);
    GameMsgWrapper<ItemEquipped> equip(kModule);
    equip.msg.playerID = kPlayer;
    equip.msg.bIsEquipped = true;
    EXPECT_TRUE(Send(equip));
    // The player hears about the part before the carry set changes. Both sides format the priority
    // with to_string, so the text matches to six decimals, as 1.070000.
    EXPECT_EQ(PlayerHeard(), (std::vector<std::string>{"equipped 3 on", "set 'carry' push",
                                                       "play pickup-carry " + std::to_string(1.07f)}));
    playerHeard.clear();
    equip.msg.bIsEquipped = false;
    EXPECT_TRUE(Send(equip));
    // Unlike picking up, putting the module away plays no animation.
    EXPECT_EQ(PlayerHeard(), (std::vector<std::string>{"equipped 3 off", "set '' pop"}));
}

TEST_F(ModuleComponentTest, UsingTheModuleHandsItToItsParentOnly)
{
    static const ClientUseModuleOn used;
    std::vector<std::vector<int64_t>> drops;
    Module(2400);
    GameMsgWrapper<UseItemOnClient> use(kModule);
    use.msg.playerID = kPlayer;
    use.msg.itemToUse = 7001;
    use.msg.itemZIM = 100;
    // Drops what was sent while the module was being set up, so that the count below covers this
    // use alone.
    sent.clear();
    EXPECT_FALSE(Send(use)) << "without a parent the use is not the module's";
    EXPECT_EQ(SentTo(kBuild).size(), 0u);
    EXPECT_EQ(sent.size(), 1u) << "nothing beyond the use itself";
    DeleteAllObjects();

    // The build has to be in the world first, because the module enters with it as parent.
    Enter(kBuild, "build", {&used});
    components[kBuild]->onHandle = [&](TestComponent&, GameMessageBase& message)
    {
        const auto& drop = static_cast<ClientUseModuleOn&>(message);
        drops.push_back({static_cast<int64_t>(drop.playerID), static_cast<int64_t>(drop.dropTarget),
                         static_cast<int64_t>(drop.droppedObjectID), drop.droppedZIM});
        return true;
    };
    Module(2400, kBuild);
    EXPECT_TRUE(Send(use));
    ASSERT_EQ(drops.size(), 1u);
    // The module passes itself as the drop target, while the object and template dropped on it are
    // those of the item in the use message.
    EXPECT_EQ(drops[0], (std::vector<int64_t>{kPlayer, kModule, 7001, 100}));
}
} // namespace
