#pragma once

#include "bricklib/BasicArray.h"

#include <cstdint>

namespace BRIK
{

// A member's bytes as the archive holds them, read under the file-system lock and unpacked after it: several
// threads unpack members of one volume side by side, each with an inflate state of its own.
struct ZipPackedMember
{
    // What reading a member's packed bytes came to.
    enum class Outcome
    {
        kPacked,
        // The member cannot be opened as asked (a directory, its sharing, a damaged local record).
        kRefused,
        // The member's data is held in memory by an open file: open it instead.
        kInMemory,
    };

    // Inflates or copies the bytes into out (uncompressedSize of them) and checks them against the CRC-32;
    // false, with the refusal traced, when they do not inflate to the size or do not match. Touches nothing
    // of the volume and holds no lock.
    bool Unpack(uint8_t* out) const;

    uint16_t method = 0;
    uint32_t crc32 = 0;
    uint32_t uncompressedSize = 0;
    BasicArray<uint8_t> bytes;
};

} // namespace BRIK
