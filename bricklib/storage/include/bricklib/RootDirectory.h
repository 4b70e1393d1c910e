#pragma once

#include "bricklib/Directory.h"

namespace BRIK
{

// The top of the virtual file system: no name, no parent, no entries of its own; the mounted volumes are its
// live children.
class RootDirectory : public Directory
{
public:
    RootDirectory() : Directory(String(), nullptr) {}

    bool DeleteChild(const String& name, bool force) override;
    bool RenameChild(const String& oldName, const String& newName) override;
    // The text up to the first "/" names a mounted volume; the rest is opened below it.
    RefPointer<Directory> OpenVolumeDirectory(const String& path, bool create);
};

// The process-wide root, created on first use and kept by the object registry until it is cleared.
RefPointer<Directory> GetRootDirectory();

} // namespace BRIK
