/*
 * Moves level files to the recycle bin, provided they resolve to a place below the resource
 * folder's maps folder and have an accepted extension. Both the move and the query send their
 * paths through CheckedPath, so they agree on what qualifies. A batch is checked in full before
 * anything moves, so one refused path leaves the whole batch where it is. The recycle bin receives
 * the resolved path, not the text the caller passed.
 */
#include "kynlevel/LevelFileTrash.h"

#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

char LowerAscii(char c)
{
    // Letters outside A to Z are not folded, so they must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The path with "..", "." and links resolved, so that the folder test sees where the file really is.
fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file still
    // resolves.
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::path() : resolved;
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    auto inner = path.begin();
    // Comparing whole components keeps maps2/a from passing as a file of maps, which a plain text
    // prefix would allow.
    for (const fs::path& part : folder)
    {
        if (inner == path.end() || *inner != part)
        {
            return false;
        }
        ++inner;
    }
    // The folder itself is no file of it.
    return inner != path.end();
}
// The file itself, resolved, when it lies inside resourceFolder/maps and has one of the extensions; else
// empty.
fs::path CheckedPath(const std::u16string& path, const std::vector<std::u16string_view>& extensions,
                     const std::string& resourceFolder)
{
    const fs::path root = KynHostPath::Resolve(UTF8ToWString(resourceFolder));
    const fs::path maps = Resolved(root / KynHostPath::Resolve(u"maps"));
    fs::path host = KynHostPath::Resolve(path);
    // A relative path counts from the resource folder, not from the current directory.
    if (host.is_relative())
    {
        host = root / host;
    }
    const fs::path resolved = Resolved(host);
    // An empty maps must be refused here: IsInside would find no component to compare and accept
    // the path.
    if (maps.empty() || resolved.empty() || !IsInside(resolved, maps))
    {
        return fs::path();
    }
    // The extension keeps its leading dot, so the wanted ones must be given with theirs.
    const std::string extension = resolved.extension().string();
    for (const std::u16string_view wanted : extensions)
    {
        if (SameTextIgnoringCase(extension, WStringToUTF8(wanted)))
        {
            return resolved;
        }
    }
    return fs::path();
}
} // namespace

int LevelFileTrash::MoveToTrash(const std::vector<std::u16string>& paths, std::u16string_view extension,
                                const std::string& resourceFolder)
{
    return MoveToTrash(paths, std::vector<std::u16string_view>{extension}, resourceFolder);
}

int LevelFileTrash::MoveToTrash(const std::vector<std::u16string>& paths,
                                const std::vector<std::u16string_view>& extensions,
                                const std::string& resourceFolder)
{
    std::vector<std::u16string> checked;
    checked.reserve(paths.size());
    for (const std::u16string& path : paths)
    {
        const fs::path resolved = CheckedPath(path, extensions, resourceFolder);
        if (resolved.empty())
        {
            std::u16string kinds;
            for (const std::u16string_view extension : extensions)
            {
                kinds += (kinds.empty() ? u"" : u", ") + std::u16string(extension);
            }
            GetKynLogger().LogF(1, u"Not moving \"%s\" to the trash: only %s files of the maps folder go",
                                path.c_str(), kinds.c_str());
            return EPERM;
        }
        checked.push_back(UTF8ToWString(resolved.string()));
    }
    return MoveFilesToRecycleBin(checked);
}

bool LevelFileTrash::MayTrash(const std::u16string& path, const std::vector<std::u16string_view>& extensions,
                              const std::string& resourceFolder)
{
    return !CheckedPath(path, extensions, resourceFolder).empty();
}
