#pragma once

#include "platform/engine/NiExtraData.h"

NiSmartPointer(NiBooleanExtraData);

// One named truth value on an object; a program reading it under its name sees 0.0 or 1.0.
class NiBooleanExtraData : public NiExtraData
{
    NiDeclareRTTI(NiBooleanExtraData, NiExtraData);

public:
    explicit NiBooleanExtraData(bool bValue = false, std::string kName = {})
        : NiExtraData(std::move(kName)), m_bValue(bValue)
    {
    }

    bool GetValue() const { return m_bValue; }
    void SetValue(bool b) { m_bValue = b; }

protected:
    NiObject* CreateClone() const override { return new NiBooleanExtraData(*this); }

private:
    bool m_bValue;
};
