/*
 * Derives the six planes of a camera's view frustum, their normals pointing inward, and keeps them
 * until the camera changes. Set compares the frustum, location and rotation bit for bit with those
 * of the last build; only a difference leads to new planes and a new stamp.
 */
#include "platform/engine/NiFrustumPlanes.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiSameBits.h"

namespace
{
bool SameBits(const NiFrustum& a, const NiFrustum& b)
{
    return NiSameBits(a.m_fLeft, b.m_fLeft) && NiSameBits(a.m_fRight, b.m_fRight) &&
           NiSameBits(a.m_fTop, b.m_fTop) && NiSameBits(a.m_fBottom, b.m_fBottom) &&
           NiSameBits(a.m_fNear, b.m_fNear) && NiSameBits(a.m_fFar, b.m_fFar) && a.m_bOrtho == b.m_bOrtho;
}

bool SameBits(const NiMatrix3& a, const NiMatrix3& b)
{
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        for (int iColumn = 0; iColumn < 3; ++iColumn)
        {
            if (!NiSameBits(a.m_pEntry[iRow][iColumn], b.m_pEntry[iRow][iColumn]))
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

void NiFrustumPlanes::Set(const NiCamera& kCamera)
{
    const NiFrustum& f = kCamera.GetViewFrustum();
    NiPoint3 kLoc = kCamera.GetWorldLocation();
    // Done before the early return, so that an unchanged camera also gets every plane active
    // again.
    m_uiActivePlanes = ALL_PLANES_SET;
    // The stored values mean something only once m_bFromCamera is set, so it is tested first.
    if (m_bFromCamera && SameBits(m_kFrustum, f) && NiSameBits(m_kLocation, kLoc) &&
        SameBits(m_kRotation, kCamera.GetWorldRotate()))
    {
        return;
    }
    m_bFromCamera = true;
    m_uiStamp = NextStamp();
    m_kFrustum = f;
    m_kLocation = kLoc;
    m_kRotation = kCamera.GetWorldRotate();
    NiPoint3 kD = kCamera.GetWorldDirection(), kU = kCamera.GetWorldUpVector(),
             kR = kCamera.GetWorldRightVector();

    m_akPlanes[NEAR_PLANE] = NiPlane(kD, kLoc + kD * f.m_fNear);
    m_akPlanes[FAR_PLANE] = NiPlane(-kD, kLoc + kD * f.m_fFar);
    if (f.m_bOrtho)
    {
        // Orthographic bounds are distances along the right and up vectors, so opposite planes
        // stay parallel.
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
