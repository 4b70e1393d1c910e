#include "RenderInterfaceRig.h"

#include "kynrender/RenderConfigurationChangedMsg.h"
#include "kynrender/RenderDumpAllMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10013.h"
#include "kynrender/RenderMsg10014.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10044.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10066.h"
#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderManager.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ToggleFreezeMode.h"
#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraGetBaseFOVMsg.h"
#include "kyngame/DebugStringTable.h"
#include "kyngame/KYNMsg5004.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynui/UIRender.h"
#include "kynui/UISendMessage.h"
#include "kynutil/PerfProfiler.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
std::unique_ptr<RenderMsg10013> ScreenText(const char16_t* text)
{
    auto line = RenderMsg10013::Create();
    line->SetText(text);
    return line;
}

std::vector<std::u16string> Texts(const KYNRenderInterface& render)
{
    std::vector<std::u16string> texts;
    for (const auto& line : render.GetScreenStrings())
        texts.emplace_back(line->text);
    return texts;
}
} // namespace

// Every frame the UI hears UIPreRender; UIRender only while the UI is shown, which action 52 toggles. The UI
// is drawn with its own fill mode and the renderer's is put back.
TEST(RenderInterfaceFrame, UIIsDrawnBetweenItsMessagesWhileShown)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    std::vector<NiRenderer::FillMode> fills;
    rig.Neighbour(14).answers[UIRender::kID] = [&](BaseMessage&)
    {
        fills.push_back(render.GetRenderer()->GetFillMode());
        return true;
    };
    render.GetRenderer()->SetFillMode(NiRenderer::FILL_WIREFRAME);
    rig.Frame();
    EXPECT_EQ(rig.Lines("send 140"), (std::vector<std::string>{"send 14000 to 14", "send 14001 to 14"}));
    EXPECT_EQ(render.GetRenderer()->GetFillMode(), NiRenderer::FILL_WIREFRAME);

    render.VirtualActionPressed(KYNRenderInterface::kActionToggleHideInterface, false);
    rig.trace.clear();
    rig.Frame();
    EXPECT_EQ(rig.Lines("send 140"), (std::vector<std::string>{"send 14000 to 14"}));

    render.VirtualActionPressed(KYNRenderInterface::kActionToggleHideInterface, false);
    render.GetRenderer()->SetFillMode(NiRenderer::FILL_SOLID);
    auto wireframeUI = RenderMsg10034::Create();
    wireframeUI->mode = 4;
    wireframeUI->value = true;
    rig.Post(1.0f, std::move(wireframeUI));
    rig.trace.clear();
    rig.Frame();
    EXPECT_EQ(rig.Lines("send 140"), (std::vector<std::string>{"send 14000 to 14", "send 14001 to 14"}));
    EXPECT_EQ(fills, (std::vector<NiRenderer::FillMode>{NiRenderer::FILL_SOLID, NiRenderer::FILL_WIREFRAME}));
    EXPECT_EQ(render.GetRenderer()->GetFillMode(), NiRenderer::FILL_SOLID);

    // The device sees one cleared frame to the default target with the screen-space camera of the full-screen
    // steps before and after the UI, presented.
    using Call = NiRecordingBackend;
    std::vector<NiRecordingBackend::CallKind> kinds;
    for (const auto& call : rig.recorder->GetTrace())
        kinds.push_back(call.m_eKind);
    const std::vector<NiRecordingBackend::CallKind> last(kinds.end() - 7, kinds.end());
    EXPECT_EQ(last, (std::vector<NiRecordingBackend::CallKind>{Call::CALL_BEGIN_FRAME, Call::CALL_SET_TARGET,
                                                               Call::CALL_CLEAR, Call::CALL_SET_CAMERA,
                                                               Call::CALL_SET_CAMERA, Call::CALL_END_FRAME,
                                                               Call::CALL_DISPLAY}));
    EXPECT_EQ(rig.recorder->GetTrace()[rig.recorder->GetTrace().size() - 5].m_uiClearMode,
              static_cast<unsigned int>(NiRenderer::CLEAR_ALL));
}

// The flush-pipe flag (10043, sent or posted) decides whether the scene is drawn; the frame goes on either
// way.
TEST(RenderInterfaceFrame, FlushPipeFlagFromBothPaths)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    EXPECT_TRUE(render.GetFlushPipe());
    RenderMsg10043 off;
    off.flushPipe = false;
    EXPECT_TRUE(rig.Send(off));
    EXPECT_FALSE(render.GetFlushPipe());
    auto on = RenderMsg10043::Create();
    on->flushPipe = true;
    rig.Post(1.0f, std::move(on));
    rig.Frame();
    EXPECT_TRUE(render.GetFlushPipe());
    EXPECT_EQ(rig.recorder->GetPresentCount(), 1u);
}

// FREEZE asks for the local player and its level; from level 6 on it toggles the pause and tells the player.
TEST(RenderInterfaceFrame, FreezeBelowAndAtLevelSix)
{
    for (uint8_t level : {uint8_t{5}, uint8_t{6}})
    {
        RenderInterfaceRig rig;
        KYNRenderInterface& render = rig.Start();
        std::vector<bool> frozen;
        std::vector<bool> controlPaused;
        rig.Neighbour(5).answers[KYNMsg5004::kID] = [](BaseMessage& m)
        {
            static_cast<KYNMsg5004&>(m).localCharacterID = 77;
            return true;
        };
        rig.Neighbour(5).answers[GameMsgWrapperBase::kMessageID] = [&](BaseMessage& m)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(m);
            EXPECT_EQ(wrapper.targetID, 77u);
            if (auto* gm = dynamic_cast<GameMsgWrapper<GetGMLevel>*>(&wrapper))
                gm->msg.ucGMLevel = level;
            if (auto* freeze = dynamic_cast<GameMsgWrapper<ToggleFreezeMode>*>(&wrapper))
                frozen.push_back(freeze->msg.bFrozen);
            if (auto* pause = dynamic_cast<GameMsgWrapper<SetUserCtrlCompPause>*>(&wrapper))
                controlPaused.push_back(pause->msg.bPaused);
            return true;
        };
        render.VirtualActionPressed(KYNRenderInterface::kActionFreeze, false);
        if (level < 6)
        {
            EXPECT_EQ(rig.trace, (RenderTrace{"send 5004 to 5", "send 5003 to 5"}));
            EXPECT_FALSE(rig.paused);
            continue;
        }
        EXPECT_EQ(rig.trace.size(), 4u);
        EXPECT_TRUE(rig.paused);
        render.VirtualActionPressed(KYNRenderInterface::kActionFreeze, false);
        EXPECT_FALSE(rig.paused);
        EXPECT_EQ(frozen, (std::vector<bool>{true, false}));
        EXPECT_EQ(controlPaused, (std::vector<bool>{false, false}));
    }
}

// A screenshot request is used up by the next frame; the shot's file name comes from "perfDumpSS", which
// goes.
TEST(RenderInterfaceFrame, ScreenshotRequestIsClearedByTheNextFrame)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    DebugStringTable::Get().erase(u"perfDumpSS");
    RenderMsg10066 request;
    EXPECT_TRUE(rig.Send(request));
    EXPECT_TRUE(render.IsScreenshotRequested());
    rig.Frame();
    EXPECT_FALSE(render.IsScreenshotRequested());
    EXPECT_EQ(DebugStringTable::Get().count(u"perfDumpSS"), 0u);

    DebugStringTable::Get()[u"perfDumpSS"] = u"perfMon/run_Screen.png";
    rig.Frame();
    EXPECT_EQ(DebugStringTable::Get().count(u"perfDumpSS"), 1u);
    rig.Send(request);
    rig.Frame();
    EXPECT_FALSE(render.IsScreenshotRequested());
    EXPECT_EQ(DebugStringTable::Get().count(u"perfDumpSS"), 0u);
}

// The drain serves larger priorities first, equal ones in posting order, and what is posted while it drains;
// the texts are kept for the frame and then emptied.
TEST(RenderInterfaceFrame, QueueOrderAndTextsKeptForTheFrame)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    rig.Neighbour(1).answers[ResMgrDumpAllMsg::kID] = [&](BaseMessage&)
    {
        rig.Post(0.1f, ScreenText(u"during the drain"));
        return true;
    };
    rig.Post(0.6f, ScreenText(u"a"));
    rig.Post(1.0f, ScreenText(u"b"));
    rig.Post(0.6f, ScreenText(u"c"));
    rig.Post(0.3f, RenderDumpAllMsg::Create());
    rig.Post(2.0f, ScreenText(u"d"));
    rig.Post(0.6f, RenderMsg10014::Create());
    render.ProcessMessageQueue();
    EXPECT_EQ(Texts(render), (std::vector<std::u16string>{u"d", u"b", u"a", u"c", u"during the drain"}));
    EXPECT_EQ(render.GetTargetedStrings().size(), 1u);
    EXPECT_EQ(render.GetQueuedCount(), 0u);
    rig.Frame();
    EXPECT_TRUE(render.GetScreenStrings().empty());
    EXPECT_TRUE(render.GetTargetedStrings().empty());
}

// A configuration change of the size: in full screen the terrain, the screen, the UI and the camera hear of
// it in that order; the same size changes nothing.
TEST(RenderInterfaceFrame, FullScreenSizeChangeTellsTerrainScreenUIAndCamera)
{
    RenderInterfaceRig rig;
    rig.Config().SetUInt32(u"WINDOWED", 0u);
    KYNRenderInterface& render = rig.Start();
    std::vector<float> aspect;
    rig.Neighbour(6).answers[CameraGetBaseFOVMsg::kID] = [](BaseMessage& m)
    {
        EXPECT_EQ(static_cast<CameraGetBaseFOVMsg&>(m).cameraIndex, -1);
        static_cast<CameraGetBaseFOVMsg&>(m).baseFieldOfView = 75.0f;
        return true;
    };
    rig.Neighbour(6).answers[CameraCalcAspectAndFOV::kID] = [&](BaseMessage& m)
    {
        const auto& calc = static_cast<CameraCalcAspectAndFOV&>(m);
        aspect = {calc.baseFieldOfView, calc.width, calc.height};
        return true;
    };
    RenderConfigurationChangedMsg same;
    same.cfgData.SetUInt32(u"WIDTH", 1024u);
    same.cfgData.SetUInt32(u"HEIGHT", 768u);
    rig.Send(same);
    // A set without the size keeps it, rather than resizing to 0 x 0.
    RenderConfigurationChangedMsg other;
    other.cfgData.SetUInt32(u"VSYNC", 0u);
    rig.Send(other);
    EXPECT_EQ(rig.trace, (RenderTrace{"send 10069 to 15", "send 10069 to 15"}));
    EXPECT_EQ(render.GetRequestedWidth(), 1024u);

    rig.trace.clear();
    RenderConfigurationChangedMsg changed;
    changed.cfgData.SetUInt32(u"WIDTH", 1280u);
    changed.cfgData.SetUInt32(u"HEIGHT", 720u);
    rig.Send(changed);
    // The resize is a device reset, which the UI and the game objects hear of on the way.
    EXPECT_EQ(rig.trace,
              (RenderTrace{"send 10069 to 15", "send 7041 to 8", "send 10031 to 15", "send 14124 to 14",
                           "post 5029 to 5 at 1.00", "post 14124 to 14 at 1.00", "send 14017 to 14",
                           "send 3017 to 6", "send 3006 to 6"}));
    EXPECT_EQ(aspect, (std::vector<float>{75.0f, 1280.0f, 720.0f}));
    EXPECT_EQ(render.GetRequestedWidth(), 1280u);
    EXPECT_EQ(render.GetBackBufferWidth(), 1280u);
    EXPECT_EQ(render.GetBackBufferHeight(), 720u);
}

// A configuration change hands the LOD distances and their skew to the shader kinds; a set that does not
// hold them keeps the ones in use (reading them anyway would give distances of 0: every geometry at its
// farthest level of detail).
TEST(RenderInterfaceFrame, AConfigurationChangeSetsTheShaderRadiiItHolds)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    ShaderManager& shaders = render.GetRenderManager()->GetShaderManager();
    RenderConfigurationChangedMsg radii;
    radii.cfgData.SetFloat(u"R_SHADER_RADII0", 40.0f);
    radii.cfgData.SetFloat(u"R_SHADER_RADII1", 90.0f);
    radii.cfgData.SetFloat(u"R_LOD_DISTANCE_SKEW", 2.5f);
    rig.Send(radii);
    EXPECT_EQ(shaders.nearRadius, 40.0f);
    EXPECT_EQ(shaders.farRadius, 90.0f);
    EXPECT_EQ(shaders.GetKind(38)->lodDistanceSkew, 2.5f);
    RenderConfigurationChangedMsg other;
    other.cfgData.SetUInt32(u"VSYNC", 0u);
    rig.Send(other);
    EXPECT_EQ(shaders.nearRadius, 40.0f);
    EXPECT_EQ(shaders.farRadius, 90.0f);
    EXPECT_EQ(shaders.GetKind(38)->lodDistanceSkew, 2.5f);
}

// In a window a size change moves the window to the desktop's origin at the new outer size and leaves the
// screen's resize to the client, which reads the end of the move.
TEST(RenderInterfaceFrame, WindowedSizeChangeMovesTheWindow)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    SDLWindow window;
    SDLWindow::Geometry geometry;
    geometry.style = SDLWindow::Style::Borderless;
    ASSERT_TRUE(window.Create("render", geometry, 8, 8));
    std::vector<WindowMessage> drained;
    window.PollMessages(drained);
    {
        RenderInterfaceRig rig;
        rig.setup.window = &window;
        KYNRenderInterface& render = rig.Start();
        RenderConfigurationChangedMsg changed;
        changed.cfgData.SetUInt32(u"WIDTH", 1280u);
        changed.cfgData.SetUInt32(u"HEIGHT", 800u);
        rig.Send(changed);
        EXPECT_EQ(rig.trace, (RenderTrace{"send 10069 to 15"}));
        EXPECT_EQ(render.GetRequestedWidth(), 1280u);
        EXPECT_EQ(render.GetBackBufferWidth(), 1024u);
        int32_t width = 0, height = 0;
        window.GetClientSize(width, height);
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 800);
        std::vector<WindowMessage> messages;
        window.PollMessages(messages);
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [](const WindowMessage& m)
                                { return m.message == WindowMessage::kExitSizeMove; }));
    }
    window.Destroy();
}

// In a window a frame that would show the window's picture again is left out, but a fade that runs changes
// the picture each frame, and a command sent (not posted) changes it once; a question changes nothing.
TEST(RenderInterfaceFrame, AWindowRedrawsWhileAFadeRunsAndAfterASentCommand)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    SDLWindow window;
    SDLWindow::Geometry geometry;
    geometry.style = SDLWindow::Style::Borderless;
    ASSERT_TRUE(window.Create("render", geometry, 8, 8));
    {
        RenderInterfaceRig rig;
        rig.setup.window = &window;
        rig.Start();
        // No scene: nothing but the UI, which answers that it did not change.
        RenderMsg10043 off;
        off.flushPipe = false;
        rig.Send(off);
        rig.Frame();
        rig.Frame();
        const uint64_t shown = rig.recorder->GetPresentCount();
        rig.Frame();
        ASSERT_EQ(rig.recorder->GetPresentCount(), shown);

        RenderGetScreenSizeMsg size;
        rig.Send(size);
        rig.Frame();
        EXPECT_EQ(rig.recorder->GetPresentCount(), shown) << "a question";
        RenderMsg10044 kind;
        kind.shaderType = 38;
        kind.enabled = false;
        rig.Send(kind);
        rig.Frame();
        rig.Frame();
        EXPECT_EQ(rig.recorder->GetPresentCount(), shown + 1) << "a sent command";

        auto fade = RenderMsg10045::Create();
        fade->startColor = NiColorA(0, 0, 0, 1);
        fade->endColor = NiColorA(0, 0, 0, 0);
        fade->fadeDuration = 60.0f;
        rig.Post(1.0f, std::move(fade));
        for (int i = 0; i < 3; ++i)
            rig.Frame();
        EXPECT_EQ(rig.recorder->GetPresentCount(), shown + 4) << "a running fade";
    }
    window.Destroy();
}

// A device reset tells the render manager and the UI before it, and the game objects and the UI after it.
TEST(RenderInterfaceFrame, DeviceResetNotifiesBeforeAndAfter)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    std::vector<bool> before;
    rig.Neighbour(14).answers[UISendMessage::kID] = [&](BaseMessage& m)
    {
        auto& notice = static_cast<UISendMessage&>(m);
        EXPECT_EQ(notice.name.GetString(), std::string("OnGraphicsDeviceReset"));
        before.push_back(notice.args.GetOrCreateMember("bBeforeReset").GetBool());
        return true;
    };
    ASSERT_TRUE(render.GetRenderer()->Recreate(800, 600));
    EXPECT_EQ(rig.trace,
              (RenderTrace{"send 14124 to 14", "post 5029 to 5 at 1.00", "post 14124 to 14 at 1.00"}));
    EXPECT_EQ(before, (std::vector<bool>{true}));
    auto& after = static_cast<UISendMessage&>(*rig.Neighbour(14).posted.back());
    EXPECT_FALSE(after.args.GetOrCreateMember("bBeforeReset").GetBool());
}

// The frame's steps are profiler scopes under their written names, which the profiler page finds them by.
TEST(RenderInterfaceFrame, FrameStepsAreNamedProfilerScopes)
{
    RenderInterfaceRig rig;
    rig.Start();
    RenderMsg10032 tracker;
    tracker.debugShowFlags = 1ull << 11;
    rig.Send(tracker);
    GetPerfProfiler().SetEnabled(true);
    GetPerfProfiler().BeginFrame();
    rig.Frame();
    PerfNode* run = FindPerfNode(GetPerfProfiler().GetRoot(), "KYNRenderInterface::Run", true);
    ASSERT_NE(run, nullptr);
    for (const char* step :
         {"ProcessMessageQueue", "GlomManager - updates", "shaderManager", "Update2dpos", "RenderFrame"})
        EXPECT_NE(FindPerfNode(run, step, true), nullptr) << step;
    PerfNode* frame = FindPerfNode(run, "RenderFrame", true);
    ASSERT_NE(frame, nullptr);
    for (const char* step : {"DebugShowFlags", "UI PreRender", "flushPipe", "Pre-UI Full-screen Effects",
                             "UI Render", "Render Strings", "Post-UI Full-screen Effects", "Visual Tracker",
                             "Render Targeted Strings", "DisplayFrame / Wait for GPU"})
        EXPECT_NE(FindPerfNode(frame, step, true), nullptr) << step;
    GetPerfProfiler().SetEnabled(false);
    GetPerfProfiler().BeginFrame();
}
