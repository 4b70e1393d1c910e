#include "bricklib/MemoryStorageFactory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/RootDirectory.h"

namespace BRIK
{

RefPointer<Object> MemoryStorageFactory::Create(const ObjectFactoryArgs& args)
{
    const auto* wrap = CheckedCast<const File::WrapArgs>(&args);
    if (!wrap || !m_volume)
        return nullptr;
    FileSystemLock::Hold hold;
    return RefPointer<Object>(m_volume->WrapBuffer(wrap->data, wrap->size).Get());
}

bool MemoryStorageFactory::OnFirstRegistration()
{
    FileSystemLock::Hold hold;
    RefPointer<Directory> root = GetRootDirectory();
    const String name(u"memory");
    if (!root || root->FindLiveChild(name))
        return false;
    m_volume = new MemoryProtocolDirectory(name, root.Get());
    return true;
}

} // namespace BRIK
