/*
 * Keeps the blend and alpha test settings of a property as plain values and does no drawing
 * itself. The setters hand the member and its new value to the inherited Edit instead of assigning
 * directly, so a new setter should do the same. Blending and testing have separate switches, and
 * changing a mode or the reference turns neither on.
 */
#pragma once

#include "platform/engine/NiProperty.h"

NiSmartPointer(NiAlphaProperty);

// Alpha blending and alpha testing of the geometry below it.
class NiAlphaProperty : public NiProperty
{
    NiDeclareRTTI(NiAlphaProperty, NiProperty);

public:
    // Values count up from 0 in this order, so an insertion before the end renumbers those after
    // it.
    enum AlphaFunction
    {
        ALPHA_ONE,
        ALPHA_ZERO,
        ALPHA_SRCCOLOR,
        ALPHA_INVSRCCOLOR,
        ALPHA_DESTCOLOR,
        ALPHA_INVDESTCOLOR,
        ALPHA_SRCALPHA,
        ALPHA_INVSRCALPHA,
        ALPHA_DESTALPHA,
        ALPHA_INVDESTALPHA,
        ALPHA_SRCALPHASAT
    };
    enum TestFunction
    {
        TEST_ALWAYS,
        TEST_LESS,
        TEST_EQUAL,
        TEST_LESSEQUAL,
        TEST_GREATER,
        TEST_NOTEQUAL,
        TEST_GREATEREQUAL,
        TEST_NEVER
    };

    int Type() const override { return ALPHA; }
    bool GetAlphaBlending() const { return m_bBlend; }
    void SetAlphaBlending(bool b) { Edit(m_bBlend, b); }
    AlphaFunction GetSrcBlendMode() const { return m_eSrc; }
    void SetSrcBlendMode(AlphaFunction e) { Edit(m_eSrc, e); }
    AlphaFunction GetDestBlendMode() const { return m_eDest; }
    void SetDestBlendMode(AlphaFunction e) { Edit(m_eDest, e); }
    bool GetAlphaTesting() const { return m_bTest; }
    void SetAlphaTesting(bool b) { Edit(m_bTest, b); }
    TestFunction GetTestMode() const { return m_eTest; }
    void SetTestMode(TestFunction e) { Edit(m_eTest, e); }
    unsigned char GetTestRef() const { return m_ucTestRef; }
    void SetTestRef(unsigned char uc) { Edit(m_ucTestRef, uc); }
    // Set when blended geometry is to be drawn in scene order rather than sorted back to front.
    bool GetNoSorter() const { return m_bNoSorter; }

protected:
    NiObject* CreateClone() const override { return new NiAlphaProperty(*this); }

private:
    bool m_bBlend = false;
    // With these two defaults, blending a source of alpha 0.25 gives 0.25 of its colour plus 0.75
    // of what is already there.
    AlphaFunction m_eSrc = ALPHA_SRCALPHA;
    AlphaFunction m_eDest = ALPHA_INVSRCALPHA;
    bool m_bTest = false;
    TestFunction m_eTest = TEST_GREATER;
    unsigned char m_ucTestRef = 0;
    bool m_bNoSorter = false;
};
