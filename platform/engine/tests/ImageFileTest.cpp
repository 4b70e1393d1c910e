#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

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
        NiSourceTexturePtr spBack = NiSourceTexture::Create(kPath);
        ASSERT_NE(spBack, nullptr) << k.pcName;
        ASSERT_EQ(spBack->GetWidth(), 3u);
        const uint8_t* puc = spBack->GetSourcePixelData()->GetPixels();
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
    EXPECT_TRUE(NiImageFile::Save((kDir / "shot.hdr").string(), NiImageFile::FORMAT_HDR, 3, 2, kPixels));
    EXPECT_TRUE(NiImageFile::Save((kDir / "shot.pfm").string(), NiImageFile::FORMAT_PFM, 3, 2, kPixels));
    EXPECT_EQ(fs::file_size(kDir / "shot.pfm"), std::string("PF\n3 2\n-1.0\n").size() + 3 * 2 * 3 * 4);
    // Unknown formats, wrong sizes and missing folders write nothing.
    EXPECT_FALSE(NiImageFile::Save((kDir / "x.img").string(), 9, 3, 2, kPixels));
    EXPECT_FALSE(NiImageFile::Save((kDir / "x.png").string(), NiImageFile::FORMAT_PNG, 4, 2, kPixels));
    EXPECT_FALSE(
        NiImageFile::Save((kDir / "no/such/x.dds").string(), NiImageFile::FORMAT_DDS, 3, 2, kPixels));
    EXPECT_FALSE(fs::exists(kDir / "x.img"));

    unsigned int uiRight = 10, uiBottom = 1;
    std::vector<uint8_t> kCrop = NiImageFile::Crop(kPixels, 3, 2, 1, 0, uiRight, uiBottom);
    EXPECT_EQ(uiRight, 3u);
    ASSERT_EQ(kCrop.size(), 8u);
    EXPECT_EQ(kCrop[1], 255);
    EXPECT_EQ(kCrop[6], 255);
    EXPECT_TRUE(NiImageFile::Crop(kPixels, 3, 2, 3, 0, uiRight, uiBottom).empty());
    fs::remove_all(kDir);
}
