#include "platform/engine/NiSourceTexture.h"

#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiEngineLog.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stb_image.h>
#include <vector>

namespace
{
constexpr size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;
constexpr int MAX_DIMENSION = 16384;

NiPixelDataPtr DecodeWithStb(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > static_cast<size_t>(INT32_MAX))
    {
        return nullptr;
    }
    int iW = 0, iH = 0, iChannels = 0;
    if (!stbi_info_from_memory(pucData, static_cast<int>(uiSize), &iW, &iH, &iChannels) || iW <= 0 ||
        iH <= 0 || iW > MAX_DIMENSION || iH > MAX_DIMENSION)
    {
        return nullptr;
    }
    stbi_uc* pucPixels = stbi_load_from_memory(pucData, static_cast<int>(uiSize), &iW, &iH, &iChannels, 4);
    if (pucPixels == nullptr)
    {
        return nullptr;
    }
    NiPixelDataPtr spPixels = new NiPixelData(static_cast<unsigned int>(iW), static_cast<unsigned int>(iH));
    std::memcpy(spPixels->GetPixels(), pucPixels, spPixels->GetSizeInBytes());
    stbi_image_free(pucPixels);
    return spPixels;
}
} // namespace

NiSourceTexture* NiSourceTexture::Create(NiPixelData* pkPixels)
{
    return pkPixels ? new NiSourceTexture(pkPixels) : nullptr;
}

NiSourceTexture* NiSourceTexture::CreateFromMemory(const uint8_t* pucData, size_t uiSize,
                                                   const std::string& kName)
{
    if (pucData == nullptr || uiSize == 0)
    {
        NiEngineLog("texture %s: no data", kName.c_str());
        return nullptr;
    }
    NiPixelDataPtr spPixels = NiDDSReader::IsDDS(pucData, uiSize) ? NiDDSReader::Read(pucData, uiSize)
                                                                  : DecodeWithStb(pucData, uiSize);
    if (!spPixels)
    {
        NiEngineLog("texture %s: cannot be decoded", kName.c_str());
        return nullptr;
    }
    auto* pkTexture = new NiSourceTexture(spPixels);
    pkTexture->m_kFilename = kName;
    return pkTexture;
}

NiSourceTexture* NiSourceTexture::Create(const std::string& kPath)
{
    std::ifstream kFile(kPath, std::ios::binary | std::ios::ate);
    if (!kFile)
    {
        NiEngineLog("texture %s: cannot be opened", kPath.c_str());
        return nullptr;
    }
    std::streamoff iSize = kFile.tellg();
    if (iSize <= 0 || static_cast<size_t>(iSize) > MAX_FILE_BYTES)
    {
        NiEngineLog("texture %s: empty or too large", kPath.c_str());
        return nullptr;
    }
    std::vector<uint8_t> kBytes(static_cast<size_t>(iSize));
    kFile.seekg(0);
    kFile.read(reinterpret_cast<char*>(kBytes.data()), iSize);
    if (!kFile)
    {
        NiEngineLog("texture %s: read failed", kPath.c_str());
        return nullptr;
    }
    return CreateFromMemory(kBytes.data(), kBytes.size(), kPath);
}
