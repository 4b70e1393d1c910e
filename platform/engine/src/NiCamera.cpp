/*
 * Aims a camera, converts between window points, rays and screen points, and builds view and
 * projection matrices. For perspective the frustum edges are tangents, that is offsets at depth 1;
 * for orthographic they are plain distances. The conversions read the world transform, so it must
 * be current before they are called. Matrices are stored column by column, with the view looking
 * down negative z.
 */
#include "platform/engine/NiCamera.h"

#include <cmath>

void NiCamera::SetPerspective(float fVerticalFov, float fAspect, float fNear, float fFar)
{
    // The angle is in radians. A quarter turn (π/2) with aspect 2 gives edges of ±2 across and ±1
    // up.
    float fHalfV = std::tan(fVerticalFov * 0.5f);
    float fHalfH = fHalfV * fAspect;
    m_kFrustum = NiFrustum(-fHalfH, fHalfH, fHalfV, -fHalfV, fNear, fFar, false);
}

void NiCamera::LookAtWorldPoint(const NiPoint3& kPoint, const NiPoint3& kWorldUp)
{
    NiPoint3 kDir = (kPoint - m_kWorld.m_Translate).UnitVector();
    // A point at the camera's own position gives no direction, so the rotation is left alone.
    if (kDir.SqrLength() == 0.0f)
    {
        return;
    }
    NiPoint3 kRight = kDir.Cross(kWorldUp).UnitVector();
    // Looking along the up vector gives no right vector. X is tried instead, then Z in case the
    // view also runs along X.
    if (kRight.SqrLength() == 0.0f)
    {
        kRight = kDir.Cross(NiPoint3::UNIT_X).UnitVector();
        if (kRight.SqrLength() == 0.0f)
        {
            kRight = kDir.Cross(NiPoint3::UNIT_Z).UnitVector();
        }
    }
    NiPoint3 kUp = kRight.Cross(kDir);
    m_kLocal.m_Rotate = NiMatrix3(kDir, kUp, kRight);
    // The world rotation is set too, so the camera can be used without an Update in between.
    m_kWorld.m_Rotate = m_kLocal.m_Rotate;
}

bool NiCamera::WindowPointToRay(int iX, int iY, NiPoint3& kOrigin, NiPoint3& kDir, unsigned int uiWidth,
                                unsigned int uiHeight) const
{
    if (uiWidth == 0 || uiHeight == 0)
    {
        return false;
    }
    // Pixel centres, then the viewport's own 0..1 range with y growing upwards.
    float fX = (static_cast<float>(iX) + 0.5f) / static_cast<float>(uiWidth);
    // In an 800 by 600 window, pixel (0, 0) gives fX 0.000625 and fY about 0.99917.
    float fY = 1.0f - (static_cast<float>(iY) + 0.5f) / static_cast<float>(uiHeight);
    float fPortW = m_kPort.m_right - m_kPort.m_left;
    float fPortH = m_kPort.m_top - m_kPort.m_bottom;
    if (fPortW <= 0.0f || fPortH <= 0.0f)
    {
        return false;
    }
    float fU = (fX - m_kPort.m_left) / fPortW;
    float fV = (fY - m_kPort.m_bottom) / fPortH;
    float fRight = m_kFrustum.m_fLeft + fU * (m_kFrustum.m_fRight - m_kFrustum.m_fLeft);
    float fUp = m_kFrustum.m_fBottom + fV * (m_kFrustum.m_fTop - m_kFrustum.m_fBottom);
    // Orthographic rays are parallel and start at shifted points; perspective rays share the
    // camera's position and differ in direction.
    if (m_kFrustum.m_bOrtho)
    {
        kOrigin = GetWorldLocation() + GetWorldRightVector() * fRight + GetWorldUpVector() * fUp;
        kDir = GetWorldDirection();
    }
    else
    {
        kOrigin = GetWorldLocation();
        kDir = (GetWorldDirection() + GetWorldRightVector() * fRight + GetWorldUpVector() * fUp).UnitVector();
    }
    // False for a point outside the viewport, though the ray has been filled in by now. The
    // earlier returns leave it unset.
    return fU >= 0.0f && fU <= 1.0f && fV >= 0.0f && fV <= 1.0f;
}

bool NiCamera::WorldPtToScreenPt(const NiPoint3& kPt, float& fX, float& fY, float fZeroTolerance) const
{
    NiPoint3 kRel = kPt - GetWorldLocation();
    float fDepth = kRel * GetWorldDirection();
    float fRight = kRel * GetWorldRightVector();
    float fUp = kRel * GetWorldUpVector();
    if (!m_kFrustum.m_bOrtho)
    {
        // Refuses points at or behind the camera before the division by depth; fX and fY stay
        // untouched.
        if (fDepth <= fZeroTolerance)
        {
            return false;
        }
        fRight /= fDepth;
        fUp /= fDepth;
    }
    // Edges of -1 and 1 with fRight 0.5 give fU 0.75. The result is not limited to the viewport,
    // so true does not mean the point is on screen.
    float fU = (fRight - m_kFrustum.m_fLeft) / (m_kFrustum.m_fRight - m_kFrustum.m_fLeft);
    float fV = (fUp - m_kFrustum.m_fBottom) / (m_kFrustum.m_fTop - m_kFrustum.m_fBottom);
    fX = m_kPort.m_left + fU * (m_kPort.m_right - m_kPort.m_left);
    fY = m_kPort.m_bottom + fV * (m_kPort.m_top - m_kPort.m_bottom);
    return true;
}

void NiCamera::GetViewMatrix(float m[16]) const
{
    NiPoint3 kR = GetWorldRightVector(), kU = GetWorldUpVector(), kD = GetWorldDirection();
    NiPoint3 kP = GetWorldLocation();
    // The third row is the reversed direction, so points ahead of the camera get a negative z.
    const NiPoint3 akRows[3] = {kR, kU, -kD};
    for (int iRow = 0; iRow < 3; ++iRow)
    {
        m[0 * 4 + iRow] = akRows[iRow].x;
        m[1 * 4 + iRow] = akRows[iRow].y;
        m[2 * 4 + iRow] = akRows[iRow].z;
        // Moves the camera's position to the origin.
        m[3 * 4 + iRow] = -(akRows[iRow] * kP);
    }
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void NiCamera::GetProjectionMatrix(float m[16]) const
{
    const NiFrustum& f = m_kFrustum;
    for (int i = 0; i < 16; ++i)
    {
        m[i] = 0.0f;
    }
    float fW = f.m_fRight - f.m_fLeft, fH = f.m_fTop - f.m_fBottom, fD = f.m_fFar - f.m_fNear;
    if (f.m_bOrtho)
    {
        m[0] = 2.0f / fW;
        m[5] = 2.0f / fH;
        m[10] = -2.0f / fD;
        m[12] = -(f.m_fRight + f.m_fLeft) / fW;
        m[13] = -(f.m_fTop + f.m_fBottom) / fH;
        m[14] = -(f.m_fFar + f.m_fNear) / fD;
        m[15] = 1.0f;
        return;
    }
    // Frustum edges are tangents, so x_ndc = (x / -z - (r + l) / 2) * 2 / (r - l).
    m[0] = 2.0f / fW;
    m[5] = 2.0f / fH;
    m[8] = (f.m_fRight + f.m_fLeft) / fW;
    m[9] = (f.m_fTop + f.m_fBottom) / fH;
    // Depth runs from -1 at the near plane to 1 at the far plane. With near 1 and far 3, m[10] is
    // -2 and m[14] is -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    m[10] = -(f.m_fFar + f.m_fNear) / fD;
    m[11] = -1.0f;
    m[14] = -2.0f * f.m_fFar * f.m_fNear / fD;
}
