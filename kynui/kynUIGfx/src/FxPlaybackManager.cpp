#include "kynUIGfx/FxPlaybackManager.h"

#include "kynUIGfx/FxDrawFrame.h"
#include "kynUIGfx/kynGFxFileOpener.h"
#include "kynUIGfx/kynGFxImageLoader.h"

#include "client/KYNTranslator.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIGetImageManager.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LocaleFontMap.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiRenderer.h"
#include "platform/window/SDLWindow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{
// The movie layer names a message's kind in the low four bits of its type: 0 and 1 are movie and script
// errors, 2 warnings, the rest information. Errors log at the top level so that the shipped file-log
// threshold keeps every movie that failed to load and every script error.
class KitLog : public GFxLog
{
public:
    static constexpr size_t kMaxMessageChars = 16384;

    static int32_t LogLevel(int32_t type)
    {
        const int32_t kind = type & 0xF;
        return kind <= 1 ? 3 : (kind == 2 ? 2 : 1);
    }

    void LogMessageVarg(int32_t type, const char* format, va_list args) override
    {
        std::string text = KynFormatAV(format != nullptr ? format : "", args);
        if (text.size() > kMaxMessageChars)
        {
            text.resize(kMaxMessageChars);
        }
        GetKynLogger().Log(StringToWString(text).c_str(), LogLevel(type));
    }
};

class KitTranslator : public GFxTranslator
{
public:
    bool Translate(std::u16string& text) override { return GetKYNTranslator().TranslateMovieText(text); }
};

// The translator's font aliases into the loader's font map.
class KitFontMap : public LocaleFontMap
{
public:
    explicit KitFontMap(GFxFontMap& map) : m_map(map) {}
    void MapFont(const std::u16string& alias, const std::u16string& fontName, int flags, float scale) override
    {
        const GFxFontMap::MapFontFlags style = flags == 1   ? GFxFontMap::MFF_Italic
                                               : flags == 2 ? GFxFontMap::MFF_Bold
                                                            : GFxFontMap::MFF_Normal;
        m_map.MapFont(WStringToUTF8(alias), WStringToUTF8(fontName), style, scale);
    }

private:
    GFxFontMap& m_map;
};

// Text a movie copies goes to the system clipboard.
class KitClipboard : public GFxTextClipboard
{
protected:
    void OnTextStore(const std::u16string& text) override { SDLWindow::SetClipboardText(text); }
};

// The translator names the font movie on the host; the resource manager takes paths below the folder the
// client runs in (its resource folder) only.
std::string ResourcePath(const std::string& hostPath)
{
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).generic_string() + "/";
    return !error && hostPath.compare(0, folder.size(), folder) == 0 ? hostPath.substr(folder.size())
                                                                     : hostPath;
}

std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}
} // namespace

FxPlaybackManager::FxPlaybackManager(KYNInterfaceTable& table, const SystemClock& clock)
    : m_table(table), m_clock(clock), m_self(std::make_shared<FxPlaybackManager* const>(this)),
      m_kitRenderer(std::make_unique<GRenderer>())
{
    GFxFileOpenerPtr opener = new kynGFxFileOpener(table);
    m_loader.SetFileOpener(opener);
    m_loader.SetTranslator(new KitTranslator);
    UIGetImageManager images;
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &images, KYN_MSG_SITE);
    m_loader.SetImageLoader(new kynGFxImageLoader(opener, m_kitRenderer.get(), images.answer));
    m_kitRenderer->SetImageLoader(m_loader.GetImageLoader());
    m_renderStats = new GFxRenderStats;
    m_loader.SetRenderStats(m_renderStats);
    m_kitRenderer->SetRenderStats(m_renderStats);
    GFxFontMapPtr fonts = new GFxFontMap;
    KitFontMap aliases(*fonts);
    KYNTranslator& translator = GetKYNTranslator();
    translator.SetupFonts(&aliases);
    fonts->MapFont("Times New Roman", "Arial Rounded MT Bold", GFxFontMap::MFF_Normal, 1.0f);
    fonts->MapFont("_sans", "Arial Rounded MT Bold", GFxFontMap::MFF_Normal, 1.0f);
    m_loader.SetFontMap(fonts);
    m_kitRenderer->SetFontMap(fonts);
    std::u16string fontMovie;
    translator.GetFontLibPath(fontMovie);
    if (!fontMovie.empty())
    {
        const std::string path = ResourcePath(WStringToUTF8(fontMovie));
        GFxMovieDefPtr library = m_loader.CreateMovie(WithExtension(path, ".gfx").c_str());
        if (library == nullptr)
            library = m_loader.CreateMovie(WithExtension(path, ".swf").c_str());
        if (library != nullptr)
            m_loader.AddFontMovie(library);
    }
    m_loader.SetFontProvider(new GFxFontProvider);
    m_kitRenderer->SetFontProvider(m_loader.GetFontProvider());
    m_loader.SetTextClipboard(new KitClipboard);
    m_loader.SetLog(new KitLog);
}

FxPlaybackManager::~FxPlaybackManager()
{
    Shutdown();
    // Streams kept elsewhere find no player from here on.
    m_self.reset();
    m_refused.clear();
    m_streams.clear();
}

bool FxPlaybackManager::Init(NiRenderer* renderer, void* window)
{
    if (m_initialised || m_kitRenderer == nullptr || renderer == nullptr)
        return false;
    m_deviceState = std::make_unique<FxDeviceStateBlock>();
    if (!m_kitRenderer->SetDependentVideoMode(renderer))
    {
        m_deviceState.reset();
        return false;
    }
    m_window = window;
    m_engineRenderer = renderer;
    renderer->AddResetNotificationFunc(&FxPlaybackManager::DeviceReset, this);
    m_initialised = true;
    m_renderConfig = new GFxRenderConfig(33, 2.0f);
    m_loader.SetRenderConfig(m_renderConfig);
    m_renderConfigAA = new GFxRenderConfig(33 | GFxRenderConfig::RF_EdgeAA, 2.0f);
    return true;
}

FxPlayStreamPtr FxPlaybackManager::CreatePlayStream(const char* path, bool antialias, bool keep)
{
    FxPlayStreamPtr stream = new FxPlayStream(m_loader, path, m_clock);
    if (!stream->HasMovie())
        return nullptr;
    stream->SetPlayer(m_self);
    stream->SetRenderConfig(antialias && m_renderConfigAA != nullptr ? m_renderConfigAA : m_renderConfig);
    if (keep)
        m_streams.push_back(stream);
    return stream;
}

void FxPlaybackManager::RemoveStream(FxPlayStream* stream)
{
    if (stream == nullptr)
        return;
    stream->DropTexture();
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), FxPlayStreamPtr(stream)),
                    m_streams.end());
}

void FxPlaybackManager::AdvanceAll(int64_t now)
{
    if (now == -1)
        now = static_cast<int64_t>(static_cast<uint32_t>(m_clock.ReadMilliseconds()));
    // A stream advanced here may remove another from the list.
    const std::vector<FxPlayStreamPtr> streams = m_streams;
    for (const FxPlayStreamPtr& stream : streams)
        stream->Advance(now);
}

bool FxPlaybackManager::RenderTextureStreams()
{
    auto drawsTexture = [](const FxPlayStreamPtr& stream)
    { return stream->RendersToTexture() && stream->textureEnabled; };
    auto kept = [this](const FxPlayStreamPtr& stream)
    { return std::find(m_streams.begin(), m_streams.end(), stream) != m_streams.end(); };
    if (!m_initialised || m_deviceState == nullptr || m_engineRenderer == nullptr)
        return false;
    // The refused streams the kept ones' drawing does not take in; one drawn since needs nothing more, and
    // one that nothing but this list holds any longer shows its texture nowhere.
    std::vector<FxPlayStreamPtr> refused;
    refused.swap(m_refused);
    std::erase_if(refused,
                  [&](const FxPlayStreamPtr& stream) {
                      return stream->GetRefCount() == 1 || !drawsTexture(stream) || !stream->IsDirty() ||
                             kept(stream);
                  });
    // Any changed texture starts the pass, a disabled one too: the enabled ones it draws may show it.
    const bool keptChanged = std::any_of(m_streams.begin(), m_streams.end(),
                                         [](const FxPlayStreamPtr& stream)
                                         { return stream->RendersToTexture() && stream->IsDirty(); });
    if (!keptChanged && refused.empty())
        return false;
    const FxDrawFrame frame(*m_engineRenderer);
    m_deviceState->Capture(*m_engineRenderer);
    if (keptChanged)
    {
        // Every texture draws, not only the changed ones: a stream drawing into another's texture is lost
        // when that one clears it.
        const std::vector<FxPlayStreamPtr> streams = m_streams;
        for (const FxPlayStreamPtr& stream : streams)
        {
            if (drawsTexture(stream))
            {
                GetPerfProfiler().PushScope(GetPerfProfiler().Label(stream->GetName()));
                stream->Render(false, false);
                GetPerfProfiler().PopScope();
            }
        }
    }
    // A texture's own stream clears it, so the streams drawing into it come after.
    std::stable_partition(refused.begin(), refused.end(),
                          [](const FxPlayStreamPtr& stream) { return !stream->SharesTexture(); });
    for (const FxPlayStreamPtr& stream : refused)
        stream->Render(false, false);
    m_deviceState->Apply(*m_engineRenderer);
    return true;
}

void FxPlaybackManager::DrawAtNextPass(FxPlayStream* stream)
{
    if (stream != nullptr &&
        std::find(m_refused.begin(), m_refused.end(), FxPlayStreamPtr(stream)) == m_refused.end())
        m_refused.push_back(stream);
}

FxPlaybackManager::RenderStats FxPlaybackManager::GetRenderStats()
{
    RenderStats stats;
    m_renderStats->Take(stats.drawCalls, stats.triangles, stats.lines);
    const MovieHeap& heap = MovieHeap::Global();
    stats.heapFootprint = static_cast<uint32_t>(std::min<size_t>(heap.GetFootprint(), UINT32_MAX));
    stats.heapUsed = static_cast<uint32_t>(std::min<size_t>(heap.GetUsed(), UINT32_MAX));
    return stats;
}

bool FxPlaybackManager::DeviceReset(bool beforeReset, void* self)
{
    static_cast<FxPlaybackManager*>(self)->OnDeviceEvent(beforeReset);
    return true;
}

void FxPlaybackManager::OnDeviceEvent(bool lost)
{
    // The block holds the target it recorded, which the device loss takes with it.
    if (lost)
    {
        m_deviceState.reset();
        m_kitRenderer->ResetVideoMode();
    }
    else
    {
        m_kitRenderer->SetDependentVideoMode(m_engineRenderer);
        m_deviceState = std::make_unique<FxDeviceStateBlock>();
    }
    for (const FxPlayStreamPtr& stream : m_streams)
        stream->OnDeviceEvent(lost);
}

void FxPlaybackManager::Shutdown()
{
    if (!m_initialised)
        return;
    m_deviceState.reset();
    m_kitRenderer->ReleaseResources();
    for (const FxPlayStreamPtr& stream : m_streams)
        stream->DropTexture();
    m_refused.clear();
    if (m_engineRenderer != nullptr)
        m_engineRenderer->RemoveResetNotificationFunc(&FxPlaybackManager::DeviceReset, this);
    m_engineRenderer = nullptr;
    m_window = nullptr;
    m_initialised = false;
}
