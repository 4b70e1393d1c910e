#pragma once

#include "kynutil/FileList.h"

#include <map>
#include <string>

// Groups collected files into families of numbered variants (fire.txt, fire1.txt, fire2.txt) per folder.
class NumberedFileGroups
{
public:
    struct Group
    {
        std::u16string baseName;
        FileList files;
    };

    FileList& GetFileList() { return mFiles; }
    const std::map<std::u16string, Group>& GetGroups() const { return mGroups; }

    // Finds or creates the group named by the path's base name and appends the path to it.
    Group& AddGroup(const std::u16string& path);
    // Walks the collected paths in order; a path joins the current group when it sits in the same folder as
    // the one before it and is a numbered variant of the group's base name, else it starts (or finds) its own
    // group.
    void BuildGroups();

private:
    FileList mFiles;
    std::map<std::u16string, Group> mGroups;
};
