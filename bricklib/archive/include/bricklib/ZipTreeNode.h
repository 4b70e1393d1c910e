#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"
#include "bricklib/StringCaseInsensitiveLess.h"
#include "bricklib/ZipFileHeader.h"

namespace BRIK
{

// One name in a zip archive's tree: a member, or a directory that may have no record of its own.
class ZipTreeNode : public virtual Object
{
public:
    using Children = BasicMap<String, RefPointer<ZipTreeNode>, StringCaseInsensitiveLess>;

    ZipTreeNode(const String& name_, ZipTreeNode* parent_) : name(name_), parent(parent_) {}

    ZipTreeNode* FindChild(const String& childName) const;
    // The child of that name; a new one without a record when there is none (added, when given, says which).
    ZipTreeNode* FindOrAddChild(const String& childName, bool* added = nullptr);
    // A node without a record is a directory; with one, its attributes say.
    bool IsDirectory() const { return !header || header->attributes.isDirectory; }
    // True when this node or any below it has an open file or a live directory object.
    bool IsInUse() const;
    // The stored name of this directory as its children's names begin: each name from the root down
    // followed by "/" (empty for the root).
    String GetChildPrefix() const;
    // Keeps an enumeration's cursor valid when the child it points at leaves.
    void EraseChild(const String& childName);
    // The first child at or after the cursor that is not a directory.
    void SkipDirectories();

    String name;
    RefPointer<ZipFileHeader> header;
    ZipTreeNode* parent;
    Children children;
    Children::iterator cursor = children.end();
    bool iterating = false;
    uint32_t liveDirectories = 0;
};

} // namespace BRIK
