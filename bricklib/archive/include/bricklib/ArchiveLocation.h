#pragma once

#include "bricklib/Directory.h"
#include "bricklib/Path.h"

namespace BRIK
{

// The common first steps of the archive factories: where the archive file of an open request lies.
class ArchiveLocation
{
public:
    // The request's path from its directory; when nothing of the last name exists and create is clear,
    // extension is appended, so a plain name reaches the archive of that name. False when the path leads
    // nowhere.
    static bool Locate(const Directory::OpenArgs& args, const char16_t* extension, Path& path);
    // The archive name without a final extension (letter case ignored): the name its root directory takes,
    // the name with the extension being its alias.
    static String MountName(const String& archiveName, const char16_t* extension);
    static String AliasName(const String& mountName, const char16_t* extension);
    // Read and write without sharing, the mode every archive file is first opened with.
    static File::OpenMode EditMode() { return File::OpenMode::Make(true, true, false, false); }
    // The fallback for an archive that cannot be opened for writing.
    static File::OpenMode ReadMode() { return File::OpenMode::Make(true, false, true, false); }
};

} // namespace BRIK
