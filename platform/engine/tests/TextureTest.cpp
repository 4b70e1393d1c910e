#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using RGBA = std::array<int, 4>;

RGBA Texel(const NiPixelData& k, unsigned int x, unsigned int y)
{
    const uint8_t* p = k.GetTexel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> ReadFile(const char* pcPath)
{
    std::ifstream kFile(pcPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(Texture, ImageFilesDecodeToTheSameTexels)
{
    struct Case
    {
        const char* pcPath;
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
        ASSERT_EQ(sp->GetWidth(), 2u);
        ASSERT_EQ(sp->GetHeight(), 2u);
        const NiPixelData& kPixels = *sp->GetSourcePixelData();
        EXPECT_EQ(Texel(kPixels, 0, 0), (RGBA{255, 0, 0, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 1, 0), (RGBA{0, 255, 0, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 0, 1), (RGBA{0, 0, 255, 255})) << k.pcPath;
        EXPECT_EQ(Texel(kPixels, 1, 1), (RGBA{255, 255, 255, k.iLastAlpha})) << k.pcPath;
    }
}

TEST(Texture, DxtBlocksDecode)
{
    NiSourceTexturePtr spDxt1 = NiSourceTexture::Create("fixtures/tex_dxt1.dds");
    ASSERT_NE(spDxt1, nullptr);
    const NiPixelData& k1 = *spDxt1->GetSourcePixelData();
    // Row n uses colour index n: the two end colours, then the thirds between them.
    EXPECT_EQ(Texel(k1, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Texel(k1, 3, 1), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(Texel(k1, 1, 2), (RGBA{170, 0, 85, 255}));
    EXPECT_EQ(Texel(k1, 2, 3), (RGBA{85, 0, 170, 255}));

    NiSourceTexturePtr spDxt5 = NiSourceTexture::Create("fixtures/tex_dxt5.dds");
    ASSERT_NE(spDxt5, nullptr);
    const NiPixelData& k5 = *spDxt5->GetSourcePixelData();
    EXPECT_EQ(Texel(k5, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Texel(k5, 1, 0)[3], 0);
    EXPECT_EQ(Texel(k5, 2, 0)[3], (6 * 255) / 7);
    EXPECT_EQ(Texel(k5, 3, 3)[3], 255);

    NiSourceTexturePtr spMips = NiSourceTexture::Create("fixtures/tex_bgra.dds");
    ASSERT_EQ(spMips->GetSourcePixelData()->GetNumMipmapLevels(), 2u);
    EXPECT_EQ(spMips->GetSourcePixelData()->GetPixels(1)[0], 7);
}

TEST(Texture, BadFilesAreRefused)
{
    EXPECT_EQ(NiSourceTexture::Create("fixtures/missing.dds"), nullptr);
    std::vector<uint8_t> kDds = ReadFile("fixtures/tex_dxt1.dds");
    ASSERT_EQ(kDds.size(), 136u);
    // Cut pixel data, cut header, a huge size and an unknown compression.
    std::vector<uint8_t> kCut(kDds.begin(), kDds.end() - 1);
    EXPECT_EQ(NiDDSReader::Read(kCut.data(), kCut.size()), nullptr);
    EXPECT_EQ(NiDDSReader::Read(kDds.data(), 100), nullptr);
    std::vector<uint8_t> kHuge = kDds;
    kHuge[12] = 0xff;
    kHuge[13] = 0xff;
    kHuge[14] = 0xff;
    EXPECT_EQ(NiDDSReader::Read(kHuge.data(), kHuge.size()), nullptr);
    std::vector<uint8_t> kOdd = kDds;
    kOdd[84 + 3] = '9';
    EXPECT_EQ(NiDDSReader::Read(kOdd.data(), kOdd.size()), nullptr);
    const uint8_t aucJunk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(NiSourceTexture::CreateFromMemory(aucJunk, sizeof(aucJunk), "junk"), nullptr);
}

TEST(Texture, DynamicTextureLocksOnceAndMarksChanges)
{
    EXPECT_EQ(NiDynamicTexture::Create(0, 4), nullptr);
    NiDynamicTexturePtr sp = NiDynamicTexture::Create(4, 2);
    unsigned int uiRevision = sp->GetRevisionID();
    int iPitch = 0;
    uint8_t* puc = sp->Lock(iPitch);
    ASSERT_NE(puc, nullptr);
    EXPECT_EQ(iPitch, 16);
    EXPECT_EQ(sp->Lock(iPitch), nullptr);
    puc[iPitch + 3] = 77;
    EXPECT_TRUE(sp->UnLock());
    EXPECT_FALSE(sp->UnLock());
    EXPECT_GT(sp->GetRevisionID(), uiRevision);
    EXPECT_EQ(sp->GetPixels()[19], 77);
}
