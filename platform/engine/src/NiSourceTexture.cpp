/*
 * Creates textures from ready pixels, from an encoded image in memory or from a file. The file
 * path checks the size, reads the whole file and passes the bytes to the memory path, which picks
 * the DDS reader or the general decoder by looking at the data, not at the file extension.
 * Failures to load are logged and give null.
 */
#include "platform/engine/NiSourceTexture.h"

#include "kynutil/KynWholeFile.h"
#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiImageDecoder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
constexpr size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;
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
    // This text is what the log shows for a DDS image, as the DDS reader is not given pcWhy.
    const char* pcWhy = "not a DDS image it can read";
    NiPixelDataPtr spPixels = NiDDSReader::IsDDS(pucData, uiSize)
                                  ? NiDDSReader::Read(pucData, uiSize)
                                  : NiImageDecoder::Decode(pucData, uiSize, pcWhy);
    if (!spPixels)
    {
        NiEngineLog("texture %s: cannot be decoded (%s)", kName.c_str(), pcWhy);
        return nullptr;
    }
    auto* pkTexture = new NiSourceTexture(spPixels);
    pkTexture->m_kFilename = kName;
    return pkTexture;
}

NiSourceTexture* NiSourceTexture::Create(const std::string& kPath)
{
    std::ifstream kFile;
    // Opening at the end lets tellg give the size directly; the seek back to 0 below is needed
    // before reading.
    if (!OpenRegularFile(kFile, kPath, std::ios::binary | std::ios::ate))
    {
        NiEngineLog("texture %s: cannot be opened", kPath.c_str());
        return nullptr;
    }
    std::streamoff iSize = kFile.tellg();
    // Checked before the buffer is allocated. A failed tellg gives -1 and is caught here as well;
    // a file of exactly the maximum size still passes.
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
