#pragma once

#include "platform/engine/NiSwitchNode.h"

NiSmartPointer(NiLODNode);

// Switch node whose shown child is picked by the camera's distance, scaled by the camera's LOD adjust.
class NiLODNode : public NiSwitchNode
{
    NiDeclareRTTI(NiLODNode, NiSwitchNode);

public:
    // Child ui is shown for distances in [fNear, fFar).
    void SetRange(unsigned int ui, float fNear, float fFar);
    // Picks the child for a distance; -1 when no range holds it.
    int SelectLevel(float fDistance) const;
    // While inactive the shown child stays as it is, whatever the camera's distance.
    bool GetLODActive() const { return m_bLODActive; }
    void SetLODActive(bool b) { m_bLODActive = b; }

    void OnVisible(NiCullingProcess& kCuller) override;

protected:
    NiObject* CreateClone() const override { return new NiLODNode(*this); }

private:
    struct Range
    {
        float m_fNear = 0.0f;
        float m_fFar = 0.0f;
    };
    std::vector<Range> m_kRanges;
    bool m_bLODActive = true;
};
