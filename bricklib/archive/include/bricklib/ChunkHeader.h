#pragma once

#include <cstdint>

namespace BRIK
{

// The 20-byte header of a chunk of a ".kif" archive, as held in memory.
struct ChunkHeader
{
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kFlagLeaf = 1;

    uint16_t kindMajor = 0;
    uint16_t kindMinor = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    uint32_t reserved = 0;

    bool IsLeaf() const { return flags & kFlagLeaf; }
    // (0, 0) selects any kind.
    bool IsKind(uint16_t major, uint16_t minor) const
    {
        return (major == 0 && minor == 0) || (kindMajor == major && kindMinor == minor);
    }
};

} // namespace BRIK
