/*
 * Writes little-endian values and counted UTF-16 strings to a stream, in the layout BoundedReader
 * reads back. All output passes through WriteBytes, whose first failure sets mFailed; later writes
 * are then refused, so nothing follows a gap and the last result speaks for the whole series.
 */
#include "kynutil/CheckedWriter.h"

#include <algorithm>
#include <cstring>

bool CheckedWriter::WriteBytes(const void* bytes, size_t count)
{
    if (mFailed)
        return false;
    // The C library may take the bytes into its buffer and only note the failed write in the error flag.
    if (count != 0 && (std::fwrite(bytes, 1, count, mFile) != count || std::ferror(mFile) != 0))
        mFailed = true;
    return !mFailed;
}

bool CheckedWriter::WriteU8(uint8_t value)
{
    return WriteBytes(&value, 1);
}

bool CheckedWriter::WriteU16(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return WriteBytes(bytes, sizeof(bytes));
}

bool CheckedWriter::WriteU32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteBytes(bytes, sizeof(bytes));
}

bool CheckedWriter::WriteU64(uint64_t value)
{
    // Low half first, as ReadU64 expects; the high half is not tried when the low one fails.
    return WriteU32(static_cast<uint32_t>(value)) && WriteU32(static_cast<uint32_t>(value >> 32));
}

bool CheckedWriter::WriteF32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteU32(bits);
}

bool CheckedWriter::WriteUTF16(const char16_t* text, size_t count)
{
    // Little-endian whatever the host, in pieces small enough for the stack.
    uint8_t bytes[256];
    // The buffer holds 128 code units, so 300 go out as pieces of 128, 128 and 44. A failed piece
    // ends the loop.
    for (size_t done = 0; done < count && !mFailed;)
    {
        const size_t piece = std::min<size_t>(count - done, sizeof(bytes) / 2);
        for (size_t i = 0; i < piece; ++i)
        {
            bytes[2 * i] = static_cast<uint8_t>(text[done + i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(text[done + i] >> 8);
        }
        WriteBytes(bytes, piece * 2);
        done += piece;
    }
    return !mFailed;
}

bool CheckedWriter::WriteShortWString(const std::u16string& text)
{
    // The length prefix is one byte, so longer text is cut: 300 code units are stored as the count
    // 255 and the first 255 units.
    const size_t count = std::min<size_t>(text.size(), 255);
    return WriteU8(static_cast<uint8_t>(count)) && WriteUTF16(text.data(), count);
}

bool CheckedWriter::WriteLongWString(const std::u16string& text)
{
    return WriteU32(static_cast<uint32_t>(text.size())) && WriteUTF16(text.data(), text.size());
}
