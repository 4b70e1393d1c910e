#pragma once

#include "platform/movie/GFxFontProvider.h"
#include "platform/movie/GFxRenderStats.h"

#include <memory>

class GFxMovieView;
class NiRenderer;
class MovieGlyphCache;

// The kit renderer over the engine's renderer: a movie's display list is drawn as screen elements under the
// screen-space camera, scaled from the movie's size into its viewport, into whatever target is active.
class GRenderer
{
public:
    explicit GRenderer(NiRenderer& renderer);
    ~GRenderer();
    GRenderer(const GRenderer&) = delete;
    GRenderer& operator=(const GRenderer&) = delete;

    NiRenderer& GetRenderer() const { return m_renderer; }
    // Draw calls, triangles and lines of every movie drawn go here as well.
    void SetRenderStats(GFxRenderStatsPtr stats) { m_stats = std::move(stats); }

    // The system fonts the texts are drawn with.
    void SetFontProvider(GFxFontProviderPtr fonts) { m_fonts = std::move(fonts); }

    void Draw(const GFxMovieView& view);
    // Forgets what was uploaded to the device; the next draw makes it again (after a device reset).
    void ResetVideoMode();

private:
    NiRenderer& m_renderer;
    GFxRenderStatsPtr m_stats;
    GFxFontProviderPtr m_fonts;
    std::unique_ptr<MovieGlyphCache> m_glyphs;
};
