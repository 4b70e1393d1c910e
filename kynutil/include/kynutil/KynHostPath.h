#pragma once

#include <string>
#include <string_view>

// Maps the program's Windows-style data paths onto the host file system, so that every file open finds the
// file whatever separators and letter case the data names it with.
class KynHostPath
{
public:
    // UTF-8 host path for a wide path: "\" becomes "/", a leading drive ("C:") stands for the root, runs of
    // separators collapse, and each component that does not exist as written is matched against its folder
    // ignoring ASCII letter case. Components that match nothing stay as written (so new files can be
    // created).
    static std::string Resolve(std::u16string_view path);
    // The same for a narrow path: read as UTF-8 when it is valid UTF-8, as the host's own paths are (its
    // folders, the working folder, the build's paths), else one byte per character.
    static std::string ResolveNarrow(std::string_view path);
    // A narrow path as a wide one, by the rule of ResolveNarrow.
    static std::u16string WidenNarrow(std::string_view path);
};
