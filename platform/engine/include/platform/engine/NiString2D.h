#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiFont.h"
#include "platform/engine/NiTriShape.h"

#include <string>

class NiRenderer;
NiSmartPointer(NiString2D);

// A line of screen text at a pixel position of the render target, drawn in screen space.
class NiString2D : public NiObject
{
    NiDeclareRTTI(NiString2D, NiObject);

public:
    enum Flags
    {
        COLORED = 1,
        CENTERED = 2
    };
    // Texts longer than uiMaxLength characters are cut; characters outside printable ASCII show as '?'.
    NiString2D(NiFont* pkFont, unsigned int uiFlags, unsigned int uiMaxLength, const char16_t* pkText,
               const NiColorA& kColor, float fX, float fY);

    void SetText(const char16_t* pkText);
    const std::string& GetText() const { return m_kText; }
    void SetFont(NiFont* pkFont);
    NiFont* GetFont() const { return m_spFont; }
    void SetColor(const NiColorA& kColor);
    const NiColorA& GetColor() const { return m_kColor; }
    void SetPosition(float fX, float fY);
    void GetPosition(float& fX, float& fY) const
    {
        fX = m_fX;
        fY = m_fY;
    }

    // Draws into the renderer's active target with the screen-space camera; false without target or font.
    bool Draw(NiRenderer* pkRenderer);
    // The geometry of the last draw (for tests and statistics).
    NiTriShape* GetGeometry() const { return m_spShape; }

private:
    void Rebuild(unsigned int uiTargetWidth, unsigned int uiTargetHeight);

    NiFontPtr m_spFont;
    unsigned int m_uiFlags;
    unsigned int m_uiMaxLength;
    std::string m_kText;
    NiColorA m_kColor;
    float m_fX;
    float m_fY;
    bool m_bDirty = true;
    unsigned int m_uiBuiltWidth = 0;
    unsigned int m_uiBuiltHeight = 0;
    NiTriShapePtr m_spShape;
};
