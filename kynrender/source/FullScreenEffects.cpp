/*
 * Draws screen-wide fades, colour look-up grading and blur over the scene, with an optional HDR
 * chain ahead of them. iSendMessage stores a request and starts its ramp, and Run advances the
 * ramps and writes the shader constants. A frame asks GetSceneTarget where to draw the scene, then
 * calls RenderPreUI, draws the UI and calls RenderPostUI. Grading and blur each read a screen copy
 * and draw into the other's copy or the default target, so these three methods have to agree on
 * the order of passes. Tables arrive later through a resource completion, which Shutdown cancels.
 */
#include "kynrender/FullScreenEffects.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/HDRScene.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynrender/RenderTargetHelpers.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElementsData.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr const char* kFadeTechnique = "Technique_Fade";
constexpr const char* kCLUTTechnique = "Technique_ColorLUT";
constexpr const char* kCLUTBlendTechnique = "Technique_ColorLUTBlending";
constexpr const char* kBlurTechnique = "Technique_Blur";
// A request with this name loads no table and just changes the ramp. The name is also stored once
// a grading has ended, to forget the last table.
constexpr const char* kNoTable = "textures/fx/(none)";
// A fade ends at this transparency, a look-up or blur ramp below this strength.
constexpr float kEndsBelow = 0.01f;

// How far a ramp still has to go: 1 at its start, 0 at and after its end and for a ramp of no length.
float Remaining(float duration, float elapsed)
{
    // Written as a negated test so that a duration that is not a number is caught along with zero
    // and negative ones, before the division.
    if (!(duration > 0))
        return 0.0f;
    // With a duration of 2 and 0.5 elapsed this gives 0.75; with 3 elapsed the quotient is
    // negative and is raised to 0.
    return std::max(0.0f, (duration - elapsed) / duration);
}
} // namespace

FullScreenEffects::FullScreenEffects(NiRenderer* renderer, NiShaderLibrary& library)
    : m_renderer(renderer), m_library(library)
{
    // The values set before the send act as defaults: a key the receiver does not change is read
    // back as it was set here.
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"R_FULLSCREENFADES", true);
    config.cfgData.SetBool(u"R_CLUT", true);
    config.cfgData.SetBool(u"R_BLUR", true);
    config.cfgData.SetBool(u"R_HDR", false);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    m_fadesEnabled = config.cfgData.GetBool(u"R_FULLSCREENFADES");
    m_clutEnabled = config.cfgData.GetBool(u"R_CLUT");
    m_blurEnabled = config.cfgData.GetBool(u"R_BLUR");
    m_hdrEnabled = config.cfgData.GetBool(u"R_HDR");
}

FullScreenEffects::~FullScreenEffects()
{
    Shutdown();
}

// Each of these steps does nothing when its effect is switched off or already built, which is why
// the request handlers can call them again and build an effect on first use.
void FullScreenEffects::CreateEffects()
{
    CreateFade();
    CreateCLUT();
    CreateBlur();
    LoadHDRScene();
}

// The rectangle spans 0 to 1 in both directions. A blended quad is mixed into the target by its
// alpha, as the fade needs; an unblended one overwrites the target, as grading and blur do with
// the picture they read from a screen copy.
NiScreenElementsPtr FullScreenEffects::MakeQuad(bool textured, bool blended, const char* technique) const
{
    NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData(false, false, textured ? 1 : 0));
    const int polygon = quad->Insert(4);
    quad->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
    if (textured)
        quad->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    // With the depth test off, nothing already drawn can hide the quad, and with depth writes off
    // it leaves the depth buffer as the scene made it.
    NiZBufferProperty* depth = new NiZBufferProperty;
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    quad->AttachProperty(depth);
    NiAlphaProperty* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(blended);
    alpha->SetAlphaTesting(false);
    if (blended)
    {
        alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    }
    quad->AttachProperty(alpha);
    UseTechnique(*quad, technique);
    return quad;
}

// A technique the library does not know leaves the quad with the material it had.
void FullScreenEffects::UseTechnique(NiScreenElements& quad, const char* technique) const
{
    if (m_library.GetTechnique(technique) != nullptr)
        quad.ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(technique));
}

bool FullScreenEffects::CreateScreenCopy(NiRenderedTexturePtr& texture, NiRenderTargetGroupPtr& target)
{
    // The old pair is released before the new one is made, and without a renderer both pointers
    // end up null.
    texture = nullptr;
    target = nullptr;
    if (m_renderer == nullptr)
        return false;
    const auto [width, height] = GetRendererBackBufferSize(m_renderer->GetDefaultRenderTargetGroup());
    return CreateRenderTarget(*m_renderer, width, height, NiRenderedTexture::FORMAT_RGBA8, texture, target);
}

void FullScreenEffects::BindScreenCopy(NiScreenElements& quad, NiRenderedTexture* texture) const
{
    NiTexturingProperty* texturing = new NiTexturingProperty;
    texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    // The screen copy takes the dark slot because the base and detail slots hold the look-up
    // tables. The property attached here starts without tables, so callers that were showing some
    // have to set them again.
    texturing->SetMap(NiTexturingProperty::DARK_INDEX, std::make_unique<NiTexturingProperty::Map>(texture));
    quad.AttachProperty(texturing);
    quad.UpdateProperties();
}

bool FullScreenEffects::CreateFade()
{
    if (!m_fadesEnabled)
        return false;
    if (m_fadeReady)
        return true;
    m_fadeQuad = MakeQuad(false, true, kFadeTechnique);
    m_fadeQuad->UpdateProperties();
    m_fadeReady = true;
    return true;
}

bool FullScreenEffects::CreateCLUT()
{
    if (!m_clutEnabled)
        return false;
    if (m_clutReady)
        return true;
    CreateScreenCopy(m_clutSource, m_clutTarget);
    m_clutQuad = MakeQuad(true, false, kCLUTTechnique);
    BindScreenCopy(*m_clutQuad, m_clutSource);
    m_clutReady = true;
    return true;
}

bool FullScreenEffects::CreateBlur()
{
    if (!m_blurEnabled)
        return false;
    if (m_blurReady)
        return true;
    CreateScreenCopy(m_blurSource, m_blurTarget);
    // Run divides the blur strength by this size; a size of 0 stands for a copy that does not
    // exist.
    m_blurTargetWidth = m_blurTarget ? m_blurTarget->GetWidth() : 0;
    m_blurTargetHeight = m_blurTarget ? m_blurTarget->GetHeight() : 0;
    m_blurQuad = MakeQuad(true, false, kBlurTechnique);
    BindScreenCopy(*m_blurQuad, m_blurSource);
    m_blurReady = true;
    return true;
}

bool FullScreenEffects::LoadHDRScene()
{
    if (!m_hdrEnabled)
        return false;
    if (m_hdrLoaded)
        return true;
    if (!m_postProcess)
        m_postProcess = new PostProcessManager;
    m_hdrSupported = m_renderer != nullptr &&
                     m_renderer->HasCapability(NiRenderer::CAP_MULTIPLE_TARGET_BLENDING) &&
                     m_renderer->IsRenderTargetFormatSupported(NiRenderedTexture::FORMAT_RGBA16F, true);
    // Without float blending the chain stays empty and the scene goes straight to its output.
    if (!m_hdrSupported)
        return true;
    HDRScenePtr scene = new HDRScene(*m_renderer, m_library);
    // A chain that refuses the scene leaves m_hdrLoaded false, so the next call tries again.
    if (!m_postProcess->AddEffect(scene))
    {
        GetKynLogger().LogF(3, u"Unable To Load HDRScene");
        return false;
    }
    m_hdrScene = scene;
    m_hdrLoaded = true;
    return true;
}

void FullScreenEffects::SetGlobal(const char* name, unsigned int count, const float* values) const
{
    m_library.SetGlobalConstant(name, count, values);
}

bool FullScreenEffects::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
        return false;
    // The handlers downcast with static_cast and no check of their own, so the ID matched here is
    // what makes those casts valid.
    switch (message->msgID)
    {
    case RenderMsg10045::kID:
        FadeRequest(*message);
        return true;
    case RenderMsg10046::kID:
        CLUTRequest(*message);
        return true;
    case RenderMsg10047::kID:
        BlurRequest(*message);
        return true;
    default:
        return false;
    }
}

void FullScreenEffects::FadeRequest(const BaseMessage& message)
{
    if (!CreateFade())
        return;
    const auto& fade = static_cast<const RenderMsg10045&>(message);
    m_fadeStart = fade.startColor;
    m_fadeEnd = fade.endColor;
    m_fadeDuration = fade.fadeDuration;
    m_fadeOnTopOfUI = fade.onTopOfUI;
    // A new request replaces the callback of a fade still running; the replaced callback is not
    // called.
    m_fadeDone = fade.doneCallback;
    // Written at once, so a draw before the next Run shows the start colour and not the last value
    // of an earlier fade. Four floats are read starting at r, which relies on r, g, b and a lying
    // next to each other.
    SetGlobal("g_fadeColor", 4, &m_fadeStart.r);
    m_fadeElapsed = 0;
    m_fadeActive = true;
}

void FullScreenEffects::CLUTRequest(const BaseMessage& message)
{
    if (!CreateCLUT())
        return;
    const auto& clut = static_cast<const RenderMsg10046&>(message);
    m_clutDuration = clut.fadeDuration;
    m_clutStartIntensity = clut.startIntensity;
    m_clutEndIntensity = clut.endIntensity;
    m_clutOnTopOfUI = clut.onTopOfUI;
    m_clutElapsed = 0;
    m_clutBlending = false;
    // A request for the table already shown restarts the ramp with new strengths and skips the
    // load. Grading is not switched on here but in OnCLUTTextureLoaded, so until a first table
    // arrives nothing is graded.
    if (clut.filename != kNoTable && clut.filename != m_clutTableName)
    {
        // Set before the request goes out, since OnCLUTTextureLoaded ignores a table that nobody
        // is waiting for.
        m_clutLoading = true;
        RequestTable(clut.filename);
    }
}

void FullScreenEffects::BlurRequest(const BaseMessage& message)
{
    if (!CreateBlur())
        return;
    const auto& blur = static_cast<const RenderMsg10047&>(message);
    m_blurDuration = blur.fadeDuration;
    m_blurStartIntensity = blur.startIntensity;
    m_blurEndIntensity = blur.endIntensity;
    m_blurOnTopOfUI = blur.onTopOfUI;
    const float intensity[2] = {m_blurStartIntensity, m_blurStartIntensity};
    SetGlobal("g_blurIntensity", 2, intensity);
    m_blurElapsed = 0;
    m_blurActive = true;
}

void FullScreenEffects::RequestTable(const std::string& path)
{
    ResMgrRequestResourceMsg request;
    request.fileName = path;
    request.completion = &FullScreenEffects::OnCLUTTextureLoadedCallback;
    request.completionContext = this;
    // Marks that a completion may hold a pointer to this object. It stays set after the table
    // arrives and is cleared in Shutdown, which then sends the cancel.
    m_tableRequested = true;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

void FullScreenEffects::OnCLUTTextureLoadedCallback(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
        return;
    static_cast<FullScreenEffects*>(request->completionContext)->OnCLUTTextureLoaded(*request);
}

void FullScreenEffects::OnCLUTTextureLoaded(const ResMgrRequestResourceMsg& request)
{
    // A completion counts while a requested table is awaited or while the blended table is being
    // reloaded into the base slot; others are dropped.
    if (!m_clutLoading && !m_clutLoadIntoPrimary)
        return;
    if (!m_clutQuad)
        return;
    // Cleared before the table is examined, so a failed load also lets Run continue the ramp of a
    // grading still shown.
    m_clutLoading = false;
    NiTexture* table = request.texture;
    if (table == nullptr && request.texturingProperty)
        table = request.texturingProperty->GetBaseTexture();
    // A table that did not load grades nothing: graded against an empty slot the picture would go dark. What
    // was shown stays as it was (or nothing, when nothing was), and asking for the same name again retries.
    if (table == nullptr)
    {
        GetKynLogger().LogNarrow("Colour look-up table " + request.fileName + " could not be loaded", 3);
        return;
    }
    m_clutTableName = request.fileName;
    if (m_clutQuad->GetProperty(NiProperty::TEXTURING) == nullptr)
        BindScreenCopy(*m_clutQuad, m_clutSource);
    auto* texturing = static_cast<NiTexturingProperty*>(m_clutQuad->GetProperty(NiProperty::TEXTURING));
    // The first table, or a reload meant for the base slot, is shown by itself. A table that
    // arrives while another is graded goes to the detail slot instead, and the two are blended
    // until the ramp ends.
    if (!m_clutActive || m_clutLoadIntoPrimary)
    {
        m_primaryTable = table;
        m_secondTable = nullptr;
        texturing->SetMap(NiTexturingProperty::BASE_INDEX, std::make_unique<NiTexturingProperty::Map>(table));
        texturing->SetMap(NiTexturingProperty::DETAIL_INDEX, nullptr);
        UseTechnique(*m_clutQuad, kCLUTTechnique);
    }
    else
    {
        m_clutBlending = true;
        m_secondTable = table;
        texturing->SetMap(NiTexturingProperty::DETAIL_INDEX,
                          std::make_unique<NiTexturingProperty::Map>(table));
        UseTechnique(*m_clutQuad, kCLUTBlendTechnique);
    }
    m_clutQuad->UpdateProperties();
    // From here on Run advances the ramp and the render methods draw the grading quad.
    m_clutActive = true;
    m_clutLoadIntoPrimary = false;
}

void FullScreenEffects::Run(float frameSeconds)
{
    if (m_hdrEnabled)
        m_hdrClock += frameSeconds;
    if (m_fadeActive)
    {
        m_fadeElapsed += frameSeconds;
        // The remaining share weights the start colour and its complement the end colour. A fade
        // from alpha 1 to alpha 0 over 2 seconds has alpha 0.75 after half a second.
        const float t = Remaining(m_fadeDuration, m_fadeElapsed);
        const NiColorA colour(
            m_fadeStart.r * t + m_fadeEnd.r * (1 - t), m_fadeStart.g * t + m_fadeEnd.g * (1 - t),
            m_fadeStart.b * t + m_fadeEnd.b * (1 - t), m_fadeStart.a * t + m_fadeEnd.a * (1 - t));
        SetGlobal("g_fadeColor", 4, &colour.r);
        if (m_fadeElapsed >= m_fadeDuration)
        {
            // A fade that ends transparent is finished and reports it. One that ends in a visible
            // colour stays active with its clock held at the end, so the colour keeps covering the
            // picture until another request changes it.
            if (m_fadeEnd.a <= kEndsBelow)
            {
                m_fadeActive = false;
                if (m_fadeDone)
                {
                    // The callback may ask for the next fade at once.
                    const DoneCallback done = std::move(m_fadeDone);
                    // Emptied before the call, because a fade requested inside the callback stores
                    // its own callback here and clearing afterwards would lose it.
                    m_fadeDone = nullptr;
                    done();
                }
            }
            else
                m_fadeElapsed = m_fadeDuration;
        }
    }
    // The clock stands still while a requested table loads, so the ramp begins when the table
    // arrives instead of being partly used up.
    if (m_clutActive && !m_clutLoading)
    {
        m_clutElapsed += frameSeconds;
        // With strengths 0 to 1 over 4 seconds, one second in gives a remaining share of 0.75 and
        // a strength of 0.25. While two tables blend, the same share is written as the blend
        // factor, running from 1 down to 0.
        const float t = Remaining(m_clutDuration, m_clutElapsed);
        const float intensity = m_clutStartIntensity * t + m_clutEndIntensity * (1 - t);
        SetGlobal("g_CLUTIntensity", 1, &intensity);
        if (m_clutBlending)
            SetGlobal("g_CLUTBlendLerp", 1, &t);
        if (m_clutElapsed >= m_clutDuration)
        {
            const float zero = 0;
            SetGlobal("g_CLUTBlendLerp", 1, &zero);
            if (m_clutEndIntensity < kEndsBelow)
            {
                m_clutActive = false;
                // Forgetting the name matters: otherwise a later request for the same table would
                // skip the load, and it is the load that switches grading on.
                m_clutTableName = kNoTable;
            }
            else
            {
                m_clutElapsed = m_clutDuration;
                if (m_clutBlending)
                {
                    // With the clock held at the duration this branch is reached again on the next
                    // frame, so the flag is cleared to send the reload once. The reload moves the
                    // new table to the base slot and returns to the technique for a single table.
                    m_clutBlending = false;
                    m_clutLoadIntoPrimary = true;
                    RequestTable(m_clutTableName);
                }
            }
        }
    }
    if (m_blurActive)
    {
        m_blurElapsed = std::min(m_blurElapsed + frameSeconds, m_blurDuration);
        const float t = Remaining(m_blurDuration, m_blurElapsed);
        const float intensity = m_blurStartIntensity * t + m_blurEndIntensity * (1 - t);
        // The strength is divided by the size of the copy: a strength of 4 on a copy 1280 wide
        // gives 0.003125. A copy without a size gives 0 instead of a division by zero.
        const float scaled[2] = {m_blurTargetWidth ? intensity / static_cast<float>(m_blurTargetWidth) : 0.0f,
                                 m_blurTargetHeight ? intensity / static_cast<float>(m_blurTargetHeight)
                                                    : 0.0f};
        SetGlobal("g_vBlurIntensity", 2, scaled);
        // A blur that ends at a noticeable strength stays active and holds that strength.
        if (m_blurElapsed >= m_blurDuration && m_blurEndIntensity < kEndsBelow)
            m_blurActive = false;
    }
}

// A running fade does not count, because it blends straight into the current target and needs no
// copy of the scene.
bool FullScreenEffects::IsActive() const
{
    return m_clutActive || m_blurActive || m_hdrEnabled;
}

NiRenderTargetGroupPtr FullScreenEffects::GetSceneTarget()
{
    NiRenderTargetGroupPtr target;
    // Picks the copy read by the first pass. If both passes run before the UI, the scene goes to
    // the grading copy, grading draws into the blur copy and blur into the default target. With
    // grading after the UI and blur before it the order turns round, and the scene goes to the
    // blur copy. The result stays null when neither is active.
    if (m_clutActive && (!m_clutOnTopOfUI || !m_blurActive || m_blurOnTopOfUI))
        target = m_clutTarget;
    else if (m_blurActive)
        target = m_blurTarget;
    if (!m_hdrEnabled || !m_postProcess || m_renderer == nullptr)
        return target;
    // The chain has to end in the copy the first pass reads, and the scene is then drawn into the
    // target that Prepare returns.
    m_postProcess->SetOutputTarget(target);
    return m_postProcess->Prepare(m_hdrClock, *m_renderer);
}

void FullScreenEffects::SwitchTarget(NiRenderTargetGroup* target) const
{
    // The group in use is ended before the next one begins. The new target is cleared, so a caller
    // has to draw the whole picture into it; null selects the default target.
    if (m_renderer->IsRenderTargetGroupActive())
        m_renderer->EndUsingRenderTargetGroup();
    m_renderer->BeginUsingRenderTargetGroup(target ? target : m_renderer->GetDefaultRenderTargetGroup(),
                                            NiRenderer::CLEAR_ALL);
}

void FullScreenEffects::Draw(NiScreenElements& quad) const
{
    m_renderer->RenderImmediate(&quad);
}

void FullScreenEffects::RenderPreUI()
{
    if (m_renderer == nullptr)
        return;
    // Comes first, because the chain's output is what grading or blur reads next.
    if (m_hdrEnabled && m_postProcess)
        m_postProcess->Render(*m_renderer);
    const bool clutBefore = m_clutActive && !m_clutOnTopOfUI;
    // Grading hands its picture to the blur copy if a blur is still to come, even one after the
    // UI, which then draws into that copy too.
    if (clutBefore)
        SwitchTarget(m_blurActive ? m_blurTarget.data() : nullptr);
    m_renderer->SetScreenSpaceCameraData();
    if (clutBefore && m_clutQuad)
        Draw(*m_clutQuad);
    // Drawn after a grading in this method, which therefore does not alter the fade colour, and
    // before the blur, which would otherwise read a copy without the fade.
    if (m_fadeActive && !m_fadeOnTopOfUI && m_fadeQuad)
        Draw(*m_fadeQuad);
    if (m_blurActive && !m_blurOnTopOfUI)
    {
        // If grading waits until after the UI, the blurred picture and then the UI go into the
        // grading copy for it to read.
        SwitchTarget(m_clutActive && m_clutOnTopOfUI ? m_clutTarget.data() : nullptr);
        if (m_blurQuad)
            Draw(*m_blurQuad);
    }
}

void FullScreenEffects::RenderPostUI()
{
    if (m_renderer == nullptr)
        return;
    const bool clutAfter = m_clutActive && m_clutOnTopOfUI;
    // A blur after the UI runs later still, so grading leaves its picture in the blur copy for it.
    if (clutAfter)
        SwitchTarget(m_blurActive && m_blurOnTopOfUI ? m_blurTarget.data() : nullptr);
    m_renderer->SetScreenSpaceCameraData();
    if (clutAfter && m_clutQuad)
        Draw(*m_clutQuad);
    if (m_fadeActive && m_fadeOnTopOfUI && m_fadeQuad)
        Draw(*m_fadeQuad);
    if (m_blurActive && m_blurOnTopOfUI)
    {
        // This is the last pass of the frame, so it draws into the default target.
        SwitchTarget(nullptr);
        if (m_blurQuad)
            Draw(*m_blurQuad);
    }
}

void FullScreenEffects::ReloadShaders()
{
    if (m_fadeReady)
    {
        // Clearing the ready flag gets the create method past its early return, so the quad is
        // built again with a newly created material.
        m_fadeReady = false;
        CreateFade();
    }
    if (m_clutReady)
    {
        m_clutReady = false;
        CreateCLUT();
        if (m_clutActive)
        {
            // The new quad has no tables bound, so the table shown is requested again by name for
            // the base slot. A blend in progress is dropped, and the ramp waits for the load.
            m_clutLoadIntoPrimary = true;
            m_clutLoading = true;
            m_clutBlending = false;
            RequestTable(m_clutTableName);
        }
    }
    if (m_blurReady)
    {
        m_blurReady = false;
        CreateBlur();
    }
}

void FullScreenEffects::SetHDREnabled(bool on)
{
    m_hdrEnabled = on;
    LoadHDRScene();
    // A disabled scene stays in the chain, which skips it.
    if (m_hdrScene && m_hdrScene->GetActive() != on)
        m_hdrScene->SetActive(on);
}

void FullScreenEffects::SetHDRDebugView(bool on)
{
    // The scene offers just a toggle, so it is used when the state differs; asking for the same
    // state twice changes nothing.
    if (m_hdrScene && m_hdrScene->IsDebugViewOn() != on)
        m_hdrScene->ToggleDebugView();
}

void FullScreenEffects::OnDeviceReset(bool beforeReset)
{
    if (beforeReset)
        return;
    if (m_clutReady && m_clutQuad)
    {
        // The copies take the size of the back buffer, which may have changed with the reset.
        // Binding one attaches a new texturing property, so the tables are put back afterwards
        // from the pointers kept here.
        CreateScreenCopy(m_clutSource, m_clutTarget);
        BindScreenCopy(*m_clutQuad, m_clutSource);
        // The tables shown before the reset stay bound, in the slots they had.
        auto* texturing = static_cast<NiTexturingProperty*>(m_clutQuad->GetProperty(NiProperty::TEXTURING));
        if (m_primaryTable)
            texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                              std::make_unique<NiTexturingProperty::Map>(m_primaryTable));
        if (m_clutBlending && m_secondTable)
            texturing->SetMap(NiTexturingProperty::DETAIL_INDEX,
                              std::make_unique<NiTexturingProperty::Map>(m_secondTable));
        m_clutQuad->UpdateProperties();
    }
    if (m_blurReady && m_blurQuad)
    {
        CreateScreenCopy(m_blurSource, m_blurTarget);
        // Read again so that Run scales the blur by the size of the new copy.
        m_blurTargetWidth = m_blurTarget ? m_blurTarget->GetWidth() : 0;
        m_blurTargetHeight = m_blurTarget ? m_blurTarget->GetHeight() : 0;
        BindScreenCopy(*m_blurQuad, m_blurSource);
    }
    if (m_postProcess)
        m_postProcess->NotifyDeviceReset();
}

void FullScreenEffects::Shutdown()
{
    // A table completion arriving after the effects are gone would call into freed memory.
    if (m_tableRequested)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requester = this;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
        m_tableRequested = false;
    }
    // The reference held here is dropped before the chain is emptied and released; clearing
    // m_hdrLoaded lets a later load build the scene anew.
    m_hdrScene = nullptr;
    if (m_postProcess)
    {
        m_postProcess->ClearEffects();
        m_postProcess = nullptr;
    }
    m_hdrLoaded = false;
    if (m_renderer)
    {
        if (m_clutSource)
            m_renderer->PurgeTexture(m_clutSource);
        if (m_blurSource)
            m_renderer->PurgeTexture(m_blurSource);
    }
    m_clutSource = nullptr;
    m_blurSource = nullptr;
    m_clutTarget = nullptr;
    m_blurTarget = nullptr;
    m_fadeQuad = nullptr;
    m_clutQuad = nullptr;
    m_blurQuad = nullptr;
    m_primaryTable = nullptr;
    m_secondTable = nullptr;
    // With these flags cleared a later request builds its effect again. The destructor runs this
    // method too, and a second run finds the pointers null and no request to cancel.
    m_fadeReady = m_clutReady = m_blurReady = false;
    m_fadeActive = m_clutActive = m_blurActive = false;
    m_fadeDone = nullptr;
}
