/*
 * Fills itself at construction by passing the list to CollectFilesInDirectory.
 */
#include "kynutil/FileList.h"

#include "kynutil/KynFileSystem.h"

FileList::FileList(const std::u16string& folder, const char16_t* extension, bool recursive)
{
    CollectFilesInDirectory(*this, folder, extension, recursive);
}
