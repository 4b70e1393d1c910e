#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one road by which the level module moves files to the trash: only files of the caller's kind inside the
// resource folder's "maps" folder go.
class LevelFileTrash
{
public:
    // 0 when every file went; non-zero, with nothing moved and a log line, when a path lies outside
    // resourceFolder/maps (after "..", links and letter case are resolved) or lacks the extension (compared
    // without regard to ASCII letter case). Relative paths are taken from the resource folder.
    static int MoveToTrash(const std::vector<std::u16string>& paths, std::u16string_view extension,
                           const std::string& resourceFolder = ".");
    // The same with any of the extensions.
    static int MoveToTrash(const std::vector<std::u16string>& paths,
                           const std::vector<std::u16string_view>& extensions,
                           const std::string& resourceFolder = ".");
    // Whether MoveToTrash would take the path; logs nothing.
    static bool MayTrash(const std::u16string& path, const std::vector<std::u16string_view>& extensions,
                         const std::string& resourceFolder = ".");
};
