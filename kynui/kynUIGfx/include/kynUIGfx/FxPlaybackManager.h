#pragma once

#include "kynUIGfx/FxDeviceStateBlock.h"
#include "kynUIGfx/FxPlayStream.h"

#include "platform/movie/GFxLoader.h"
#include "platform/movie/GRenderer.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <memory>
#include <vector>

class KYNInterfaceTable;
class NiRenderer;

// The program's movie player over the movie layer: it configures the loader once, ties the kit renderer to
// the engine's renderer, creates a play stream per loaded movie, advances the streams it keeps, survives
// device resets and reports what the movies drew.
class FxPlaybackManager
{
public:
    // Draw calls, triangles and lines since the last call, and the movie heap's footprint and bytes in use.
    struct RenderStats
    {
        uint32_t drawCalls = 0;
        uint32_t triangles = 0;
        uint32_t lines = 0;
        uint32_t heapFootprint = 0;
        uint32_t heapUsed = 0;
    };

    // Builds the loader with the program's states, in order: file opener, translator, image loader (with the
    // UI's image set), render statistics, font map, font movies, system fonts, text clipboard and log.
    explicit FxPlaybackManager(KYNInterfaceTable& table, const SystemClock& clock = SystemClock::Default());
    ~FxPlaybackManager();
    FxPlaybackManager(const FxPlaybackManager&) = delete;
    FxPlaybackManager& operator=(const FxPlaybackManager&) = delete;

    // False when already initialised or without a renderer.
    bool Init(NiRenderer* renderer, void* window);
    bool IsInitialised() const { return m_initialised; }
    // A stream of the movie, kept (advanced and texture-rendered by the player) when keep is set; null when
    // the movie cannot be loaded.
    FxPlayStreamPtr CreatePlayStream(const char* path, bool antialias, bool keep);
    void RemoveStream(FxPlayStream* stream);
    // Advances every kept stream; -1 reads the clock.
    void AdvanceAll(int64_t now);
    // The texture pass: when a kept stream that draws into a texture (with its texture drawing on) has
    // changed, every such stream draws into its texture, the device state saved once around them all; false
    // (and nothing drawn) when none changed, the device is lost or the player is not initialised. Streams
    // whose texture the renderer refused draw in it too, kept or not.
    bool RenderTextureStreams();
    // A stream whose texture the renderer refused: it draws at the next texture pass (once, however often it
    // was refused), unless it has drawn by then.
    void DrawAtNextPass(FxPlayStream* stream);
    RenderStats GetRenderStats();
    // Registered with the renderer: before a reset (lost) and after it.
    void OnDeviceEvent(bool lost);
    void Shutdown();

    GFxLoader& GetLoader() { return m_loader; }
    GRenderer& GetKitRenderer() { return *m_kitRenderer; }
    NiRenderer* GetEngineRenderer() const { return m_engineRenderer; }
    // The state block the UI's drawing is saved and restored with: made by Init, released while the device
    // is lost and at shutdown (null then), made again after a reset.
    FxDeviceStateBlock* GetDeviceState() const { return m_deviceState.get(); }
    const std::vector<FxPlayStreamPtr>& GetStreams() const { return m_streams; }
    const GFxRenderConfigPtr& GetRenderConfig(bool antialias) const
    {
        return antialias ? m_renderConfigAA : m_renderConfig;
    }

private:
    static bool DeviceReset(bool beforeReset, void* self);

    KYNInterfaceTable& m_table;
    const SystemClock& m_clock;
    NiRenderer* m_engineRenderer = nullptr;
    void* m_window = nullptr;
    std::unique_ptr<FxDeviceStateBlock> m_deviceState;
    // What the streams reach the player through; it goes with the player, so a stream that outlives it
    // finds no player instead of a dangling one.
    std::shared_ptr<FxPlaybackManager* const> m_self;
    GFxLoader m_loader;
    std::unique_ptr<GRenderer> m_kitRenderer;
    GFxRenderConfigPtr m_renderConfig;
    GFxRenderConfigPtr m_renderConfigAA;
    GFxRenderStatsPtr m_renderStats;
    std::vector<FxPlayStreamPtr> m_streams;
    std::vector<FxPlayStreamPtr> m_refused;
    bool m_initialised = false;
};
