#pragma once

#include "platform/engine/NiAccumulator.h"

#include <vector>

class NiGeometry;

NiSmartPointer(NiAlphaAccumulator);

// Draws opaque geometry at once and blended geometry at the end, farthest first.
class NiAlphaAccumulator : public NiAccumulator
{
    NiDeclareRTTI(NiAlphaAccumulator, NiAccumulator);

public:
    void FinishAccumulating(NiRenderer& kRenderer) override;
    void RegisterObjectArray(const NiVisibleArray& kArray, NiRenderer& kRenderer) override;

private:
    struct Item
    {
        NiGeometry* m_pkGeometry;
        float m_fDepth;
        unsigned int m_uiOrder;
    };
    std::vector<Item> m_kBlended;
    bool m_bObserveNoSort = true;
};
