#pragma once

#include "platform/engine/NiGeometryData.h"

NiSmartPointer(NiLinesData);

// Poly-lines: vertex i joins vertex i + 1 where its flag is set.
class NiLinesData : public NiGeometryData
{
    NiDeclareRTTI(NiLinesData, NiGeometryData);

public:
    NiLinesData() = default;
    NiLinesData(unsigned short usVertices, const NiPoint3* pkVertex, const NiColorA* pkColor,
                const NiPoint2* pkTexture, unsigned short usNumTextureSets, const bool* pbFlags);

    const bool* GetFlags() const { return reinterpret_cast<const bool*>(m_kFlags.data()); }
    // An index past the flags reads as false, and SetFlag ignores it.
    bool GetFlag(unsigned short us) const { return us < m_kFlags.size() && m_kFlags[us] != 0; }
    void SetFlag(unsigned short us, bool b)
    {
        if (us < m_kFlags.size())
        {
            m_kFlags[us] = b ? 1 : 0;
        }
    }
    unsigned int GetSegmentCount() const;

protected:
    NiObject* CreateClone() const override { return new NiLinesData(*this); }

private:
    // Bytes rather than std::vector<bool>, whose packed bits could not be handed out as an array
    // by GetFlags.
    std::vector<unsigned char> m_kFlags;
};
