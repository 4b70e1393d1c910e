// The character selection backdrop of the sample content: the turntable's four dummies, its eight turns each
// bringing the figure the screen expects to the front, the help bubbles and the camera.
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kBackdrop = KYN_SAMPLE_RESOURCE_DIR "/mesh/frontend/character_selection.glb";

NiAVObject* Find(NiAVObject* root, const std::string& name)
{
    auto* node = NiDynamicCast<NiNode>(root);
    return node != nullptr ? node->GetObjectByName(name) : nullptr;
}

TEST(CharacterSelectionBackdropTest, EachTurnBringsTheNextFigureToTheFront)
{
    const struct
    {
        const char* sequence;
        const char* front;
    } cases[] = {
        {"cs_rt_1-2", "cp_cs_dummy_03"}, {"cs_rt_2-3", "cp_cs_dummy_02"}, {"cs_rt_3-4", "cp_cs_dummy_01"},
        {"cs_rt_4-1", "cp_cs_dummy_04"}, {"cs_lt_1-4", "cp_cs_dummy_01"}, {"cs_lt_4-3", "cp_cs_dummy_02"},
        {"cs_lt_3-2", "cp_cs_dummy_03"}, {"cs_lt_2-1", "cp_cs_dummy_04"},
    };
    for (const auto& c : cases)
    {
        NiPointer<NiActorManager> actor = NiActorManager::Create(kBackdrop);
        ASSERT_NE(actor, nullptr) << kBackdrop;
        NiAVObject* root = actor->GetNIFRoot();
        for (const char* dummy : {"cp_cs_dummy_01", "cp_cs_dummy_02", "cp_cs_dummy_03", "cp_cs_dummy_04"})
            ASSERT_NE(NiDynamicCast<NiNode>(Find(root, dummy)), nullptr) << dummy;
        const NiActorManager::SequenceID id = actor->FindSequenceID(c.sequence);
        ASSERT_NE(actor->ActivateSequence(id), nullptr) << c.sequence;
        actor->Update(0.0f);
        actor->Update(5.0f);
        root->Update(5.0f);
        const NiPoint3 at = Find(root, c.front)->GetWorldTranslate();
        EXPECT_NEAR(at.x, 0.0f, 1e-3f) << c.sequence;
        EXPECT_NEAR(at.z, 3.0f, 1e-3f) << c.sequence;
    }
}

TEST(CharacterSelectionBackdropTest, ItHasTheHelpBubblesAndACameraTheSceneTakes)
{
    NiPointer<NiActorManager> actor = NiActorManager::Create(kBackdrop);
    ASSERT_NE(actor, nullptr);
    for (const char* sequence : {"bub_create_help_open", "bub_create_help_close", "bub_play_game_help_open",
                                 "bub_play_game_help_close"})
        EXPECT_NE(actor->GetSequence(actor->FindSequenceID(sequence)), nullptr) << sequence;
    NiAVObject* root = actor->GetNIFRoot();
    NiAVObject* bubble = Find(root, "bub_play_game_help_part");
    ASSERT_NE(bubble, nullptr);
    // Hidden below the floor until its sequence raises it; the turntable's turns leave it where it is.
    root->Update(0.0f);
    EXPECT_LT(bubble->GetWorldTranslate().y, -10.0f);
    actor->ActivateSequence(actor->FindSequenceID("bub_play_game_help_open"));
    actor->Update(0.0f);
    actor->Update(2.0f);
    root->Update(2.0f);
    EXPECT_NEAR(bubble->GetWorldTranslate().y, 0.0f, 1e-3f);
    // The scene takes a camera whose name holds "cam_".
    bool camera = false;
    auto* node = NiDynamicCast<NiNode>(Find(root, "cam_cs_main"));
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
        camera = camera || NiDynamicCast<NiCamera>(node->GetAt(i)) != nullptr;
    EXPECT_TRUE(camera);
}
} // namespace
