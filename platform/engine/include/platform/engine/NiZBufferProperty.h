/*
 * Holds the depth test switch, the depth write switch and the comparison as three separate
 * settings, each changed through the inherited Edit.
 */
#pragma once

#include "platform/engine/NiProperty.h"

NiSmartPointer(NiZBufferProperty);

// Depth test and depth write of the geometry below it.
class NiZBufferProperty : public NiProperty
{
    NiDeclareRTTI(NiZBufferProperty, NiProperty);

public:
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
    int Type() const override { return ZBUFFER; }
    bool GetZBufferTest() const { return m_bTest; }
    void SetZBufferTest(bool b) { Edit(m_bTest, b); }
    bool GetZBufferWrite() const { return m_bWrite; }
    void SetZBufferWrite(bool b) { Edit(m_bWrite, b); }
    TestFunction GetTestFunction() const { return m_eFunc; }
    void SetTestFunction(TestFunction e) { Edit(m_eFunc, e); }

protected:
    NiObject* CreateClone() const override { return new NiZBufferProperty(*this); }

private:
    bool m_bTest = true;
    bool m_bWrite = true;
    // Less-or-equal lets a surface drawn again at the very same depth pass: 0.5 against a stored
    // 0.5 passes here but would fail under TEST_LESS.
    TestFunction m_eFunc = TEST_LESSEQUAL;
};
