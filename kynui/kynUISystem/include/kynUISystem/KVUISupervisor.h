#pragma once

#include "kynUISystem/KVUIInputSink.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <functional>
#include <memory>

class BaseMessage;
class KVUIScene;
class KYNInterfaceTable;

// The in-game counterpart of the scene manager: it owns the in-game movie player and the one head-up display
// scene, and feeds the HUD its updates, input and drawing in the client states that show it.
class KVUISupervisor : public KVUIInputSink
{
public:
    explicit KVUISupervisor(KYNInterfaceTable& table, const SystemClock& clock = SystemClock::Default());
    ~KVUISupervisor() override;

    virtual void Run(float time, float frameTime);
    void Render();
    void LoadInGameHUD();
    virtual bool iSendMessage(BaseMessage* message);
    // Held keys and held actions do not reach the HUD.
    bool InputHandler(const KVUIInputRecord& record, bool fromMouse) override;
    // Called when the HUD took an Escape press, so that its release closes nothing behind the HUD.
    void SetEscapeTaken(std::function<void()> taken) { escapeTaken = std::move(taken); }
    void UpdateHUDActive();

    KYNInterfaceTable& GetTable() const { return m_table; }
    const SystemClock& GetClock() const { return m_clock; }
    // The in-game movie player; none before UICreatePlaybackManagers.
    FxPlaybackManager* GetInGamePlayer() const { return inGamePlayer.get(); }
    KVUIScene* GetHUD() const { return hud; }
    bool IsHUDActive() const { return hudActive; }
    bool IsHidden() const { return hidden; }
    const FxPlaybackManager::RenderStats& GetRenderStats() const { return renderStats; }

private:
    KYNInterfaceTable& m_table;
    const SystemClock& m_clock;
    KVUIScene* hud = nullptr;
    int32_t lastClientState = -1;
    FxPlaybackManager::RenderStats renderStats;
    std::unique_ptr<KVUIScene> hudScene;
    bool hudActive = false;
    bool hidden = false;
    std::unique_ptr<FxPlaybackManager> inGamePlayer;
    std::function<void()> escapeTaken;
};
