/*
 * Drives a skinned render component through messages and simulated frames, then checks what the
 * engine side received: sequence activations, bone detail, node rotations and editor rows. The
 * object with the walker's id has to exist before a message is sent to it. A play request only
 * names the wanted sequence in the secondary slot, and the change of sequence is looked for after
 * frames have run. The switches on the actor manager make activation or deactivation refuse, so
 * that this retrying can be watched.
 */
#include "SkinnedWorld.h"

#include "kynlevel/QMControlManager.h"

#include "gamemessages/PlayAnimation.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/RotateSubNode.h"
#include "platform/engine/NiLODNode.h"

namespace
{
constexpr KYNOBJID kWalker = 1;

class SkinnedEngineCallsTest : public SkinnedWorld
{
protected:
    void Play(const std::u16string& type)
    {
        GameMsgWrapper<PlayAnimation> play(kWalker);
        play.msg.animationID = type;
        Send(play);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            RunFrame(0.05f);
        }
    }
    // Null until Animated fills it, so a case has to call that before it touches the failure
    // switches or IdOf.
    TestActorManagerPtr actor;
};

TEST_F(SkinnedEngineCallsTest, ARefusedActivationOrDeactivationIsTriedAgainNextFrame)
{
    KYNSkinnedRenderComponent& skinned = Animated(kWalker, actor);
    // Set before Play so that the first attempt is already refused. After the switch is cleared
    // one frame is enough, with no second Play, because the slot still holds the wanted name.
    actor->failActivations = true;
    Play(u"wave");
    Frames(3);
    // Refused: the slot keeps asking and plays nothing.
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"wave");
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, KYNSkinnedRenderComponent::kNoSequence);
    actor->failActivations = false;
    Frames(1);
    ASSERT_EQ(skinned.GetSecondarySlot().currentSequence, actor->IdOf("wave"));

    // While the old one cannot be taken off, the new one waits and the old one plays on.
    actor->failDeactivations = true;
    Play(u"cheer");
    Frames(3);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"cheer");
    // The wanted name and the playing id differ on purpose here: the name follows the request at
    // once, the id changes when the old sequence has really gone.
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, actor->IdOf("wave"));
    EXPECT_EQ(actor->GetSequence(actor->IdOf("wave"))->GetState(), NiControllerSequence::ANIMATING);
    actor->failDeactivations = false;
    Frames(1);
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, actor->IdOf("cheer"));
    EXPECT_EQ(actor->GetSequence(actor->IdOf("wave"))->GetState(), NiControllerSequence::INACTIVE);
}

TEST_F(SkinnedEngineCallsTest, TheLevelOfDetailSetsTheBonesAndTheFacesPace)
{
    // A Mannik model of its own: the level-of-detail node of the base and three numbered wheels.
    NiNodePtr root = new NiNode();
    root->SetName("Kart");
    NiPointer<NiLODNode> lod = new NiLODNode();
    lod->SetName("lodGroup1");
    root->AttachChild(lod);
    for (const char* name : {"Wheel0", "Wheel1", "Wheel2", "Wheel3"})
    {
        NiNodePtr wheel = new NiNode();
        wheel->SetName(name);
        root->AttachChild(wheel);
    }
    NiActorManagerPtr loaded = NiActorManager::Create(root.data());
    KYNActorManagerPtr kart = KYNActorManager::CreateOver(*loaded);
    KYNSkinnedRenderComponent& skinned = Skinned(kWalker, {.componentID = 0});
    GiveModel(kWalker, kart);
    // Compared by pointer, because the loop below changes the index on this very node and the
    // component has to read it from there.
    ASSERT_EQ(skinned.GetLODNode(), lod.data());
    ASSERT_NE(skinned.GetFaceMovie(), nullptr);
    // The face's interval is the level plus one, held at 3: level 2 gives 3.0 and level 4 still
    // gives 3.0, while the bones receive the 4 unchanged.
    const std::pair<int, float> levels[] = {{0, 1.0f}, {1, 2.0f}, {2, 3.0f}, {4, 3.0f}};
    for (const auto& [level, interval] : levels)
    {
        lod->SetIndex(level);
        skinned.UpdateLOD();
        EXPECT_EQ(kart->GetBoneLOD(), static_cast<unsigned int>(level));
        EXPECT_EQ(skinned.GetFaceMovie()->advanceInterval, interval) << level;
    }

    // One integer fills the pattern of the numbered nodes; with fewer than two the name is used as it is.
    NiMatrix3 turned;
    turned.MakeZRotation(1.0f);
    GameMsgWrapper<RotateSubNode> rotate(kWalker);
    rotate.msg.subNodeName = "Wheel%d";
    // A count of 3 puts 0, 1 and 2 into the pattern, so Wheel3 lies just outside and must keep its
    // old rotation.
    rotate.msg.numSubNodes = 3;
    rotate.msg.rotation = turned;
    Send(rotate);
    for (const char* name : {"Wheel0", "Wheel1", "Wheel2"})
    {
        EXPECT_TRUE(root->GetObjectByName(name)->GetRotate() == turned) << name;
    }
    EXPECT_FALSE(root->GetObjectByName("Wheel3")->GetRotate() == turned);
    rotate.msg.subNodeName = "Wheel3";
    rotate.msg.numSubNodes = 1;
    Send(rotate);
    EXPECT_TRUE(root->GetObjectByName("Wheel3")->GetRotate() == turned);
}

TEST_F(SkinnedEngineCallsTest, TheEditorGetsTheTwoRowsAfterTheBasesRenderRows)
{
    KYNSkinnedRenderComponent& skinned = Skinned(kWalker);
    QMControlManager controls;
    QMControlsPull pull;
    pull.controls = &controls;
    EXPECT_TRUE(skinned.QMControlsPull(pull));
    const QMControlManager::Rows& rows = controls.GetGroups().at(u"Render");
    // Guards the indexing below: with fewer than two rows, size() - 2 would wrap around. Three
    // rows also keep the front row apart from the last two.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_NE(rows[rows.size() - 2].find(u"Animation LOD Distance Skew"), std::u16string::npos);
    EXPECT_NE(rows[rows.size() - 2].find(u"renderAnimLODSkew"), std::u16string::npos);
    EXPECT_NE(rows.back().find(u"Animate Offscreen"), std::u16string::npos);
    EXPECT_NE(rows.front().find(u"ignoreCameraCollision"), std::u16string::npos);
}
} // namespace
