#include "platform/movie/GFxLoader.h"

#include "platform/movie/GFxDiskFileOpener.h"

#include <cstring>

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

constexpr size_t kMaxMovieBytes = 16u << 20;
} // namespace

GFxLoader::GFxLoader() : m_opener(new GFxDiskFileOpener), m_fontProvider(new GFxFontProvider) {}

void GFxLoader::Log(int32_t type, const std::string& text) const
{
    if (m_log != nullptr)
        m_log->LogMessage(type, "%s", text.c_str());
}

bool GFxLoader::GetMovieInfo(const char* path, GFxMovieInfo* info)
{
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
    GFxMovieDefPtr movie = new GFxMovieDef(source, name, GFxMovieInfo());
    // The script runs once to give its size and speed and to show that it starts.
    GFxMovieViewPtr probe = CreateInstance(*movie);
    if (probe == nullptr)
        return nullptr;
    return new GFxMovieDef(std::move(source), name, probe->GetMovieInfo());
}

GFxMovieViewPtr GFxLoader::CreateInstance(const GFxMovieDef& movie) const
{
    GFxMovieViewPtr view = new GFxMovieView(movie.GetSource(), movie.GetFileURL(), m_log, m_heapLimit);
    if (!view->IsValid())
        return nullptr;
    view->SetTranslator(m_translator);
    view->SetFSCommandHandler(m_fsCommand);
    view->SetExternalInterface(m_external);
    return view;
}
