/*
 * Runs a chain of full-screen effects in the order they were added. Prepare picks the target and
 * texture the scene should be drawn into and stores the time; DoRender then passes the picture
 * from one active effect to the next and lastly into the final output. Prepare must come first in
 * a frame, as DoRender hands its stored time to the effects.
 */
#include "kynrender/PostProcessManager.h"

#include "platform/engine/NiRenderer.h"

PostProcessManager::~PostProcessManager()
{
    ClearEffects();
}

bool PostProcessManager::AddEffect(PostProcessEffect* effect)
{
    // Only an effect that initialized enters the list, so the other methods need no null check.
    if (effect == nullptr || !effect->Initialize())
        return false;
    m_effects.emplace_back(effect);
    return true;
}

NiRenderTargetGroup* PostProcessManager::FinalOutput(NiRenderer& renderer) const
{
    return m_outputTarget ? m_outputTarget.data() : renderer.GetDefaultRenderTargetGroup();
}

NiRenderTargetGroup* PostProcessManager::Prepare(float time, NiRenderer& renderer)
{
    m_inputTarget = FinalOutput(renderer);
    m_inputTexture = nullptr;
    // The first active effect reads the scene, so its input is the target; with none active the
    // scene goes straight to the final output and the texture stays null.
    for (const PostProcessEffectPtr& effect : m_effects)
        if (effect->GetActive())
        {
            m_inputTarget = effect->GetInputTarget();
            m_inputTexture = effect->GetInputTexture();
            break;
        }
    m_time = time;
    return m_inputTarget;
}

void PostProcessManager::ClearEffects()
{
    for (const PostProcessEffectPtr& effect : m_effects)
        effect->Shutdown();
    m_effects.clear();
}

void PostProcessManager::NotifyDeviceReset()
{
    for (const PostProcessEffectPtr& effect : m_effects)
        if (effect->GetActive())
            effect->OnDeviceReset();
}

bool PostProcessManager::SetOutputTarget(NiRenderTargetGroup* target)
{
    m_outputTarget = target;
    return true;
}

unsigned int PostProcessManager::GetObjectsDrawn() const
{
    unsigned int sum = 0;
    for (const PostProcessEffectPtr& effect : m_effects)
        sum += effect->GetObjectsDrawn();
    return sum;
}

float PostProcessManager::GetCullTime() const
{
    float sum = 0;
    for (const PostProcessEffectPtr& effect : m_effects)
        sum += effect->GetCullTime();
    return sum;
}

float PostProcessManager::GetRenderTime() const
{
    float sum = 0;
    for (const PostProcessEffectPtr& effect : m_effects)
        sum += effect->GetRenderTime();
    return sum;
}

bool PostProcessManager::DoRender(NiRenderer& renderer)
{
    NiRenderTargetGroup* finalOutput = FinalOutput(renderer);
    const bool groupInUse = renderer.IsRenderTargetGroupActive();
    for (size_t i = 0; i < m_effects.size(); ++i)
    {
        PostProcessEffect& effect = *m_effects[i];
        if (!effect.GetActive())
            continue;
        if (renderer.IsRenderTargetGroupActive())
            renderer.EndUsingRenderTargetGroup();
        NiRenderTargetGroup* output = finalOutput;
        // Inactive effects are skipped when linking: with A and C active and B not, A draws into
        // C's input target and C into the final output.
        for (size_t j = i + 1; j < m_effects.size(); ++j)
            if (m_effects[j]->GetActive())
            {
                output = m_effects[j]->GetInputTarget();
                break;
            }
        effect.SetTime(m_time);
        effect.SetOutputTarget(output);
        effect.Render(renderer);
    }
    // A group left open by the last effect is ended only if none was active on entry.
    if (!groupInUse && renderer.IsRenderTargetGroupActive())
        renderer.EndUsingRenderTargetGroup();
    return true;
}
