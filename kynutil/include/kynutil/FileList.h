#pragma once

#include <string>
#include <vector>

// An ordered list of wide paths collected from a folder (and, when asked, its subfolders).
class FileList
{
public:
    FileList() = default;
    // Collects at once, see CollectFilesInDirectory.
    FileList(const std::u16string& folder, const char16_t* extension, bool recursive);

    void AddFile(const std::u16string& path) { mFiles.push_back(path); }
    const std::vector<std::u16string>& GetFiles() const { return mFiles; }

private:
    std::vector<std::u16string> mFiles;
};
