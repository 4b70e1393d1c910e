/*
 * Turns 8-bit RGBA pixels, rows top first, into the bytes of an image file and can put them on
 * disk. Encode checks the buffer, then hands it to a stb writer or builds the format by hand; Save
 * runs Encode and writes the result in one go. The compressed path stretches the image to
 * power-of-two sides, then alternates block compression with halving down to 1 x 1. Nothing is
 * kept between calls: results go into the caller's vector, which is cleared first and so must not
 * be the pixel vector.
 */
#include "platform/engine/NiImageFile.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

// The image writer's own copy with internal linkage, as the decoder's: no other library's copy is called.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// And the block compressor, for compressed DDS images.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace
{
// Least significant byte first, whatever the host's order: 0x31545844 goes out as 44 58 54 31, the
// letters "DXT1".
void PutU32(std::vector<uint8_t>& k, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
    {
        k.push_back(static_cast<uint8_t>(ui >> (8 * i)));
    }
}

// The one DDS writer: the 124-byte header of a surface of uiMips levels, its pixel format (8 words from its
// size on) and its capabilities.
void PutDDSHeader(std::vector<uint8_t>& k, unsigned int uiWidth, unsigned int uiHeight, uint32_t uiFlags,
                  uint32_t uiPitchOrLinearSize, uint32_t uiMips, const uint32_t (&auiFormat)[8],
                  uint32_t uiCaps)
{
    // An assignment, not an append: whatever k held is dropped, so the header starts at offset 0
    // and the pixels must be added afterwards.
    k = {'D', 'D', 'S', ' '};
    // Height comes before width here. The zero is the depth, unused for a flat surface.
    const uint32_t auiHeader[7] = {124, uiFlags, uiHeight, uiWidth, uiPitchOrLinearSize, 0, uiMips};
    for (uint32_t ui : auiHeader)
    {
        PutU32(k, ui);
    }
    // Eleven reserved words; they bring the pixel format to offset 76 (4 + 28 + 44).
    k.resize(k.size() + 44, 0);
    for (uint32_t ui : auiFormat)
    {
        PutU32(k, ui);
    }
    PutU32(k, uiCaps);
    // The remaining capability and reserved words. The total is 4 + 28 + 44 + 32 + 4 + 16 = 128
    // bytes: the magic and the 124-byte header.
    k.resize(k.size() + 16, 0);
}

// These tell a reader which header fields are filled in. Pitch and linear size share one field, so
// a header sets one flag or the other.
constexpr uint32_t kDDSDCaps = 0x1, kDDSDHeight = 0x2, kDDSDWidth = 0x4, kDDSDPitch = 0x8,
                   kDDSDPixelFormat = 0x1000, kDDSDMipMapCount = 0x20000, kDDSDLinearSize = 0x80000;
constexpr uint32_t kDDSCapsComplex = 0x8, kDDSCapsTexture = 0x1000, kDDSCapsMipMap = 0x400000;

// Uncompressed 32-bit DDS with an alpha mask, the layout the texture reader takes back.
std::vector<uint8_t> EncodeDDS(unsigned int uiWidth, unsigned int uiHeight, const std::vector<uint8_t>& kRGBA)
{
    std::vector<uint8_t> k;
    // The format flags 0x40 | 0x1 mean RGB with alpha. The masks that follow are for red, green,
    // blue and alpha within a little-endian 32-bit word, so blue is the first byte in memory.
    PutDDSHeader(k, uiWidth, uiHeight, kDDSDCaps | kDDSDHeight | kDDSDWidth | kDDSDPixelFormat | kDDSDPitch,
                 uiWidth * 4, 1, {32, 0x40 | 0x1, 0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000},
                 kDDSCapsTexture);
    for (size_t ui = 0; ui < kRGBA.size(); ui += 4)
    {
        // The order must match the masks in the header: the pixel 10, 20, 30, 255 is stored as 30,
        // 20, 10, 255.
        k.insert(k.end(), {kRGBA[ui + 2], kRGBA[ui + 1], kRGBA[ui], kRGBA[ui + 3]});
    }
    return k;
}

// The image scaled to uiWidth x uiHeight, each pixel the bilinear blend of the source at its centre.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& kRGBA, unsigned int uiFromWidth,
                              unsigned int uiFromHeight, unsigned int uiWidth, unsigned int uiHeight)
{
    if (uiFromWidth == uiWidth && uiFromHeight == uiHeight)
    {
        return kRGBA;
    }
    std::vector<uint8_t> kOut(static_cast<size_t>(uiWidth) * uiHeight * 4);
    // Finds, along one axis, the two source pixels around a target pixel's centre and the weight
    // of the second. From 3 pixels to 4, target 1 lies at 1.5 * 3 / 4 - 0.5 = 0.625, so it blends
    // pixels 0 and 1 with weight 0.625 on pixel 1.
    const auto Sample = [&](unsigned int uiTo, unsigned int uiFrom, unsigned int uiSize, unsigned int& ui0,
                            unsigned int& ui1, float& f)
    {
        // The first centres fall before the source's first centre when enlarging (target 0 above
        // gives -0.125); a negative float must not reach the unsigned conversion below.
        const float fAt = std::max(0.0f, (uiTo + 0.5f) * uiFrom / uiSize - 0.5f);
        ui0 = std::min(static_cast<unsigned int>(fAt), uiFrom - 1);
        // Past the last centre both indices are the last pixel, so it blends with itself and no
        // read leaves the image.
        ui1 = std::min(ui0 + 1, uiFrom - 1);
        f = fAt - static_cast<float>(ui0);
    };
    for (unsigned int y = 0; y < uiHeight; ++y)
    {
        unsigned int y0 = 0, y1 = 0;
        float fy = 0.0f;
        Sample(y, uiFromHeight, uiHeight, y0, y1, fy);
        for (unsigned int x = 0; x < uiWidth; ++x)
        {
            unsigned int x0 = 0, x1 = 0;
            float fx = 0.0f;
            Sample(x, uiFromWidth, uiWidth, x0, x1, fx);
            const auto At = [&](unsigned int uiX, unsigned int uiY, int c)
            { return static_cast<float>(kRGBA[(static_cast<size_t>(uiY) * uiFromWidth + uiX) * 4 + c]); };
            for (int c = 0; c < 4; ++c)
            {
                const float fTop = At(x0, y0, c) + (At(x1, y0, c) - At(x0, y0, c)) * fx;
                const float fBottom = At(x0, y1, c) + (At(x1, y1, c) - At(x0, y1, c)) * fx;
                // Blends of values from 0 to 255 stay in that range, so the rounded result fits
                // the byte.
                kOut[(static_cast<size_t>(y) * uiWidth + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(fTop + (fBottom - fTop) * fy));
            }
        }
    }
    return kOut;
}

// The next level of a mipmap chain: each pixel the rounded mean of the (up to) four it covers.
std::vector<uint8_t> HalveBox(const std::vector<uint8_t>& kRGBA, unsigned int uiWidth, unsigned int uiHeight)
{
    // Odd sides round down, so 5 becomes 2 and the fifth column is not read. A side of 1 stays 1.
    const unsigned int uiW = std::max(1u, uiWidth / 2), uiH = std::max(1u, uiHeight / 2);
    std::vector<uint8_t> kOut(static_cast<size_t>(uiW) * uiH * 4);
    for (unsigned int y = 0; y < uiH; ++y)
    {
        // With a height of 1 both rows clamp to row 0; it counts twice and the mean is really of
        // two pixels.
        const unsigned int y0 = std::min(2 * y, uiHeight - 1), y1 = std::min(2 * y + 1, uiHeight - 1);
        for (unsigned int x = 0; x < uiW; ++x)
        {
            const unsigned int x0 = std::min(2 * x, uiWidth - 1), x1 = std::min(2 * x + 1, uiWidth - 1);
            for (int c = 0; c < 4; ++c)
            {
                const auto At = [&](unsigned int uiX, unsigned int uiY) {
                    return static_cast<unsigned int>(
                        kRGBA[(static_cast<size_t>(uiY) * uiWidth + uiX) * 4 + c]);
                };
                // The 2 makes the division round to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4
                // gives 11 where 43 / 4 would give 10.
                kOut[(static_cast<size_t>(y) * uiW + x) * 4 + c] =
                    static_cast<uint8_t>((At(x0, y0) + At(x1, y0) + At(x0, y1) + At(x1, y1) + 2) / 4);
            }
        }
    }
    return kOut;
}

// One level's blocks of 4 x 4 pixels, the edge pixels repeated where the level is smaller than a block.
void AppendDXTLevel(std::vector<uint8_t>& k, const std::vector<uint8_t>& kRGBA, unsigned int uiWidth,
                    unsigned int uiHeight, bool bAlpha)
{
    // A block with alpha is 8 bytes of alpha and 8 of colour; without alpha only the colour part
    // is stored.
    const size_t uiBlockSize = bAlpha ? 16 : 8;
    uint8_t aucBlock[16 * 4];
    // Stepping by 4 from 0 gives partial blocks at the right and bottom a whole block: a 5 x 5
    // level takes four, a 1 x 1 level one.
    for (unsigned int by = 0; by < uiHeight; by += 4)
    {
        for (unsigned int bx = 0; bx < uiWidth; bx += 4)
        {
            for (unsigned int i = 0; i < 16; ++i)
            {
                const unsigned int x = std::min(bx + i % 4, uiWidth - 1),
                                   y = std::min(by + i / 4, uiHeight - 1);
                std::memcpy(&aucBlock[i * 4], &kRGBA[(static_cast<size_t>(y) * uiWidth + x) * 4], 4);
            }
            // Grown before the pointer is taken, as resizing may move the storage.
            k.resize(k.size() + uiBlockSize);
            stb_compress_dxt_block(&k[k.size() - uiBlockSize], aucBlock, bAlpha ? 1 : 0, STB_DXT_NORMAL);
        }
    }
}

// The image replaces the file whole: a kill or a full disk leaves the old image, not a cut one.
bool WriteBytes(const std::string& kPath, const std::vector<uint8_t>& kBytes)
{
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(kPath), kBytes.data(), kBytes.size());
}
} // namespace

namespace
{
// Callback for the stb writers, which may deliver a file in many pieces; each is added at the end,
// so the vector has to be empty when a writer starts.
void AppendBytes(void* pvContext, void* pvData, int iSize)
{
    auto* pkBytes = static_cast<std::vector<uint8_t>*>(pvContext);
    const auto* puc = static_cast<const uint8_t*>(pvData);
    pkBytes->insert(pkBytes->end(), puc, puc + iSize);
}
} // namespace

bool NiImageFile::Encode(int iFormat, unsigned int uiWidth, unsigned int uiHeight,
                         const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBytes)
{
    kBytes.clear();
    // The writers get no buffer length and trust the sides, so the size must match exactly. The
    // limit on the sides also keeps the conversion to int in range.
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 65535 || uiHeight > 65535 ||
        kRGBA.size() != static_cast<size_t>(uiWidth) * uiHeight * 4)
    {
        return false;
    }
    int w = static_cast<int>(uiWidth), h = static_cast<int>(uiHeight);
    bool bOk = false;
    switch (iFormat)
    {
    case FORMAT_BMP:
    case FORMAT_DIB:
        // Both formats produce the same bytes, file header included.
        bOk = stbi_write_bmp_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data()) != 0;
        break;
    case FORMAT_JPG:
        // Quality 95 of 100; JPEG has no alpha, so that channel is lost.
        bOk = stbi_write_jpg_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data(), 95) != 0;
        break;
    case FORMAT_TGA:
        bOk = stbi_write_tga_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data()) != 0;
        break;
    case FORMAT_PNG:
        // The last argument is the distance between rows in bytes; the rows are packed, hence w *
        // 4.
        bOk = stbi_write_png_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data(), w * 4) != 0;
        break;
    case FORMAT_DDS:
        kBytes = EncodeDDS(uiWidth, uiHeight, kRGBA);
        bOk = true;
        break;
    case FORMAT_PPM:
    {
        // Binary PPM: a text header with the largest sample value, 255, then three bytes a pixel.
        // Alpha is dropped.
        std::string kHeader = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        kBytes.assign(kHeader.begin(), kHeader.end());
        for (size_t ui = 0; ui < kRGBA.size(); ui += 4)
        {
            kBytes.insert(kBytes.end(), {kRGBA[ui], kRGBA[ui + 1], kRGBA[ui + 2]});
        }
        bOk = true;
        break;
    }
    case FORMAT_HDR:
    case FORMAT_PFM:
    {
        std::vector<float> kFloats(static_cast<size_t>(w) * h * 3);
        for (size_t ui = 0, uo = 0; ui < kRGBA.size(); ui += 4, uo += 3)
        {
            for (int c = 0; c < 3; ++c)
            {
                // A plain scaling to 0..1 with no gamma change: 51 becomes 0.2.
                kFloats[uo + c] = kRGBA[ui + c] / 255.0f;
            }
        }
        if (iFormat == FORMAT_HDR)
        {
            bOk = stbi_write_hdr_to_func(AppendBytes, &kBytes, w, h, 3, kFloats.data()) != 0;
            break;
        }
        // Portable float map: rows bottom first, little-endian (negative scale).
        std::string kHeader = "PF\n" + std::to_string(w) + " " + std::to_string(h) + "\n-1.0\n";
        kBytes.assign(kHeader.begin(), kHeader.end());
        for (int y = h - 1; y >= 0; --y)
        {
            const uint8_t* puc = reinterpret_cast<const uint8_t*>(&kFloats[static_cast<size_t>(y) * w * 3]);
            kBytes.insert(kBytes.end(), puc, puc + static_cast<size_t>(w) * 3 * sizeof(float));
        }
        bOk = true;
        break;
    }
    default:
        break;
    }
    if (!bOk)
    {
        // A writer that fails midway may have appended some pieces already; the caller gets an
        // empty vector on failure, also for an unknown format.
        kBytes.clear();
    }
    return bOk;
}

bool NiImageFile::Save(const std::string& kPath, int iFormat, unsigned int uiWidth, unsigned int uiHeight,
                       const std::vector<uint8_t>& kRGBA)
{
    std::vector<uint8_t> kBytes;
    // The whole file is built in memory first, so a failed encoding leaves an existing file
    // untouched.
    if (!Encode(iFormat, uiWidth, uiHeight, kRGBA, kBytes))
    {
        return false;
    }
    return WriteBytes(kPath, kBytes);
}

// The right and bottom edges are exclusive, and are cut back to the image in the caller's
// variables, even when the result is empty. With width 100, left 90 and right 120, right comes
// back as 100 and the result is 10 pixels wide.
std::vector<uint8_t> NiImageFile::Crop(const std::vector<uint8_t>& kRGBA, unsigned int uiWidth,
                                       unsigned int uiHeight, unsigned int uiLeft, unsigned int uiTop,
                                       unsigned int& uiRight, unsigned int& uiBottom)
{
    uiRight = std::min(uiRight, uiWidth);
    uiBottom = std::min(uiBottom, uiHeight);
    // Must come before the subtractions below, which would wrap around for crossed edges.
    if (uiLeft >= uiRight || uiTop >= uiBottom || kRGBA.size() < static_cast<size_t>(uiWidth) * uiHeight * 4)
    {
        return {};
    }
    std::vector<uint8_t> kOut;
    kOut.reserve(static_cast<size_t>(uiRight - uiLeft) * (uiBottom - uiTop) * 4);
    for (unsigned int y = uiTop; y < uiBottom; ++y)
    {
        const uint8_t* puc = &kRGBA[(static_cast<size_t>(y) * uiWidth + uiLeft) * 4];
        kOut.insert(kOut.end(), puc, puc + static_cast<size_t>(uiRight - uiLeft) * 4);
    }
    return kOut;
}

bool NiImageFile::EncodeCompressedDDS(DXTForm eForm, unsigned int uiWidth, unsigned int uiHeight,
                                      const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBytes)
{
    kBytes.clear();
    // 32768 is a power of two, so rounding up below cannot pass it.
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 32768 || uiHeight > 32768 ||
        kRGBA.size() != static_cast<size_t>(uiWidth) * uiHeight * 4)
    {
        return false;
    }
    // 300 x 200 becomes 512 x 256. The longer side sets the level count: bit_width(512) is 10, for
    // 512 down to 1.
    const unsigned int uiW = std::bit_ceil(uiWidth), uiH = std::bit_ceil(uiHeight);
    const uint32_t uiMips = static_cast<uint32_t>(std::bit_width(std::max(uiW, uiH)));
    const bool bAlpha = eForm == DXT5;
    const uint32_t uiBlockSize = bAlpha ? 16 : 8;
    // The top level only. For 512 x 256 in DXT1 that is 128 * 64 * 8 = 65536 bytes; the lower
    // bound of 1 covers sides under 4.
    const uint32_t uiTopSize = std::max(1u, uiW / 4) * std::max(1u, uiH / 4) * uiBlockSize;
    const uint32_t uiFourCC = bAlpha ? 0x35545844u : 0x31545844u; // "DXT5", "DXT1"
    // Format flag 0x4 says the four-character code describes the pixels, so the bit count and
    // masks stay zero.
    PutDDSHeader(kBytes, uiW, uiH,
                 kDDSDCaps | kDDSDHeight | kDDSDWidth | kDDSDPixelFormat | kDDSDMipMapCount | kDDSDLinearSize,
                 uiTopSize, uiMips, {32, 0x4, uiFourCC, 0, 0, 0, 0, 0},
                 kDDSCapsTexture | kDDSCapsComplex | kDDSCapsMipMap);
    std::vector<uint8_t> kLevel = Resample(kRGBA, uiWidth, uiHeight, uiW, uiH);
    unsigned int uiLevelWidth = uiW, uiLevelHeight = uiH;
    for (uint32_t uiLevel = 0; uiLevel < uiMips; ++uiLevel)
    {
        AppendDXTLevel(kBytes, kLevel, uiLevelWidth, uiLevelHeight, bAlpha);
        if (uiLevel + 1 < uiMips)
        {
            // Each level is made from the one before. HalveBox needs the old sides, so they are
            // halved only afterwards.
            kLevel = HalveBox(kLevel, uiLevelWidth, uiLevelHeight);
            uiLevelWidth = std::max(1u, uiLevelWidth / 2);
            uiLevelHeight = std::max(1u, uiLevelHeight / 2);
        }
    }
    return true;
}

// Blocks of a single level, without header or resizing. The sides are not checked here: kRGBA must
// hold width * height * 4 bytes. A 6 x 6 image in DXT1 gives four blocks, 32 bytes.
void NiImageFile::CompressDXTBlocks(DXTForm eForm, unsigned int uiWidth, unsigned int uiHeight,
                                    const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBlocks)
{
    kBlocks.clear();
    AppendDXTLevel(kBlocks, kRGBA, uiWidth, uiHeight, eForm == DXT5);
}
