#pragma once

#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiTexture.h"

#include <string>

NiSmartPointer(NiSourceTexture);

// Texture made from an image file (".dds", ".png", ".tga", ".bmp") or from pixels in memory.
class NiSourceTexture : public NiTexture
{
    NiDeclareRTTI(NiSourceTexture, NiTexture);

public:
    // Null, with a log line, when the file cannot be read or decoded.
    static NiSourceTexture* Create(const std::string& kPath);
    static NiSourceTexture* Create(NiPixelData* pkPixels);
    // Decodes an image held in memory; the extension-less kind is told by the data's signature.
    static NiSourceTexture* CreateFromMemory(const uint8_t* pucData, size_t uiSize, const std::string& kName);

    unsigned int GetWidth() const override { return m_spPixels->GetWidth(); }
    unsigned int GetHeight() const override { return m_spPixels->GetHeight(); }
    const std::string& GetFilename() const { return m_kFilename; }
    NiPixelData* GetSourcePixelData() const { return m_spPixels; }

private:
    explicit NiSourceTexture(NiPixelData* pkPixels) : m_spPixels(pkPixels) {}

    NiPixelDataPtr m_spPixels;
    std::string m_kFilename;
};
