#include "platform/engine/NiImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The decoder's own copy, limited to the formats the client reads; the rest of stb_image (PNM, PSD, GIF, HDR,
// PIC and file access) is left out.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

namespace
{
uint32_t U16(const uint8_t* puc)
{
    return uint32_t(puc[0]) | (uint32_t(puc[1]) << 8);
}

uint32_t U32(const uint8_t* puc)
{
    return U16(puc) | (U16(puc + 2) << 16);
}

bool IsPNG(const uint8_t* pucData, size_t uiSize)
{
    return uiSize >= 8 && std::memcmp(pucData, "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJPEG(const uint8_t* pucData, size_t uiSize)
{
    return uiSize >= 3 && pucData[0] == 0xFF && pucData[1] == 0xD8 && pucData[2] == 0xFF;
}

bool IsBMP(const uint8_t* pucData, size_t uiSize)
{
    return uiSize >= 2 && pucData[0] == 'B' && pucData[1] == 'M';
}

// Every chunk up to the end marker lies inside the file, and no image data chunk is empty (the decoder
// copies an empty one into a buffer it has not made yet).
bool PNGHoldsItsChunks(const uint8_t* pucData, size_t uiSize)
{
    size_t uiAt = 8;
    while (uiAt + 12 <= uiSize)
    {
        const uint64_t uiLength = (uint64_t(pucData[uiAt]) << 24) | (uint64_t(pucData[uiAt + 1]) << 16) |
                                  (uint64_t(pucData[uiAt + 2]) << 8) | pucData[uiAt + 3];
        const uint8_t* pucType = pucData + uiAt + 4;
        if (uiLength > uiSize - uiAt - 12 || (uiLength == 0 && std::memcmp(pucType, "IDAT", 4) == 0))
        {
            return false;
        }
        if (std::memcmp(pucType, "IEND", 4) == 0)
        {
            return true;
        }
        uiAt += 12 + static_cast<size_t>(uiLength);
    }
    return false;
}

// The decoder takes a file for JPEG when its start marker follows any number of fill bytes.
bool DecoderTakesForJPEG(const uint8_t* pucData, size_t uiSize)
{
    size_t uiAt = 0;
    if (uiSize == 0 || pucData[0] != 0xFF)
    {
        return false;
    }
    while (uiAt < uiSize && pucData[uiAt] == 0xFF)
    {
        ++uiAt;
    }
    return uiAt < uiSize && pucData[uiAt] == 0xD8;
}

// Every Huffman table of the file holds at most 256 codes. The decoder writes one size per code into a
// table of 257 entries without checking the sum, so a table claiming more writes past it. The walk follows
// the decoder: a table's 16 counts are read even when the segment's length ends before them (bytes past the
// file read as zero), and the next marker is looked for where the tables ended.
bool JPEGHuffmanTablesFit(const uint8_t* pucData, size_t uiSize)
{
    auto Byte = [&](size_t uiAt) -> uint32_t { return uiAt < uiSize ? pucData[uiAt] : 0u; };
    size_t uiAt = 0;
    while (uiAt + 1 < uiSize)
    {
        if (pucData[uiAt] != 0xFF)
        {
            ++uiAt;
            continue;
        }
        const uint8_t ucMarker = pucData[uiAt + 1];
        if (ucMarker == 0xFF)
        {
            ++uiAt;
            continue;
        }
        if (ucMarker == 0x00 || ucMarker == 0x01 || ucMarker == 0xD8 ||
            (ucMarker >= 0xD0 && ucMarker <= 0xD7))
        {
            uiAt += 2;
            continue;
        }
        if (ucMarker == 0xD9)
        {
            return true;
        }
        const int64_t iLength = int64_t((Byte(uiAt + 2) << 8) | Byte(uiAt + 3));
        if (ucMarker != 0xC4)
        {
            uiAt += 2 + static_cast<size_t>(iLength < 2 ? 2 : iLength);
            continue;
        }
        int64_t iLeft = iLength - 2;
        size_t uiTable = uiAt + 4;
        while (iLeft > 0)
        {
            uint32_t uiCodes = 0;
            for (size_t i = 1; i <= 16; ++i)
            {
                uiCodes += Byte(uiTable + i);
            }
            if (uiCodes > 256)
            {
                return false;
            }
            uiTable += 17 + uiCodes;
            iLeft -= 17 + int64_t(uiCodes);
        }
        uiAt = uiTable;
    }
    return true;
}

// Uncompressed rows (BI_RGB or bit fields), each padded to four bytes, after the headers.
bool BMPHoldsItsRows(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 26)
    {
        return false;
    }
    const uint64_t uiHeaderEnd = 14 + uint64_t(U32(pucData + 14));
    uint64_t uiWidth = 0, uiHeight = 0, uiBits = 0;
    if (U32(pucData + 14) == 12)
    {
        uiWidth = U16(pucData + 18);
        uiHeight = U16(pucData + 20);
        uiBits = U16(pucData + 24);
    }
    else
    {
        if (uiSize < 34)
        {
            return false;
        }
        const int32_t iHeight = static_cast<int32_t>(U32(pucData + 22));
        uiWidth = static_cast<int32_t>(U32(pucData + 18)) < 0 ? 0 : U32(pucData + 18);
        uiHeight = iHeight == INT32_MIN ? uint64_t(1) << 31 : uint64_t(iHeight < 0 ? -iHeight : iHeight);
        uiBits = U16(pucData + 28);
    }
    const uint64_t uiOffset = std::max<uint64_t>(U32(pucData + 10), uiHeaderEnd);
    const uint64_t uiStride = (uiWidth * uiBits + 31) / 32 * 4;
    return uiOffset + uiStride * uiHeight <= uiSize;
}

// Uncompressed texels after the header, identifier and colour map; run-length data needs at least one packet
// (a count byte and one texel) per 128 texels.
bool TGAHoldsItsTexels(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 18)
    {
        return false;
    }
    const uint64_t uiMapBytes = pucData[1] != 0 ? uint64_t(U16(pucData + 5)) * ((pucData[7] + 7u) / 8u) : 0;
    const uint64_t uiStart = 18 + uint64_t(pucData[0]) + uiMapBytes;
    const uint64_t uiTexels = uint64_t(U16(pucData + 12)) * U16(pucData + 14);
    const uint64_t uiTexelBytes = (pucData[16] + 7u) / 8u;
    const bool bRunLength = (pucData[2] & 8) != 0;
    const uint64_t uiNeeded =
        bRunLength ? (uiTexels + 127) / 128 * (1 + uiTexelBytes) : uiTexels * uiTexelBytes;
    return uiStart + uiNeeded <= uiSize;
}
} // namespace

NiPixelDataPtr NiImageDecoder::Decode(const uint8_t* pucData, size_t uiSize, const char*& pcWhy)
{
    pcWhy = "no image data";
    if (pucData == nullptr || uiSize == 0)
    {
        return nullptr;
    }
    if (uiSize > static_cast<size_t>(INT_MAX))
    {
        pcWhy = "file too large";
        return nullptr;
    }
    const int iSize = static_cast<int>(uiSize);
    if (DecoderTakesForJPEG(pucData, uiSize) && !JPEGHuffmanTablesFit(pucData, uiSize))
    {
        pcWhy = "a JPEG Huffman table holds more than 256 codes";
        return nullptr;
    }
    int iW = 0, iH = 0, iChannels = 0;
    if (!stbi_info_from_memory(pucData, iSize, &iW, &iH, &iChannels))
    {
        pcWhy = "not a PNG, TGA, JPEG or BMP image";
        return nullptr;
    }
    // A bitmap stored top row first gives its height negative here; the decode gives it positive.
    if (iH < 0 && iH != INT_MIN)
    {
        iH = -iH;
    }
    if (iW <= 0 || iH <= 0 || static_cast<unsigned int>(iW) > MAX_DIMENSION ||
        static_cast<unsigned int>(iH) > MAX_DIMENSION || size_t(iW) * size_t(iH) * 4 > MAX_TEXEL_BYTES)
    {
        pcWhy = "image size beyond the limits";
        return nullptr;
    }
    const bool bPNG = IsPNG(pucData, uiSize), bJPEG = IsJPEG(pucData, uiSize);
    const bool bBMP = !bPNG && !bJPEG && IsBMP(pucData, uiSize), bTGA = !bPNG && !bJPEG && !bBMP;
    if ((bPNG && !PNGHoldsItsChunks(pucData, uiSize)) || (bBMP && !BMPHoldsItsRows(pucData, uiSize)) ||
        (bTGA && !TGAHoldsItsTexels(pucData, uiSize)))
    {
        pcWhy = "image data missing or shorter than its headers claim";
        return nullptr;
    }
    int iDecodedW = 0, iDecodedH = 0;
    stbi_uc* pucPixels = stbi_load_from_memory(pucData, iSize, &iDecodedW, &iDecodedH, &iChannels, 4);
    if (pucPixels == nullptr || iDecodedW != iW || iDecodedH != iH)
    {
        stbi_image_free(pucPixels);
        pcWhy = "image data does not decode";
        return nullptr;
    }
    NiPixelDataPtr spPixels = new NiPixelData(static_cast<unsigned int>(iW), static_cast<unsigned int>(iH));
    std::memcpy(spPixels->GetPixels(), pucPixels, spPixels->GetSizeInBytes());
    stbi_image_free(pucPixels);
    return spPixels;
}
