#pragma once

#include "platform/engine/NiTexture.h"

#include <cstdint>
#include <vector>

NiSmartPointer(NiDynamicTexture);

// Texture whose RGBA pixels the program writes between Lock and UnLock.
class NiDynamicTexture : public NiTexture
{
    NiDeclareRTTI(NiDynamicTexture, NiTexture);

public:
    // Null for a zero size.
    static NiDynamicTexture* Create(unsigned int uiWidth, unsigned int uiHeight);
    unsigned int GetWidth() const override { return m_uiWidth; }
    unsigned int GetHeight() const override { return m_uiHeight; }

    // The pixels (rows top first) and the bytes per row; null while already locked.
    uint8_t* Lock(int& iPitch);
    // Ends the write; the backend uploads the pixels before the next draw that uses them.
    bool UnLock();
    const uint8_t* GetPixels() const { return m_kPixels.data(); }

private:
    NiDynamicTexture(unsigned int uiWidth, unsigned int uiHeight);

    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
    std::vector<uint8_t> m_kPixels;
    bool m_bLocked = false;
};
