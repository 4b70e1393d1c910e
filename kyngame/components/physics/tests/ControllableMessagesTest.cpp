/*
 * Checks how a controllable character reacts to messages about death, scene loading, stuns and
 * loot buffs. Messages go straight to the component or its object, and the effects are read from
 * its state or from probes that record what it sends to others. Two things decide much of the
 * outcome: whether a message came from the network, and whether the object is the local player.
 */
#include "ControllablePhysWorld.h"

#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/Die.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/KilledPlayer.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/TerminateInteraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const KilledPlayer kKilledPlayer;
const GetPlayerInteraction kGetPlayerInteraction;
const TerminateInteraction kTerminateInteraction;
const SetPhysicsActiveState kSetPhysicsActiveState;

class ControllableMessagesTest : public ControllablePhysWorld
{
};

TEST_F(ControllableMessagesTest, ADeathFromTheNetworkTellsTheKillerAndClearsTheStuns)
{
    physicsAnswers.SetFlatGround(1.0f);
    std::vector<std::string> killed;
    Enter(800, "killer", {&kKilledPlayer});
    // Writes down the victim, the killer and the height of the death, so one comparison covers the
    // whole message.
    components[800]->onHandle = [&killed](TestComponent&, GameMessageBase& message)
    {
        const auto& death = static_cast<KilledPlayer&>(message);
        killed.push_back(std::to_string(death.playerID) + " by " + std::to_string(death.killerID) + " at " +
                         std::to_string(static_cast<int>(death.deathPos.y)));
        return true;
    };
    // The same death is played twice, first without the network flag on 810 and then with it on
    // 811. Both clear the stun counter and restore the speed, but only the second tells the
    // killer.
    for (const bool fromNetwork : {false, true})
    {
        KYNControllablePhysComponent& physics =
            Character(fromNetwork ? 811 : 810, 1, NiPoint3(0.0f, 5.0f, 0.0f));
        physics.GetOwner()->SetIsCharacter(true);
        SetStunned stun;
        stun.StateChangeType = StateChangeType::PUSH;
        stun.bCantMove = true;
        physics.msgSetStunned(stun);
        Die death;
        death.killerID = 800;
        if (fromNetwork)
            death.flags |= GameMessageBase::kFromNetwork;
        EXPECT_TRUE(physics.iSendMessage(death));
        EXPECT_EQ(physics.GetStunCounter(KYNControllablePhysComponent::STUN_MOVE), 0);
        EXPECT_FLOAT_EQ(physics.GetVelocityScale(), 1.0f);
    }
    // The character stood at height 5 over ground at 1, and the death is reported at 1: the
    // position sent is the one on the ground.
    EXPECT_EQ(killed, (std::vector<std::string>{"811 by 800 at 1"}));
}

TEST_F(ControllableMessagesTest, TheLocalPlayerWaitsForItsSceneAndIsLiftedOutOfTheGround)
{
    physicsAnswers.SetFlatGround(4.0f);
    std::vector<bool> active;
    onProbe = [&active](GameMessageBase& message)
    {
        if (message.messageID == SetPhysicsActiveState::kID)
            active.push_back(static_cast<SetPhysicsActiveState&>(message).isActive);
        return true;
    };
    auto object = Make(kServerCharacter);
    // Has to be set before the component starts, since it reads there whether it is the local
    // player. That is why the object is put together by hand here and not by Character.
    object->SetIsLocalPlayer(true);
    TestComponent& probe = AddComponent(*object, "probe");
    probe.Listen(kSetPhysicsActiveState);
    probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return onProbe(message); };
    auto owned = std::make_unique<KYNControllablePhysComponent>(1, NiPoint3(0.0f, 1.0f, 0.0f), 0.0f, 0.0f,
                                                                0.0f, 1.0f, &table);
    KYNControllablePhysComponent& physics = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&physics);
    KYNGameObject* entered = Enter(std::move(object));
    ASSERT_NE(entered, nullptr);
    // Entering the world is not enough for the local player: its physics are switched off until
    // the scene has loaded.
    EXPECT_FALSE(physics.CanBeInPhysicsWorld());
    EXPECT_EQ(active, (std::vector<bool>{false}));
    EXPECT_TRUE(physics.GetCharacter()->isPlayer());
    FinishedLoadingScene loaded;
    entered->iSendMessage(loaded);
    // The start height of 1 lies below the ground at 4, so the end of loading lifts the character
    // to 6.1, which is 2.1 above the ground, and then switches its physics on.
    EXPECT_FLOAT_EQ(physics.GetPosition().y, 6.1f);
    EXPECT_EQ(active, (std::vector<bool>{false, true}));
    EXPECT_TRUE(physics.CanBeInPhysicsWorld());
}

TEST_F(ControllableMessagesTest, TheFirstInteractionStunEndsTheLocalPlayersInteraction)
{
    std::vector<std::string> ended;
    Enter(820, "vendor", {&kTerminateInteraction});
    components[820]->onHandle = [&ended](TestComponent&, GameMessageBase& message)
    {
        ended.push_back("vendor by " +
                        std::to_string(static_cast<TerminateInteraction&>(message).ObjIDTerminator));
        return true;
    };
    // Answers that the player is busy with object 820, which is how the component finds the second
    // object to notify.
    onProbe = [&ended](GameMessageBase& message)
    {
        if (message.messageID == GetPlayerInteraction::kID)
            static_cast<GetPlayerInteraction&>(message).interaction = 820;
        else if (message.messageID == TerminateInteraction::kID)
            ended.push_back("player");
        return true;
    };
    KYNControllablePhysComponent& physics =
        Character(821, 1, NiPoint3(), {&kGetPlayerInteraction, &kTerminateInteraction});
    physics.GetOwner()->SetIsLocalPlayer(true);
    SetStunned stun;
    stun.StateChangeType = StateChangeType::PUSH;
    stun.bCantInteract = true;
    physics.msgSetStunned(stun);
    // The second push only raises the count of a stun that is already there, so the list below
    // still holds one pair: the player first, then the vendor with 821 as the one who ended it.
    physics.msgSetStunned(stun);
    EXPECT_EQ(ended, (std::vector<std::string>{"player", "vendor by 821"}));
}

TEST_F(ControllableMessagesTest, TheLootBuffPaddingGrowsInWholeUnitsAndEndsBelowOne)
{
    KYNControllablePhysComponent& physics = Character(830);
    SetLootBuff buff;
    buff.fBuffPaddingRadius = 1.7f;
    physics.iSendMessage(buff);
    // Each buff is cut to whole units before it is added. Two of 1.7 give 1 + 1 = 2, whereas
    // cutting the sum of 3.4 would give 3.
    EXPECT_FLOAT_EQ(physics.GetLootBuffPadding(), 1.0f);
    ASSERT_NE(physics.GetLootBuffPhantom(), nullptr);
    physics.iSendMessage(buff);
    EXPECT_FLOAT_EQ(physics.GetLootBuffPadding(), 2.0f);
    // Brings the padding from 2 to 0, which is below one, so the phantom is removed.
    buff.fBuffPaddingRadius = -2.0f;
    physics.iSendMessage(buff);
    EXPECT_EQ(physics.GetLootBuffPhantom(), nullptr);
}
} // namespace
