#include "bricklib/ZipStorageFactory.h"

#include "bricklib/ArchiveLocation.h"
#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageVolume.h"

namespace BRIK
{

RefPointer<Object> ZipStorageFactory::Create(const ObjectFactoryArgs& args)
{
    const auto* open = CheckedCast<const Directory::OpenArgs>(&args);
    if (!open)
        return nullptr;
    FileSystemLock::Hold hold;
    Path path;
    if (!ArchiveLocation::Locate(*open, u".zip", path))
        return nullptr;
    RefPointer<File> archive = path.OpenFile(ArchiveLocation::EditMode(), open->create);
    if (!archive)
    {
        if (open->create)
            return nullptr;
        archive = path.OpenFile(ArchiveLocation::ReadMode(), false);
        if (!archive)
            return nullptr;
    }
    RefPointer<ZipStorageVolume> volume(new ZipStorageVolume(archive.Get()));
    if (!volume->Open(open->create, open->components.back(), path.GetDirectory()))
        return nullptr;
    return RefPointer<Object>(volume->GetRootDirectory());
}

} // namespace BRIK
