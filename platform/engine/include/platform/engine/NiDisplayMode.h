#pragma once

// One full-screen mode a display offers.
struct NiDisplayMode
{
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    unsigned int m_uiBitDepth = 32;
    unsigned int m_uiRefreshRate = 60;
};
