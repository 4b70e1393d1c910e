#include "bricklib/MemoryProtocolDirectory.h"

#include "bricklib/Base64.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/MemoryFile.h"

#include <cstdint>

namespace BRIK
{

MemoryProtocolDirectory::MemoryProtocolDirectory(const String& name, Directory* parent)
    : MemoryDirectory(parent, nullptr, name), m_rootNode(new MemoryDirectoryNode(name, true, nullptr))
{
    SetNode(m_rootNode.Get());
}

String MemoryProtocolDirectory::WrapName(const void* data)
{
    // All the address bytes: two buffers may share their low four.
    const uintptr_t address = reinterpret_cast<uintptr_t>(data);
    AString encoded;
    EncodeBase64(&address, sizeof(address), encoded);
    String name(encoded);
    for (uint32_t i = 0; i < name.GetLength(); ++i)
        if (name.CharAt(i) == u'/')
            name.GetWritableBuffer()[i] = u'-';
    return name;
}

RefPointer<File> MemoryProtocolDirectory::WrapBuffer(const void* data, uint32_t size)
{
    FileSystemLock::Hold hold;
    const String name = WrapName(data);
    if (m_rootNode->FindChild(name))
        return nullptr;
    MemoryDirectoryNode* node = m_rootNode->AddChild(name, false);
    RefPointer<File> file(new MemoryFile(this, node, File::OpenMode::Make(true, false, false, false)));
    node->ViewBuffer(data, size);
    // The caller's bytes are const: no handle may ever open the entry for writing.
    node->attributes.isWritable = false;
    return file;
}

} // namespace BRIK
