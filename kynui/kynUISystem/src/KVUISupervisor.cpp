/*
 * Owns the in-game HUD and the playback manager behind it, and connects both to the client's
 * update, render, message and input paths. A UICreatePlaybackManagers message builds the manager
 * and then the HUD once a renderer exists. From then on Run refreshes the client state and
 * advances the HUD, Render draws it, and InputHandler offers it input. These share hudActive,
 * which Run refreshes, so drawing and input follow the state seen at the last update.
 */
#include "kynUISystem/KVUISupervisor.h"

#include "kynUISystem/UIProfileScope.h"

#include "kynUISystem/KVUIClientState.h"
#include "kynUISystem/KVUIHeadUpDisplay.h"
#include "kynUISystem/KVUIHooks.h"

#include "kynaudio/SoundMsg13043.h"
#include "kyninput/InputMsg6020.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIRender.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"

namespace
{
constexpr uint8_t kToggleHideInterface = 52;
constexpr uint8_t kEscapeKey = 1;
constexpr const char* kHUDFolder = "ingame";
} // namespace

KVUISupervisor::KVUISupervisor(KYNInterfaceTable& table, const SystemClock& clock)
    : m_table(table), m_clock(clock)
{
}

// The borrowed hud pointer is cleared before its owner is destroyed, and the HUD scene is gone by
// the time the playback manager shuts down.
KVUISupervisor::~KVUISupervisor()
{
    hud = nullptr;
    hudScene.reset();
    if (inGamePlayer != nullptr)
    {
        inGamePlayer->Shutdown();
        inGamePlayer.reset();
    }
    if (GetKVUIHooks().releaseMannikPreview)
    {
        GetKVUIHooks().releaseMannikPreview();
    }
}

// The flag is recomputed only when the state differs from the last one seen. States 1 and 4 turn
// the HUD off, as does anything below -1 or above 11: 5 gives true, 12 gives false.
void KVUISupervisor::UpdateHUDActive()
{
    const int32_t state = GetKVUIClientState();
    if (state == lastClientState)
    {
        return;
    }
    hudActive = state == -1 || state == 0 || state == 2 || state == 3 || (state >= 5 && state <= 11);
    lastClientState = state;
}

void KVUISupervisor::Run(float time, float frameTime)
{
    UIProfileScope scope("KVUISupervisor::Run");
    // While hidden, the client state is not read either, so hudActive keeps its last value until
    // the interface is shown again.
    if (hidden)
    {
        return;
    }
    UpdateHUDActive();
    if (hud != nullptr && hudActive)
    {
        hud->Run(time, frameTime);
    }
    if (inGamePlayer != nullptr && inGamePlayer->GetDeviceState() != nullptr && inGamePlayer->IsInitialised())
    {
        UIProfileScope textures("Texture streams");
        inGamePlayer->RenderTextureStreams();
    }
}

void KVUISupervisor::Render()
{
    UIProfileScope scope("KVUISupervisor::Render");
    NiRenderer* renderer = NiRenderer::GetRenderer();
    if (renderer == nullptr || !renderer->IsRenderTargetGroupActive())
    {
        GetKynLogger().Log(u"Error: Can not render UI when no active render target exists", 3);
        return;
    }
    // Only depth is cleared: the colours already drawn stay, but their depth values can no longer
    // hide the interface.
    renderer->ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);
    FxDeviceStateBlock* state = inGamePlayer != nullptr ? inGamePlayer->GetDeviceState() : nullptr;
    // Drawing the movie can change device state, so the state is captured first and put back
    // afterwards for whatever renders next.
    if (state != nullptr)
    {
        state->Capture(*renderer);
    }
    if (hud != nullptr && hudActive)
    {
        hud->RenderMainMovie();
    }
    if (state != nullptr)
    {
        state->Apply(*renderer);
    }
    if (inGamePlayer != nullptr)
    {
        renderStats = inGamePlayer->GetRenderStats();
        NiMetricsLayer::ReportMetric("Scaleform.DrawnTris", static_cast<float>(renderStats.triangles));
        NiMetricsLayer::ReportMetric("Scaleform.DrawnLines", static_cast<float>(renderStats.lines));
        NiMetricsLayer::ReportMetric("Scaleform.DrawCalls", static_cast<float>(renderStats.drawCalls));
    }
}

void KVUISupervisor::LoadInGameHUD()
{
    if (hudScene == nullptr)
    {
        // A hook may supply the scene; if there is no hook, or it returns null, the standard HUD
        // is built. Assets load once, when the scene is created, while the sound message below
        // goes out on each call.
        if (GetKVUIHooks().createInGameHUD)
        {
            hudScene = GetKVUIHooks().createInGameHUD(*this);
        }
        if (hudScene == nullptr)
        {
            hudScene = std::make_unique<KVUIHeadUpDisplay>(*this, kHUDFolder);
        }
        hudScene->LoadAssets();
    }
    hud = hudScene.get();
    SoundMsg13043 listen;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &listen, KYN_MSG_SITE);
}

bool KVUISupervisor::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    case UIRender::kID:
        if (hud != nullptr)
        {
            Render();
        }
        return true;
    case UICreatePlaybackManagers::kID:
        // Without a renderer nothing is built and inGamePlayer stays null, so a later message can
        // try again. Once it is set, repeated messages do nothing.
        if (NiRenderer* renderer = NiRenderer::GetRenderer(); renderer != nullptr && inGamePlayer == nullptr)
        {
            inGamePlayer = std::make_unique<FxPlaybackManager>(m_table, m_clock);
            inGamePlayer->Init(renderer, nullptr);
            LoadInGameHUD();
        }
        return true;
    default:
        return hud != nullptr && hud->iSendMessage(message);
    }
}

bool KVUISupervisor::InputHandler(const KVUIInputRecord& record, bool fromMouse)
{
    // Tested before the HUD checks, so the toggle works even with no HUD or in a state that turns
    // it off.
    if (record.kind == 8 && record.code == kToggleHideInterface)
    {
        hidden = !hidden;
        return false;
    }
    if (record.kind == 2 || record.kind == 10)
    {
        return false;
    }
    if (hud == nullptr || !hudActive || !hud->HandleInput(record, fromMouse))
    {
        return false;
    }
    // Reached only when the HUD took the input, so an escape it ignored does not trigger the
    // callback and no consume message is sent for it.
    if (record.kind == 0 && record.code == kEscapeKey && !fromMouse && escapeTaken)
    {
        escapeTaken();
    }
    InputMsg6020 consume;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
    return true;
}
