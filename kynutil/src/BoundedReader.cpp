/*
 * Decodes little-endian values and counted UTF-16 strings from a byte range. The typed reads build
 * on ReadBytes, and every advance of the cursor goes through Take, which checks the bounds. The
 * first read that does not fit sets mFailed, and from then on each read fails too, so a caller can
 * run a series of reads and test the outcome once at the end.
 */
#include "kynutil/BoundedReader.h"

#include <cstring>

BoundedReader::BoundedReader(const uint8_t* data, const uint8_t* end) : mStart(data), mCursor(data), mEnd(end)
{
    // Two null pointers make an empty reader that has not failed; one null pointer or a reversed
    // range makes one that has failed from the start.
    if (data == nullptr || end == nullptr || end < data)
    {
        mStart = mCursor = mEnd = nullptr;
        mFailed = data != nullptr || end != nullptr;
    }
}

const uint8_t* BoundedReader::Take(size_t count)
{
    if (mFailed || count > Remaining())
    {
        // The cursor stays where it was, so a read that is too long consumes nothing.
        mFailed = true;
        return nullptr;
    }
    const uint8_t* start = mCursor;
    mCursor += count;
    return start;
}

bool BoundedReader::ReadBytes(void* out, size_t count)
{
    const uint8_t* bytes = Take(count);
    if (bytes == nullptr)
    {
        // A failed read leaves zeros, which is why the typed readers can assemble their value
        // before looking at the result.
        std::memset(out, 0, count);
        return false;
    }
    if (count != 0)
        std::memcpy(out, bytes, count);
    return true;
}

bool BoundedReader::ReadU8(uint8_t& value)
{
    return ReadBytes(&value, 1);
}

bool BoundedReader::ReadBool(bool& value)
{
    uint8_t byte = 0;
    const bool ok = ReadU8(byte);
    value = byte != 0;
    return ok;
}

bool BoundedReader::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    const bool ok = ReadBytes(bytes, sizeof(bytes));
    // Low byte first whatever the host: 0x34 0x12 gives 0x1234.
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return ok;
}

bool BoundedReader::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    const bool ok = ReadBytes(bytes, sizeof(bytes));
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return ok;
}

bool BoundedReader::ReadI32(int32_t& value)
{
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    value = static_cast<int32_t>(bits);
    return ok;
}

bool BoundedReader::ReadU64(uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    const bool ok = ReadU32(low) && ReadU32(high);
    // If only the low half could be read, the value is 0 and not that half.
    value = ok ? (static_cast<uint64_t>(high) << 32) | low : 0;
    return ok;
}

bool BoundedReader::ReadF32(float& value)
{
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    std::memcpy(&value, &bits, sizeof(value));
    return ok;
}

bool BoundedReader::ReadUTF16(std::u16string& text, size_t count)
{
    text.clear();
    // The count comes from the data: it is checked against what remains before anything is allocated.
    if (mFailed || count > Remaining() / 2)
    {
        mFailed = true;
        return false;
    }
    // Cannot fail or overflow: the check above halves what remains instead of doubling count, so a
    // huge count cannot wrap round to a small one.
    const uint8_t* bytes = Take(count * 2);
    text.resize(count);
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

bool BoundedReader::ReadShortWString(std::u16string& text)
{
    uint8_t count = 0;
    if (!ReadU8(count))
    {
        text.clear();
        return false;
    }
    return ReadUTF16(text, count);
}

bool BoundedReader::ReadLongWString(std::u16string& text)
{
    uint32_t count = 0;
    if (!ReadU32(count))
    {
        text.clear();
        return false;
    }
    return ReadUTF16(text, count);
}

bool BoundedReader::Skip(size_t count)
{
    return Take(count) != nullptr;
}
