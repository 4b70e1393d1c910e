/*
 * Keeps the stencil settings as plain values for whoever draws with the property; nothing here
 * touches the device. Setters hand the field and its new value to the inherited Edit instead of
 * assigning directly, so a new setter should do the same.
 */
#pragma once

#include "platform/engine/NiProperty.h"

NiSmartPointer(NiStencilProperty);

// Stencil test and stencil buffer updates, plus which faces are drawn.
class NiStencilProperty : public NiProperty
{
    NiDeclareRTTI(NiStencilProperty, NiProperty);

public:
    // The order makes each value a set of three bits: less 1, equal 2, greater 4. TEST_LESSEQUAL
    // is thus 1 + 2 = 3 and TEST_NOTEQUAL 1 + 4 = 5, so reordering breaks this pattern.
    enum TestFunc
    {
        TEST_NEVER,
        TEST_LESS,
        TEST_EQUAL,
        TEST_LESSEQUAL,
        TEST_GREATER,
        TEST_NOTEQUAL,
        TEST_GREATEREQUAL,
        TEST_ALWAYS
    };
    enum Action
    {
        ACTION_KEEP,
        ACTION_ZERO,
        ACTION_REPLACE,
        ACTION_INCREMENT,
        ACTION_DECREMENT,
        ACTION_INVERT
    };
    enum DrawMode
    {
        DRAW_CCW_OR_BOTH,
        DRAW_CCW,
        DRAW_CW,
        DRAW_BOTH
    };

    int Type() const override { return STENCIL; }
    bool GetStencilOn() const { return m_bOn; }
    void SetStencilOn(bool b) { Edit(m_bOn, b); }
    TestFunc GetStencilFunction() const { return m_eFunc; }
    void SetStencilFunction(TestFunc e) { Edit(m_eFunc, e); }
    unsigned int GetStencilReference() const { return m_uiRef; }
    void SetStencilReference(unsigned int ui) { Edit(m_uiRef, ui); }
    unsigned int GetStencilMask() const { return m_uiMask; }
    Action GetStencilFailAction() const { return m_eFail; }
    void SetStencilFailAction(Action e) { Edit(m_eFail, e); }
    Action GetStencilPassZFailAction() const { return m_eZFail; }
    void SetStencilPassZFailAction(Action e) { Edit(m_eZFail, e); }
    Action GetStencilPassAction() const { return m_ePass; }
    void SetStencilPassAction(Action e) { Edit(m_ePass, e); }
    DrawMode GetDrawMode() const { return m_eDraw; }
    void SetDrawMode(DrawMode e) { Edit(m_eDraw, e); }

protected:
    NiObject* CreateClone() const override { return new NiStencilProperty(*this); }

private:
    // Switching the stencil on alone leaves TEST_GREATER against reference 0 with an increment on
    // pass, so callers wanting another test or update must set those too.
    bool m_bOn = false;
    TestFunc m_eFunc = TEST_GREATER;
    unsigned int m_uiRef = 0;
    unsigned int m_uiMask = 0xffffffffu;
    Action m_eFail = ACTION_KEEP;
    Action m_eZFail = ACTION_KEEP;
    Action m_ePass = ACTION_INCREMENT;
    DrawMode m_eDraw = DRAW_CCW_OR_BOTH;
};
