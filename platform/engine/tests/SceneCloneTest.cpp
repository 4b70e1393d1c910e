/*
 * Checks that copying a skinned scene, or a whole actor, gives something that moves on its own.
 * The first test clones just the scene and compares the bones bound to both skins by name. The
 * second clones the actor and plays one sequence first on the copy and then on the original,
 * reading the leg's skinned vertices after the updates. Vertex 2 of the leg is taken as the tip
 * that the bend carries round the knee.
 */
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiSceneClone.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
NiTriShape* Leg(const NiActorManager& kActor)
{
    return NiDynamicCast<NiTriShape>(kActor.GetNIFRoot()->GetObjectByName("Leg"));
}

// The tip of the skinned leg half way through the bend, the knee turned 45 degrees.
void ExpectBentHalfWay(const NiPoint3& kTip)
{
    // The knee is at (0, 1) and the tip at (0.1, 1) from it. Turned by 45 degrees, that offset
    // becomes (0.1c - s, 0.1s + c), so the tip ends near (-0.636, 1.778).
    const float c = std::cos(0.7853982f);
    const float s = std::sin(0.7853982f);
    EXPECT_NEAR(kTip.x, 0.1f * c - s, 1e-4f);
    EXPECT_NEAR(kTip.y, 1.0f + 0.1f * s + c, 1e-4f);
}

TEST(SceneClone, ACopiedSkinFollowsTheCopysBonesAndLeavesTheOriginalsAlone)
{
    NiActorManagerPtr spActor = NiActorManager::Create("fixtures/skinned.kfm");
    ASSERT_NE(spActor, nullptr);
    NiAVObjectPtr spCopy = NiCloneScene(*spActor->GetNIFRoot());
    ASSERT_NE(spCopy, nullptr);
    auto* pkLeg = NiDynamicCast<NiTriShape>(spCopy->GetObjectByName("Leg"));
    NiTriShape* pkOriginalLeg = Leg(*spActor);
    ASSERT_NE(pkLeg, nullptr);
    ASSERT_NE(pkLeg, pkOriginalLeg);
    const NiSkinInstance* pkSkin = pkLeg->GetSkinInstance();
    const NiSkinInstance* pkOriginalSkin = pkOriginalLeg->GetSkinInstance();
    ASSERT_NE(pkSkin, nullptr);
    ASSERT_NE(pkSkin, pkOriginalSkin);
    ASSERT_EQ(pkSkin->GetBoneCount(), pkOriginalSkin->GetBoneCount());
    ASSERT_GT(pkSkin->GetBoneCount(), 0u);
    for (unsigned int ui = 0; ui < pkSkin->GetBoneCount(); ++ui)
    {
        // Each bone must be the very node found by that name in its own tree, so a skin still
        // bound to the other scene fails here.
        const std::string& kName = pkOriginalSkin->GetBone(ui)->GetName();
        EXPECT_EQ(pkSkin->GetBone(ui), spCopy->GetObjectByName(kName)) << kName;
        EXPECT_EQ(pkOriginalSkin->GetBone(ui), spActor->GetNIFRoot()->GetObjectByName(kName)) << kName;
    }
}

TEST(SceneClone, AClonedActorPlaysOnItsOwnScene)
{
    NiActorManagerPtr spActor = NiActorManager::Create("fixtures/skinned.kfm");
    ASSERT_NE(spActor, nullptr);
    spActor->Update(0.0f);
    // Held by value, so that the later update of the actor cannot change the pose it is compared
    // with.
    const NiPoint3 kRestingTip = Leg(*spActor)->GetRenderVertices()[2];

    NiActorManagerPtr spCopy = spActor->Clone();
    ASSERT_NE(spCopy, nullptr);
    ASSERT_NE(spCopy->GetNIFRoot(), spActor->GetNIFRoot());
    EXPECT_EQ(spCopy->GetModelPath(), spActor->GetModelPath());
    EXPECT_EQ(spCopy->GetSequenceHeader(), spActor->GetSequenceHeader());
    const NiActorManager::SequenceID eBend = spCopy->FindSequenceID("Bend");
    ASSERT_EQ(eBend, 0u);
    ASSERT_NE(spCopy->GetSequence(eBend), spActor->GetSequence(eBend));
    std::string kFile;
    // Starts at a value other than the expected 0, which shows that the call wrote it.
    unsigned int uiIndex = 7;
    EXPECT_TRUE(spCopy->GetSequenceFile(eBend, kFile, uiIndex));
    EXPECT_EQ(uiIndex, 0u);

    ASSERT_TRUE(spCopy->SetTargetAnimation(eBend));
    // The bend is timed from the first update after the choice, so half a second later, at 10.5,
    // it is half way.
    spCopy->Update(10.0f);
    spCopy->Update(10.5f);
    ExpectBentHalfWay(Leg(*spCopy)->GetRenderVertices()[2]);
    EXPECT_EQ(spActor->GetCurrentAnimation(), NiActorManager::INVALID_SEQUENCE_ID);
    spActor->Update(10.5f);
    const NiPoint3& kTip = Leg(*spActor)->GetRenderVertices()[2];
    EXPECT_FLOAT_EQ(kTip.x, kRestingTip.x);
    EXPECT_FLOAT_EQ(kTip.y, kRestingTip.y);

    // And the other way round: the original plays, the copy holds its pose.
    ASSERT_TRUE(spActor->SetTargetAnimation(eBend));
    spActor->Update(20.0f);
    spActor->Update(20.5f);
    ExpectBentHalfWay(Leg(*spActor)->GetRenderVertices()[2]);
    ExpectBentHalfWay(Leg(*spCopy)->GetRenderVertices()[2]);
}
} // namespace
