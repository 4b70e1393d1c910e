#pragma once

#include <cstddef>
#include <cstdint>

namespace BRIK
{

// The reflected CRC-32 of 0xEDB88320 (the zip and IEEE 802.3 checksum).
const uint32_t* Crc32Table();
// Continues a running checksum (start with 0).
uint32_t UpdateCrc32(uint32_t crc, const void* bytes, size_t count);

} // namespace BRIK
