#include "bricklib/KiffStorageFactory.h"

#include "bricklib/ArchiveLocation.h"
#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageVolume.h"

namespace BRIK
{

RefPointer<Object> KiffStorageFactory::Create(const ObjectFactoryArgs& args)
{
    const auto* open = CheckedCast<const Directory::OpenArgs>(&args);
    if (!open)
        return nullptr;
    FileSystemLock::Hold hold;
    Path path;
    if (!ArchiveLocation::Locate(*open, u".kif", path))
        return nullptr;
    RefPointer<KiffFile> archive(new KiffFile());
    if (!archive->OpenPath(path, ArchiveLocation::EditMode(), open->create))
    {
        if (open->create)
            return nullptr;
        archive = new KiffFile();
        if (!archive->OpenPath(path, ArchiveLocation::ReadMode(), false))
            return nullptr;
    }
    RefPointer<KiffStorageVolume> volume(new KiffStorageVolume(archive.Get()));
    if (!volume->Open(open->create, open->components.back(), path.GetDirectory()))
        return nullptr;
    return RefPointer<Object>(volume->GetRootDirectory());
}

} // namespace BRIK
