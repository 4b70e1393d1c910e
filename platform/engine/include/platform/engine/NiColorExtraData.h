/*
 * Attaches one four-channel colour to the inherited extra data, which takes the name.
 */
#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiExtraData.h"

NiSmartPointer(NiColorExtraData);

// A colour as extra data.
class NiColorExtraData : public NiExtraData
{
    NiDeclareRTTI(NiColorExtraData, NiExtraData);

public:
    explicit NiColorExtraData(const NiColorA& kValue = NiColorA(), std::string kName = {})
        : NiExtraData(std::move(kName)), m_kValue(kValue)
    {
    }
    // Refers to the member itself, so a held reference shows later SetValue calls and must not
    // outlive this object.
    const NiColorA& GetValue() const { return m_kValue; }
    void SetValue(const NiColorA& k) { m_kValue = k; }

protected:
    NiObject* CreateClone() const override { return new NiColorExtraData(*this); }

private:
    NiColorA m_kValue;
};
