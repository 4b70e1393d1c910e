// The world editor's front in the whole client's presented frame (EditorWindowRun.h): the editor switched on
// (7034) loads its movie, whose top bar and right panel show at the window's top and right edge, the movie
// made smaller to fit the 1024 x 768 window. The frames are saved as PNGs beside the test log and checked by
// their pixels.
#include "EditorWindowRun.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kynlevel/ActivateQMMsg.h"
#include "kynui/KYNUIInterface.h"

TEST(EditorWindow, TheTopBarAndTheRightPanelShowOverTheZone)
{
    EditorWindow run;
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.client->Started());
    KYNInterfaceTable& table = run.Table();
    ASSERT_TRUE(run.StepUntil([&] { return LocalPlayer(table) != 0; }, kWorldLimitSeconds)) << "no world";

    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::make_unique<ActivateQMMsg>(), KYN_MSG_SITE);
    WindowFrame frame;
    const bool shown = run.StepUntilFrame(
        frame,
        [](const WindowFrame& f)
        {
            return Share(f, 64, 0, 1024, kBarBottom, BarOrButton) > 0.5 &&
                   Share(f, kPanelLeft + 2, 400, 1024, 560, Panel) > 0.5;
        },
        kShowLimitSeconds);
    ASSERT_TRUE(run.client->ReadFrame(frame, "editor_window_front.png"));
    auto* ui = dynamic_cast<KYNUIInterface*>(table.GetInterface(KYN_INTERFACE_UI));
    auto* scene = ui != nullptr && ui->GetSceneManager() != nullptr
                      ? dynamic_cast<KVUIScaleformScene*>(ui->GetSceneManager()->FindScene("Quillmark"))
                      : nullptr;
    ASSERT_TRUE(shown) << "the editor's bar and panel never showed: " << std::hex << frame.At(500, 5) << " "
                       << frame.At(900, 500) << " scene " << (scene != nullptr) << " movie "
                       << (scene != nullptr && scene->GetMainMovie() != nullptr);
    // Left of the movie and below the bar, left of the panel, the zone shows through the transparent movie.
    EXPECT_LT(Share(frame, 0, 0, 60, kBarBottom, BarOrButton), 0.05);
    EXPECT_LT(Share(frame, 200, 200, 800, 600, [](uint32_t c) { return BarOrButton(c) || Panel(c); }), 0.05);
    // The bar's buttons and the panel's edge at their places.
    EXPECT_GT(Share(frame, 64, 0, 1024, kBarBottom, [](uint32_t c) { return c == kButtonColour; }), 0.2);
    EXPECT_FALSE(Panel(frame.At(kPanelLeft - 3, 500)));
    EXPECT_TRUE(Panel(frame.At(kPanelLeft + 3, 700)));
}
