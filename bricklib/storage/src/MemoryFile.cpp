#include "bricklib/MemoryFile.h"

#include <cstring>

namespace BRIK
{

namespace
{

constexpr uint64_t kLimit = 0x100000000ull;

} // namespace

MemoryFile::MemoryFile(Directory* parent, MemoryDirectoryNode* node, OpenMode mode)
    : File(node->name, parent, mode), m_node(node)
{
    ++node->openCount;
    node->readerCount += mode.read ? 1 : 0;
    node->writerCount += mode.write ? 1 : 0;
    node->denyReadCount += mode.shareRead ? 0 : 1;
    node->denyWriteCount += mode.shareWrite ? 0 : 1;
}

MemoryFile::~MemoryFile()
{
    --m_node->openCount;
    m_node->readerCount -= m_mode.read ? 1 : 0;
    m_node->writerCount -= m_mode.write ? 1 : 0;
    m_node->denyReadCount -= m_mode.shareRead ? 0 : 1;
    m_node->denyWriteCount -= m_mode.shareWrite ? 0 : 1;
}

bool MemoryFile::MayOpen(const MemoryDirectoryNode& node, OpenMode mode)
{
    if (mode.read && node.denyReadCount > 0)
        return false;
    if (mode.write && (node.denyWriteCount > 0 || !node.attributes.isWritable))
        return false;
    if (!mode.shareRead && node.readerCount > 0)
        return false;
    if (!mode.shareWrite && node.writerCount > 0)
        return false;
    return true;
}

bool MemoryFile::DoSetAttributes(const Attributes& attributes)
{
    m_node->attributes = attributes;
    return true;
}

DirectoryElement::Attributes MemoryFile::DoGetAttributes() const
{
    return m_node->attributes;
}

bool MemoryFile::DoSetTimes(const Times& times)
{
    m_node->times = times;
    return true;
}

DirectoryElement::Times MemoryFile::DoGetTimes() const
{
    return m_node->times;
}

bool MemoryFile::DoRead(uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    if (!m_mode.read || m_position > m_node->size)
        return false;
    if (count == 0)
        return true;
    if (!m_node->data)
        return false;
    const uint64_t available = m_node->size - m_position;
    const uint64_t moved = count < available ? count : available;
    std::memcpy(buffer, m_node->data + m_position, static_cast<size_t>(moved));
    m_position += static_cast<uint32_t>(moved);
    done = moved;
    return moved == count;
}

bool MemoryFile::DoWrite(uint64_t count, const void* buffer, uint64_t& done)
{
    done = 0;
    if (!m_mode.write || m_position > m_node->size || count >= kLimit || m_position + count >= kLimit)
        return false;
    if (count == 0)
        return true;
    const uint32_t end = static_cast<uint32_t>(m_position + count);
    if (m_node->capacity < end)
    {
        if (!m_node->Grow(end, m_position))
            return false;
    }
    else if (!m_node->MakeDataOwn())
    {
        return false;
    }
    std::memcpy(m_node->data + m_position, buffer, static_cast<size_t>(count));
    if (end > m_node->size)
        m_node->size = end;
    m_position = end;
    done = count;
    return true;
}

bool MemoryFile::DoSetSize(uint64_t size)
{
    if (!m_mode.write)
        return false;
    if (size == m_node->size)
        return true;
    if (size >= kLimit)
        return false;
    if (size == 0)
    {
        m_node->DropData();
        m_node->size = 0;
        m_position = 0;
        return true;
    }
    const uint32_t newSize = static_cast<uint32_t>(size);
    if (m_node->capacity < newSize)
    {
        if (!m_node->Grow(newSize, m_node->size))
            return false;
    }
    else if (!m_node->MakeDataOwn())
    {
        return false;
    }
    m_node->size = newSize;
    if (m_position > newSize)
        m_position = newSize;
    return true;
}

uint64_t MemoryFile::DoGetSize()
{
    return m_node->size;
}

bool MemoryFile::DoSeek(uint64_t position)
{
    if (position > m_node->size)
        return false;
    m_position = static_cast<uint32_t>(position);
    return true;
}

uint64_t MemoryFile::DoGetPosition()
{
    return m_position;
}

} // namespace BRIK
