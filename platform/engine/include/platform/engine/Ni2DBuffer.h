#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

NiSmartPointer(Ni2DBuffer);

// The device surface a rendered texture is drawn through; a texture the device cannot draw into has none.
class Ni2DBuffer : public NiRefObject
{
public:
    Ni2DBuffer(unsigned int uiWidth, unsigned int uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}
    unsigned int GetWidth() const { return m_uiWidth; }
    unsigned int GetHeight() const { return m_uiHeight; }

private:
    unsigned int m_uiWidth;
    unsigned int m_uiHeight;
};
