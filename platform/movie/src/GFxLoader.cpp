/*
 * Turns a path into a movie definition and a definition into running views. CreateMovie reads the
 * file, refuses binary Flash and runs the script once; that first view is parked in the
 * definition, where the next CreateInstance takes it, while later ones run the script anew. Font
 * movies use the same views: AddFaces runs one, reads its fonts array and hands the named files to
 * the font provider. A movie that fails to load gives null, while a bad font entry is logged and
 * skipped.
 */
#include "platform/movie/GFxLoader.h"

#include "platform/movie/GFxDiskFileOpener.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Binary Flash movies begin with one of these signatures (plain, zlib or LZMA SWF, plain or compressed GFX).
bool IsBinaryMovie(const std::string& bytes)
{
    for (const char* signature : {"FWS", "CWS", "ZWS", "GFX", "CFX"})
    {
        if (bytes.compare(0, 3, signature) == 0)
            return true;
    }
    return false;
}

// 16 MiB, 16777216 bytes; a file of exactly this length still loads.
constexpr size_t kMaxMovieBytes = 16u << 20;
constexpr size_t kMaxFontBytes = 32u << 20;

// A text member of a font list entry, empty when it is missing or not text.
std::string TextMember(const GFxValue& entry, const char* name)
{
    const GFxValue* member = entry.FindMember(name);
    return member != nullptr && member->GetType() == GFxValue::VT_String ? member->GetString()
                                                                         : std::string();
}
} // namespace

GFxLoader::GFxLoader() : m_opener(new GFxDiskFileOpener), m_fontProvider(new GFxFontProvider) {}

void GFxLoader::Log(int32_t type, const std::string& text) const
{
    // The text goes in as an argument and not as the format, so a percent sign in a path prints as
    // it is.
    if (m_log != nullptr)
        m_log->LogMessage(type, "%s", text.c_str());
}

void GFxLoader::SetFontProvider(GFxFontProviderPtr provider)
{
    // Font movies are remembered even while no provider is set, so a new provider is filled from
    // all of them here.
    m_fontProvider = std::move(provider);
    for (const GFxMovieDefPtr& fonts : m_fontMovies)
        AddFaces(*fonts);
}

void GFxLoader::AddFontMovie(GFxMovieDefPtr fonts)
{
    if (fonts == nullptr)
        return;
    m_fontMovies.push_back(fonts);
    AddFaces(*fonts);
}

void GFxLoader::AddFaces(const GFxMovieDef& fonts)
{
    // Taking the instance uses up the definition's first run; when the same movie is gone through
    // again for another provider, its script runs again.
    GFxMovieViewPtr view = m_fontProvider != nullptr ? CreateInstance(fonts) : nullptr;
    GFxValue list;
    if (view == nullptr || !view->GetVariable(&list, "fonts") || list.GetType() != GFxValue::VT_Array)
        return;
    const std::string& url = fonts.GetFileURL();
    // For "ui/fonts.lua" this is "ui/". With no slash, find_last_of gives npos, adding 1 wraps to
    // 0 and the folder is empty.
    const std::string folder = url.substr(0, url.find_last_of('/') + 1);
    for (uint32_t i = 0; i < list.GetSize(); ++i)
    {
        const GFxValue* entry = list.GetElement(i);
        if (entry == nullptr || entry->GetType() != GFxValue::VT_Object)
            continue; // a bare name is a system font
        const std::string name = TextMember(*entry, "name");
        const std::string file = TextMember(*entry, "file");
        // The file lies beside the font movie: no way up or out of its folder.
        if (name.empty() || file.empty() || file.front() == '/' || file.find("..") != std::string::npos)
        {
            Log(GFxLog::Log_Error, "GFxLoader: font " + std::to_string(i + 1) + " of \"" + url +
                                       "\" needs a name and a file beside the movie");
            continue;
        }
        const std::string path = folder + file;
        GFilePtr opened = m_opener != nullptr ? m_opener->OpenFile(path.c_str()) : nullptr;
        const int32_t length = opened != nullptr && opened->IsValid() ? opened->GetLength() : 0;
        if (length <= 0 || static_cast<size_t>(length) > kMaxFontBytes)
        {
            Log(GFxLog::Log_Error, "GFxLoader: font file \"" + path + "\" of \"" + url + "\" cannot be read");
            continue;
        }
        // A short read shrinks the buffer to the bytes that came, and a negative result counts as
        // none. Shared ownership lets the face keep the bytes after this turn of the loop.
        auto bytes = std::make_shared<std::string>(static_cast<size_t>(length), '\0');
        bytes->resize(static_cast<size_t>(
            std::max(0, opened->Read(reinterpret_cast<uint8_t*>(bytes->data()), length))));
        opened->Close();
        m_fontProvider->AddMovieFace(name, GFxFontProvider::Face{path, std::move(bytes)});
    }
}

bool GFxLoader::GetMovieInfo(const char* path, GFxMovieInfo* info)
{
    // This loads the movie in full and runs its script, just to read the size and speed.
    GFxMovieDefPtr movie = CreateMovie(path);
    if (movie == nullptr || info == nullptr)
        return false;
    *info = movie->GetMovieInfo();
    return true;
}

GFxMovieDefPtr GFxLoader::CreateMovie(const char* path)
{
    const std::string name = path != nullptr ? path : "";
    GFilePtr file = m_opener != nullptr ? m_opener->OpenFile(name.c_str()) : nullptr;
    if (file == nullptr || !file->IsValid())
    {
        Log(GFxLog::Log_Error, "GFxLoader failed to open \"" + name + "\"");
        return nullptr;
    }
    const int32_t length = file->GetLength();
    if (length <= 0 || static_cast<size_t>(length) > kMaxMovieBytes)
    {
        Log(GFxLog::Log_Error, "GFxLoader: \"" + name + "\" is empty or larger than a movie may be");
        return nullptr;
    }
    std::string source(static_cast<size_t>(length), '\0');
    source.resize(
        static_cast<size_t>(std::max(0, file->Read(reinterpret_cast<uint8_t*>(source.data()), length))));
    file->Close();
    if (IsBinaryMovie(source))
    {
        Log(GFxLog::Log_Error,
            "GFxLoader: \"" + name + "\" is a binary Flash movie; only script movies play here");
        return nullptr;
    }
    GFxMovieDefPtr movie = new GFxMovieDef(std::move(source), name, GFxMovieInfo());
    // The script runs once to give its size and speed and to show that it starts.
    GFxMovieViewPtr probe = CreateInstance(*movie);
    if (probe == nullptr)
        return nullptr;
    movie->m_info = probe->GetMovieInfo();
    // Parked only after the info is copied, since the move empties probe.
    movie->m_firstInstance = std::move(probe);
    return movie;
}

GFxMovieViewPtr GFxLoader::CreateInstance(const GFxMovieDef& movie) const
{
    // The script's first run is the instance a fresh one would be: the handlers are given to either once it
    // has run.
    GFxMovieViewPtr view = std::move(movie.m_firstInstance);
    // Empty once the parked view has been taken, and also while CreateMovie makes that very view.
    if (view == nullptr)
    {
        view = new GFxMovieView(movie.GetSource(), movie.GetFileURL(), m_log, m_heapLimit);
        if (!view->IsValid())
            return nullptr;
    }
    // Set at each handing out, so a parked view gets the handlers in force now, not those at load
    // time.
    view->SetTranslator(m_translator);
    view->SetRenderConfig(m_renderConfig);
    view->SetFSCommandHandler(m_fsCommand);
    view->SetExternalInterface(m_external);
    return view;
}
