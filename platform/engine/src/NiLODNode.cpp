/*
 * Shows the child whose distance range holds the camera, choosing again whenever the node is
 * visited for culling.
 */
#include "platform/engine/NiLODNode.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"

void NiLODNode::SetRange(unsigned int ui, float fNear, float fFar)
{
    if (ui >= m_kRanges.size())
    {
        m_kRanges.resize(ui + 1);
    }
    m_kRanges[ui] = Range{fNear, fFar};
}

int NiLODNode::SelectLevel(float fDistance) const
{
    for (unsigned int i = 0; i < m_kRanges.size() && i < GetArrayCount(); ++i)
    {
        // Near is inclusive and far exclusive, so touching ranges never both match; where ranges
        // overlap, the lowest index wins.
        if (GetAt(i) && fDistance >= m_kRanges[i].m_fNear && fDistance < m_kRanges[i].m_fFar)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void NiLODNode::OnVisible(NiCullingProcess& kCuller)
{
    const NiCamera* pkCamera = kCuller.GetCamera();
    if (pkCamera && m_bLODActive)
    {
        float fDistance =
            (m_kWorld.m_Translate - pkCamera->GetWorldLocation()).Length() * pkCamera->GetLODAdjust();
        // Set before the base class runs; -1 means no range matched.
        SetIndex(SelectLevel(fDistance));
    }
    NiSwitchNode::OnVisible(kCuller);
}
