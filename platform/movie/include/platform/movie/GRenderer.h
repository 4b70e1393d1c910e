#pragma once

#include "platform/engine/NiTexture.h"
#include "platform/movie/GFxFontMap.h"
#include "platform/movie/GFxFontProvider.h"
#include "platform/movie/GFxImageLoader.h"
#include "platform/movie/GFxRenderStats.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GFxMovieView;
class NiScreenElements;
class NiRenderer;
class MovieGlyphCache;

// The kit renderer over the engine's renderer: a movie's display list is drawn as screen elements under the
// screen-space camera, scaled from the movie's size into its viewport, into whatever target is active. It
// draws nothing until it is tied to a renderer.
class GRenderer
{
public:
    // Extra data every geometry the kit renderer draws carries from its view's render configuration: 1 for
    // edge anti-aliasing asked, 0 for not, and the largest curve error in pixels. Every shape of a script
    // movie is a rectangle, so neither changes the pixels here; a backend that smooths edges reads them.
    static constexpr const char* kEdgeAAExtraData = "GFxEdgeAA";
    static constexpr const char* kCurveErrorExtraData = "GFxMaxCurvePixelError";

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

    // The system fonts the texts are drawn with, and the names that stand for other fonts.
    void SetFontProvider(GFxFontProviderPtr fonts) { m_fonts = std::move(fonts); }
    void SetFontMap(GFxFontMapPtr map) { m_fontMap = std::move(map); }
    // Where the images of the display list come from; each URL is loaded once.
    void SetImageLoader(GFxImageLoaderPtr loader) { m_imageLoader = std::move(loader); }

    void Draw(const GFxMovieView& view);
    // Forgets the device and what was uploaded to it (a device loss); nothing draws until it is tied again.
    void ResetVideoMode();
    // Releases what the renderer holds of the device at shutdown.
    void ReleaseResources();

private:
    NiRenderer* m_renderer = nullptr;
    GFxRenderStatsPtr m_stats;
    NiTexture* ImageTexture(const std::string& url);

    GFxFontProviderPtr m_fonts;
    GFxFontMapPtr m_fontMap;
    GFxImageLoaderPtr m_imageLoader;
    std::map<std::string, NiTexturePtr> m_images;
    std::unique_ptr<MovieGlyphCache> m_glyphs;
    std::vector<NiPointer<NiScreenElements>> m_lastDrawn;
};
