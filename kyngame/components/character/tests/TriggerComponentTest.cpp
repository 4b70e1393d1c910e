/*
 * Checks a component that reads an optional pick type from a replicated stream, asks its object
 * for an update, and later offers that type to whoever asks with a claim. The fixture puts a probe
 * on the same object to count those update requests and decide their result. Claimed sends a claim
 * and returns what became of it.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/character/KYNTriggerComponent.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/RequestPickTypeUpdate.h"

#include <memory>

namespace
{
// A trigger object whose probe counts the pick-type requests and answers them as the case says.
class TriggerComponentTest : public GameObjWorldTest
{
protected:
    TriggerComponentTest()
    {
        auto object = Make(20);
        TestComponent& probe = AddComponent(*object, "owner");
        static const RequestPickTypeUpdate update;
        probe.Listen(update);
        // requestAnswered is read at each call, so a test can change the answer between two reads.
        probe.onHandle = [this](TestComponent&, GameMessageBase&)
        {
            ++requests;
            return requestAnswered;
        };
        auto owned = std::make_unique<KYNTriggerComponent>();
        // The pointer is taken before the move, after which owned is empty.
        trigger = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(trigger);
        owner = Enter(std::move(object));
    }

    // The pick type the object is asked for, starting from the given claim.
    std::pair<int32_t, float> Claimed(int32_t pickType, float priority)
    {
        GetPriorityPickListType claim;
        claim.ePickType = pickType;
        claim.fCurrentPickTypePriority = priority;
        // The send has to count as handled even when the claim comes back unchanged.
        EXPECT_TRUE(owner->iSendMessage(claim) > 0);
        return {claim.ePickType, claim.fCurrentPickTypePriority};
    }

    KYNTriggerComponent* trigger = nullptr;
    KYNGameObject* owner = nullptr;
    int requests = 0;
    bool requestAnswered = true;
};

TEST_F(TriggerComponentTest, WithoutAReplicatedPickTypeTheClaimStaysAsItWas)
{
    EXPECT_EQ(trigger->GetBaseFloat(), 0.05f);
    EXPECT_EQ(Claimed(-1, 0.0f), std::make_pair(-1, 0.0f));
    BitStream none;
    // A single 0 bit says that no pick type follows, so the read returns false and asks for
    // nothing.
    none.Write0();
    none.ResetReadPointer();
    EXPECT_FALSE(trigger->ReadReplicatedState(none));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Claimed(-1, 0.0f), std::make_pair(-1, 0.0f));
}

TEST_F(TriggerComponentTest, AReplicatedPickTypeIsClaimedBelowHigherPriorities)
{
    // The result of the read is the probe's answer. The second round brings the same 14 and still
    // makes a request, hence two in all.
    for (bool answered : {true, false})
    {
        requestAnswered = answered;
        BitStream state;
        state.Write1();
        state.Write(int32_t{14});
        state.ResetReadPointer();
        EXPECT_EQ(trigger->ReadReplicatedState(state), answered);
    }
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(trigger->GetPickType(), 14);
    EXPECT_EQ(Claimed(-1, 0.0f), std::make_pair(14, 0.05f));
    // 0.04 is below the component's 0.05, so both the type and the priority are replaced.
    EXPECT_EQ(Claimed(-1, 0.04f), std::make_pair(14, 0.05f));
    // A claim of the same priority or more is kept.
    EXPECT_EQ(Claimed(3, 0.05f), std::make_pair(3, 0.05f));
    EXPECT_EQ(Claimed(5, 0.5f), std::make_pair(5, 0.5f));

    // Through the replica road, construction and update alike.
    BitStream update;
    update.Write1();
    // The -1 takes the place of 14 like any other value and brings the third request, although the
    // probe is still answering false.
    update.Write(int32_t{-1});
    update.ResetReadPointer();
    owner->Unserialize(update, false);
    EXPECT_EQ(trigger->GetPickType(), -1);
    EXPECT_EQ(requests, 3);
}

TEST_F(TriggerComponentTest, AStreamCutInsideThePickTypeKeepsTheOldOne)
{
    BitStream state;
    state.Write1();
    state.Write(int32_t{14});
    state.ResetReadPointer();
    trigger->ReadReplicatedState(state);
    // The 1 bit promises a 32-bit pick type, but only 8 bits follow.
    BitStream cut;
    cut.Write1();
    cut.Write(uint8_t{7});
    cut.ResetReadPointer();
    // Emptied so that the text found below can come only from the cut read.
    LogCapture::Get().Clear();
    EXPECT_FALSE(trigger->ReadReplicatedState(cut));
    EXPECT_EQ(trigger->GetPickType(), 14);
    // The one request is from the complete read; the cut one made none.
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(LogCapture::Get().Contains(u"cut short", 3));
}
} // namespace
