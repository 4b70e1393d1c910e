#pragma once

#include "platform/engine/NiObject.h"

#include <string>

class NiRenderer;
NiSmartPointer(NiFont);

// A font for screen text. The engine's ".nff" font files are not available: every font name gives the
// built-in stroke font, sized by the number that ends the file's base name ("Arial_14.nff" is 14 pixels a
// line; 10 when the name has none).
class NiFont : public NiObject
{
    NiDeclareRTTI(NiFont, NiObject);

public:
    static NiFont* Create(NiRenderer* pkRenderer, const std::string& kPath);

    const std::string& GetName() const { return m_kName; }
    // Pixels from one line to the next.
    float GetHeight() const { return m_fHeight; }
    // Size in pixels of a text drawn in this font (lines split at '\n').
    void GetTextExtent(const std::string& kText, float& fWidth, float& fHeight) const;
    // Glyph units to pixels.
    float GetScale() const { return m_fHeight / 12.0f; }

private:
    NiFont(std::string kName, float fHeight) : m_kName(std::move(kName)), m_fHeight(fHeight) {}

    std::string m_kName;
    float m_fHeight;
};
