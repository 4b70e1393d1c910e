/*
 * Adds one changeable float to the named extra data.
 */
#pragma once

#include "platform/engine/NiExtraData.h"

NiSmartPointer(NiFloatExtraData);

// One float of extra data.
class NiFloatExtraData : public NiExtraData
{
    NiDeclareRTTI(NiFloatExtraData, NiExtraData);

public:
    explicit NiFloatExtraData(float fValue = 0.0f, std::string kName = {})
        : NiExtraData(std::move(kName)), m_fValue(fValue)
    {
    }
    float GetValue() const { return m_fValue; }
    void SetValue(float f) { m_fValue = f; }

protected:
    // Needed beside the base's version, which would build a plain NiExtraData and drop the float.
    NiObject* CreateClone() const override { return new NiFloatExtraData(*this); }

private:
    float m_fValue;
};
