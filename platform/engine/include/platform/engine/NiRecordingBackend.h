#pragma once

#include "platform/engine/NiRenderBackend.h"

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Deterministic backend for tests: keeps a trace of the frame's calls with technique, pass and state, and
// holds the colour each target was last cleared to so that read-back works without a device.
class NiRecordingBackend : public NiRenderBackend
{
public:
    enum CallKind
    {
        CALL_BEGIN_FRAME,
        CALL_END_FRAME,
        CALL_DISPLAY,
        CALL_SET_TARGET,
        CALL_CLEAR,
        CALL_SET_CAMERA,
        CALL_DRAW,
        CALL_RECREATE
    };
    // The values of the recorded globals (SetRecordedGlobals) at one draw, in that order; each is empty for a
    // global the draw's effect library does not hold. The backend keeps them beside its trace, so that a call
    // owns no memory and a new frame drops the last one's calls without visiting them; they stay valid as
    // long as the trace does.
    class RecordedGlobals
    {
    public:
        size_t size() const { return m_uiCount; }
        bool empty() const { return m_uiCount == 0; }
        const std::vector<float>& operator[](size_t ui) const { return (*m_pkValues)[m_uiFirst + ui]; }

    private:
        friend class NiRecordingBackend;
        const std::vector<std::vector<float>>* m_pkValues = nullptr;
        size_t m_uiFirst = 0;
        size_t m_uiCount = 0;
    };
    // One recorded call; pointers stay valid as long as the caller keeps the objects alive.
    struct Call
    {
        Call() = default;
        // A draw as the backend records it: every member written once, none cleared first.
        Call(const NiDrawPacket& kPacket, const NiRenderTargetGroup* pkTarget);

        CallKind m_eKind = CALL_DRAW;
        const NiGeometry* m_pkGeometry = nullptr;
        const char* m_pcTechnique = "";
        unsigned int m_uiPass = 0;
        unsigned int m_uiTechniquePass = 0;
        NiRenderState m_kState;
        unsigned int m_uiVertices = 0;
        unsigned int m_uiTriangles = 0;
        const NiRenderTargetGroup* m_pkTarget = nullptr;
        const NiCamera* m_pkCamera = nullptr;
        unsigned int m_uiClearMode = 0;
        NiColorA m_kColor;
        // The draw's scissor rectangle, when one limits it.
        bool m_bScissor = false;
        NiScissorRect m_kScissor;
        RecordedGlobals m_kGlobals;
    };

    NiRecordingBackend(unsigned int uiWidth = 640, unsigned int uiHeight = 480);

    const char* GetName() const override { return "recording"; }
    unsigned int GetBackBufferWidth() const override { return m_uiWidth; }
    unsigned int GetBackBufferHeight() const override { return m_uiHeight; }
    bool BeginFrame() override;
    bool EndFrame() override;
    bool DisplayFrame() override;
    bool SetRenderTarget(const NiRenderTargetGroup* pkTarget) override;
    void Clear(unsigned int uiClearMode, const NiColorA& kColor, float fDepth, unsigned int uiStencil,
               const NiRect<float>* pkRect) override;
    void SetCamera(const NiCamera* pkCamera, const NiRect<float>& kViewport) override;
    void Draw(const NiDrawPacket& kPacket) override;
    bool ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA) override;
    bool ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil) override;
    bool ReadFrontBuffer(std::vector<uint8_t>& kRGBA) override;
    void GetDisplayModes(std::vector<NiDisplayMode>& kModes) const override;
    bool Recreate(unsigned int uiWidth, unsigned int uiHeight) override;
    void ReleaseTexture(const NiTexture* pkTexture) override;
    size_t GetResourceBytes() const override;
    void ReleaseAllResources() override;
    unsigned int GetMaxTextureSize() const override { return m_uiMaxTexture; }
    unsigned int GetMaxRenderTargetSize() const override { return m_uiMaxRenderTarget; }
    // Each recorded draw counts as one call of its geometry's vertices.
    DeviceCounts GetDeviceCounts() const override { return m_kCounts; }
    // A smaller device: textures past the first side are refused, past the second they get no buffer.
    void SetMaxSizes(unsigned int uiTexture, unsigned int uiRenderTarget)
    {
        m_uiMaxTexture = uiTexture;
        m_uiMaxRenderTarget = uiRenderTarget;
    }

    // A device that cannot draw into textures at the moment: SetRenderTarget refuses every texture's group.
    void SetRefuseTextureTargets(bool bRefuse) { m_bRefuseTextureTargets = bRefuse; }

    // Global constants whose values each draw records from its effect library, for tests of what a pass
    // was given.
    void SetRecordedGlobals(std::vector<std::string> kNames) { m_kRecordedGlobals = std::move(kNames); }
    const std::vector<Call>& GetTrace() const { return m_kTrace; }
    // The draws only, in order.
    std::vector<const Call*> GetDraws() const;
    void ClearTrace();
    unsigned int GetPresentCount() const { return m_uiPresents; }

private:
    // A plane of pixels (4 bytes each for colour, 1 for stencil) that a clear of the whole plane leaves as
    // one value, written out only when part of it is cleared or it is read.
    struct Plane
    {
        std::vector<uint8_t> m_kBytes;
        bool m_bUniform = false;
        uint8_t m_aucValue[4] = {0, 0, 0, 0};

        void Fill(const uint8_t* pucValue, size_t uiValueBytes);
        std::vector<uint8_t>& Bytes(size_t uiValueBytes);
    };
    struct Surface
    {
        unsigned int m_uiWidth = 0;
        unsigned int m_uiHeight = 0;
        Plane m_kColor;
        Plane m_kStencil;
    };
    Surface& GetSurface(const NiRenderTargetGroup* pkTarget);

    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    std::vector<Call> m_kTrace;
    // The recorded globals' values of the trace's draws (RecordedGlobals).
    std::vector<std::vector<float>> m_kGlobalValues;
    std::map<const NiTexture*, Surface> m_kTextureSurfaces;
    // Textures drawn with, as a device would hold them: 4 bytes a pixel.
    std::map<const NiTexture*, size_t> m_kDrawnTextures;
    // The entry of the texture drawn last, so that draws with one texture after another find it at once.
    const NiTexture* m_pkLastDrawnTexture = nullptr;
    size_t* m_puiLastDrawnBytes = nullptr;
    Surface m_kBackBuffer;
    // The back buffer's colour as last presented (a copy only when it was not one colour).
    Plane m_kPresented;
    const NiRenderTargetGroup* m_pkTarget = nullptr;
    unsigned int m_uiPresents = 0;
    unsigned int m_uiMaxTexture = 16384;
    unsigned int m_uiMaxRenderTarget = 16384;
    bool m_bRefuseTextureTargets = false;
    DeviceCounts m_kCounts;
    std::vector<std::string> m_kRecordedGlobals;
};

// A new frame clears the trace without running a destructor per call.
static_assert(std::is_trivially_destructible_v<NiRecordingBackend::Call>);
