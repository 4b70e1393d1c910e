#pragma once

#include "kynUISystem/KVUIScene.h"

// The in-game head-up display: the in-game scene that plays the folder's "hud" movie over the whole screen,
// with a transparent background, and advances it and the in-game player's movies every frame.
class KVUIHeadUpDisplay : public KVUIScene
{
public:
    KVUIHeadUpDisplay(KVUISupervisor& owner, const std::string& folder);
    ~KVUIHeadUpDisplay() override;

    bool iSendMessage(BaseMessage* message) override;
    int Run(float time, float frameTime) override;
    void LoadAssets() override;
    void UnloadAssets() override;

    FxPlayStream* GetHUDMovie() const { return hudMovie; }

private:
    FxPlayStreamPtr hudMovie;
};
