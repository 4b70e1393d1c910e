/*
 * Resolves an open request that names a .kif archive to the root directory of a volume built on
 * it. The archive file is opened first, then the chunk structure in it, then the volume, and a
 * failure at one step returns null without trying the next.
 */
#include "bricklib/KiffStorageFactory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageVolume.h"
#include "bricklib/VolumeOpening.h"

namespace BRIK
{

RefPointer<Object> KiffStorageFactory::Create(const ObjectFactoryArgs& args)
{
    const auto* open = CheckedCast<const Directory::OpenArgs>(&args);
    if (!open || !open->directory || open->components.empty())
        return nullptr;
    // Held from opening the file to handing out the root directory, so the steps run as one. The
    // volume's Open takes the lock again inside this hold, so it has to allow nesting on one
    // thread.
    FileSystemLock::Hold hold;
    RefPointer<File> file = VolumeOpening::OpenArchiveFile(*open, String(u".kif"));
    if (!file)
        return nullptr;
    RefPointer<KiffFile> archive(new KiffFile());
    if (!archive->Open(file.Get(), open->create))
        return nullptr;
    const RefPointer<Directory> parent = file->GetParent();
    RefPointer<KiffStorageVolume> volume(new KiffStorageVolume(archive.Get()));
    if (!volume->Open(open->create, open->components.back(), parent.Get()))
        return nullptr;
    return RefPointer<Object>(volume->GetRootDirectory());
}

} // namespace BRIK
