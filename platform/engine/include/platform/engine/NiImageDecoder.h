#pragma once

#include "platform/engine/NiPixelData.h"

#include <cstddef>
#include <cstdint>

// Decodes the image files the client reads besides DDS (PNG, TGA, JPEG, BMP) into RGBA texels. The decoder is
// compiled into the engine with internal linkage, so no other library's copy of it is ever called, and it
// knows no other format. The sizes an image claims are checked against the limits and the data before
// decoding.
class NiImageDecoder
{
public:
    static constexpr unsigned int MAX_DIMENSION = 16384;
    static constexpr size_t MAX_TEXEL_BYTES = 256u * 1024u * 1024u;

    // Null when the data is no image of those formats, claims more than the limits or than it holds, or does
    // not decode; pcWhy then says which.
    static NiPixelDataPtr Decode(const uint8_t* pucData, size_t uiSize, const char*& pcWhy);
};
