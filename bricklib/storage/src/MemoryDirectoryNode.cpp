#include "bricklib/MemoryDirectoryNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace BRIK
{

MemoryDirectoryNode::MemoryDirectoryNode(const String& name_, bool isDirectory, MemoryDirectoryNode* parent_)
    : name(name_.Unshared()), parent(parent_)
{
    attributes.isDirectory = isDirectory;
    attributes.isReadable = true;
    attributes.isWritable = true;
    attributes.isDeletable = parent_ != nullptr;
}

MemoryDirectoryNode::~MemoryDirectoryNode()
{
    DropData();
}

MemoryDirectoryNode* MemoryDirectoryNode::FindChild(const String& childName) const
{
    auto it = children.find(childName);
    return it == children.end() ? nullptr : it->second.Get();
}

MemoryDirectoryNode* MemoryDirectoryNode::AddChild(const String& childName, bool isDirectory)
{
    RefPointer<MemoryDirectoryNode> child(new MemoryDirectoryNode(childName, isDirectory, this));
    children[child->name] = child;
    return child.Get();
}

bool MemoryDirectoryNode::MakeDataOwn()
{
    if (ownsData || !data)
    {
        ownsData = true;
        return true;
    }
    auto* own = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(capacity, 1)));
    if (!own)
        return false;
    std::memcpy(own, data, size);
    data = own;
    ownsData = true;
    return true;
}

bool MemoryDirectoryNode::Grow(uint32_t needed, uint32_t keep)
{
    if (capacity >= needed)
        return true;
    const uint64_t doubled = static_cast<uint64_t>(capacity) * 2;
    const uint32_t grown =
        static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(doubled, needed), 0xFFFFFFFFu));
    auto* fresh = static_cast<uint8_t*>(std::malloc(grown));
    if (!fresh)
        return false;
    if (data && keep)
        std::memcpy(fresh, data, std::min(keep, size));
    DropData();
    data = fresh;
    capacity = grown;
    ownsData = true;
    return true;
}

void MemoryDirectoryNode::DropData()
{
    if (ownsData)
        std::free(data);
    data = nullptr;
    capacity = 0;
}

void MemoryDirectoryNode::ViewBuffer(const void* bytes, uint32_t byteCount)
{
    DropData();
    data = static_cast<uint8_t*>(const_cast<void*>(bytes));
    size = byteCount;
    capacity = byteCount;
    ownsData = false;
}

} // namespace BRIK
