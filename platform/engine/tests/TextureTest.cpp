/*
 * Checks that image files and in-memory images decode to the expected RGBA texels, that damaged or
 * unsupported input yields null, and that a dynamic texture pairs its locks. Fixtures are opened
 * by relative path, so the tests must run from the directory that holds fixtures. Many refusal
 * cases start from a good file, whose size is asserted first, and then change or cut a few bytes
 * at fixed header offsets. Changing a fixture's layout therefore means reworking those offsets.
 */
#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using RGBA = std::array<int, 4>;

// Widens the four bytes to int so that a failed comparison prints numbers rather than characters.
// The texel must be stored as four bytes in red, green, blue, alpha order, and x and y must lie
// inside the image.
RGBA Texel(const NiPixelData& k, unsigned int x, unsigned int y)
{
    const uint8_t* p = k.GetTexel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size or
// emptiness before indexing into the result.
std::vector<uint8_t> ReadFile(const char* pcPath)
{
    // Binary mode keeps line-end translation on some platforms from altering image bytes and
    // shifting offsets.
    std::ifstream kFile(pcPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(Texture, ImageFilesDecodeToTheSameTexels)
{
    struct Case
    {
        const char* pcPath;
        // Alpha expected at texel (1, 1) only; the other three texels are opaque in each format.
        int iLastAlpha;
    };
    // BMP holds no alpha, so its last texel reads opaque.
    const Case akCases[] = {{"fixtures/tex.png", 128},
                            {"fixtures/tex.tga", 128},
                            {"fixtures/tex.bmp", 255},
                            {"fixtures/tex_bgra.dds", 128}};
    for (const Case& k : akCases)
    {
        NiSourceTexturePtr sp = NiSourceTexture::Create(k.pcPath);
        ASSERT_NE(sp, nullptr) << k.pcPath;
        // The size is asserted before any texel is read, since the checks below reach column 1 and
        // row 1.
        ASSERT_EQ(sp->GetWidth(), 2u);
        ASSERT_EQ(sp->GetHeight(), 2u);
        const NiPixelData& kPixels = *sp->GetSourcePixelData();
        EXPECT_EQ(Texel(kPixels, 0, 0), (RGBA{255, 0, 0, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 1, 0), (RGBA{0, 255, 0, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 0, 1), (RGBA{0, 0, 255, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 1, 1), (RGBA{255, 255, 255, k.iLastAlpha})) << k.pcPath;
    }
}

TEST(Texture, ABitmapStoredTopRowFirstDecodesTheRightWayUp)
{
    // A positive height in a BMP means the bottom row is stored first, a negative one the top row
    // first. Changing the height and swapping the rows together describes the same picture, so the
    // expected texels match the unpatched file's; either change alone would turn it upside down.
    std::vector<uint8_t> kBmp = ReadFile("fixtures/tex.bmp");
    ASSERT_EQ(kBmp.size(), 14u + 40u + 16u);
    // Height -2, and the two rows of 8 bytes (padded) swapped.
    const uint32_t uiTopDown = static_cast<uint32_t>(-2);
    // The height sits 8 bytes into the 40-byte info header, which follows the 14-byte file header:
    // 14 + 8 = 22. The copy uses the host's byte order, which must be little-endian to match the
    // format.
    std::memcpy(&kBmp[22], &uiTopDown, 4);
    // Pixel data starts at 14 + 40 = 54, so bytes 54 to 61 trade places with bytes 62 to 69.
    std::swap_ranges(kBmp.begin() + 54, kBmp.begin() + 62, kBmp.begin() + 62);
    const char* pcWhy = nullptr;
    NiPixelDataPtr spPixels = NiImageDecoder::Decode(kBmp.data(), kBmp.size(), pcWhy);
    ASSERT_NE(spPixels, nullptr) << pcWhy;
    ASSERT_EQ(spPixels->GetHeight(), 2u);
    EXPECT_EQ(Texel(*spPixels, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Texel(*spPixels, 1, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(Texel(*spPixels, 0, 1), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(Texel(*spPixels, 1, 1), (RGBA{255, 255, 255, 255}));
}

TEST(Texture, DxtBlocksDecode)
{
    NiSourceTexturePtr spDxt1 = NiSourceTexture::Create("fixtures/tex_dxt1.dds");
    ASSERT_NE(spDxt1, nullptr);
    const NiPixelData& k1 = *spDxt1->GetSourcePixelData();
    // Row n uses colour index n: the two end colours, then the thirds between them.
    EXPECT_EQ(Texel(k1, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Texel(k1, 3, 1), (RGBA{0, 0, 255, 255}));
    // Index 2 is two thirds of the first colour plus one third of the second: red 2 * 255 / 3 =
    // 170, blue 255 / 3 = 85. Index 3 swaps the weights.
    EXPECT_EQ(Texel(k1, 1, 2), (RGBA{170, 0, 85, 255}));
    EXPECT_EQ(Texel(k1, 2, 3), (RGBA{85, 0, 170, 255}));

    NiSourceTexturePtr spDxt5 = NiSourceTexture::Create("fixtures/tex_dxt5.dds");
    ASSERT_NE(spDxt5, nullptr);
    const NiPixelData& k5 = *spDxt5->GetSourcePixelData();
    EXPECT_EQ(Texel(k5, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Texel(k5, 1, 0)[3], 0);
    // Between alpha ends 255 and 0 the block format interpolates in sevenths, and this texel takes
    // six of them: 1530 / 7 truncates to 218.
    EXPECT_EQ(Texel(k5, 2, 0)[3], (6 * 255) / 7);
    EXPECT_EQ(Texel(k5, 3, 3)[3], 255);

    NiSourceTexturePtr spMips = NiSourceTexture::Create("fixtures/tex_bgra.dds");
    // A 2x2 base has one smaller level, 1x1. Its first byte, 7, differs from the base's 255, so
    // reading the wrong level would show.
    ASSERT_EQ(spMips->GetSourcePixelData()->GetNumMipmapLevels(), 2u);
    EXPECT_EQ(spMips->GetSourcePixelData()->GetPixels(1)[0], 7);
}

TEST(Texture, BadFilesAreRefused)
{
    EXPECT_EQ(NiSourceTexture::Create("fixtures/missing.dds"), nullptr);
    std::vector<uint8_t> kDds = ReadFile("fixtures/tex_dxt1.dds");
    // 4 signature bytes, a 124-byte header and one 8-byte colour block. The cuts below leave 135
    // bytes, one short of the block, and 100 bytes, which end inside the header.
    ASSERT_EQ(kDds.size(), 136u);
    // Cut pixel data, cut header, a huge size and an unknown compression.
    std::vector<uint8_t> kCut(kDds.begin(), kDds.end() - 1);
    EXPECT_EQ(NiDDSReader::Read(kCut.data(), kCut.size()), nullptr);
    EXPECT_EQ(NiDDSReader::Read(kDds.data(), 100), nullptr);
    std::vector<uint8_t> kHuge = kDds;
    // Bytes 12 to 15 hold the height, low byte first, so setting the lower three makes it at least
    // 16,777,215 rows with only 8 bytes of data behind them.
    kHuge[12] = 0xff;
    kHuge[13] = 0xff;
    kHuge[14] = 0xff;
    EXPECT_EQ(NiDDSReader::Read(kHuge.data(), kHuge.size()), nullptr);
    std::vector<uint8_t> kOdd = kDds;
    // The four-character compression code starts at byte 84; its last character changes, turning
    // DXT1 into DXT9.
    kOdd[84 + 3] = '9';
    EXPECT_EQ(NiDDSReader::Read(kOdd.data(), kOdd.size()), nullptr);
    const uint8_t aucJunk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(NiSourceTexture::CreateFromMemory(aucJunk, sizeof(aucJunk), "junk"), nullptr);
}

TEST(Texture, ImagesOutsideTheReadFormatsOrTheirOwnSizesAreRefused)
{
    const std::vector<uint8_t> kTga = ReadFile("fixtures/tex.tga");
    const std::vector<uint8_t> kBmp = ReadFile("fixtures/tex.bmp");
    const std::vector<uint8_t> kPng = ReadFile("fixtures/tex.png");
    ASSERT_EQ(kTga.size(), 18u + 16u);
    ASSERT_EQ(kBmp.size(), 14u + 40u + 16u);
    // Takes the image by value, so the fixture stays intact and calls can be nested. The patch
    // must fit inside the image, because the copy overwrites bytes and never grows the vector.
    auto Patched = [](std::vector<uint8_t> k, size_t uiAt, std::vector<uint8_t> kBytes)
    {
        std::copy(kBytes.begin(), kBytes.end(), k.begin() + static_cast<std::ptrdiff_t>(uiAt));
        return k;
    };
    struct Case
    {
        const char* pcWhat;
        std::vector<uint8_t> kBytes;
        // Exact text the decoder must give, so a case refused for some other reason fails.
        const char* pcWhy;
    };
    // TGA keeps width and height low byte first from byte 12, so {0, 16} is 4096; byte 2 is the
    // image type, 10 being run-length colour. Even packed at 128 texels per 5-byte packet,
    // 4096x4096 needs 655,360 bytes, against the 16 present. BMP width starts at byte 18 (0x1f40
    // is 8000). PNG width starts at byte 16, high byte first (0x4e20 is 20000). With 2 rows that
    // is just 40,000 texels, so the limit concerns side length and not area alone.
    const Case akCases[] = {
        {"15-byte 16-bit grey map", ReadFile("fixtures/grey16.pgm"), "not a PNG, TGA, JPEG or BMP image"},
        {"GIF", ReadFile("fixtures/tex.gif"), "not a PNG, TGA, JPEG or BMP image"},
        {"TGA one byte short", std::vector<uint8_t>(kTga.begin(), kTga.end() - 1),
         "image data missing or shorter than its headers claim"},
        {"TGA claiming 4096x4096", Patched(kTga, 12, {0, 16, 0, 16}),
         "image data missing or shorter than its headers claim"},
        {"run-length TGA claiming 4096x4096", Patched(Patched(kTga, 12, {0, 16, 0, 16}), 2, {10}),
         "image data missing or shorter than its headers claim"},
        {"BMP one row short", std::vector<uint8_t>(kBmp.begin(), kBmp.end() - 8),
         "image data missing or shorter than its headers claim"},
        {"BMP claiming 8000x8000", Patched(kBmp, 18, {0x40, 0x1f, 0, 0, 0x40, 0x1f, 0, 0}),
         "image data missing or shorter than its headers claim"},
        {"PNG with an empty data chunk", Patched(kPng, 8 + 25, {0, 0, 0, 0}),
         "image data missing or shorter than its headers claim"},
        {"PNG one byte short", std::vector<uint8_t>(kPng.begin(), kPng.end() - 1),
         "image data missing or shorter than its headers claim"},
        {"PNG claiming 20000 columns", Patched(kPng, 16, {0, 0, 0x4e, 0x20}), "image size beyond the limits"},
        {"PNG claiming 9000x9000", Patched(kPng, 16, {0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28}),
         "image size beyond the limits"},
        // Found by the fuzzer: fill bytes, a start marker and a Huffman table whose counts add up past 256,
        // which the decoder would write past its table.
        {"JPEG Huffman table of more than 256 codes", ReadFile("fixtures/huffman_overflow.jpg"),
         "a JPEG Huffman table holds more than 256 codes"},
    };
    for (const Case& k : akCases)
    {
        // A missing fixture reads as empty and could be refused too, letting its case pass without
        // testing anything.
        ASSERT_FALSE(k.kBytes.empty()) << k.pcWhat;
        // Reset for each case, so a reason left by the previous one can't satisfy the comparison.
        const char* pcWhy = nullptr;
        EXPECT_EQ(NiImageDecoder::Decode(k.kBytes.data(), k.kBytes.size(), pcWhy), nullptr) << k.pcWhat;
        EXPECT_STREQ(pcWhy, k.pcWhy) << k.pcWhat;
        EXPECT_EQ(NiSourceTexture::CreateFromMemory(k.kBytes.data(), k.kBytes.size(), k.pcWhat), nullptr);
    }
    // The texel data itself broken where the sizes agree (the compressed stream's method byte, right after
    // the signature, the image header and the data chunk's length and name): the decoder refuses it.
    std::vector<uint8_t> kBadZlib = kPng;
    // Proves that the data chunk directly follows the image header; otherwise the next line would
    // patch some other chunk.
    ASSERT_EQ(kBadZlib[8 + 25 + 4], 'I');
    kBadZlib[8 + 25 + 8] = 0;
    const char* pcWhy = nullptr;
    EXPECT_EQ(NiImageDecoder::Decode(kBadZlib.data(), kBadZlib.size(), pcWhy), nullptr);
}

TEST(Texture, DynamicTextureLocksOnceAndMarksChanges)
{
    EXPECT_EQ(NiDynamicTexture::Create(0, 4), nullptr);
    NiDynamicTexturePtr sp = NiDynamicTexture::Create(4, 2);
    unsigned int uiRevision = sp->GetRevisionID();
    int iPitch = 0;
    uint8_t* puc = sp->Lock(iPitch);
    ASSERT_NE(puc, nullptr);
    // Four texels of four bytes each make a 16-byte row.
    EXPECT_EQ(iPitch, 16);
    // While the first lock is held a second gets null, and the matching rule below lets just one
    // unlock succeed.
    EXPECT_EQ(sp->Lock(iPitch), nullptr);
    // Byte 16 + 3 = 19 is the alpha of the first texel in the second row, read back at index 19
    // after unlocking.
    puc[iPitch + 3] = 77;
    EXPECT_TRUE(sp->UnLock());
    EXPECT_FALSE(sp->UnLock());
    EXPECT_GT(sp->GetRevisionID(), uiRevision);
    EXPECT_EQ(sp->GetPixels()[19], 77);
}
