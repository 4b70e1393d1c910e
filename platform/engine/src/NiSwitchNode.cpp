/*
 * Culls and bounds through the active child alone; with no active child nothing is passed on, and
 * the bound is a zero-radius point at the node's world position.
 */
#include "platform/engine/NiSwitchNode.h"

#include "platform/engine/NiCullingProcess.h"

void NiSwitchNode::UpdateWorldBound()
{
    NiAVObject* pkActive = GetActiveChild();
    if (pkActive)
    {
        StoreWorldBound(pkActive->GetWorldBound());
    }
    else
    {
        StoreWorldBound(NiBound(m_kWorld.m_Translate, 0.0f));
    }
}

void NiSwitchNode::OnVisible(NiCullingProcess& kCuller)
{
    if (NiAVObject* pkActive = GetActiveChild())
    {
        kCuller.Process(pkActive);
    }
}
