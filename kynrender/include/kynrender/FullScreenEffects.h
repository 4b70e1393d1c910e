#pragma once

#include "kynrender/PostProcessManager.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/engine/NiScreenElements.h"

#include <cstdint>
#include <functional>
#include <string>

class BaseMessage;
class HDRScene;
class NiRenderer;
class NiShaderLibrary;
class ResMgrRequestResourceMsg;

// Fades, colour look-up tables and blur over the whole screen, each before or after the UI, and the HDR scene
// through the post-process chain: one of them, made and driven by the render manager.
class FullScreenEffects
{
public:
    using DoneCallback = std::function<void()>;

    // Reads R_FULLSCREENFADES, R_CLUT, R_BLUR and R_HDR once.
    FullScreenEffects(NiRenderer* renderer, NiShaderLibrary& library);
    ~FullScreenEffects();
    FullScreenEffects(const FullScreenEffects&) = delete;
    FullScreenEffects& operator=(const FullScreenEffects&) = delete;

    void CreateEffects();
    // False when switched off by configuration; true at once when already built.
    bool CreateFade();
    bool CreateCLUT();
    bool CreateBlur();
    bool LoadHDRScene();

    // The fade (10045), look-up (10046) and blur (10047) requests.
    bool iSendMessage(BaseMessage* message);
    void Run(float frameSeconds);
    bool IsActive() const;
    // Where the 3D scene is drawn while IsActive; null for the renderer's default render target group.
    NiRenderTargetGroupPtr GetSceneTarget();
    void RenderPreUI();
    void RenderPostUI();
    void ReloadShaders();
    void SetHDRDebugView(bool on);
    void SetHDREnabled(bool on);
    void OnDeviceReset(bool beforeReset);
    static void OnCLUTTextureLoadedCallback(ResMgrRequestResourceMsg* request);
    void OnCLUTTextureLoaded(const ResMgrRequestResourceMsg& request);
    void Shutdown();

    bool IsFadeActive() const { return m_fadeActive; }
    bool IsCLUTActive() const { return m_clutActive; }
    bool IsCLUTLoading() const { return m_clutLoading; }
    bool IsCLUTBlending() const { return m_clutBlending; }
    bool IsBlurActive() const { return m_blurActive; }
    const std::string& GetCLUTTableName() const { return m_clutTableName; }
    NiScreenElements* GetFadeQuad() const { return m_fadeQuad; }
    NiScreenElements* GetCLUTQuad() const { return m_clutQuad; }
    NiScreenElements* GetBlurQuad() const { return m_blurQuad; }
    NiRenderTargetGroup* GetCLUTTarget() const { return m_clutTarget; }
    NiRenderTargetGroup* GetBlurTarget() const { return m_blurTarget; }
    PostProcessManager* GetPostProcessManager() const { return m_postProcess; }
    HDRScene* GetHDRScene() const { return m_hdrScene; }

private:
    // The screen copy an effect grades or blurs: a back-buffer-sized texture and its target.
    bool CreateScreenCopy(NiRenderedTexturePtr& texture, NiRenderTargetGroupPtr& target);
    NiScreenElementsPtr MakeQuad(bool textured, bool blended, const char* technique) const;
    void UseTechnique(NiScreenElements& quad, const char* technique) const;
    void BindScreenCopy(NiScreenElements& quad, NiRenderedTexture* texture) const;
    void RequestTable(const std::string& path);
    void SetGlobal(const char* name, unsigned int count, const float* values) const;
    // Stops using the current target and begins the given one (the default group for null), cleared.
    void SwitchTarget(NiRenderTargetGroup* target) const;
    void Draw(NiScreenElements& quad) const;
    void FadeRequest(const BaseMessage& message);
    void CLUTRequest(const BaseMessage& message);
    void BlurRequest(const BaseMessage& message);

    NiRenderer* m_renderer;
    NiShaderLibrary& m_library;

    PostProcessManagerPtr m_postProcess;
    float m_hdrClock = 0;

    bool m_fadesEnabled = true;
    bool m_fadeReady = false;
    DoneCallback m_fadeDone = nullptr;
    bool m_fadeActive = false;
    float m_fadeElapsed = 0;
    float m_fadeDuration = 0;
    NiColorA m_fadeStart;
    NiColorA m_fadeEnd;
    bool m_fadeOnTopOfUI = false;
    NiScreenElementsPtr m_fadeQuad;

    bool m_clutEnabled = true;
    bool m_clutReady = false;
    std::string m_clutTableName = "(none)";
    bool m_clutBlending = false;
    bool m_clutActive = false;
    bool m_clutLoading = false;
    bool m_clutLoadIntoPrimary = true;
    float m_clutElapsed = 0;
    float m_clutDuration = 0;
    float m_clutStartIntensity = 0;
    float m_clutEndIntensity = 0;
    bool m_clutOnTopOfUI = false;
    NiScreenElementsPtr m_clutQuad;
    NiRenderedTexturePtr m_clutSource;
    NiRenderTargetGroupPtr m_clutTarget;
    // The tables bound to slots 0 and 2, bound again after a device reset.
    NiTexturePtr m_primaryTable;
    NiTexturePtr m_secondTable;
    bool m_tableRequested = false;

    bool m_blurEnabled = true;
    bool m_blurReady = false;
    uint32_t m_blurTargetWidth = 0;
    uint32_t m_blurTargetHeight = 0;
    bool m_blurActive = false;
    float m_blurElapsed = 0;
    float m_blurDuration = 0;
    float m_blurStartIntensity = 0;
    float m_blurEndIntensity = 0;
    bool m_blurOnTopOfUI = false;
    NiScreenElementsPtr m_blurQuad;
    NiRenderedTexturePtr m_blurSource;
    NiRenderTargetGroupPtr m_blurTarget;

    bool m_hdrEnabled = false;
    bool m_hdrLoaded = false;
    bool m_hdrSupported = false;
    // Owned by the post-process chain.
    HDRScene* m_hdrScene = nullptr;
};
