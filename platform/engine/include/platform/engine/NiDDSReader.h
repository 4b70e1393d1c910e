#pragma once

#include "platform/engine/NiPixelData.h"

#include <cstddef>
#include <cstdint>

// Reads DirectDraw surface files: DXT1, DXT3, DXT5 and uncompressed 16/24/32-bit colour, into RGBA pixels.
class NiDDSReader
{
public:
    static bool IsDDS(const uint8_t* pucData, size_t uiSize);
    // Null for a truncated, unsupported or oversized file.
    static NiPixelDataPtr Read(const uint8_t* pucData, size_t uiSize);
};
