#include "kynutil/NumberedFileGroups.h"

#include "kynutil/KynFileSystem.h"
#include "kynutil/KynPathText.h"

NumberedFileGroups::Group& NumberedFileGroups::AddGroup(const std::u16string& path)
{
    const std::u16string baseName = GetBaseName(path);
    auto [it, inserted] = mGroups.try_emplace(baseName);
    if (inserted)
        it->second.baseName = baseName;
    it->second.files.AddFile(path);
    return it->second;
}

void NumberedFileGroups::BuildGroups()
{
    std::u16string previousFolder;
    Group* current = nullptr;
    for (const auto& path : mFiles.GetFiles())
    {
        const size_t sep = path.rfind(u'\\');
        const std::u16string folder = sep == std::u16string::npos ? std::u16string() : path.substr(0, sep);
        if (folder == previousFolder && current != nullptr && IsNumberedVariant(current->baseName, path))
        {
            current->files.AddFile(path);
            continue;
        }
        current = &AddGroup(path);
        previousFolder = folder;
    }
}
