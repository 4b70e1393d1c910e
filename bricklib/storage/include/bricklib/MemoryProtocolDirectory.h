#pragma once

#include "bricklib/MemoryDirectory.h"

#include <cstdint>

namespace BRIK
{

// Root directory of the memory volume, owning the volume's root node.
class MemoryProtocolDirectory : public MemoryDirectory
{
public:
    MemoryProtocolDirectory(const String& name, Directory* parent);

    // Presents the caller's bytes, uncopied, as a new read-only file named after the buffer's address; null
    // when that buffer is already wrapped. The caller keeps the bytes alive and unchanged meanwhile.
    RefPointer<File> WrapBuffer(const void* data, uint32_t size);

    // The entry name of a wrapped buffer: Base64 of all the address bytes, "/" made "-".
    static String WrapName(const void* data);

private:
    RefPointer<MemoryDirectoryNode> m_rootNode;
};

} // namespace BRIK
