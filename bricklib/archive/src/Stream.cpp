/*
 * Moves integers and zero-terminated wide strings between a bounded buffer and memory at an
 * advancing position, in either byte order. The integer calls return the number of bytes moved, or
 * 0 with the position unchanged when too few remain.
 */
#include "bricklib/Stream.h"

namespace BRIK
{

// Does no bounds check, so callers test the remaining bytes first. With m_swap set the first byte
// is the highest: 0x12 0x34 reads as 0x1234, and as 0x3412 without it.
uint64_t Stream::ReadBytes(uint32_t width)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
    {
        const uint64_t byte = m_buffer[m_position + i];
        value |= m_swap ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
    }
    m_position += width;
    return value;
}

bool Stream::WriteBytes(uint64_t value, uint32_t width)
{
    if (GetRemaining() < width)
        return false;
    for (uint32_t i = 0; i < width; ++i)
    {
        const uint32_t shift = m_swap ? 8 * (width - 1 - i) : 8 * i;
        m_buffer[m_position + i] = static_cast<uint8_t>(value >> shift);
    }
    m_position += width;
    return true;
}

uint32_t Stream::ReadUInt16(uint16_t& value)
{
    value = 0;
    if (GetRemaining() < 2)
        return 0;
    value = static_cast<uint16_t>(ReadBytes(2));
    return 2;
}

uint32_t Stream::ReadUInt32(uint32_t& value)
{
    value = 0;
    if (GetRemaining() < 4)
        return 0;
    value = static_cast<uint32_t>(ReadBytes(4));
    return 4;
}

uint32_t Stream::ReadUInt64(uint64_t& value)
{
    value = 0;
    if (GetRemaining() < 8)
        return 0;
    // Read as two 32-bit halves; the byte order also decides which half comes first.
    const uint64_t first = ReadBytes(4);
    const uint64_t second = ReadBytes(4);
    value = m_swap ? (first << 32) | second : (second << 32) | first;
    return 8;
}

uint32_t Stream::WriteUInt16(uint16_t value)
{
    return WriteBytes(value, 2) ? 2 : 0;
}

uint32_t Stream::WriteUInt32(uint32_t value)
{
    return WriteBytes(value, 4) ? 4 : 0;
}

uint32_t Stream::WriteUInt64(uint64_t value)
{
    // Checked for all 8 bytes up front, so that a half value is never written.
    if (GetRemaining() < 8)
        return 0;
    const uint32_t high = static_cast<uint32_t>(value >> 32);
    const uint32_t low = static_cast<uint32_t>(value);
    WriteBytes(m_swap ? high : low, 4);
    WriteBytes(m_swap ? low : high, 4);
    return 8;
}

uint32_t Stream::ReadWideString(String& value)
{
    value.Clear();
    uint16_t unit = 0;
    // Ends at a zero unit or when the buffer runs out.
    while (ReadUInt16(unit) == 2 && unit != 0)
        value.Append(static_cast<char16_t>(unit));
    return 2 * value.GetLength() + 2;
}

uint32_t Stream::WriteWideString(const String& value)
{
    for (uint32_t i = 0; i < value.GetLength(); ++i)
        WriteUInt16(value.CharAt(i));
    WriteUInt16(0);
    // Two bytes per unit plus the terminator: a name of two units takes 6.
    return 2 * value.GetLength() + 2;
}

} // namespace BRIK
