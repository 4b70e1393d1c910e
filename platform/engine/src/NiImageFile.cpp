#include "platform/engine/NiImageFile.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The image writer's own copy with internal linkage, as the decoder's: no other library's copy is called.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace
{
void PutU32(std::vector<uint8_t>& k, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
    {
        k.push_back(static_cast<uint8_t>(ui >> (8 * i)));
    }
}

// Uncompressed 32-bit DDS with an alpha mask, the layout the texture reader takes back.
std::vector<uint8_t> EncodeDDS(unsigned int uiWidth, unsigned int uiHeight, const std::vector<uint8_t>& kRGBA)
{
    std::vector<uint8_t> k = {'D', 'D', 'S', ' '};
    const uint32_t auiHeader[7] = {124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8, uiHeight, uiWidth, uiWidth * 4, 0, 1};
    for (uint32_t ui : auiHeader)
    {
        PutU32(k, ui);
    }
    k.resize(k.size() + 44, 0);
    const uint32_t auiFormat[8] = {32, 0x40 | 0x1, 0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    for (uint32_t ui : auiFormat)
    {
        PutU32(k, ui);
    }
    PutU32(k, 0x1000);
    k.resize(k.size() + 16, 0);
    for (size_t ui = 0; ui < kRGBA.size(); ui += 4)
    {
        k.insert(k.end(), {kRGBA[ui + 2], kRGBA[ui + 1], kRGBA[ui], kRGBA[ui + 3]});
    }
    return k;
}

// The image replaces the file whole: a kill or a full disk leaves the old image, not a cut one.
bool WriteBytes(const std::string& kPath, const std::vector<uint8_t>& kBytes)
{
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(kPath), kBytes.data(), kBytes.size());
}
} // namespace

namespace
{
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
        bOk = stbi_write_bmp_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data()) != 0;
        break;
    case FORMAT_JPG:
        bOk = stbi_write_jpg_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data(), 95) != 0;
        break;
    case FORMAT_TGA:
        bOk = stbi_write_tga_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data()) != 0;
        break;
    case FORMAT_PNG:
        bOk = stbi_write_png_to_func(AppendBytes, &kBytes, w, h, 4, kRGBA.data(), w * 4) != 0;
        break;
    case FORMAT_DDS:
        kBytes = EncodeDDS(uiWidth, uiHeight, kRGBA);
        bOk = true;
        break;
    case FORMAT_PPM:
    {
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
        kBytes.clear();
    }
    return bOk;
}

bool NiImageFile::Save(const std::string& kPath, int iFormat, unsigned int uiWidth, unsigned int uiHeight,
                       const std::vector<uint8_t>& kRGBA)
{
    std::vector<uint8_t> kBytes;
    if (!Encode(iFormat, uiWidth, uiHeight, kRGBA, kBytes))
    {
        return false;
    }
    return WriteBytes(kPath, kBytes);
}

std::vector<uint8_t> NiImageFile::Crop(const std::vector<uint8_t>& kRGBA, unsigned int uiWidth,
                                       unsigned int uiHeight, unsigned int uiLeft, unsigned int uiTop,
                                       unsigned int& uiRight, unsigned int& uiBottom)
{
    uiRight = std::min(uiRight, uiWidth);
    uiBottom = std::min(uiBottom, uiHeight);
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
