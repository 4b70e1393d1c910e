#pragma once

#include "kynrender/PostProcessEffect.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"

#include <vector>

class NiRenderer;

NiSmartPointer(PostProcessManager);

// The post-process chain: the scene is drawn into the input of the first enabled effect, each enabled effect
// draws into the input of the next one, and the last into the chain's output (the renderer's default render
// target group when none is set). Disabled effects stay in the chain and are skipped.
class PostProcessManager : public NiRenderStep
{
    NiDeclareRTTI(PostProcessManager, NiRenderStep);

public:
    PostProcessManager() = default;
    ~PostProcessManager() override;
    PostProcessManager(const PostProcessManager&) = delete;
    PostProcessManager& operator=(const PostProcessManager&) = delete;

    // Initialises the effect and appends it; false (the effect not taken) when it does not initialise.
    bool AddEffect(PostProcessEffect* effect);
    // Where the scene must be drawn this frame: the first enabled effect's input, else the output.
    NiRenderTargetGroup* Prepare(float time, NiRenderer& renderer);
    // Shuts every effect down and lets it go, in chain order.
    void ClearEffects();
    // Tells every enabled effect of a device reset.
    void NotifyDeviceReset();

    bool SetOutputTarget(NiRenderTargetGroup* target);
    NiRenderTargetGroup* GetOutputTarget() const { return m_outputTarget; }
    NiRenderTargetGroup* GetInputTarget() const { return m_inputTarget; }
    NiRenderedTexture* GetInputTexture() const { return m_inputTexture; }
    float GetTime() const { return m_time; }
    const std::vector<PostProcessEffectPtr>& GetEffects() const { return m_effects; }

    // Sums over every effect, enabled or not.
    unsigned int GetObjectsDrawn() const;
    float GetCullTime() const;
    float GetRenderTime() const;

protected:
    bool DoRender(NiRenderer& renderer) override;

private:
    NiRenderTargetGroup* FinalOutput(NiRenderer& renderer) const;

    std::vector<PostProcessEffectPtr> m_effects;
    NiRenderTargetGroupPtr m_inputTarget;
    NiRenderTargetGroupPtr m_outputTarget;
    NiRenderedTexturePtr m_inputTexture;
    float m_time = 0;
};
