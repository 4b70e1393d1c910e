#include "bricklib/VolumeOpening.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/Path.h"

namespace BRIK
{

RefPointer<File> VolumeOpening::OpenArchiveFile(const Directory::OpenArgs& request, const String& extension)
{
    FileSystemLock::Hold hold;
    Path path(String(), request.directory);
    if (!path.Append(request.components))
        return nullptr;
    if (!path.FileExists() && !request.create)
    {
        String withExtension = path.GetName();
        withExtension += extension;
        path = Path(withExtension, path.GetDirectory());
    }
    RefPointer<File> file = path.OpenFile(File::OpenMode::Make(true, true, false, false), request.create);
    if (!file && !request.create)
        file = path.OpenFile(File::OpenMode::Make(true, false, true, false), false);
    return file;
}

String VolumeOpening::VolumeName(const String& requested, const String& extension)
{
    const uint32_t length = requested.GetLength();
    const uint32_t suffix = extension.GetLength();
    if (suffix == 0 || length < suffix ||
        !requested.EqualsNoCase(length - suffix, suffix, extension, 0, suffix))
        return requested;
    return requested.Substring(0, length - suffix);
}

bool VolumeOpening::AddExtensionAlias(Directory& root, const String& extension)
{
    String alias = root.GetName();
    alias += extension;
    return root.AddAlias(alias);
}

} // namespace BRIK
