/*
 * Turns the paths that callers ask for into files on disk, and reads and writes them.
 * NormalisePath reduces a path to a name below the resource folder, or refuses it; Resolve then
 * tries the names from Candidates in order and settles on the first that exists, which Read loads.
 * HostPath and Write work on names already in that reduced form.
 */
#include "kynresmgr2/ResMgrFileSource.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// Puts the suffix before the extension: ui/a.gfx with _de becomes ui/a_de.gfx. A dot in a folder
// name does not count, so v1.2/readme becomes v1.2/readme_de.
std::string WithSuffix(const std::string& relative, const std::string& suffix)
{
    const size_t slash = relative.rfind('/');
    const size_t dot = relative.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return relative + suffix;
    }
    return relative.substr(0, dot) + suffix + relative.substr(dot);
}

// The overload with an error code returns false for a missing or unreachable path, where the other
// one could throw.
bool IsRegularFile(const std::string& hostPath)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(hostPath, ignored);
}
} // namespace

ResMgrFileSource::ResMgrFileSource(std::string resourceFolder, std::string locale)
    : m_folder(std::move(resourceFolder)), m_locale(std::move(locale))
{
}

bool ResMgrFileSource::NormalisePath(const std::string& path, std::string& relative) const
{
    relative.clear();
    std::string text = path;
    for (char& c : text)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    const bool absolute = !text.empty() && text[0] == '/';
    // A second character of ':' marks a drive path, which is refused whatever follows; the loop
    // below is then skipped.
    const bool drive = text.size() >= 2 && text[1] == ':';
    bool escapes = false;
    size_t start = 0;
    // The last part sets end to the text size, so start passes it by one and the loop ends.
    while (!drive && start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string part = text.substr(start, end - start);
        // Any such part refuses the path, even one like a/../b that would stay inside.
        if (part == "..")
        {
            escapes = true;
            break;
        }
        // Empty parts come from leading or doubled slashes. Dropping them also removes the leading
        // slash of an absolute path, which the tests below allow for.
        if (!part.empty() && part != ".")
        {
            relative += relative.empty() ? part : "/" + part;
        }
        start = end + 1;
    }
    // An absolute path counts only below the folder (as the folder is named, or as it resolves, since the
    // current directory is told resolved), taken as the part below it, or below the user's folder, where it
    // stays absolute.
    const auto below = [&relative](const std::string& folder)
    {
        // The folder starts with a slash that relative no longer has, so it is compared from its
        // second character. For /srv/res and srv/res/a.txt the first 7 characters match and a
        // slash follows; without that last test /srv/resource would count as below /srv/res.
        return folder.size() > 1 && relative.size() > folder.size() - 1 &&
               relative.compare(0, folder.size() - 1, folder, 1) == 0 && relative[folder.size() - 1] == '/';
    };
    bool outside = false;
    if (absolute && !drive && !escapes)
    {
        outside = true;
        for (const std::string& folder : AbsoluteFolder())
        {
            if (below(folder))
            {
                // Removing 8 characters in that example takes the slash as well and leaves a.txt.
                relative.erase(0, folder.size());
                outside = false;
                break;
            }
        }
        for (const std::string& folder :
             m_userFolder.empty() ? std::vector<std::string>() : AbsoluteForms(m_userFolder))
        {
            // Testing outside again keeps a second form of the folder from adding a second slash,
            // and leaves alone a path already accepted below the resource folder.
            if (outside && below(folder))
            {
                relative.insert(0, "/");
                outside = false;
            }
        }
    }
    // An empty result is refused too, as for an empty path or a lone dot, since it names no file.
    if (outside || drive || escapes || relative.empty())
    {
        // The path as the host names it, UTF-8 folder names included.
        GetKynLogger().LogF(3, u"Refused resource path outside the resource folder [%s]",
                            KynHostPath::WidenNarrow(path).c_str());
        relative.clear();
        return false;
    }
    return true;
}

// Returns at most two spellings of a folder, as named and with its links resolved, without
// duplicates. The list is empty if no absolute path can be made.
std::vector<std::string> ResMgrFileSource::AbsoluteForms(const std::string& folder)
{
    std::vector<std::string> forms;
    std::error_code error;
    const std::filesystem::path named = std::filesystem::absolute(std::filesystem::u8path(folder), error);
    if (error)
    {
        return forms;
    }
    const auto add = [&forms](const std::filesystem::path& folder)
    {
        // Normalising can leave a trailing slash, and callers rely on the length of the folder
        // without one. The root alone is left out.
        std::string text = folder.lexically_normal().generic_string();
        while (text.size() > 1 && text.back() == '/')
        {
            text.pop_back();
        }
        if (text.size() > 1 && text[0] == '/' && std::find(forms.begin(), forms.end(), text) == forms.end())
        {
            forms.push_back(text);
        }
    };
    add(named);
    // The weak form accepts a folder whose last parts do not exist yet. If it fails, the form as
    // named still stands.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(named, error);
    if (!error)
    {
        add(resolved);
    }
    return forms;
}

// The result includes the dot: A/B.NIF gives .nif. A name without an extension gives an empty
// string, even if a folder in its path has a dot.
std::string ResMgrFileSource::LowerExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return {};
    }
    std::string extension = fileName.substr(dot);
    for (char& c : extension)
    {
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which a plain char above 127 may have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

std::vector<std::string> ResMgrFileSource::Candidates(const std::string& relative) const
{
    std::vector<std::string> candidates;
    if (!m_locale.empty() && m_locale != kDefaultLocale)
    {
        candidates.push_back(WithSuffix(relative, "_" + m_locale));
        const size_t underscore = m_locale.find('_');
        // An underscore in first place has no language before it, and would give a suffix of a
        // bare underscore.
        if (underscore != std::string::npos && underscore > 0)
        {
            candidates.push_back(WithSuffix(relative, "_" + m_locale.substr(0, underscore)));
        }
    }
    candidates.push_back(relative);
    // A Flash movie plays as the Lua script movie of its base name where there is no binary movie, and the
    // engine's model files are read as the glTF binaries of theirs.
    const std::string extension = ResMgrFileSource::LowerExtension(relative);
    const char* standIn = extension == ".gfx" || extension == ".swf"                         ? ".lua"
                          : extension == ".nif" || extension == ".kfm" || extension == ".kf" ? ".glb"
                                                                                             : nullptr;
    if (standIn != nullptr)
    {
        // The count is taken before the loop, because the loop appends to the same list and would
        // otherwise never reach its end.
        const size_t count = candidates.size();
        for (size_t i = 0; i < count; ++i)
        {
            candidates.push_back(candidates[i].substr(0, candidates[i].size() - extension.size()) + standIn);
        }
    }
    return candidates;
}

// A user file's name is already its host path. With no resource folder set, names count from the
// current directory.
std::string ResMgrFileSource::HostPath(const std::string& relative) const
{
    if (IsUserFile(relative))
    {
        return relative;
    }
    return m_folder.empty() ? relative : m_folder + "/" + relative;
}

// On success resolved is the candidate's name, not its host path, so it can differ from the
// request in suffix and extension. It is empty on failure.
bool ResMgrFileSource::Resolve(const std::string& path, std::string& resolved) const
{
    resolved.clear();
    std::string relative;
    if (!NormalisePath(path, relative))
    {
        return false;
    }
    for (const std::string& candidate : Candidates(relative))
    {
        // A player model's render and physics files are replaced together: a replacement a kill cut short
        // is finished or undone before either is looked at, so the two always belong together.
        SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(HostPath(candidate)));
        if (IsRegularFile(HostPath(candidate)))
        {
            resolved = candidate;
            return true;
        }
    }
    return false;
}

// Null means either that no candidate exists or that the file could not be read; in the second
// case resolved still names it.
NiPointer<ResMgrFileData> ResMgrFileSource::Read(const std::string& path, std::string& resolved) const
{
    if (!Resolve(path, resolved))
    {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(HostPath(resolved), bytes))
    {
        return nullptr;
    }
    return new ResMgrFileData(std::move(bytes));
}

// Creates the parent folders first. An error there is not examined, as the result of the write is
// what the caller gets.
bool ResMgrFileSource::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    const std::string hostPath = HostPath(relative);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(hostPath), bytes.data(), bytes.size());
}
