#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiDisplayMode.h"
#include "platform/engine/NiEffect.h"
#include "platform/engine/NiRect.h"
#include "platform/engine/NiRenderState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NiCamera;
class NiGeometry;
class NiShaderLibrary;
class NiRenderTargetGroup;
class NiTexture;

// A rectangle of a target in pixels: origin top left, right and bottom exclusive.
struct NiScissorRect
{
    unsigned int m_uiLeft = 0;
    unsigned int m_uiTop = 0;
    unsigned int m_uiRight = 0;
    unsigned int m_uiBottom = 0;

    bool operator==(const NiScissorRect&) const = default;
};

// One geometry to draw with its resolved state, technique and pass.
struct NiDrawPacket
{
    const NiGeometry* m_pkGeometry = nullptr;
    const char* m_pcTechnique = "";
    // The caller's pass, and the pass of the technique drawn now (techniques may have several).
    unsigned int m_uiPass = 0;
    unsigned int m_uiTechniquePass = 0;
    NiRenderState m_kState;
    // Set when the technique is in the renderer's effect library; the built-in program draws otherwise.
    const NiEffect::Pass* m_pkEffectPass = nullptr;
    const NiShaderLibrary* m_pkLibrary = nullptr;
    // Set while the renderer's scissor rectangle limits the draw.
    bool m_bScissor = false;
    NiScissorRect m_kScissor;
    // The geometry's vertices and (for triangle geometry) active triangles, as the renderer read them once.
    unsigned int m_uiVertices = 0;
    unsigned int m_uiTriangles = 0;
};

// The device side of the renderer; the recording backend and the OpenGL backend implement it.
class NiRenderBackend
{
public:
    virtual ~NiRenderBackend() = default;
    virtual const char* GetName() const = 0;
    virtual unsigned int GetBackBufferWidth() const = 0;
    virtual unsigned int GetBackBufferHeight() const = 0;

    virtual bool BeginFrame() = 0;
    virtual bool EndFrame() = 0;
    virtual bool DisplayFrame() = 0;
    // The target for what follows: null or a back-buffer group for the window.
    virtual bool SetRenderTarget(const NiRenderTargetGroup* pkTarget) = 0;
    // uiClearMode holds NiRenderer::CLEAR_* bits; a null rect clears the whole target.
    virtual void Clear(unsigned int uiClearMode, const NiColorA& kColor, float fDepth, unsigned int uiStencil,
                       const NiRect<float>* pkRect) = 0;
    // A null camera selects the screen-space camera (0..1, origin top left); the viewport is 0..1 of the
    // target.
    virtual void SetCamera(const NiCamera* pkCamera, const NiRect<float>& kViewport) = 0;
    virtual void Draw(const NiDrawPacket& kPacket) = 0;

    // RGBA rows, top first, of the group's colour (the back buffer when null).
    virtual bool ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA) = 0;
    virtual bool ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil) = 0;
    // RGBA rows, top first, of the last presented frame (what the screen shows).
    virtual bool ReadFrontBuffer(std::vector<uint8_t>& kRGBA) = 0;
    virtual void GetDisplayModes(std::vector<NiDisplayMode>& kModes) const = 0;
    // A device reset: every device resource is made again on demand.
    virtual bool Recreate(unsigned int uiWidth, unsigned int uiHeight) = 0;
    virtual void ReleaseTexture(const NiTexture* pkTexture) = 0;
    // Bytes of the textures and buffers the device holds for the renderer (what a memory graph shows).
    virtual size_t GetResourceBytes() const = 0;
    // Drops every texture and buffer the device holds; each is made again when it is next used.
    virtual void ReleaseAllResources() = 0;
    // The largest side of a texture the device holds, and of one it can draw into.
    virtual unsigned int GetMaxTextureSize() const { return 16384; }
    virtual unsigned int GetMaxRenderTargetSize() const { return 16384; }

    // What the device has been given since the backend was made: its draw calls (a batch of instanced draws
    // is one) and the vertices they drew (each instance's). A frame's share is the difference over the frame.
    struct DeviceCounts
    {
        uint64_t m_uiDrawCalls = 0;
        uint64_t m_uiVertices = 0;
    };
    virtual DeviceCounts GetDeviceCounts() const { return {}; }

    // Frames DisplayFrame did not present since the backend was made, as the window showed their picture
    // already; a caller knows by the count whether a frame reached the screen.
    virtual uint64_t GetFramesKept() const { return 0; }
    // The window no longer shows the last frame presented (it was exposed, resized or restored): the next
    // frame is presented whatever it shows.
    virtual void ForgetShownFrame() {}
};
