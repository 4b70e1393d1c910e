/*
 * Resolves an open request that names a .zip archive to the root directory of a volume built on
 * it, or returns null if the request is incomplete or a step fails.
 */
#include "bricklib/ZipStorageFactory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/VolumeOpening.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageVolume.h"

namespace BRIK
{

RefPointer<Object> ZipStorageFactory::Create(const ObjectFactoryArgs& args)
{
    const auto* open = CheckedCast<const Directory::OpenArgs>(&args);
    if (!open || !open->directory || open->components.empty())
        return nullptr;
    // Covers the opening of the archive file as well as of the volume, so no other holder of the
    // lock gets in between.
    FileSystemLock::Hold hold;
    RefPointer<File> archive = VolumeOpening::OpenArchiveFile(*open, String(u".zip"));
    if (!archive)
        return nullptr;
    const RefPointer<Directory> parent = archive->GetParent();
    RefPointer<ZipStorageVolume> volume(new ZipStorageVolume(archive.Get()));
    if (!volume->Open(open->create, open->components.back(), parent.Get()))
        return nullptr;
    return RefPointer<Object>(volume->GetRootDirectory());
}

} // namespace BRIK
