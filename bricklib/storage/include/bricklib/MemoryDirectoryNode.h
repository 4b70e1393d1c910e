#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/DirectoryElement.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"
#include "bricklib/StringCaseInsensitiveLess.h"

#include <cstdint>

namespace BRIK
{

// One entry of the memory volume, a directory or a file: names, attributes, times, bytes and open counts.
class MemoryDirectoryNode : public virtual Object
{
public:
    using Children = BasicMap<String, RefPointer<MemoryDirectoryNode>, StringCaseInsensitiveLess>;

    MemoryDirectoryNode(const String& name, bool isDirectory, MemoryDirectoryNode* parent);
    ~MemoryDirectoryNode() override;

    MemoryDirectoryNode* FindChild(const String& name) const;
    // A new node of that name below this one.
    MemoryDirectoryNode* AddChild(const String& name, bool isDirectory);

    // Makes the bytes the node's own before they change (a wrapped buffer is never written).
    bool MakeDataOwn();
    // Room for at least needed bytes: the capacity at least doubles, the first keep bytes survive.
    bool Grow(uint32_t needed, uint32_t keep);
    void DropData();
    // Lets the node view the caller's bytes without copying or ever freeing them.
    void ViewBuffer(const void* data, uint32_t size);

    uint32_t openCount = 0;
    uint32_t readerCount = 0;
    uint32_t writerCount = 0;
    uint32_t denyReadCount = 0;
    uint32_t denyWriteCount = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    bool ownsData = true;
    String name;
    MemoryDirectoryNode* parent;
    Children children;
    DirectoryElement::Times times;
    DirectoryElement::Attributes attributes;
};

} // namespace BRIK
