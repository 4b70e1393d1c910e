/*
 * Keeps a zero-filled buffer of four bytes a pixel that a caller writes between Lock and UnLock.
 * One lock can be held at a time, and each successful UnLock calls MarkChanged; Create gives null
 * for an empty size.
 */
#include "platform/engine/NiDynamicTexture.h"

NiDynamicTexture::NiDynamicTexture(unsigned int uiWidth, unsigned int uiHeight)
    : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_kPixels(static_cast<size_t>(uiWidth) * uiHeight * 4, 0)
{
}

NiDynamicTexture* NiDynamicTexture::Create(unsigned int uiWidth, unsigned int uiHeight)
{
    if (uiWidth == 0 || uiHeight == 0)
    {
        return nullptr;
    }
    return new NiDynamicTexture(uiWidth, uiHeight);
}

uint8_t* NiDynamicTexture::Lock(int& iPitch)
{
    if (m_bLocked)
    {
        return nullptr;
    }
    m_bLocked = true;
    iPitch = static_cast<int>(m_uiWidth * 4);
    return m_kPixels.data();
}

bool NiDynamicTexture::UnLock()
{
    if (!m_bLocked)
    {
        return false;
    }
    m_bLocked = false;
    MarkChanged();
    return true;
}
