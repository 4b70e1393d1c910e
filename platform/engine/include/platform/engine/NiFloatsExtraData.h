/*
 * Keeps its own copy of a float array, sized by the constructor or SetArray; access by index is
 * bounds checked, the raw pointer is not.
 */
#pragma once

#include "platform/engine/NiExtraData.h"

#include <vector>

NiSmartPointer(NiFloatsExtraData);

// An array of floats as extra data (shader vectors, matrices).
class NiFloatsExtraData : public NiExtraData
{
    NiDeclareRTTI(NiFloatsExtraData, NiExtraData);

public:
    NiFloatsExtraData() = default;
    // pfValues must point to at least uiSize floats.
    NiFloatsExtraData(unsigned int uiSize, const float* pfValues, std::string kName = {})
        : NiExtraData(std::move(kName)), m_kValues(pfValues, pfValues + uiSize)
    {
    }
    unsigned int GetArraySize() const { return static_cast<unsigned int>(m_kValues.size()); }
    const float* GetArray() const { return m_kValues.data(); }
    // An index past the end reads as 0, just like a stored 0.
    float GetValue(unsigned int ui) const { return ui < m_kValues.size() ? m_kValues[ui] : 0.0f; }
    // False when the index lies outside the array.
    bool SetValue(unsigned int ui, float f)
    {
        if (ui >= m_kValues.size())
        {
            return false;
        }
        m_kValues[ui] = f;
        return true;
    }
    // Replaces the length too and may reallocate, so pointers from GetArray must be fetched again.
    void SetArray(unsigned int uiSize, const float* pf) { m_kValues.assign(pf, pf + uiSize); }

protected:
    NiObject* CreateClone() const override { return new NiFloatsExtraData(*this); }

private:
    std::vector<float> m_kValues;
};
