/*
 * Turns a DDS file held in memory into RGBA pixels, four bytes each, for every mip level the data
 * holds in full. Read checks the header, chooses between block-compressed and masked RGB decoding,
 * counts the complete levels, and only then allocates the result and fills it level by level. The
 * block helpers decode one 4x4 block at a time into a shared 16-entry array, colour first and
 * alpha after it. Refused data gives a log line and a null result.
 */
#include "platform/engine/NiDDSReader.h"

#include "platform/engine/NiEngineLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t MAX_DIMENSION = 16384;

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Packs the letters in the order ReadU32 uses, first letter lowest, so the result compares
// directly with a code read from the header.
uint32_t FourCC(const char* pc)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(pc[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(pc[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(pc[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(pc[3])) << 24);
}

// Each field is scaled so that its top value lands exactly on 255: red 31 gives 31 * 255 / 31 =
// 255, and red 16 gives 131.
void Expand565(uint16_t us, uint8_t* pucOut)
{
    pucOut[0] = static_cast<uint8_t>(((us >> 11) & 31) * 255 / 31);
    pucOut[1] = static_cast<uint8_t>(((us >> 5) & 63) * 255 / 63);
    pucOut[2] = static_cast<uint8_t>((us & 31) * 255 / 31);
    pucOut[3] = 255;
}

// The four colours of a DXT colour block; with bOneBitAlpha (DXT1) and c0 <= c1 the fourth is transparent.
void DecodeColorBlock(const uint8_t* p, bool bOneBitAlpha, uint8_t aucOut[16][4])
{
    uint16_t us0 = static_cast<uint16_t>(p[0] | (p[1] << 8));
    uint16_t us1 = static_cast<uint16_t>(p[2] | (p[3] << 8));
    uint8_t aucColors[4][4];
    Expand565(us0, aucColors[0]);
    Expand565(us1, aucColors[1]);
    for (int c = 0; c < 3; ++c)
    {
        // The packed 16-bit values are compared, not the expanded colours. Index 2 and 3 are the
        // one-third mixes if c0 is greater or alpha is stored separately; otherwise they are the
        // midpoint and black.
        if (us0 > us1 || !bOneBitAlpha)
        {
            aucColors[2][c] = static_cast<uint8_t>((2 * aucColors[0][c] + aucColors[1][c]) / 3);
            aucColors[3][c] = static_cast<uint8_t>((aucColors[0][c] + 2 * aucColors[1][c]) / 3);
        }
        else
        {
            aucColors[2][c] = static_cast<uint8_t>((aucColors[0][c] + aucColors[1][c]) / 2);
            aucColors[3][c] = 0;
        }
    }
    aucColors[2][3] = 255;
    aucColors[3][3] = (us0 > us1 || !bOneBitAlpha) ? 255 : 0;
    uint32_t uiBits = ReadU32(p + 4);
    for (int i = 0; i < 16; ++i)
    {
        // Two bits a pixel, lowest first and row by row: pixel 5, second in the second row, takes
        // bits 10 and 11.
        std::memcpy(aucOut[i], aucColors[(uiBits >> (2 * i)) & 3], 4);
    }
}

// Writes only the alpha byte of each entry, so it must run after DecodeColorBlock, which fills all
// four.
void DecodeDXT5Alpha(const uint8_t* p, uint8_t aucOut[16][4])
{
    uint8_t aucAlpha[8];
    aucAlpha[0] = p[0];
    aucAlpha[1] = p[1];
    // The order of the two end values picks the table. With 255 and 0 there are six steps between
    // them, the first being 6 * 255 / 7 = 218. If the first is not greater there are four steps,
    // and the last two entries are fixed at 0 and 255.
    if (p[0] > p[1])
    {
        for (int i = 1; i < 7; ++i)
        {
            aucAlpha[i + 1] = static_cast<uint8_t>(((7 - i) * p[0] + i * p[1]) / 7);
        }
    }
    else
    {
        for (int i = 1; i < 5; ++i)
        {
            aucAlpha[i + 1] = static_cast<uint8_t>(((5 - i) * p[0] + i * p[1]) / 5);
        }
        aucAlpha[6] = 0;
        aucAlpha[7] = 255;
    }
    uint64_t uiBits = 0;
    for (int i = 0; i < 6; ++i)
    {
        uiBits |= static_cast<uint64_t>(p[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i)
    {
        aucOut[i][3] = aucAlpha[(uiBits >> (3 * i)) & 7];
    }
}

// Bits of a mask, shifted to the low end and scaled to 0..255.
uint8_t ExtractChannel(uint32_t uiPixel, uint32_t uiMask, uint8_t ucDefault)
{
    // The early return also keeps a zero mask from causing a shift by 32 and a division by zero
    // below.
    if (uiMask == 0)
    {
        return ucDefault;
    }
    // For the mask 0x07E0 the shift is 5 and the maximum 63, so a field value of 32 becomes 32 *
    // 255 / 63 = 129.
    int iShift = std::countr_zero(uiMask);
    uint32_t uiMax = uiMask >> iShift;
    return static_cast<uint8_t>(((uiPixel & uiMask) >> iShift) * 255u / uiMax);
}
} // namespace

bool NiDDSReader::IsDDS(const uint8_t* pucData, size_t uiSize)
{
    return pucData && uiSize >= 4 && std::memcmp(pucData, "DDS ", 4) == 0;
}

NiPixelDataPtr NiDDSReader::Read(const uint8_t* pucData, size_t uiSize)
{
    // Magic, then a 124-byte header whose pixel format starts at byte 76 of the header.
    if (!IsDDS(pucData, uiSize) || uiSize < 128 || ReadU32(pucData + 4) != 124)
    {
        NiEngineLog("DDS: not a DDS file or header truncated");
        return nullptr;
    }
    const uint8_t* pkHeader = pucData + 4;
    uint32_t uiFlags = ReadU32(pkHeader + 4);
    uint32_t uiHeight = ReadU32(pkHeader + 8);
    uint32_t uiWidth = ReadU32(pkHeader + 12);
    uint32_t uiMips = (uiFlags & DDSD_MIPMAPCOUNT) ? std::max(1u, ReadU32(pkHeader + 24)) : 1u;
    const uint8_t* pkFormat = pkHeader + 72;
    uint32_t uiPFFlags = ReadU32(pkFormat + 4);
    uint32_t uiFourCC = ReadU32(pkFormat + 8);
    uint32_t uiBitCount = ReadU32(pkFormat + 12);
    uint32_t auiMasks[4] = {ReadU32(pkFormat + 16), ReadU32(pkFormat + 20), ReadU32(pkFormat + 24),
                            ReadU32(pkFormat + 28)};
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > MAX_DIMENSION || uiHeight > MAX_DIMENSION)
    {
        NiEngineLog("DDS: size %ux%u refused", uiWidth, uiHeight);
        return nullptr;
    }
    int iBlockBytes = 0;
    // iBlockBytes stays 0 for uncompressed data and later selects the decoder. Once the FourCC
    // flag is set, the RGB flag and the bit count are not looked at.
    if (uiPFFlags & DDPF_FOURCC)
    {
        if (uiFourCC == FourCC("DXT1"))
        {
            iBlockBytes = 8;
        }
        else if (uiFourCC == FourCC("DXT3") || uiFourCC == FourCC("DXT5"))
        {
            iBlockBytes = 16;
        }
        else
        {
            NiEngineLog("DDS: compression %.4s not supported", reinterpret_cast<const char*>(pkFormat + 8));
            return nullptr;
        }
    }
    else if (!(uiPFFlags & DDPF_RGB) || (uiBitCount != 16 && uiBitCount != 24 && uiBitCount != 32))
    {
        NiEngineLog("DDS: pixel format not supported");
        return nullptr;
    }
    // A full chain halves the longer side down to 1, so 256x64 has bit_width(256) = 9 levels. The
    // cap also keeps the shifts by uiLevel below 32, whatever count the header claims.
    uiMips = std::min<uint32_t>(uiMips, std::bit_width(std::max(uiWidth, uiHeight)));
    // Keep only the levels the file holds in full.
    {
        size_t uiAvailable = uiSize - 128;
        unsigned int uiComplete = 0;
        for (unsigned int uiLevel = 0; uiLevel < uiMips; ++uiLevel)
        {
            size_t uiW = std::max(1u, uiWidth >> uiLevel), uiH = std::max(1u, uiHeight >> uiLevel);
            size_t uiNeeded =
                iBlockBytes ? ((uiW + 3) / 4) * ((uiH + 3) / 4) * iBlockBytes : uiW * uiH * (uiBitCount / 8);
            // Levels lie one after another, so the first that does not fit ends the count. An 8x8
            // DXT1 image needs 32 bytes, then 8 for each smaller level, as part of a block still
            // takes a whole one; with 44 bytes of data two levels are kept.
            if (uiNeeded > uiAvailable)
            {
                break;
            }
            uiAvailable -= uiNeeded;
            ++uiComplete;
        }
        if (uiComplete == 0)
        {
            NiEngineLog("DDS: pixel data truncated");
            return nullptr;
        }
        uiMips = uiComplete;
    }

    NiPixelDataPtr spPixels = new NiPixelData(uiWidth, uiHeight, uiMips);
    size_t uiOffset = 128;
    for (unsigned int uiLevel = 0; uiLevel < uiMips; ++uiLevel)
    {
        // The loops below read without further bounds checks. They rely on the level count above
        // and on these sizes matching the halved ones it used.
        unsigned int uiW = spPixels->GetWidth(uiLevel), uiH = spPixels->GetHeight(uiLevel);
        uint8_t* pucOut = spPixels->GetPixels(uiLevel);
        if (iBlockBytes)
        {
            unsigned int uiBlocksX = (uiW + 3) / 4, uiBlocksY = (uiH + 3) / 4;
            size_t uiNeeded = static_cast<size_t>(uiBlocksX) * uiBlocksY * iBlockBytes;
            for (unsigned int by = 0; by < uiBlocksY; ++by)
            {
                for (unsigned int bx = 0; bx < uiBlocksX; ++bx)
                {
                    const uint8_t* p =
                        pucData + uiOffset + (static_cast<size_t>(by) * uiBlocksX + bx) * iBlockBytes;
                    uint8_t aucBlock[16][4];
                    if (uiFourCC == FourCC("DXT1"))
                    {
                        DecodeColorBlock(p, true, aucBlock);
                    }
                    else
                    {
                        DecodeColorBlock(p + 8, false, aucBlock);
                        if (uiFourCC == FourCC("DXT3"))
                        {
                            for (int i = 0; i < 16; ++i)
                            {
                                // DXT3 holds 4 bits of alpha a pixel, the low half of each byte
                                // first. Multiplying by 17 maps 15 to 255 and 8 to 136.
                                uint8_t uc = static_cast<uint8_t>((p[i / 2] >> ((i % 2) * 4)) & 15);
                                aucBlock[i][3] = static_cast<uint8_t>(uc * 17);
                            }
                        }
                        else
                        {
                            DecodeDXT5Alpha(p, aucBlock);
                        }
                    }
                    for (int i = 0; i < 16; ++i)
                    {
                        unsigned int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                        // Blocks reach past the edge when a side is not a multiple of 4. At width
                        // 5 the second block covers x 4 to 7, and only x 4 is kept.
                        if (x < uiW && y < uiH)
                        {
                            std::memcpy(pucOut + (static_cast<size_t>(y) * uiW + x) * 4, aucBlock[i], 4);
                        }
                    }
                }
            }
            uiOffset += uiNeeded;
            continue;
        }
        unsigned int uiBytes = uiBitCount / 8;
        size_t uiNeeded = static_cast<size_t>(uiW) * uiH * uiBytes;
        bool bAlpha = (uiPFFlags & DDPF_ALPHAPIXELS) != 0;
        for (size_t i = 0; i < static_cast<size_t>(uiW) * uiH; ++i)
        {
            // Rows are read as tightly packed, with no padding between them.
            const uint8_t* p = pucData + uiOffset + i * uiBytes;
            uint32_t uiPixel = 0;
            for (unsigned int b = 0; b < uiBytes; ++b)
            {
                uiPixel |= static_cast<uint32_t>(p[b]) << (8 * b);
            }
            pucOut[i * 4 + 0] = ExtractChannel(uiPixel, auiMasks[0], 0);
            pucOut[i * 4 + 1] = ExtractChannel(uiPixel, auiMasks[1], 0);
            pucOut[i * 4 + 2] = ExtractChannel(uiPixel, auiMasks[2], 0);
            pucOut[i * 4 + 3] = bAlpha ? ExtractChannel(uiPixel, auiMasks[3], 255) : 255;
        }
        uiOffset += uiNeeded;
    }
    return spPixels;
}
