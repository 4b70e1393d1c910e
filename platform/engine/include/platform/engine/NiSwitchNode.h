#pragma once

#include "platform/engine/NiNode.h"

NiSmartPointer(NiSwitchNode);

// Node that shows at most one of its children.
class NiSwitchNode : public NiNode
{
    NiDeclareRTTI(NiSwitchNode, NiNode);

public:
    // -1 shows nothing; an index past the children shows nothing as well.
    void SetIndex(int iIndex) { m_iIndex = iIndex; }
    int GetIndex() const { return m_iIndex; }
    NiAVObject* GetActiveChild() const
    {
        return m_iIndex >= 0 ? GetAt(static_cast<unsigned int>(m_iIndex)) : nullptr;
    }

    void UpdateWorldBound() override;
    void OnVisible(NiCullingProcess& kCuller) override;

protected:
    NiObject* CreateClone() const override { return new NiSwitchNode(*this); }

private:
    int m_iIndex = -1;
};
