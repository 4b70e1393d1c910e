#include "bricklib/Crc32.h"

#include <array>

namespace BRIK
{

namespace
{

// Entry i is i run through eight shift-and-conditional-xor steps, computed when the library is compiled.
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> entries{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int step = 0; step < 8; ++step)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        entries[i] = value;
    }
    return entries;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

} // namespace

const uint32_t* Crc32Table()
{
    return kCrc32Table.data();
}

uint32_t UpdateCrc32(uint32_t crc, const void* bytes, size_t count)
{
    const uint32_t* table = Crc32Table();
    const auto* in = static_cast<const uint8_t*>(bytes);
    crc = ~crc;
    for (size_t i = 0; i < count; ++i)
        crc = table[(crc ^ in[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace BRIK
