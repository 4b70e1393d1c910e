/*
 * Turns an open request into the path of an archive file, and converts between an archive's file
 * name and its mount name by cutting off or adding the extension. Locate sets path only when it
 * returns true.
 */
#include "bricklib/ArchiveLocation.h"

namespace BRIK
{

bool ArchiveLocation::Locate(const Directory::OpenArgs& args, const char16_t* extension, Path& path)
{
    if (!args.directory || args.components.empty())
        return false;
    Path located(String(), args.directory);
    if (!located.Append(args.components) || !located.GetDirectory() || located.GetName().IsEmpty())
        return false;
    Directory* parent = located.GetDirectory();
    DirectoryElement::Attributes attributes;
    const bool exists =
        parent->FindLiveChild(located.GetName()) || parent->GetChildAttributes(located.GetName(), attributes);
    // A name that exists, or that may be created, is taken as given. Otherwise the extension is
    // added, without checking that the result exists.
    if (!exists && !args.create)
    {
        String name = located.GetName();
        name += String(extension);
        path = Path(name, parent);
    }
    else
    {
        path = located;
    }
    return true;
}

String ArchiveLocation::MountName(const String& archiveName, const char16_t* extension)
{
    const String suffix(extension);
    const uint32_t length = archiveName.GetLength();
    const uint32_t cut = suffix.GetLength();
    // Letter case is ignored: "Data.KIF" with ".kif" compares 4 characters from position 4 and
    // gives "Data".
    if (length >= cut && archiveName.EqualsNoCase(length - cut, cut, suffix, 0, cut))
        return archiveName.Substring(0, length - cut);
    return archiveName.Unshared();
}

String ArchiveLocation::AliasName(const String& mountName, const char16_t* extension)
{
    String alias = mountName.Unshared();
    alias += String(extension);
    return alias;
}

} // namespace BRIK
