/*
 * Reads from a byte block it does not copy, while m_owner holds a reference to the object passed
 * in with it. Read, SkipBytes and LSeek share m_position and keep it within 0..m_length, which the
 * clamps rely on.
 */
#include "platform/movie/GMemoryFile.h"

#include <algorithm>
#include <cstring>

GMemoryFile::GMemoryFile(std::string path, const uint8_t* data, int32_t length, NiPointer<NiRefObject> owner)
    : m_path(std::move(path)), m_data(data), m_length(data != nullptr ? std::max(length, 0) : 0),
      m_owner(std::move(owner)), m_valid(m_length > 0)
{
}

int32_t GMemoryFile::Read(uint8_t* buffer, int32_t count)
{
    if (!m_valid || buffer == nullptr)
        return 0;
    // With 100 bytes and the position at 90, a count of 20 copies 10; a negative count copies
    // none.
    const int32_t copied = std::clamp(count, 0, m_length - m_position);
    if (copied > 0)
        std::memcpy(buffer, m_data + m_position, static_cast<size_t>(copied));
    m_position += copied;
    return copied;
}

int32_t GMemoryFile::SkipBytes(int32_t count)
{
    const int32_t skipped = std::clamp(count, 0, m_length - m_position);
    m_position += skipped;
    return skipped;
}

int64_t GMemoryFile::LSeek(int64_t offset, int32_t origin)
{
    // In 64 bits, so no offset the kit passes overflows before the clamp.
    int64_t target = m_position;
    if (origin == Seek_Set)
        target = offset;
    else if (origin == Seek_Cur)
        target = int64_t(m_position) + offset;
    else if (origin == Seek_End)
        target = int64_t(m_length) - offset;
    // From Seek_End the offset counts backwards: length 100 and offset 10 land on 90.
    m_position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_length));
    return m_position;
}

bool GMemoryFile::Close()
{
    m_valid = false;
    return false;
}
