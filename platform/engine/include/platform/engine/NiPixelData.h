#pragma once

#include "platform/engine/NiObject.h"

#include <cstdint>
#include <vector>

NiSmartPointer(NiPixelData);

// Decoded image: 8-bit RGBA rows top first, with its mipmap levels (level 0 the full size).
class NiPixelData : public NiObject
{
    NiDeclareRTTI(NiPixelData, NiObject);

public:
    NiPixelData(unsigned int uiWidth, unsigned int uiHeight, unsigned int uiLevels = 1);

    unsigned int GetWidth(unsigned int uiLevel = 0) const;
    unsigned int GetHeight(unsigned int uiLevel = 0) const;
    unsigned int GetNumMipmapLevels() const { return static_cast<unsigned int>(m_kLevels.size()); }
    uint8_t* GetPixels(unsigned int uiLevel = 0) { return m_kLevels[uiLevel].data(); }
    const uint8_t* GetPixels(unsigned int uiLevel = 0) const { return m_kLevels[uiLevel].data(); }
    size_t GetSizeInBytes(unsigned int uiLevel = 0) const { return m_kLevels[uiLevel].size(); }
    // RGBA of one texel of level 0 (no range check beyond the image: callers stay inside).
    const uint8_t* GetTexel(unsigned int uiX, unsigned int uiY) const
    {
        return &m_kLevels[0][(static_cast<size_t>(uiY) * m_uiWidth + uiX) * 4];
    }

protected:
    NiObject* CreateClone() const override { return new NiPixelData(*this); }

private:
    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    std::vector<std::vector<uint8_t>> m_kLevels;
};
