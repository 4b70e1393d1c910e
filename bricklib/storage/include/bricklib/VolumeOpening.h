#pragma once

#include "bricklib/Directory.h"
#include "bricklib/File.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

namespace BRIK
{

// The steps every storage factory follows to open a volume from a file, around its own format checks.
class VolumeOpening
{
public:
    // The archive file a resolver request names: the path of its components from its directory; a name that
    // is no file also tries the name with the extension (without create); opened for reading and writing,
    // or, without create, for reading with shared reading when that fails (a read-only entry such as a
    // wrapped buffer). Null when there is none.
    static RefPointer<File> OpenArchiveFile(const Directory::OpenArgs& request, const String& extension);
    // The volume root's name: the requested name without the extension, compared without regard to case.
    static String VolumeName(const String& requested, const String& extension);
    // Enters the volume's root also under its name with the extension, so that a walk through either
    // name reaches the live volume.
    static bool AddExtensionAlias(Directory& root, const String& extension);
};

} // namespace BRIK
