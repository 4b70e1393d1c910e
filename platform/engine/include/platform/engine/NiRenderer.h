#pragma once

#include "platform/engine/NiAccumulator.h"
#include "platform/engine/NiRenderBackend.h"
#include "platform/engine/NiRenderStateGroup.h"
#include "platform/engine/NiRenderTargetGroup.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NiShaderLibrary;
class NiCamera;
class NiGeometry;
class NiVisibleArray;

// The engine's renderer: frames, render targets, cameras and draws, passed on to one backend.
class NiRenderer
{
public:
    enum ClearFlags
    {
        CLEAR_NONE = 0,
        CLEAR_BACKBUFFER = 1,
        CLEAR_STENCIL = 2,
        CLEAR_ZBUFFER = 4,
        CLEAR_ALL = 7
    };
    enum FillMode
    {
        FILL_SOLID,
        FILL_WIREFRAME
    };
    enum FrameState
    {
        FRAMESTATE_OUTSIDE_FRAME,
        FRAMESTATE_INSIDE_FRAME,
        FRAMESTATE_INSIDE_OFFSCREEN_FRAME,
        FRAMESTATE_WAITING_FOR_DISPLAY
    };
    // Called with true before a device reset and false after it.
    using ResetNotifyFunc = bool (*)(bool bBeforeReset, void* pvData);

    // The renderer becomes the process's current one until it is destroyed.
    static std::unique_ptr<NiRenderer> Create(std::unique_ptr<NiRenderBackend> pkBackend);
    static NiRenderer* GetRenderer();
    ~NiRenderer();
    NiRenderer(const NiRenderer&) = delete;
    NiRenderer& operator=(const NiRenderer&) = delete;

    NiRenderBackend& GetBackend() const { return *m_pkBackend; }

    // Frames: Begin, draws, End, Display. Each step fails (false, state unchanged) out of order.
    bool BeginFrame();
    bool EndFrame();
    bool DisplayFrame();
    bool BeginOffScreenFrame();
    bool EndOffScreenFrame();
    FrameState GetFrameState() const { return m_eFrameState; }

    NiRenderTargetGroup* GetDefaultRenderTargetGroup() const { return m_spDefaultTarget; }
    // Only inside a frame and only one group at a time.
    bool BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkTarget, unsigned int uiClearMode);
    bool BeginUsingDefaultRenderTargetGroup(unsigned int uiClearMode)
    {
        return BeginUsingRenderTargetGroup(m_spDefaultTarget, uiClearMode);
    }
    bool EndUsingRenderTargetGroup();
    bool IsRenderTargetGroupActive() const { return m_pkCurrentTarget != nullptr; }
    NiRenderTargetGroup* GetCurrentRenderTargetGroup() const { return m_pkCurrentTarget; }

    void SetBackgroundColor(const NiColorA& k) { m_kBackground = k; }
    const NiColorA& GetBackgroundColor() const { return m_kBackground; }
    // Clears part (a 0..1 rectangle) or all of the active group.
    bool ClearBuffer(const NiRect<float>* pkRect, unsigned int uiClearMode);

    // The effect library whose techniques materials name; null draws everything with the built-in program.
    void SetShaderLibrary(const NiShaderLibrary* pk) { m_pkLibrary = pk; }
    const NiShaderLibrary* GetShaderLibrary() const { return m_pkLibrary; }

    void SetFillMode(FillMode e) { m_eFillMode = e; }
    FillMode GetFillMode() const { return m_eFillMode; }

    // Sets every state of the group on the device; the draws that follow start from them. The fill mode state
    // is the renderer's fill mode (points are not drawn: only wireframe 2 and solid 3 are taken). False for a
    // null group.
    bool ApplyRenderStateGroup(const NiRenderStateGroup* pkGroup);
    // The device's value of a state the backends honour (0 for any other number).
    unsigned int GetRenderState(unsigned int uiState) const;
    const NiDeviceRenderStates& GetDeviceRenderStates() const { return m_kRenderStates; }

    // What a pass that draws with its own state (the UI) saves before and puts back after: the target, the
    // camera or screen-space viewport, fill mode, the device render states and clear values. The backend
    // takes every other state with each draw, so these are all the state a later draw would inherit.
    struct DeviceState
    {
        NiRenderTargetGroupPtr m_spTarget;
        const NiCamera* m_pkCamera = nullptr;
        NiRect<float> m_kViewport;
        bool m_bCameraSet = false;
        NiColorA m_kBackground;
        float m_fDepthClear = 1.0f;
        unsigned int m_uiStencilClear = 0;
        FillMode m_eFillMode = FILL_SOLID;
        NiDeviceRenderStates m_kRenderStates;
    };
    DeviceState CaptureDeviceState() const;
    // False when the saved target cannot be made current again (outside a frame).
    bool RestoreDeviceState(const DeviceState& kState);
    // The camera of the last SetCameraData, null after SetScreenSpaceCameraData.
    const NiCamera* GetCurrentCamera() const { return m_pkCamera; }

    bool SetCameraData(const NiCamera* pkCamera);
    // Screen-space drawing: positions 0..1, origin top left, within the viewport (whole target when null).
    bool SetScreenSpaceCameraData(const NiRect<float>* pkViewport = nullptr);

    // Draws one geometry with its active material's technique now.
    bool RenderImmediate(NiGeometry* pkGeometry, unsigned int uiPass = 0);
    // Draws a visible array in order, or hands it to the accumulator when one is given.
    bool RenderVisibleArray(const NiVisibleArray& kArray, NiAccumulator* pkAccumulator = nullptr);
    // The sorter that NiDrawVisibleArray hands its arrays to; null draws them in order.
    void SetSorter(NiAccumulator* pkSorter);
    NiAccumulator* GetSorter() const { return m_spSorter; }
    unsigned int GetDrawCount() const { return m_uiDraws; }
    unsigned int GetTriangleCount() const { return m_uiTriangles; }
    // Every frame's device draws (a multi-pass technique makes one per pass) and the triangles they drew go
    // to the engine's metrics under these names when the frame ends.
    static constexpr const char* kDrawCallsMetric = "NiRenderer.DrawCalls";
    static constexpr const char* kDrawnTrisMetric = "NiRenderer.DrawnTris";
    NiRenderBackend::DeviceCounts GetDeviceCounts() const { return m_pkBackend->GetDeviceCounts(); }

    bool ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA);
    bool ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil);
    // Frees the device memory of a texture now, before its last reference goes; the texture keeps its size
    // and is drawable again only once filled anew.
    void PurgeTexture(const NiTexture* pkTexture) { m_pkBackend->ReleaseTexture(pkTexture); }
    // The last presented frame, as a screenshot sees it.
    bool ReadFrontBuffer(std::vector<uint8_t>& kRGBA) { return m_pkBackend->ReadFrontBuffer(kRGBA); }
    // What a device may lack that callers ask before building on it. Both backends have them all; a test
    // takes some away (SetMissingCapabilities) so that the paths for a lesser device run.
    enum Capability
    {
        // Blending into 16-bit float RGBA targets.
        CAP_FLOAT_TARGET_BLENDING = 1,
        // Blending while drawing into several targets at once.
        CAP_MULTIPLE_TARGET_BLENDING = 2,
        // Bilinear filtering of 16-bit float RGBA textures.
        CAP_FLOAT_FILTERING = 4,
        // Render target groups drawing with the default group's depth/stencil buffer.
        CAP_DEPTH_SHARING = 8
    };
    void SetMissingCapabilities(unsigned int uiMask) { m_uiMissingCaps = uiMask; }
    bool HasCapability(Capability e) const { return (m_uiMissingCaps & e) == 0; }
    // Whether a rendered texture of the format can be drawn into (and blended into, when asked).
    bool IsRenderTargetFormatSupported(NiRenderedTexture::PixelFormat eFormat, bool bBlending) const
    {
        return !bBlending || eFormat != NiRenderedTexture::FORMAT_RGBA16F ||
               HasCapability(CAP_FLOAT_TARGET_BLENDING);
    }
    // Whether textures of the format can be filtered bilinearly (8-bit always; 32-bit float never here).
    bool IsTextureFilteringSupported(NiRenderedTexture::PixelFormat eFormat) const
    {
        return eFormat == NiRenderedTexture::FORMAT_RGBA8 ||
               (eFormat == NiRenderedTexture::FORMAT_RGBA16F && HasCapability(CAP_FLOAT_FILTERING));
    }
    // Whether a group over the texture may draw with the default group's depth/stencil buffer: the device
    // allows it and the buffer covers the texture.
    bool IsDepthStencilBufferCompatible(const NiRenderedTexture* pkTexture) const;

    // Draws that follow touch only this rectangle of the current target (pixels, origin top left, right
    // and bottom exclusive); null lets them cover the whole target again.
    void SetScissorRect(const NiScissorRect* pkRect);

    // Serialises use of the renderer from other threads; the lock is recursive.
    void LockRenderer() { m_kLock.lock(); }
    void UnlockRenderer() { m_kLock.unlock(); }

    void GetDisplayModes(std::vector<NiDisplayMode>& kModes) const { m_pkBackend->GetDisplayModes(kModes); }

    // A device reset to a new back-buffer size; refused inside a frame.
    bool Recreate(unsigned int uiWidth, unsigned int uiHeight);
    void AddResetNotificationFunc(ResetNotifyFunc pfn, void* pvData);
    void RemoveResetNotificationFunc(ResetNotifyFunc pfn, void* pvData);

private:
    explicit NiRenderer(std::unique_ptr<NiRenderBackend> pkBackend);
    bool InFrame() const
    {
        return m_eFrameState == FRAMESTATE_INSIDE_FRAME || m_eFrameState == FRAMESTATE_INSIDE_OFFSCREEN_FRAME;
    }
    static void OnTextureReleased(const NiTexture* pkTexture, void* pvRenderer);

    std::unique_ptr<NiRenderBackend> m_pkBackend;
    NiRenderTargetGroupPtr m_spDefaultTarget;
    NiRenderTargetGroup* m_pkCurrentTarget = nullptr;
    FrameState m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
    unsigned int m_uiFrameID = 0;
    NiColorA m_kBackground{0.0f, 0.0f, 0.0f, 1.0f};
    float m_fDepthClear = 1.0f;
    const NiCamera* m_pkCamera = nullptr;
    NiRect<float> m_kCameraViewport;
    bool m_bCameraSet = false;
    unsigned int m_uiStencilClear = 0;
    FillMode m_eFillMode = FILL_SOLID;
    NiDeviceRenderStates m_kRenderStates;
    const NiShaderLibrary* m_pkLibrary = nullptr;
    NiAccumulatorPtr m_spSorter;
    std::recursive_mutex m_kLock;
    unsigned int m_uiDraws = 0;
    unsigned int m_uiTriangles = 0;
    unsigned int m_uiFrameDrawCalls = 0;
    unsigned int m_uiFrameDrawnTris = 0;
    unsigned int m_uiMissingCaps = 0;
    bool m_bScissor = false;
    NiScissorRect m_kScissor;
    struct ResetFunc
    {
        ResetNotifyFunc m_pfn;
        void* m_pvData;
    };
    std::vector<ResetFunc> m_kResetFuncs;
};

using NiDX9Renderer = NiRenderer;

// Draws a visible array with the camera through the current renderer and its sorter.
bool NiDrawVisibleArray(const NiCamera* pkCamera, const NiVisibleArray& kArray);
