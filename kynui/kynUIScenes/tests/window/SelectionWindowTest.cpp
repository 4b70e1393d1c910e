// Character selection in the whole client's presented frame: the client started from the tree's root as the
// program starts it, on SDL's offscreen driver through Mesa, the front end's environment seen by the avatar
// preview's camera; the screen's four figures stand on a row of dummies that each turn of the turntable
// shifts by a slot. A list of two characters fills the row with them and two glass placeholders, and an
// arrow key turns every figure one slot on. The frames are saved beside the test log.
#include "../../../kynUIWidgets/tests/window/FrontEndWindow.h"

#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIWidgets/KynMannik.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynnetclient/KynCharacterRecord.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynRandom.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

namespace
{
// The slots across the preview camera's view, position 0 in its middle.
constexpr std::array<float, 4> kSlotZ = {-3.0f, 0.5f, 3.0f, -6.0f};
constexpr const char* kDummies[4] = {"cp_cs_dummy_04", "cp_cs_dummy_01", "cp_cs_dummy_02", "cp_cs_dummy_03"};

// The turntable as a row: figure f stands on slot (f + turns) mod 4; a turn's sequence moves every dummy at
// once and has ended by the next frame.
class RowStage final : public CharacterSelectionStage
{
public:
    RowStage()
    {
        for (const char* name : kDummies)
            dummies[name] = new NiNode();
        Place();
    }
    NiNode* FindSceneNode(const std::string& name) override
    {
        const auto found = dummies.find(name);
        return found != dummies.end() ? found->second.data() : nullptr;
    }
    void PlaySceneSequence(const std::string& name, float) override
    {
        if (name.rfind("cs_rt_", 0) == 0)
            turns = (turns + 1) % 4;
        else if (name.rfind("cs_lt_", 0) == 0)
            turns = (turns + 3) % 4;
        Place();
    }
    bool IsSceneSequencePlaying(const std::string&) override { return false; }
    void SwitchToNewCursor(int32_t) override {}
    void OverrideGameCursor(bool) override {}
    bool IsCursorOverridden() override { return true; }

    NiPoint3 Slot(int32_t position) const
    {
        return NiPoint3(0.0f, 0.0f, kSlotZ[static_cast<size_t>(position)]);
    }

private:
    void Place()
    {
        for (int32_t figure = 0; figure < 4; ++figure)
        {
            NiTransform at = NiAVObject::IdentityTransform();
            // Turned a quarter, as the preview's avatar faces the camera.
            NiQuaternion face;
            face.FromAngleAxis(1.5707964f, NiPoint3(0.0f, 1.0f, 0.0f));
            face.ToRotation(at.m_Rotate);
            at.m_Translate = Slot((figure + turns) % 4);
            dummies[kDummies[figure]]->SetWorldTransform(at);
        }
    }
    std::map<std::string, NiNodePtr> dummies;
    int32_t turns = 0;
};

bool Orange(uint32_t c)
{
    return WindowFrame::Red(c) > 60 && WindowFrame::Red(c) > 2 * WindowFrame::Green(c) &&
           WindowFrame::Green(c) > WindowFrame::Blue(c);
}

// Orange pixels in a box around the point where the camera sees a slot's torso.
int OrangeAt(const WindowFrame& frame, NiCamera& camera, const NiPoint3& slot)
{
    float fx = 0.0f, fy = 0.0f;
    if (!camera.WorldPtToScreenPt(slot + NiPoint3(0.0f, 2.0f, 0.0f), fx, fy))
        return -1;
    const int x = static_cast<int>(fx * static_cast<float>(frame.width));
    const int y = static_cast<int>((1.0f - fy) * static_cast<float>(frame.height));
    int count = 0;
    for (int py = std::max(0, y - 40); py < std::min(frame.height, y + 40); ++py)
        for (int px = std::max(0, x - 30); px < std::min(frame.width, x + 30); ++px)
            count += Orange(frame.At(px, py)) ? 1 : 0;
    return count;
}
} // namespace

TEST(SelectionWindow, TheListsCharactersStandOnTheTurntableAndAnArrowTurnsThem)
{
    FrontEndWindow client("kyn-selection-window");
    ASSERT_TRUE(client.Open());
    KYNInterfaceTable& table = client.Table();
    NiCamera* camera = nullptr;
    {
        NiNodePtr view = NiModelLoader::LoadModel("mesh/character_create/cc_preview_view.glb");
        ASSERT_NE(view, nullptr);
        view->Update(0.0f);
        camera = FrontEndWindow::FindBelow<NiCamera>(view->GetObjectByName("cc_preview_camera"));
        ASSERT_NE(camera, nullptr);
        NiCameraPtr keep = camera;
        WindowFrame before, after;
        {
            CharacterSelectionServices services;
            services.table = &table;
            auto stage = std::make_unique<RowStage>();
            RowStage& row = *stage;
            services.stage = std::move(stage);
            services.nowMs = [] { return GetKynFrameTimer().GetTimeMs(); };
            services.nextInt = [](uint32_t max) { return KynRandom::Get().RandInt(max); };
            services.rand = [] { return std::rand(); };
            auto scene = std::make_unique<CharacterSelectionScene>(std::move(services));
            scene->Start();
            std::array<KynCharacterRecord, 4> records;
            for (size_t i = 0; i < 2; ++i)
            {
                KYNGetNewObjectIDMsg id;
                table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
                records[i].objectID = id.newID;
                records[i].SetName(i == 0 ? u"Ann" : u"Ben");
            }
            scene->OnCharacterList(2, 0, records);
            const auto run = [&](int frames)
            {
                for (int i = 0; i < frames; ++i)
                {
                    client.FrameStep();
                    scene->Update();
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
                }
            };
            run(60);
            scene->HandleCommand("K", "");
            run(10);
            ASSERT_TRUE(client.ReadFrame(before, "selection_window.png"));
            // The right arrow: every figure one slot on, the empty slot 3 coming to the front.
            EXPECT_EQ(scene->HandleInput(0, 205), 0);
            run(30);
            EXPECT_EQ(scene->GetFrontIndex(), 3);
            ASSERT_TRUE(client.ReadFrame(after, "selection_window_turned.png"));
            // Four figures drawn on the four slots, before and after: the two characters and the glass
            // placeholders of the empty slots (the sample data draws both alike).
            for (int32_t slot = 0; slot < 4; ++slot)
            {
                EXPECT_GT(OrangeAt(before, *camera, row.Slot(slot)), 200) << "slot " << slot;
                EXPECT_GT(OrangeAt(after, *camera, row.Slot(slot)), 200) << "slot " << slot;
            }
            // Ann (figure 0) stood in front and Ben (figure 1) beside her; now they stand one slot on.
            for (size_t i = 0; i < 2; ++i)
            {
                GameMsgWrapper<GetPosition> at(records[i].objectID);
                ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &at, KYN_MSG_SITE)) << i;
                EXPECT_NEAR(at.msg.pos.z, row.Slot(static_cast<int32_t>(i) + 1).z, 1e-3f) << i;
            }
            scene.reset();
        }
    }
}
