#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads little-endian numbers and UTF-16LE texts out of a block of outside data that ends where it says:
// every read is checked against the end, and the first one that would pass it fails the reader for good, so a
// record reader can run its fields and look at Ok once.
class BoundedReader
{
public:
    BoundedReader(const uint8_t* data, const uint8_t* end);
    BoundedReader(const uint8_t* data, size_t length) : BoundedReader(data, data + length) {}

    // Each read leaves the value zero (or empty) and answers false once the reader has failed.
    bool ReadU8(uint8_t& value);
    bool ReadBool(bool& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadF32(float& value);
    bool ReadBytes(void* out, size_t count);
    // count UTF-16LE code units.
    bool ReadUTF16(std::u16string& text, size_t count);
    // A one-byte unit count and the units.
    bool ReadShortWString(std::u16string& text);
    // A 32-bit unit count and the units.
    bool ReadLongWString(std::u16string& text);
    bool Skip(size_t count);

    bool Ok() const { return !mFailed; }
    size_t Remaining() const { return static_cast<size_t>(mEnd - mCursor); }
    const uint8_t* Position() const { return mCursor; }
    // Bytes read since the start.
    size_t Offset() const { return static_cast<size_t>(mCursor - mStart); }

private:
    // The start of count bytes, or null (and the reader failed) when fewer remain.
    const uint8_t* Take(size_t count);

    const uint8_t* mStart;
    const uint8_t* mCursor;
    const uint8_t* mEnd;
    bool mFailed = false;
};
