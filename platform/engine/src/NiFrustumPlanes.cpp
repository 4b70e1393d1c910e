#include "platform/engine/NiFrustumPlanes.h"

#include "platform/engine/NiCamera.h"

void NiFrustumPlanes::Set(const NiCamera& kCamera)
{
    const NiFrustum& f = kCamera.GetViewFrustum();
    NiPoint3 kLoc = kCamera.GetWorldLocation();
    NiPoint3 kD = kCamera.GetWorldDirection(), kU = kCamera.GetWorldUpVector(),
             kR = kCamera.GetWorldRightVector();

    m_akPlanes[NEAR_PLANE] = NiPlane(kD, kLoc + kD * f.m_fNear);
    m_akPlanes[FAR_PLANE] = NiPlane(-kD, kLoc + kD * f.m_fFar);
    if (f.m_bOrtho)
    {
        m_akPlanes[LEFT_PLANE] = NiPlane(kR, kLoc + kR * f.m_fLeft);
        m_akPlanes[RIGHT_PLANE] = NiPlane(-kR, kLoc + kR * f.m_fRight);
        m_akPlanes[TOP_PLANE] = NiPlane(-kU, kLoc + kU * f.m_fTop);
        m_akPlanes[BOTTOM_PLANE] = NiPlane(kU, kLoc + kU * f.m_fBottom);
    }
    else
    {
        // Each side plane contains the eye; its inward normal is perpendicular to the edge direction.
        m_akPlanes[LEFT_PLANE] = NiPlane((kR - kD * f.m_fLeft).UnitVector(), kLoc);
        m_akPlanes[RIGHT_PLANE] = NiPlane((kD * f.m_fRight - kR).UnitVector(), kLoc);
        m_akPlanes[TOP_PLANE] = NiPlane((kD * f.m_fTop - kU).UnitVector(), kLoc);
        m_akPlanes[BOTTOM_PLANE] = NiPlane((kU - kD * f.m_fBottom).UnitVector(), kLoc);
    }
    m_uiActivePlanes = ALL_PLANES_SET;
}
