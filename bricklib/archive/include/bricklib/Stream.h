#pragma once

#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// Reader and writer of fixed-width numbers and wide strings over a caller's byte buffer, in either byte
// order.
class Stream
{
public:
    // length is the readable bytes when reading and the capacity when writing; swap means big-endian.
    Stream(const void* buffer, uint32_t length, bool swap)
        : m_buffer(static_cast<uint8_t*>(const_cast<void*>(buffer))), m_length(length), m_swap(swap)
    {
    }

    // Each returns the bytes consumed; too few bytes left store 0 and consume nothing.
    uint32_t ReadUInt16(uint16_t& value);
    uint32_t ReadUInt32(uint32_t& value);
    // Two 32-bit halves, the high half first when swapping.
    uint32_t ReadUInt64(uint64_t& value);
    // Each returns the bytes written; a value that does not fit writes nothing.
    uint32_t WriteUInt16(uint16_t value);
    uint32_t WriteUInt32(uint32_t value);
    uint32_t WriteUInt64(uint64_t value);
    // 16-bit units up to a 0 unit or the end of the buffer; both return 2 x length + 2.
    uint32_t ReadWideString(String& value);
    uint32_t WriteWideString(const String& value);

    uint32_t GetPosition() const { return m_position; }
    void SetPosition(uint32_t position) { m_position = position; }
    uint32_t GetRemaining() const { return m_position < m_length ? m_length - m_position : 0; }

private:
    uint64_t ReadBytes(uint32_t width);
    bool WriteBytes(uint64_t value, uint32_t width);

    uint8_t* m_buffer;
    uint32_t m_length;
    uint32_t m_position = 0;
    bool m_swap;
};

} // namespace BRIK
