/*
 * Allocates zeroed storage for a chain of image levels, each half the size of the one before, with
 * no dimension or level count below 1.
 */
#include "platform/engine/NiPixelData.h"

#include <algorithm>

NiPixelData::NiPixelData(unsigned int uiWidth, unsigned int uiHeight, unsigned int uiLevels)
    : m_uiWidth(std::max(1u, uiWidth)), m_uiHeight(std::max(1u, uiHeight))
{
    m_kLevels.resize(std::max(1u, uiLevels));
    for (unsigned int ui = 0; ui < m_kLevels.size(); ++ui)
    {
        // Four entries per pixel: 8x2 with three levels gives 8x2, 4x1 and 2x1, or 64, 16 and 8
        // entries.
        m_kLevels[ui].assign(static_cast<size_t>(GetWidth(ui)) * GetHeight(ui) * 4, 0);
    }
}

unsigned int NiPixelData::GetWidth(unsigned int uiLevel) const
{
    return std::max(1u, m_uiWidth >> uiLevel);
}

unsigned int NiPixelData::GetHeight(unsigned int uiLevel) const
{
    return std::max(1u, m_uiHeight >> uiLevel);
}
