#pragma once

#include "kynrender/FrameRedraw.h"
#include "kynrender/KynTakeScreenShot.h"
#include "kynrender/NetworkDebugPages.h"
#include "kynrender/RenderMetricsOutput.h"
#include "kynrender/ShaderManager.h"
#include "kynrender/VehicleDebugPages.h"

#include "kyninput/InputEvent.h"
#include "kyninterface/KYNMainInterface.h"
#include "platform/engine/NiDisplayMode.h"
#include "platform/engine/NiFont.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiString2D.h"

#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioDebugPages;
class GlomManager;
class KYNInterfaceTable;
class KynNameValue;
class NiRenderBackend;
class NiRenderer;
class RenderManager;
class RenderMsg10013;
class RenderMsg10014;
class RenderMsg10063;
class RenderMsg10067;
class RenderPlayParticleEffectMsg;
class RenderStatisticsPages;
class SDLWindow;
class UIPreRender;

// The render interface (15): creates the renderer on the main window, owns the render manager and the
// merged-geometry manager, takes the render messages 10000-10070, and draws one frame per main-loop pass
// after every other interface ran. Also an input sink for the hide-UI, screenshot and freeze actions.
class KYNRenderInterface : public KYNMainInterface, public InputEvent
{
public:
    static constexpr int32_t kFontCount = 6;
    // The fonts by the index text drawing picks them with, loaded in this order.
    static constexpr std::array<const char*, kFontCount> kFontFiles = {"fonts/LucidaConsole_10.nff",
                                                                       "fonts/Arial_14.nff",
                                                                       "fonts/Arial_16.nff",
                                                                       "fonts/ArialRoundedMTBold_A_14.nff",
                                                                       "fonts/ArialRoundedMTBold_A_35.nff",
                                                                       "fonts/ArialRoundedMTBold_A_40.nff"};
    static constexpr uint8_t kActionToggleHideInterface = 52;
    static constexpr uint8_t kActionTakeScreenshot = 53;
    static constexpr uint8_t kActionFreeze = 54;

    // The renderer's creation arguments in the engine's order, as the configuration gives them.
    struct RendererArguments
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t flags = 0;
        uint32_t adapter = 0;
        uint32_t deviceDescription = 0;
        uint32_t frameBufferFormat = 0;
        uint32_t depthFormat = 0;
        uint32_t presentationInterval = 1;
        uint32_t swapEffect = 0;
        uint32_t frameBufferMode = 0;
        uint32_t backBufferCount = 1;
        uint32_t refreshRate = 0;

        bool operator==(const RendererArguments&) const = default;
    };
    // Renderer flag: a full-screen device.
    static constexpr uint32_t kFlagFullScreen = 0x04;
    // Always added to RENDERFLAGS.
    static constexpr uint32_t kFlagsAlways = 0x28;

    struct Setup
    {
        // The main window the renderer draws on; null in a headless run, which renders off screen.
        SDLWindow* window = nullptr;
        // Makes the device for the arguments; null when it cannot. Empty: the OpenGL backend.
        std::function<std::unique_ptr<NiRenderBackend>(const RendererArguments&)> createBackend;
        // The display modes of the first adapter before a renderer exists. Empty: the first display's.
        std::function<void(std::vector<NiDisplayMode>&)> adapterModes;
        // Toggles the client's pause flag and answers the new value; empty leaves the game running.
        std::function<bool()> togglePause;
        // The desktop size that bounds a dragged window; empty: the first display's.
        std::function<void(int32_t& width, int32_t& height)> desktopSize;
        // Where the effect sources are and their compiled forms go; the default is the working folder's
        // "Shaders".
        ShaderManager::LibrarySettings librarySettings;
        // The clock, folder and window the screenshots read; each empty one is the system's.
        KynTakeScreenShot::Sources screenshotSources;
    };

    KYNRenderInterface(KYNInterfaceTable& table, Setup setup);
    ~KYNRenderInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    // Twice: the first pass creates the renderer, the second (after every other interface) the rest.
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override { return 15; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    void ButtonPressed(uint8_t button, bool fromMouse) override;
    void VirtualActionPressed(uint8_t action, bool fromMouse) override;

    bool CreateRenderer();
    void ProcessMessageQueue();
    void RenderFrame(float frameTime);
    void Update2DPositions();
    void HandleUpdatedConfiguration(const KynNameValue& changed);
    static bool D3DDeviceResetCallback(bool bBeforeReset, void* pvData);
    // The copy of a sent particle effect that the particle system starts: its path with backslashes.
    static std::unique_ptr<RenderPlayParticleEffectMsg>
    MakeParticleEffectCopy(const RenderPlayParticleEffectMsg& effect);

    NiRenderer* GetRenderer() const { return m_renderer.get(); }
    RenderManager* GetRenderManager() const { return m_renderManager.get(); }
    GlomManager* GetGlomManager() const { return m_glomManager.get(); }
    RenderMetricsOutput& GetMetrics() { return m_metrics; }
    NiFont* GetFont(int32_t index) const;
    uint64_t GetDebugShowFlags() const { return m_debugShowFlags; }
    bool GetFlushPipe() const { return m_flushPipe; }
    bool IsScreenshotRequested() const { return m_screenshotRequested; }
    uint32_t GetBackBufferWidth() const { return m_backBufferWidth; }
    uint32_t GetBackBufferHeight() const { return m_backBufferHeight; }
    uint32_t GetRequestedWidth() const { return m_requestedWidth; }
    const std::map<KYNOBJID, bool>& Get2DPositionSubscribers() const { return m_2dSubscribers; }
    // The posted texts waiting for this frame's drawing, in the order the queue served them.
    const std::vector<std::unique_ptr<RenderMsg10013>>& GetScreenStrings() const { return m_screenStrings; }
    const std::vector<std::unique_ptr<RenderMsg10014>>& GetTargetedStrings() const
    {
        return m_targetedStrings;
    }
    const std::string& GetAudioEventFilter() const;
    bool IsShowingAudioGraphics() const;
    // The engine text objects that draw the screen lines, one per line of the longest frame so far.
    const std::vector<NiString2DPtr>& GetDebugStringPool() const { return m_debugStringPool; }
    RenderStatisticsPages& GetStatisticsPages() { return *m_statisticsPages; }
    AudioDebugPages& GetAudioPages() { return *m_audioPages; }

private:
    bool HandleOwnMessage(BaseMessage* message);
    // Whether this frame must be drawn and presented, or would only show the window's picture again.
    bool FrameNeedsDrawing(const UIPreRender& ui);
    void HandlePosted(std::unique_ptr<BaseMessage> message);
    void StartupSecondPass();
    bool CreateRendererWith(const RendererArguments& arguments);
    void DumpAll();
    void MeasureText(BaseMessage* message, bool& answer) const;
    void PlayParticleEffect(BaseMessage* message);
    void ResizeScreen(BaseMessage* message);
    void CountValidDisplayModes(BaseMessage* message) const;
    void GetValidDisplayMode(BaseMessage* message) const;
    void RequestValidScreenSize(BaseMessage* message) const;
    void FreeGraphicsMemory();
    void Freeze();
    // The driver's description of the device.
    std::string DeviceName() const;

    // The debug overlay: the lowest selected page prints its lines, which the next frame draws over the UI.
    void RenderDebugPages(float frameTime);
    void RunDebugPage(int32_t page);
    void RenderAudioGraphics();
    void RenderStrings();
    void DrawDebugBackdrop();
    void ShowVisualTracker();
    void RenderTargetedStrings();
    void PrintForSender(RenderMsg10063& line);
    void DumpDebugPages(const RenderMsg10067& dump);

    KYNInterfaceTable& m_table;
    Setup m_setup;
    bool m_rendererCreated = false;
    uint32_t m_windowed = 1;
    uint32_t m_backBufferWidth = 0;
    uint32_t m_backBufferHeight = 0;
    uint32_t m_requestedWidth = 0;
    uint32_t m_requestedHeight = 0;
    uint32_t m_idCounter = 0;
    std::unique_ptr<NiRenderer> m_renderer;
    std::unique_ptr<RenderManager> m_renderManager;
    std::unique_ptr<GlomManager> m_glomManager;
    std::vector<std::unique_ptr<RenderMsg10013>> m_screenStrings;
    std::vector<std::unique_ptr<RenderMsg10014>> m_targetedStrings;
    std::map<KYNOBJID, bool> m_2dSubscribers;
    uint64_t m_debugShowFlags = 0;
    bool m_flushPipe = true;
    bool m_uiSolidFill = true;
    bool m_screenshotRequested = false;
    // Render messages taken so far, sent or posted, that do more than ask: any of them may change what the
    // next frame shows.
    uint64_t m_commands = 0;
    FrameRedraw m_redraw;
    RenderMetricsOutput m_metrics;
    std::array<NiFontPtr, kFontCount> m_fonts;
    KynTakeScreenShot m_screenShots;
    std::vector<NiString2DPtr> m_debugStringPool;
    // Reused from frame to frame, so drawing the lines allocates nothing once the pool has grown.
    NiScreenElementsPtr m_debugBackdrop;
    std::unique_ptr<RenderStatisticsPages> m_statisticsPages;
    std::unique_ptr<AudioDebugPages> m_audioPages;
    NetworkDebugPages m_networkPages;
    VehicleDebugPages m_vehiclePages;
};
