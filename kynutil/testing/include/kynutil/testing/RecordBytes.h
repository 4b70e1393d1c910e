#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A record built by hand, field by field, little-endian.
class RecordBytes
{
public:
    RecordBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    RecordBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    RecordBytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    RecordBytes& U64(uint64_t value)
    {
        return U32(static_cast<uint32_t>(value)).U32(static_cast<uint32_t>(value >> 32));
    }
    RecordBytes& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    RecordBytes& Units(const std::u16string& text)
    {
        for (char16_t unit : text)
            U8(static_cast<uint8_t>(unit)).U8(static_cast<uint8_t>(unit >> 8));
        return *this;
    }
    // A one-byte length and one byte per character.
    RecordBytes& Text(const std::string& text)
    {
        U8(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    RecordBytes& Short(const std::u16string& text)
    {
        return U8(static_cast<uint8_t>(text.size())).Units(text);
    }
    RecordBytes& Long(const std::u16string& text)
    {
        return U32(static_cast<uint32_t>(text.size())).Units(text);
    }
    RecordBytes& Identity() { return F32(1).F32(0).F32(0).F32(0); }

    std::vector<uint8_t> bytes;
};
