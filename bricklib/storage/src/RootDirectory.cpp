#include "bricklib/RootDirectory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/ObjectRegistry.h"

namespace BRIK
{

namespace
{

// Makes the registry's root directory.
class RootDirectoryInstantiator : public ObjectRegistryInstantiator
{
public:
    RefPointer<Object> Instantiate() override { return RefPointer<Object>(new RootDirectory()); }
};

} // namespace

bool RootDirectory::DeleteChild(const String&, bool)
{
    return false;
}

bool RootDirectory::RenameChild(const String&, const String&)
{
    return false;
}

RefPointer<Directory> RootDirectory::OpenVolumeDirectory(const String& path, bool create)
{
    FileSystemLock::Hold hold;
    const int32_t slash = path.Find(u'/', 0);
    const String volumeName = path.Substring(0, slash < 0 ? String::kToEnd : static_cast<uint32_t>(slash));
    RefPointer<Directory> volume(FindLiveChild(volumeName));
    if (!volume || slash < 0)
        return volume;
    return volume->OpenDirectory(path.Substring(static_cast<uint32_t>(slash) + 1, String::kToEnd), create);
}

RefPointer<Directory> GetRootDirectory()
{
    FileSystemLock::Hold hold;
    RootDirectoryInstantiator instantiator;
    RefPointer<Object> root =
        ObjectRegistry::Instance().GetOrCreate(ObjectRegistry::kRootDirectoryKey, instantiator);
    return RefPointer<Directory>(CheckedCast<Directory>(root.Get()));
}

} // namespace BRIK
