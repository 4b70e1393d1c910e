/*
 * Turns a floating-point picture of the scene into the final image with tone mapping and bloom.
 * Initialize creates one record per step, each with its target, and links them by quads that
 * sample the target of an earlier step; SetOutputTarget completes the last one. DoRender then runs
 * the chain in order: scale down, measure luminance to a single texel, adapt to it over time,
 * filter the bright parts, blur them and combine. Sample offsets and weights go through constants
 * shared by the whole shader library, so they are set just before the pass that needs them.
 */
#include "kynrender/HDRScene.h"

#include "kynrender/RenderTargetHelpers.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElementsData.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
constexpr const char* kDownScale4x4 = "HDRScene_DownScale4x4";
constexpr const char* kSampleAvgLum = "HDRScene_SampleAvgLum";
constexpr const char* kResampleAvgLum = "HDRScene_ResampleAvgLum";
constexpr const char* kResampleAvgLumExp = "HDRScene_ResampleAvgLumExp";
constexpr const char* kCalculateAdaptedLum = "HDRScene_CalculateAdaptedLum";
constexpr const char* kBrightPassFilter = "HDRScene_BrightPassFilter";
constexpr const char* kGaussBlur5x5 = "HDRScene_GaussBlur5x5";
constexpr const char* kDownScale2x2 = "HDRScene_DownScale2x2";
constexpr const char* kBloom = "HDRScene_Bloom";
constexpr const char* kFinalScenePass = "HDRScene_FinalScenePass";
constexpr const char* kDebugLum = "HDRScene_DebugLum";
constexpr const char* kDebugLumLog = "HDRScene_DebugLumLog";
constexpr const char* kPassThrough = "MRT_PassThrough";

// The adaptation never steps by less than this, nor by more than one frame at 30 per second.
constexpr float kShortestAdaptation = 0.00001f;
constexpr float kLongestAdaptation = 0.033f;
// Seven widths of 1/7 fill a row from edge to edge, and the height is three quarters of the width,
// both as fractions of the screen.
constexpr float kThumbnailWidth = 0.14285715f;
constexpr float kThumbnailHeight = 0.10714286f;
constexpr unsigned int kThumbnailsPerRow = 7;

// Offsets are 16 (u, v) pairs; weights 16 (r, g, b, a) quadruples. Entries without a tap stay 0.
using Offsets = float[32];
using Weights = float[64];

// The leading factor is the one for a single dimension. GaussBlur5x5 divides it out again through
// its total, and Bloom passes y as 0, so both get the weights they need.
float Gaussian(float x, float y, float rho)
{
    float g = 1.0f / std::sqrt(6.2831855f * rho * rho);
    g *= std::exp(-(x * x + y * y) / (2 * rho * rho));
    return g;
}

// The centres of the n x n source texels under one destination texel (n is 4 or 2), row by row.
void DownScale(int n, float width, float height, Offsets& offsets)
{
    std::fill(std::begin(offsets), std::end(offsets), 0.0f);
    // For n = 4 the centre is 1.5, so taps lie at -1.5, -0.5, 0.5 and 1.5 source texels; for n = 2
    // they lie at -0.5 and 0.5. The width and height passed in must therefore be those of the
    // source.
    const float centre = static_cast<float>(n - 1) * 0.5f;
    int index = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x, ++index)
        {
            offsets[index * 2] = (static_cast<float>(x) - centre) / width;
            offsets[index * 2 + 1] = (static_cast<float>(y) - centre) / height;
        }
}

// Nine taps a third of a destination texel apart.
void AverageLuminance3x3(float width, float height, Offsets& offsets)
{
    std::fill(std::begin(offsets), std::end(offsets), 0.0f);
    // Here the size is that of the destination: at 64 the step is 1/192 of the picture.
    const float u = 1.0f / (3.0f * width);
    const float v = 1.0f / (3.0f * height);
    int index = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y, ++index)
        {
            offsets[index * 2] = static_cast<float>(x) * u;
            offsets[index * 2 + 1] = static_cast<float>(y) * v;
        }
}

// Thirteen taps within a distance of two texels, weighted by a Gaussian of deviation 1 and normalised.
void GaussBlur5x5(float width, float height, float multiplier, Offsets& offsets, Weights& weights)
{
    std::fill(std::begin(offsets), std::end(offsets), 0.0f);
    std::fill(std::begin(weights), std::end(weights), 0.0f);
    float total = 0.0f;
    int index = 0;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
        {
            // This drops the 12 outermost cells of the 25, such as (2, 1) and (2, 2). The 13 left
            // fit the 16 slots of the arrays; all 25 would overrun them.
            if (std::abs(x) + std::abs(y) >= 3)
                continue;
            offsets[index * 2] = static_cast<float>(x) / width;
            offsets[index * 2 + 1] = static_cast<float>(y) / height;
            const float g = Gaussian(static_cast<float>(x), static_cast<float>(y), 1.0f);
            // All four channels get the same weight, so alpha is blurred along with the colour.
            std::fill(weights + index * 4, weights + index * 4 + 4, g);
            total += g;
            ++index;
        }
    // The total counts each tap once, so after this loop the weights of each channel add up to the
    // multiplier.
    for (int i = 0; i < index * 4; ++i)
    {
        weights[i] /= total;
        weights[i] *= multiplier;
    }
}

// Fifteen taps along one axis of the given length in pixels, at a deviation of 3 and twice the strength.
void Bloom(float size, bool horizontal, Offsets& offsets, Weights& weights)
{
    constexpr float deviation = 3.0f;
    constexpr float multiplier = 2.0f;
    std::fill(std::begin(offsets), std::end(offsets), 0.0f);
    std::fill(std::begin(weights), std::end(weights), 0.0f);
    float tap[15] = {};
    float weight[15] = {};
    // These weights are not normalised: the fifteen of them add up to just under the multiplier of
    // 2.
    weight[0] = multiplier * Gaussian(0, 0, deviation);
    for (int i = 1; i < 8; ++i)
    {
        tap[i] = static_cast<float>(i) / size;
        weight[i] = multiplier * Gaussian(static_cast<float>(i), 0, deviation);
    }
    // Slots 8 to 14 mirror slots 1 to 7 on the other side of the centre, so slot 8 holds the tap
    // at -1 pixel with the weight of slot 1.
    for (int i = 8; i < 15; ++i)
    {
        tap[i] = -tap[i - 7];
        weight[i] = weight[i - 7];
    }
    for (int i = 0; i < 15; ++i)
    {
        // Only the coordinate of the chosen axis is written; the other keeps the 0 from the fill
        // above.
        offsets[i * 2 + (horizontal ? 0 : 1)] = tap[i];
        weights[i * 4] = weights[i * 4 + 1] = weights[i * 4 + 2] = weight[i];
        // Alpha gets weight 1 for each tap, outside the Gaussian and the multiplier.
        weights[i * 4 + 3] = 1.0f;
    }
}

// The cast is unchecked and callers use the result directly, so the quad must carry a texturing
// property, as those from MakeQuad do.
NiTexturingProperty* Texturing(NiScreenElements& quad)
{
    return static_cast<NiTexturingProperty*>(quad.GetProperty(NiProperty::TEXTURING));
}

// Replaces the whole base map, so the texture set before has to be fetched first if it is to be
// put back, as Reseed does.
void SetBaseTexture(NiScreenElements& quad, NiTexture* texture)
{
    Texturing(quad)->SetMap(NiTexturingProperty::BASE_INDEX,
                            std::make_unique<NiTexturingProperty::Map>(texture));
    quad.UpdateProperties();
}

// The rectangle is given in fractions of the target, and the texture coordinates may run outside 0
// to 1, which BuildPass uses to leave a border.
NiScreenElementsPtr MakeQuad(float left, float top, float width, float height, float u0, float v0, float u1,
                             float v1, NiTexture* base)
{
    NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData(false, false, 1));
    const int polygon = quad->Insert(4);
    quad->SetRectangle(polygon, left, top, width, height);
    quad->SetTextures(polygon, 0, u0, v0, u1, v1);
    NiTexturingProperty* texturing = new NiTexturingProperty;
    texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, std::make_unique<NiTexturingProperty::Map>(base));
    quad->AttachProperty(texturing);
    // Drawn over whatever the target holds, techniques or not.
    NiZBufferProperty* depth = new NiZBufferProperty;
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    quad->AttachProperty(depth);
    quad->UpdateProperties();
    return quad;
}
} // namespace

HDRPassClick::HDRPassClick()
{
    SetClearMode(NiRenderer::CLEAR_ALL);
    // Each pass reads what the one before it left in its own target; the last leaves the output in use for
    // what is drawn over the picture.
    SetClearOnlyWhenInUse(true);
    SetKeepTargetInUse(true);
}

// The rectangle is copied, so a caller may pass a local one; null turns the scissor off.
void HDRPassClick::SetScissor(const NiScissorRect* rect)
{
    m_hasScissor = rect != nullptr;
    m_scissor = rect ? *rect : NiScissorRect();
}

bool HDRPassClick::RenderPass(NiRenderer& renderer)
{
    // The background colour belongs to the renderer and is shared by all passes, so it is put back
    // whether or not Render succeeds.
    const NiColorA background = renderer.GetBackgroundColor();
    if (m_clearToZero)
        renderer.SetBackgroundColor(NiColorA(0, 0, 0, 0));
    const bool ok = Render(renderer);
    renderer.SetBackgroundColor(background);
    return ok;
}

bool HDRPassClick::PerformRendering(NiRenderer& renderer)
{
    if (m_hasScissor)
        renderer.SetScissorRect(&m_scissor);
    renderer.SetScreenSpaceCameraData();
    const bool drawn = m_quad && renderer.RenderImmediate(m_quad);
    // The scissor is cleared after each draw, or the next pass would be clipped to this one's
    // rectangle.
    renderer.SetScissorRect(nullptr);
    m_uiObjectsDrawn = drawn ? 1 : 0;
    return drawn;
}

// Drops the target, texture and quad even if something else still refers to the record itself.
void HDRPassClick::Release()
{
    SetRenderTargetGroup(nullptr);
    m_texture = nullptr;
    m_quad = nullptr;
    m_hasScissor = false;
}

// Creates no targets: DoRender returns false until Initialize has succeeded and SetOutputTarget
// has supplied a target.
HDRScene::HDRScene(NiRenderer& renderer, NiShaderLibrary& library) : m_renderer(renderer), m_library(library)
{
    SetName("HDRScene");
}

HDRScene::~HDRScene()
{
    Shutdown();
}

// The record must already exist. It is changed only when both the texture and its target could be
// made.
bool HDRScene::CreateTarget(Record record, unsigned int width, unsigned int height,
                            NiRenderedTexture::PixelFormat format)
{
    NiRenderedTexturePtr texture;
    NiRenderTargetGroupPtr target;
    if (!CreateRenderTarget(m_renderer, width, height, format, texture, target))
        return false;
    m_records[record]->SetTexture(texture);
    m_records[record]->SetRenderTargetGroup(target);
    return true;
}

// When the library lacks the technique the quad keeps the material it has, so it can still be
// drawn with its texturing property alone.
void HDRScene::UseTechnique(NiScreenElements& quad, const char* technique) const
{
    if (m_library.GetTechnique(technique) != nullptr)
        quad.ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(technique));
}

// Gives the destination record a full-screen quad that samples the source record's texture. Both
// records need their textures and targets by now, because the quad takes the texture itself and
// the insets are worked out from the sizes.
void HDRScene::BuildPass(Record source, bool sourceInset, Record destination, bool destinationInset,
                         const char* technique, NiTexture* shaderMap0, NiTexture* shaderMap1)
{
    HDRPassClick& from = *m_records[source];
    HDRPassClick& to = *m_records[destination];
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sourceInset && from.GetTexture())
    {
        const float du = 1.0f / static_cast<float>(from.GetTexture()->GetWidth());
        const float dv = 1.0f / static_cast<float>(from.GetTexture()->GetHeight());
        // Moves the coordinates in by one source texel, so the source's border is not stretched
        // into the picture.
        u0 += du, v0 += dv, u1 -= du, v1 -= dv;
    }
    if (destinationInset && to.GetRenderTargetGroup())
    {
        // The destination's border texel stays at its clear value of zero.
        const unsigned int width = to.GetRenderTargetGroup()->GetWidth();
        const unsigned int height = to.GetRenderTargetGroup()->GetHeight();
        const float du = 1.0f / static_cast<float>(width);
        const float dv = 1.0f / static_cast<float>(height);
        // Widening by one destination texel makes the inner area show about the full range: at a
        // width of 322, u runs from -1/322 to 1 + 1/322. If source and destination are both inset
        // and equally large, the two shifts cancel and texels map one to one.
        u0 -= du, v0 -= dv, u1 += du, v1 += dv;
        const NiScissorRect inner{1, 1, width - 1, height - 1};
        to.SetScissor(&inner);
    }
    NiScreenElementsPtr quad = MakeQuad(0, 0, 1, 1, u0, v0, u1, v1, from.GetTexture());
    NiTexturingProperty* texturing = Texturing(*quad);
    NiTexture* maps[2] = {shaderMap0, shaderMap1};
    // A null map leaves its slot unset and does not shift the other, so the second map is in slot
    // 1 either way.
    for (unsigned int i = 0; i < 2; ++i)
        if (maps[i] != nullptr)
            texturing->SetShaderMap(i, std::make_unique<NiTexturingProperty::Map>(
                                           maps[i], 0, NiTexturingProperty::CLAMP_S_CLAMP_T,
                                           NiTexturingProperty::FILTER_NEAREST));
    quad->UpdateProperties();
    UseTechnique(*quad, technique);
    to.SetQuad(quad);
}

// May be called again at any time, as it starts by tearing down the old chain. That also drops the
// output target, so SetOutputTarget has to follow each successful call. On failure nothing stays
// allocated in the records.
bool HDRScene::Initialize()
{
    Shutdown();
    const auto [width, height] = GetRendererBackBufferSize(m_renderer.GetDefaultRenderTargetGroup());
    if (width == 0 || height == 0)
        return false;
    m_width = width;
    m_height = height;
    // Every record is created here, including FINAL, which has no entry in the table below because
    // its target comes from outside.
    for (HDRPassClickPtr& record : m_records)
        record = new HDRPassClick;
    m_records[SCENE]->SetName("scene");
    // The bloom passes fall back to 8 bits per channel where the renderer cannot filter half-float
    // textures.
    const auto bloomFormat = m_renderer.IsTextureFilteringSupported(NiRenderedTexture::FORMAT_RGBA16F)
                                 ? NiRenderedTexture::FORMAT_RGBA16F
                                 : NiRenderedTexture::FORMAT_RGBA8;
    // The division rounds down: a width of 1366 gives 341 and 170.
    const unsigned int quarterW = width / 4, quarterH = height / 4;
    const unsigned int eighthW = width / 8, eighthH = height / 8;
    struct Target
    {
        Record record;
        unsigned int width, height;
        NiRenderedTexture::PixelFormat format;
    };
    // The 2 extra texels are the one-texel border on each side that the inset passes leave at
    // zero. BLOOM_0 has none, since the final pass samples it from edge to edge. The luminance
    // targets shrink by 4 in each direction, which matches the 4 x 4 taps used between them.
    const Target targets[] = {
        {SCENE, width, height, NiRenderedTexture::FORMAT_RGBA16F},
        {SCALED_SCENE, quarterW, quarterH, NiRenderedTexture::FORMAT_RGBA16F},
        {TONE_MAP_1, 1, 1, NiRenderedTexture::FORMAT_R32F},
        {TONE_MAP_4, 4, 4, NiRenderedTexture::FORMAT_R32F},
        {TONE_MAP_16, 16, 16, NiRenderedTexture::FORMAT_R32F},
        {TONE_MAP_64, 64, 64, NiRenderedTexture::FORMAT_R32F},
        {ADAPTED_A, 1, 1, NiRenderedTexture::FORMAT_R32F},
        {ADAPTED_B, 1, 1, NiRenderedTexture::FORMAT_R32F},
        {BRIGHT_PASS, quarterW + 2, quarterH + 2, NiRenderedTexture::FORMAT_RGBA8},
        {STAR_SOURCE, quarterW + 2, quarterH + 2, NiRenderedTexture::FORMAT_RGBA8},
        {BLOOM_SOURCE, eighthW + 2, eighthH + 2, bloomFormat},
        {BLOOM_2, eighthW + 2, eighthH + 2, bloomFormat},
        {BLOOM_1, eighthW + 2, eighthH + 2, bloomFormat},
        {BLOOM_0, eighthW, eighthH, bloomFormat},
    };
    for (const Target& target : targets)
    {
        if (!CreateTarget(target.record, target.width, target.height, target.format))
        {
            // Targets made in earlier rounds are released too, so a partly built chain is never
            // left behind.
            Shutdown();
            return false;
        }
        // Only the full-size pictures clear to the background; the measures and blooms start at zero.
        m_records[target.record]->SetClearToZero(target.record != SCENE && target.record != SCALED_SCENE);
    }
    m_currentAdapted = m_records[ADAPTED_A];
    m_previousAdapted = m_records[ADAPTED_B];
    NiTexture* toneMap1 = m_records[TONE_MAP_1]->GetTexture();
    NiTexture* adapted = m_currentAdapted->GetTexture();
    // The passes are built only after the loop above, as each needs the finished textures of its
    // source and shader maps.
    BuildPass(SCENE, false, SCALED_SCENE, false, kDownScale4x4, nullptr, nullptr);
    BuildPass(SCALED_SCENE, false, TONE_MAP_64, false, kSampleAvgLum, nullptr, nullptr);
    BuildPass(TONE_MAP_64, false, TONE_MAP_16, false, kResampleAvgLum, nullptr, nullptr);
    BuildPass(TONE_MAP_16, false, TONE_MAP_4, false, kResampleAvgLum, nullptr, nullptr);
    BuildPass(TONE_MAP_4, false, TONE_MAP_1, false, kResampleAvgLumExp, nullptr, nullptr);
    // The two adaptation passes read each other's texture, so neither samples the target it is
    // writing.
    BuildPass(ADAPTED_A, false, ADAPTED_B, false, kCalculateAdaptedLum, toneMap1, nullptr);
    BuildPass(ADAPTED_B, false, ADAPTED_A, false, kCalculateAdaptedLum, toneMap1, nullptr);
    BuildPass(SCALED_SCENE, false, BRIGHT_PASS, true, kBrightPassFilter, adapted, nullptr);
    BuildPass(BRIGHT_PASS, false, STAR_SOURCE, true, kGaussBlur5x5, nullptr, nullptr);
    BuildPass(STAR_SOURCE, true, BLOOM_SOURCE, true, kDownScale2x2, nullptr, nullptr);
    BuildPass(BLOOM_SOURCE, true, BLOOM_2, true, kGaussBlur5x5, nullptr, nullptr);
    BuildPass(BLOOM_2, true, BLOOM_1, true, kBloom, nullptr, nullptr);
    BuildPass(BLOOM_1, true, BLOOM_0, false, kBloom, nullptr, nullptr);
    m_lastAdaptationTime = GetTime();
    // The new adaptation targets hold no earlier luminance to start from, so the first frame fills
    // them directly.
    m_reseedPending = true;
    m_initialized = true;
    // The debug switch outlives Shutdown, but the thumbnails do not: they refer to textures of the
    // old chain and are made anew.
    if (m_debugView)
        BuildDebugThumbnails();
    return true;
}

// Can be repeated, and can run before Initialize, because empty records are skipped. It leaves the
// debug switch as it is.
void HDRScene::Shutdown()
{
    for (HDRPassClickPtr& record : m_records)
    {
        if (!record)
            continue;
        // The texture is purged while the record still refers to it, hence before Release.
        if (record->GetTexture())
            m_renderer.PurgeTexture(record->GetTexture());
        record->Release();
        record = nullptr;
    }
    m_currentAdapted = m_previousAdapted = nullptr;
    m_debugThumbnails.clear();
    m_initialized = false;
}

// Works only once Initialize has made the records. The final quad is built when the record had no
// target before; a later change from one target to another swaps the target and keeps the quad.
bool HDRScene::SetOutputTarget(NiRenderTargetGroup* target)
{
    HDRPassClick* final = m_records[FINAL];
    if (final == nullptr)
        return false;
    const bool first = final->GetRenderTargetGroup() == nullptr;
    final->SetRenderTargetGroup(target);
    if (first)
        BuildPass(SCENE, false, FINAL, false, kFinalScenePass, m_records[BLOOM_0]->GetTexture(),
                  m_currentAdapted->GetTexture());
    return true;
}

NiRenderTargetGroup* HDRScene::GetOutputTarget() const
{
    return m_records[FINAL] ? m_records[FINAL]->GetRenderTargetGroup() : nullptr;
}

// The caller draws the scene into this target before DoRender; it is null until Initialize has
// run.
NiRenderTargetGroup* HDRScene::GetInputTarget() const
{
    return m_records[SCENE] ? m_records[SCENE]->GetRenderTargetGroup() : nullptr;
}

NiRenderedTexture* HDRScene::GetInputTexture() const
{
    return m_records[SCENE] ? m_records[SCENE]->GetTexture() : nullptr;
}

void HDRScene::OnDeviceReset()
{
    // Set ahead of the early returns, so the adapted luminance is taken afresh even when the size
    // has not changed and the targets are kept.
    m_reseedPending = true;
    if (!m_initialized)
        return;
    // Targets of the old size would take the scene at the wrong scale.
    const auto [width, height] = GetRendererBackBufferSize(m_renderer.GetDefaultRenderTargetGroup());
    if (width == m_width && height == m_height)
        return;
    if (!Initialize())
        SetActive(false);
}

// The constant is global and keeps its values until the next call, so this must come before the
// pass it is meant for. The whole array is sent, with unused taps as 0.
void HDRScene::SetOffsets(const float (&offsets)[32]) const
{
    m_library.SetGlobalConstant("gakSampleOffsets", 32, offsets);
}

void HDRScene::SetWeights(const float (&weights)[64]) const
{
    m_library.SetGlobalConstant("gakSampleWeights", 64, weights);
}

// The result of the pass is not checked: one that draws nothing adds 0 to the count and the chain
// goes on.
void HDRScene::RenderRecord(HDRPassClick& record)
{
    record.RenderPass(m_renderer);
    m_uiObjectsDrawn += record.GetNumObjectsDrawn();
}

void HDRScene::Adapt()
{
    // After the swap the older of the two results is overwritten, while the newer serves as the
    // starting point through the quad built in Initialize.
    std::swap(m_currentAdapted, m_previousAdapted);
    // A frame of 16 ms passes unchanged, but a stall of 200 ms counts as 33 ms, so the brightness
    // does not jump after it.
    const float elapsed =
        std::clamp(GetTime() - m_lastAdaptationTime, kShortestAdaptation, kLongestAdaptation);
    m_library.SetGlobalConstant("gfElapsedTime", 1, &elapsed);
    m_lastAdaptationTime = GetTime();
    RenderRecord(*m_currentAdapted);
}

// Copies the measured luminance straight into both adaptation targets, so that the next Adapt
// starts from the present brightness whichever of the two it reads. Each record's own quad is
// borrowed for the copy and then restored.
void HDRScene::Reseed()
{
    NiTexture* toneMap1 = m_records[TONE_MAP_1]->GetTexture();
    for (Record record : {ADAPTED_A, ADAPTED_B})
    {
        HDRPassClick& adapted = *m_records[record];
        NiScreenElements& quad = *adapted.GetQuad();
        // This is the other adaptation texture; it must go back afterwards, or Adapt would go on
        // reading the plain measurement as its history.
        NiTexture* base = Texturing(quad)->GetBaseTexture();
        UseTechnique(quad, kPassThrough);
        SetBaseTexture(quad, toneMap1);
        RenderRecord(adapted);
        SetBaseTexture(quad, base);
        UseTechnique(quad, kCalculateAdaptedLum);
    }
}

// The order of the passes is fixed, since each samples what earlier ones have drawn in this frame.
// Returns false, drawing nothing, without an initialised chain or an output target.
bool HDRScene::DoRender(NiRenderer& renderer)
{
    if (!m_initialized || m_records[FINAL]->GetRenderTargetGroup() == nullptr)
        return false;
    // No way out lies between this and UnlockRenderer at the end; a return added in between would
    // have to unlock first.
    renderer.LockRenderer();
    Offsets offsets;
    Weights weights;
    const auto [width, height] = GetRendererBackBufferSize(renderer.GetDefaultRenderTargetGroup());
    DownScale(4, static_cast<float>(width), static_cast<float>(height), offsets);
    SetOffsets(offsets);
    RenderRecord(*m_records[SCALED_SCENE]);

    // This size is that of the destination, TONE_MAP_64, unlike the DownScale calls, which take
    // the source's.
    AverageLuminance3x3(64.0f, 64.0f, offsets);
    SetOffsets(offsets);
    RenderRecord(*m_records[TONE_MAP_64]);
    // Goes from 64 to 16 to 4 to 1 texels a side, so each step averages 4 x 4 source texels and
    // the last leaves one value for the picture.
    const Record measures[][2] = {
        {TONE_MAP_64, TONE_MAP_16}, {TONE_MAP_16, TONE_MAP_4}, {TONE_MAP_4, TONE_MAP_1}};
    for (const auto& [source, destination] : measures)
    {
        const NiRenderedTexture* from = m_records[source]->GetTexture();
        DownScale(4, static_cast<float>(from->GetWidth()), static_cast<float>(from->GetHeight()), offsets);
        SetOffsets(offsets);
        RenderRecord(*m_records[destination]);
    }

    // Runs after the measurement, as both branches read TONE_MAP_1, and before the bright pass,
    // which samples an adapted luminance.
    if (m_reseedPending)
    {
        Reseed();
        m_reseedPending = false;
    }
    else
    {
        Adapt();
    }
    RenderRecord(*m_records[BRIGHT_PASS]);

    const NiRenderTargetGroup* bright = m_records[BRIGHT_PASS]->GetRenderTargetGroup();
    const float brightW = static_cast<float>(bright->GetWidth()),
                brightH = static_cast<float>(bright->GetHeight());
    // The bright pass target and STAR_SOURCE have the same size, so these offsets are whole texels
    // in both.
    GaussBlur5x5(brightW, brightH, 1.0f, offsets, weights);
    SetOffsets(offsets);
    SetWeights(weights);
    RenderRecord(*m_records[STAR_SOURCE]);

    // STAR_SOURCE is the source here; it shares the bright pass's size, so brightW and brightH
    // still apply.
    DownScale(2, brightW, brightH, offsets);
    SetOffsets(offsets);
    RenderRecord(*m_records[BLOOM_SOURCE]);

    const NiRenderTargetGroup* bloomSource = m_records[BLOOM_SOURCE]->GetRenderTargetGroup();
    GaussBlur5x5(static_cast<float>(bloomSource->GetWidth()), static_cast<float>(bloomSource->GetHeight()),
                 1.0f, offsets, weights);
    SetOffsets(offsets);
    SetWeights(weights);
    RenderRecord(*m_records[BLOOM_2]);
    // Blurring along the width and then along the height takes 15 taps twice, where a single
    // square pass would take 225. The strength applies in both, so together they brighten the
    // colour nearly fourfold.
    Bloom(static_cast<float>(m_records[BLOOM_2]->GetRenderTargetGroup()->GetWidth()), true, offsets, weights);
    SetOffsets(offsets);
    SetWeights(weights);
    RenderRecord(*m_records[BLOOM_1]);
    Bloom(static_cast<float>(m_records[BLOOM_1]->GetRenderTargetGroup()->GetHeight()), false, offsets,
          weights);
    SetOffsets(offsets);
    SetWeights(weights);
    RenderRecord(*m_records[BLOOM_0]);

    RenderRecord(*m_records[FINAL]);

    // The final pass keeps its target in use, so the thumbnails land on top of the finished
    // picture.
    if (m_debugView && !m_debugThumbnails.empty())
    {
        renderer.SetScreenSpaceCameraData();
        for (const NiScreenElementsPtr& thumbnail : m_debugThumbnails)
            if (renderer.RenderImmediate(thumbnail))
                ++m_uiObjectsDrawn;
    }
    renderer.UnlockRenderer();
    return true;
}

// Can be switched before Initialize: no thumbnails are made then, but the setting is kept and
// Initialize builds them.
void HDRScene::ToggleDebugView()
{
    m_debugView = !m_debugView;
    if (m_debugView)
        BuildDebugThumbnails();
    else
        m_debugThumbnails.clear();
}

// The quads refer to the textures of the present chain, so they have to be rebuilt whenever the
// targets are.
void HDRScene::BuildDebugThumbnails()
{
    m_debugThumbnails.clear();
    if (!m_initialized)
        return;
    struct Thumbnail
    {
        HDRPassClick* record;
        const char* technique;
    };
    const Thumbnail thumbnails[] = {
        {m_records[SCENE], nullptr},
        {m_records[SCALED_SCENE], nullptr},
        {m_records[TONE_MAP_64], kDebugLumLog},
        {m_records[TONE_MAP_16], kDebugLumLog},
        {m_records[TONE_MAP_4], kDebugLumLog},
        {m_records[TONE_MAP_1], kDebugLum},
        {m_currentAdapted, kDebugLum},
        {m_records[BRIGHT_PASS], nullptr},
        {m_records[STAR_SOURCE], nullptr},
        {m_records[BLOOM_SOURCE], nullptr},
        {m_records[BLOOM_0], nullptr},
    };
    float x = 0;
    // The first row ends at 0.9 of the screen height and starts at about 0.793. The 11 thumbnails
    // make a row of seven and, from about 0.686, a row of four above it.
    float y = 0.9f - kThumbnailHeight;
    unsigned int inRow = 0;
    for (const Thumbnail& thumbnail : thumbnails)
    {
        NiScreenElementsPtr quad =
            MakeQuad(x, y, kThumbnailWidth, kThumbnailHeight, 0, 0, 1, 1, thumbnail.record->GetTexture());
        if (thumbnail.technique)
            UseTechnique(*quad, thumbnail.technique);
        m_debugThumbnails.push_back(quad);
        x += kThumbnailWidth;
        if (++inRow == kThumbnailsPerRow)
        {
            // The next row lies above this one.
            inRow = 0;
            x = 0;
            y -= kThumbnailHeight;
        }
    }
}
