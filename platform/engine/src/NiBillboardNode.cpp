/*
 * Turns the node to face the camera at the moment culling finds it visible, and refreshes its
 * children before the usual node handling.
 */
#include "platform/engine/NiBillboardNode.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"

void NiBillboardNode::OnVisible(NiCullingProcess& kCuller)
{
    const NiCamera* pkCamera = kCuller.GetCamera();
    if (pkCamera)
    {
        NiPoint3 kToCamera = -pkCamera->GetWorldDirection();
        NiPoint3 kUp = pkCamera->GetWorldUpVector();
        if (m_eMode == ROTATE_ABOUT_UP)
        {
            kUp = m_pkParent ? m_pkParent->GetWorldRotate().GetCol(1) : NiPoint3::UNIT_Y;
            // Removes the part along the up axis, so the node turns about that axis alone: up (0,
            // 1, 0) and direction (0, 0.6, 0.8) leave (0, 0, 0.8).
            kToCamera = kToCamera - kUp * (kToCamera * kUp);
            if (kToCamera.Unitize() == 0.0f)
            {
                kToCamera = NiPoint3::UNIT_Z;
            }
        }
        NiPoint3 kX = kUp.Cross(kToCamera).UnitVector();
        NiPoint3 kY = kToCamera.Cross(kX);
        // Changes the world rotation but not the local one, so the children's world data must be
        // recomputed.
        m_kWorld.m_Rotate = NiMatrix3(kX, kY, kToCamera);
        for (NiAVObjectPtr& sp : m_kChildren)
        {
            if (sp)
            {
                sp->UpdateDownwardPass(0.0f);
            }
        }
    }
    NiNode::OnVisible(kCuller);
}
