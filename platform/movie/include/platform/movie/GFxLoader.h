#pragma once

#include "platform/movie/GFxExternalInterface.h"
#include "platform/movie/GFxFSCommandHandler.h"
#include "platform/movie/GFxFileOpener.h"
#include "platform/movie/GFxFontMap.h"
#include "platform/movie/GFxFontProvider.h"
#include "platform/movie/GFxImageLoader.h"
#include "platform/movie/GFxLog.h"
#include "platform/movie/GFxMovieDef.h"
#include "platform/movie/GFxRenderConfig.h"
#include "platform/movie/GFxRenderStats.h"
#include "platform/movie/GFxTextClipboard.h"
#include "platform/movie/GFxTranslator.h"

#include <string>
#include <vector>

// Loads script movies through its file opener and hands every movie view it creates the loader's states. A
// binary Flash movie or a precompiled script is refused with a log line (see MOVIES.md beside this layer).
class GFxLoader
{
public:
    GFxLoader();

    void SetFileOpener(GFxFileOpenerPtr opener) { m_opener = std::move(opener); }
    void SetTranslator(GFxTranslatorPtr translator) { m_translator = std::move(translator); }
    void SetImageLoader(GFxImageLoaderPtr loader) { m_imageLoader = std::move(loader); }
    const GFxImageLoaderPtr& GetImageLoader() const { return m_imageLoader; }
    void SetRenderStats(GFxRenderStatsPtr stats) { m_renderStats = std::move(stats); }
    const GFxRenderStatsPtr& GetRenderStats() const { return m_renderStats; }
    void SetFontMap(GFxFontMapPtr map) { m_fontMap = std::move(map); }
    const GFxFontMapPtr& GetFontMap() const { return m_fontMap; }
    // The fonts texts are drawn with; the faces of the font movies added so far join it.
    void SetFontProvider(GFxFontProviderPtr provider);
    const GFxFontProviderPtr& GetFontProvider() const { return m_fontProvider; }
    // A font movie whose fonts every movie may use: each entry of its `fonts` list that names a font file
    // beside it ({name = "Face", file = "face.ttf"}) is read through the file opener and taken for that face
    // name before the system fonts (see MOVIES.md).
    void AddFontMovie(GFxMovieDefPtr fonts);
    const std::vector<GFxMovieDefPtr>& GetFontMovies() const { return m_fontMovies; }
    void SetTextClipboard(GFxTextClipboardPtr clipboard) { m_clipboard = std::move(clipboard); }
    const GFxTextClipboardPtr& GetTextClipboard() const { return m_clipboard; }
    void SetLog(GFxLogPtr log) { m_log = std::move(log); }
    const GFxLogPtr& GetLog() const { return m_log; }
    void SetRenderConfig(GFxRenderConfigPtr config) { m_renderConfig = std::move(config); }
    const GFxRenderConfigPtr& GetRenderConfig() const { return m_renderConfig; }
    void SetFSCommandHandler(GFxFSCommandHandlerPtr handler) { m_fsCommand = std::move(handler); }
    void SetExternalInterface(GFxExternalInterfacePtr handler) { m_external = std::move(handler); }

    // The size and speed of the movie at the path; false when it cannot be loaded.
    bool GetMovieInfo(const char* path, GFxMovieInfo* info);
    // The movie at the path, or null (with a log line) when it cannot be read, is binary or does not run.
    GFxMovieDefPtr CreateMovie(const char* path);
    // A new playing instance of the movie with the loader's states; null when its script does not start.
    GFxMovieViewPtr CreateInstance(const GFxMovieDef& movie) const;

private:
    void Log(int32_t type, const std::string& text) const;
    void AddFaces(const GFxMovieDef& fonts);

    GFxFileOpenerPtr m_opener;
    GFxTranslatorPtr m_translator;
    GFxImageLoaderPtr m_imageLoader;
    GFxRenderStatsPtr m_renderStats;
    GFxFontMapPtr m_fontMap;
    GFxFontProviderPtr m_fontProvider;
    std::vector<GFxMovieDefPtr> m_fontMovies;
    GFxTextClipboardPtr m_clipboard;
    GFxLogPtr m_log;
    GFxRenderConfigPtr m_renderConfig;
    GFxFSCommandHandlerPtr m_fsCommand;
    GFxExternalInterfacePtr m_external;
    size_t m_heapLimit = MovieHeap::kDefaultViewLimit;
};
