#pragma once

#include "kynrender/PostProcessEffect.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiRenderBackend.h"
#include "platform/engine/NiRenderClick.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/engine/NiScreenElements.h"

#include <memory>
#include <vector>

class NiRenderer;
class NiShaderLibrary;

NiSmartPointer(HDRPassClick);
NiSmartPointer(HDRScene);

// One pass of the HDR scene: the target it writes (a render texture in a group of its own, or the chain's
// output for the last pass) and the screen quad that writes it, limited to the target's inner texels when
// the target keeps a border of zero.
class HDRPassClick : public NiRenderClick
{
    NiDeclareRTTI(HDRPassClick, NiRenderClick);

public:
    HDRPassClick();

    NiRenderedTexture* GetTexture() const { return m_texture; }
    void SetTexture(NiRenderedTexture* texture) { m_texture = texture; }
    NiScreenElements* GetQuad() const { return m_quad; }
    void SetQuad(NiScreenElements* quad) { m_quad = quad; }
    // The rectangle the quad may write (pixels), or none for the whole target.
    void SetScissor(const NiScissorRect* rect);
    // Cleared to zero rather than to the renderer's background colour.
    void SetClearToZero(bool on) { m_clearToZero = on; }
    // Renders the pass with its clear colour; the target stays in use for what follows.
    bool RenderPass(NiRenderer& renderer);
    // Drops the target, texture and quad.
    void Release();

protected:
    bool PerformRendering(NiRenderer& renderer) override;

private:
    NiRenderedTexturePtr m_texture;
    NiScreenElementsPtr m_quad;
    bool m_hasScissor = false;
    NiScissorRect m_scissor;
    bool m_clearToZero = false;
};

// The high-dynamic-range stage of the post-process chain: the scene is drawn into a full-size float target;
// its average luminance is measured on shrinking targets, an adapted luminance follows it over time, the
// bright parts are blurred into a bloom, and the tone-mapped picture with the bloom goes to the output.
class HDRScene : public PostProcessEffect
{
    NiDeclareRTTI(HDRScene, PostProcessEffect);

public:
    HDRScene(NiRenderer& renderer, NiShaderLibrary& library);
    ~HDRScene() override;
    HDRScene(const HDRScene&) = delete;
    HDRScene& operator=(const HDRScene&) = delete;

    bool Initialize() override;
    void Shutdown() override;
    bool SetOutputTarget(NiRenderTargetGroup* target) override;
    NiRenderTargetGroup* GetOutputTarget() const override;
    NiRenderTargetGroup* GetInputTarget() const override;
    NiRenderedTexture* GetInputTexture() const override;
    // The adaptation starts again from the measured luminance; after a change of the back buffer's size the
    // targets are built again at the new size.
    void OnDeviceReset() override;

    void ToggleDebugView();
    bool IsDebugViewOn() const { return m_debugView; }
    bool IsReseedPending() const { return m_reseedPending; }
    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }

    // The pass records in the order the passes run (the final one last), for tests and tools.
    enum Record
    {
        SCENE,
        SCALED_SCENE,
        TONE_MAP_64,
        TONE_MAP_16,
        TONE_MAP_4,
        TONE_MAP_1,
        ADAPTED_A,
        ADAPTED_B,
        BRIGHT_PASS,
        STAR_SOURCE,
        BLOOM_SOURCE,
        BLOOM_2,
        BLOOM_1,
        BLOOM_0,
        FINAL,
        RECORD_COUNT
    };
    HDRPassClick* GetRecord(Record record) const { return m_records[record]; }
    const std::vector<NiScreenElementsPtr>& GetDebugThumbnails() const { return m_debugThumbnails; }

protected:
    bool DoRender(NiRenderer& renderer) override;

private:
    bool CreateTarget(Record record, unsigned int width, unsigned int height,
                      NiRenderedTexture::PixelFormat format);
    void BuildPass(Record source, bool sourceInset, Record destination, bool destinationInset,
                   const char* technique, NiTexture* shaderMap0, NiTexture* shaderMap1);
    void UseTechnique(NiScreenElements& quad, const char* technique) const;
    void RenderRecord(HDRPassClick& record);
    void Adapt();
    void Reseed();
    void BuildDebugThumbnails();
    void SetOffsets(const float (&offsets)[32]) const;
    void SetWeights(const float (&weights)[64]) const;

    NiRenderer& m_renderer;
    NiShaderLibrary& m_library;
    std::vector<NiScreenElementsPtr> m_debugThumbnails;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    bool m_initialized = false;
    HDRPassClickPtr m_records[RECORD_COUNT];
    HDRPassClick* m_currentAdapted = nullptr;
    HDRPassClick* m_previousAdapted = nullptr;
    float m_lastAdaptationTime = 0;
    bool m_debugView = false;
    bool m_reseedPending = true;
};
