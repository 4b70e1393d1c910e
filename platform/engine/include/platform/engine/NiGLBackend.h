#pragma once

#include "platform/engine/NiRenderBackend.h"

#include <memory>

// OpenGL 3.3 core backend. Works on a window and context made by the client shell, or on a hidden window of
// its own (SDL's offscreen driver with Mesa's software renderer when there is no display).
class NiGLBackend : public NiRenderBackend
{
public:
    // pvWindow is the shell's SDL_Window; with no pvContext the backend makes and owns a context on it.
    static std::unique_ptr<NiGLBackend> CreateForWindow(void* pvWindow, void* pvContext);
    // A hidden window of that size with its own context; null (and a log line) when no GL 3.3 can be had.
    static std::unique_ptr<NiGLBackend> CreateOffscreen(unsigned int uiWidth, unsigned int uiHeight);
    ~NiGLBackend() override;

    // The GL renderer string, e.g. "llvmpipe (...)".
    const char* GetDeviceName() const;
    // Frames wait for this many display refreshes (0: presented at once).
    void SetPresentationInterval(unsigned int uiInterval);
    // Whether draws of one small mesh go to GL together as instanced draws (on by default; see Draw). Off,
    // every draw goes to GL when it comes, which checks compare the batched pictures with.
    void SetDrawBatching(bool bOn);
    // Whether a GL state call that would set what is set already is left out (on by default: the backend
    // keeps the program, bindings, switches, functions, uniforms and texture parameters it set last). Off,
    // every draw sets its whole state, which checks compare the pictures with.
    void SetStateSkipping(bool bOn);
    // Whether a window frame that would send GL exactly what the last frame drawn sent is neither drawn nor
    // presented (on by default): its calls are held until DisplayFrame, which then finds the window showing
    // its picture already. Off, every frame is drawn and presented.
    void SetUnchangedFrameKeeping(bool bOn);
    uint64_t GetFramesKept() const override;
    void ForgetShownFrame() override;
    // The GL state calls made since the backend was made (programs, bindings, switches and functions,
    // uniforms and texture parameters); a frame's share is the difference over the frame.
    uint64_t GetStateChanges() const;
    // Presented frames whose drawing is not known to be done. DisplayFrame keeps it at two at most, waiting for
    // the oldest, so that a caller drawing faster than the device never gets further ahead than that.
    size_t GetFramesInFlight() const;
    // The modes of the first display, empty while no video driver runs.
    static void GetAdapterDisplayModes(std::vector<NiDisplayMode>& kModes);

    const char* GetName() const override { return "opengl"; }
    unsigned int GetBackBufferWidth() const override;
    unsigned int GetBackBufferHeight() const override;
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
    unsigned int GetMaxTextureSize() const override;
    unsigned int GetMaxRenderTargetSize() const override;
    DeviceCounts GetDeviceCounts() const override;

    struct Impl;

private:
    explicit NiGLBackend(std::unique_ptr<Impl> pkImpl);
    std::unique_ptr<Impl> m_pkImpl;
};
