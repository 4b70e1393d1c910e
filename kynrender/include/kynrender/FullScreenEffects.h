#pragma once

class BaseMessage;
class NiRenderTargetGroup;

// Fades, colour look-up tables, blur and HDR over the whole screen, as the render manager drives them. This
// one loads no techniques and never has an effect running, so the scene goes straight to the back buffer.
class FullScreenEffects
{
public:
    bool Startup() { return false; }
    void Shutdown() {}
    void Run(float) {}
    // The full-screen effect messages 10045 to 10047.
    bool iSendMessage(BaseMessage*) { return false; }
    void ReloadShaders() {}

    bool HasActiveEffects() const { return false; }
    // The target the scene is drawn into while an effect is running.
    NiRenderTargetGroup* GetSceneRenderTarget() const { return nullptr; }
    void DrawBeforeUI() {}
    void DrawAfterUI() {}
    void OnDeviceReset(bool) {}
    void SetHDRDebugDisplay(bool) {}
    void SetHDR(bool) {}
};
