#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiSourceTexture.h"

#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The texels of a saved file as RGBA: through the texture reader, or for PPM, which the client never reads
// as a texture, from its "P6" header and RGB bytes (alpha read as opaque).
std::vector<uint8_t> ReadBack(const std::string& kPath, unsigned int& uiWidth)
{
    uiWidth = 0;
    if (kPath.size() < 4 || kPath.compare(kPath.size() - 4, 4, ".ppm") != 0)
    {
        NiSourceTexturePtr spBack = NiSourceTexture::Create(kPath);
        if (!spBack)
        {
            return {};
        }
        uiWidth = spBack->GetWidth();
        const NiPixelData& kPixels = *spBack->GetSourcePixelData();
        return std::vector<uint8_t>(kPixels.GetPixels(), kPixels.GetPixels() + kPixels.GetSizeInBytes());
    }
    std::ifstream kFile(kPath, std::ios::binary);
    std::string kMagic;
    unsigned int uiHeight = 0, uiMax = 0;
    kFile >> kMagic >> uiWidth >> uiHeight >> uiMax;
    kFile.get();
    std::vector<uint8_t> kRGB{std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>()};
    if (kMagic != "P6" || uiMax != 255 || kRGB.size() != size_t(uiWidth) * uiHeight * 3)
    {
        return {};
    }
    std::vector<uint8_t> kRGBA;
    for (size_t ui = 0; ui < kRGB.size(); ui += 3)
    {
        kRGBA.insert(kRGBA.end(), {kRGB[ui], kRGB[ui + 1], kRGB[ui + 2], 255});
    }
    return kRGBA;
}
} // namespace

TEST(ImageFile, SavedImagesReadBackAsTheyWereWritten)
{
    // 3x2 pixels: a row of red, green, blue over a row of white, black, half-transparent grey.
    const std::vector<uint8_t> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                          255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
    fs::path kDir = fs::temp_directory_path() / ("engine-images-" + std::to_string(::getpid()));
    fs::create_directories(kDir);
    struct Case
    {
        int iFormat;
        const char* pcName;
        bool bAlpha;
    };
    const Case akCases[] = {{NiImageFile::FORMAT_BMP, "shot.bmp", true},
                            {NiImageFile::FORMAT_PNG, "shot.png", true},
                            {NiImageFile::FORMAT_TGA, "shot.tga", true},
                            {NiImageFile::FORMAT_DDS, "shot.dds", true},
                            {NiImageFile::FORMAT_PPM, "shot.ppm", false}};
    for (const Case& k : akCases)
    {
        std::string kPath = (kDir / k.pcName).string();
        ASSERT_TRUE(NiImageFile::Save(kPath, k.iFormat, 3, 2, kPixels)) << k.pcName;
        unsigned int uiWidth = 0;
        const std::vector<uint8_t> kBack = ReadBack(kPath, uiWidth);
        ASSERT_EQ(kBack.size(), kPixels.size()) << k.pcName;
        ASSERT_EQ(uiWidth, 3u);
        const uint8_t* puc = kBack.data();
        for (size_t ui = 0; ui < kPixels.size(); ++ui)
        {
            if (ui % 4 == 3 && !k.bAlpha)
            {
                continue;
            }
            EXPECT_EQ(puc[ui], kPixels[ui]) << k.pcName << " byte " << ui;
        }
    }
    EXPECT_TRUE(NiImageFile::Save((kDir / "shot.jpg").string(), NiImageFile::FORMAT_JPG, 3, 2, kPixels));
    // JPEG is lossy: the size and the colour of a texel come back, not its exact bytes.
    NiSourceTexturePtr spJpeg = NiSourceTexture::Create((kDir / "shot.jpg").string());
    ASSERT_NE(spJpeg, nullptr);
    EXPECT_EQ(spJpeg->GetWidth(), 3u);
    EXPECT_EQ(spJpeg->GetHeight(), 2u);
    EXPECT_GT(spJpeg->GetSourcePixelData()->GetTexel(0, 1)[0], 200);
    EXPECT_TRUE(NiImageFile::Save((kDir / "shot.hdr").string(), NiImageFile::FORMAT_HDR, 3, 2, kPixels));
    EXPECT_TRUE(NiImageFile::Save((kDir / "shot.pfm").string(), NiImageFile::FORMAT_PFM, 3, 2, kPixels));
    EXPECT_EQ(fs::file_size(kDir / "shot.pfm"), std::string("PF\n3 2\n-1.0\n").size() + 3 * 2 * 3 * 4);
    // Unknown formats, wrong sizes and missing folders write nothing.
    EXPECT_FALSE(NiImageFile::Save((kDir / "x.img").string(), 9, 3, 2, kPixels));
    EXPECT_FALSE(NiImageFile::Save((kDir / "x.png").string(), NiImageFile::FORMAT_PNG, 4, 2, kPixels));
    EXPECT_FALSE(
        NiImageFile::Save((kDir / "no/such/x.dds").string(), NiImageFile::FORMAT_DDS, 3, 2, kPixels));
    EXPECT_FALSE(fs::exists(kDir / "x.img"));
    // A folder standing under a texture's name is a texture that does not open.
    fs::create_directories(kDir / "folder.png");
    EXPECT_EQ(NiSourceTexture::Create((kDir / "folder.png").string()), nullptr);

    unsigned int uiRight = 10, uiBottom = 1;
    std::vector<uint8_t> kCrop = NiImageFile::Crop(kPixels, 3, 2, 1, 0, uiRight, uiBottom);
    EXPECT_EQ(uiRight, 3u);
    ASSERT_EQ(kCrop.size(), 8u);
    EXPECT_EQ(kCrop[1], 255);
    EXPECT_EQ(kCrop[6], 255);
    EXPECT_TRUE(NiImageFile::Crop(kPixels, 3, 2, 3, 0, uiRight, uiBottom).empty());
    fs::remove_all(kDir);
}

// A saved image replaces its file whole: killed while writing it, the file is the old one or one whole
// image; on a full disk the save answers false, the old file stays and no temporary file is left.
TEST(ImageFile, ASavedImageIsWholeAfterAKillAndOldOnAFullDisk)
{
    const fs::path kDir = fs::temp_directory_path() / ("engine-image-kills-" + std::to_string(::getpid()));
    fs::create_directories(kDir);
    constexpr unsigned int kSide = 400;
    std::vector<uint8_t> akPixels[2];
    for (int iVersion : {0, 1})
    {
        akPixels[iVersion].assign(size_t(kSide) * kSide * 4, static_cast<uint8_t>(40 + 100 * iVersion));
    }
    const std::string kPath = (kDir / "shot.bmp").string();
    KynKillHarness kHarness;
    kHarness.kills = 40;
    kHarness.maxDelayMicroseconds = 20000;
    EXPECT_EQ(
        kHarness.CheckWholeFileWriter(
            kPath,
            [&](int iVersion)
            { return NiImageFile::Save(kPath, NiImageFile::FORMAT_BMP, kSide, kSide, akPixels[iVersion]); },
            4096, kDir.string()),
        "");
    fs::remove_all(kDir);
}

namespace
{
uint32_t DDSWord(const std::vector<uint8_t>& kBytes, size_t uiOffset)
{
    return static_cast<uint32_t>(kBytes[uiOffset]) | static_cast<uint32_t>(kBytes[uiOffset + 1]) << 8 |
           static_cast<uint32_t>(kBytes[uiOffset + 2]) << 16 |
           static_cast<uint32_t>(kBytes[uiOffset + 3]) << 24;
}

std::vector<uint8_t> Flat(unsigned int uiSide, std::array<uint8_t, 4> kPixel)
{
    std::vector<uint8_t> kRGBA;
    for (unsigned int ui = 0; ui < uiSide * uiSide; ++ui)
        kRGBA.insert(kRGBA.end(), kPixel.begin(), kPixel.end());
    return kRGBA;
}
} // namespace

// The header of each compressed form: its side, linear size, mip count down to 1 x 1 and four-character
// code, and exactly the blocks of every level after it.
TEST(NiImageFile, CompressedDDSCarriesEveryMipLevelInItsForm)
{
    struct Case
    {
        NiImageFile::DXTForm eForm;
        unsigned int uiSide;
        uint32_t uiMips;
        const char* pcFourCC;
        uint32_t uiBlockSize;
    };
    for (const Case& kCase :
         {Case{NiImageFile::DXT1, 128, 8, "DXT1", 8}, Case{NiImageFile::DXT5, 32, 6, "DXT5", 16},
          Case{NiImageFile::DXT5, 1, 1, "DXT5", 16}})
    {
        SCOPED_TRACE(kCase.uiSide);
        std::vector<uint8_t> kBytes;
        ASSERT_TRUE(NiImageFile::EncodeCompressedDDS(kCase.eForm, kCase.uiSide, kCase.uiSide,
                                                     Flat(kCase.uiSide, {10, 20, 30, 40}), kBytes));
        ASSERT_GE(kBytes.size(), 128u);
        EXPECT_EQ(std::string(kBytes.begin(), kBytes.begin() + 4), "DDS ");
        EXPECT_EQ(DDSWord(kBytes, 4), 124u);
        EXPECT_EQ(DDSWord(kBytes, 8), 0x1u | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
        EXPECT_EQ(DDSWord(kBytes, 12), kCase.uiSide);
        EXPECT_EQ(DDSWord(kBytes, 16), kCase.uiSide);
        const uint32_t uiBlocksASide = std::max(1u, kCase.uiSide / 4);
        EXPECT_EQ(DDSWord(kBytes, 20), uiBlocksASide * uiBlocksASide * kCase.uiBlockSize);
        EXPECT_EQ(DDSWord(kBytes, 28), kCase.uiMips);
        EXPECT_EQ(DDSWord(kBytes, 80), 0x4u);
        EXPECT_EQ(std::string(kBytes.begin() + 84, kBytes.begin() + 88), kCase.pcFourCC);
        EXPECT_EQ(DDSWord(kBytes, 108), 0x1000u | 0x8 | 0x400000);
        size_t uiPayload = 0;
        for (unsigned int uiSide = kCase.uiSide; uiSide >= 1; uiSide /= 2)
            uiPayload += size_t{std::max(1u, uiSide / 4)} * std::max(1u, uiSide / 4) * kCase.uiBlockSize;
        EXPECT_EQ(kBytes.size(), 128 + uiPayload);
    }
    std::vector<uint8_t> kBytes;
    EXPECT_FALSE(NiImageFile::EncodeCompressedDDS(NiImageFile::DXT1, 0, 0, {}, kBytes));
    EXPECT_FALSE(NiImageFile::EncodeCompressedDDS(NiImageFile::DXT1, 2, 2, Flat(1, {0, 0, 0, 0}), kBytes));
    EXPECT_TRUE(kBytes.empty());
}

// A 65-texel map becomes 128 a side, and the texture reader gets every level back: a flat map within one
// 5:6:5 step of its colour (alpha exact in DXT5), and a map of two halves keeps its halves apart.
TEST(NiImageFile, CompressedDDSReadsBackWithinOneStepOfItsColours)
{
    for (NiImageFile::DXTForm eForm : {NiImageFile::DXT1, NiImageFile::DXT5})
    {
        SCOPED_TRACE(static_cast<int>(eForm));
        const std::array<uint8_t, 4> kColour = {100, 150, 203,
                                                eForm == NiImageFile::DXT5 ? uint8_t{50} : uint8_t{255}};
        std::vector<uint8_t> kBytes;
        ASSERT_TRUE(NiImageFile::EncodeCompressedDDS(eForm, 65, 65, Flat(65, kColour), kBytes));
        const NiPixelDataPtr spPixels = NiDDSReader::Read(kBytes.data(), kBytes.size());
        ASSERT_NE(spPixels, nullptr);
        EXPECT_EQ(spPixels->GetWidth(), 128u);
        EXPECT_EQ(spPixels->GetHeight(), 128u);
        ASSERT_EQ(spPixels->GetNumMipmapLevels(), 8u);
        const int aiStep[4] = {8, 4, 8, 0};
        for (unsigned int uiLevel = 0; uiLevel < 8; ++uiLevel)
        {
            const uint8_t* puc = spPixels->GetPixels(uiLevel);
            for (size_t ui = 0; ui < spPixels->GetSizeInBytes(uiLevel); ui += 4)
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE(std::abs(int{puc[ui + c]} - int{kColour[c]}), aiStep[c])
                        << "level " << uiLevel << " texel " << ui / 4 << " channel " << c;
        }
    }
    std::vector<uint8_t> kHalves = Flat(64, {255, 0, 0, 255});
    for (size_t ui = 0; ui < kHalves.size() / 2; ui += 4)
        kHalves[ui] = 0, kHalves[ui + 2] = 255;
    std::vector<uint8_t> kBytes;
    ASSERT_TRUE(NiImageFile::EncodeCompressedDDS(NiImageFile::DXT1, 64, 64, kHalves, kBytes));
    const NiPixelDataPtr spPixels = NiDDSReader::Read(kBytes.data(), kBytes.size());
    ASSERT_NE(spPixels, nullptr);
    EXPECT_LE(spPixels->GetTexel(10, 5)[0], 8);
    EXPECT_GE(spPixels->GetTexel(10, 5)[2], 247);
    EXPECT_GE(spPixels->GetTexel(10, 60)[0], 247);
    EXPECT_LE(spPixels->GetTexel(10, 60)[2], 8);
}
