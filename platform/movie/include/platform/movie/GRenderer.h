#pragma once

#include "platform/movie/GFxFontProvider.h"
#include "platform/movie/GFxRenderStats.h"

#include <memory>

class GFxMovieView;
class NiRenderer;
class MovieGlyphCache;

// The kit renderer over the engine's renderer: a movie's display list is drawn as screen elements under the
// screen-space camera, scaled from the movie's size into its viewport, into whatever target is active. It
// draws nothing until it is tied to a renderer.
class GRenderer
{
public:
    GRenderer();
    explicit GRenderer(NiRenderer& renderer);
    ~GRenderer();
    GRenderer(const GRenderer&) = delete;
    GRenderer& operator=(const GRenderer&) = delete;

    // Ties the kit renderer to the engine's renderer (the dependent video mode); false without one.
    bool SetDependentVideoMode(NiRenderer* renderer);
    NiRenderer* GetRenderer() const { return m_renderer; }
    // Draw calls, triangles and lines of every movie drawn go here as well.
    void SetRenderStats(GFxRenderStatsPtr stats) { m_stats = std::move(stats); }

    // The system fonts the texts are drawn with.
    void SetFontProvider(GFxFontProviderPtr fonts) { m_fonts = std::move(fonts); }

    void Draw(const GFxMovieView& view);
    // Forgets the device and what was uploaded to it (a device loss); nothing draws until it is tied again.
    void ResetVideoMode();
    // Releases what the renderer holds of the device at shutdown.
    void ReleaseResources();

private:
    NiRenderer* m_renderer = nullptr;
    GFxRenderStatsPtr m_stats;
    GFxFontProviderPtr m_fonts;
    std::unique_ptr<MovieGlyphCache> m_glyphs;
};
