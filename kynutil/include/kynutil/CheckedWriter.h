#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes little-endian numbers and UTF-16LE texts to an open binary file and remembers whether every byte
// reached it: the first short write fails the writer for good and the later writes are skipped, so a record
// writer runs its fields and answers Ok once.
class CheckedWriter
{
public:
    // The file is not owned; a null file makes a writer that has already failed.
    explicit CheckedWriter(FILE* file) : mFile(file), mFailed(file == nullptr) {}

    bool WriteU8(uint8_t value);
    bool WriteBool(bool value) { return WriteU8(value ? 1 : 0); }
    bool WriteU16(uint16_t value);
    bool WriteU32(uint32_t value);
    bool WriteI32(int32_t value) { return WriteU32(static_cast<uint32_t>(value)); }
    bool WriteU64(uint64_t value);
    bool WriteF32(float value);
    bool WriteBytes(const void* bytes, size_t count);
    // The units of the text, without a count.
    bool WriteUTF16(const char16_t* text, size_t count);
    // A one-byte unit count and the units; a longer text is written as its first 255 units.
    bool WriteShortWString(const std::u16string& text);
    // A 32-bit unit count and the units.
    bool WriteLongWString(const std::u16string& text);

    bool Ok() const { return !mFailed; }

private:
    FILE* mFile;
    bool mFailed;
};
