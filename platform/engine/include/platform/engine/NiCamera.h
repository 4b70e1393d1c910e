#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiFrustum.h"
#include "platform/engine/NiRect.h"

NiSmartPointer(NiCamera);

// Viewpoint of a render: looks along its world x axis with y up and z to the right.
class NiCamera : public NiAVObject
{
    NiDeclareRTTI(NiCamera, NiAVObject);

public:
    const NiFrustum& GetViewFrustum() const { return m_kFrustum; }
    void SetViewFrustum(const NiFrustum& k) { m_kFrustum = k; }
    // Perspective frustum from a vertical field of view (radians) and width / height.
    void SetPerspective(float fVerticalFov, float fAspect, float fNear, float fFar);
    // Viewport in 0..1 of the render target, top above bottom.
    const NiRect<float>& GetViewPort() const { return m_kPort; }
    void SetViewPort(const NiRect<float>& k) { m_kPort = k; }
    // Scales LOD distances: above 1 picks coarser levels sooner.
    float GetLODAdjust() const { return m_fLODAdjust; }
    void SetLODAdjust(float f) { m_fLODAdjust = f; }

    NiPoint3 GetWorldLocation() const { return m_kWorld.m_Translate; }
    NiPoint3 GetWorldDirection() const { return m_kWorld.m_Rotate.GetCol(0); }
    NiPoint3 GetWorldUpVector() const { return m_kWorld.m_Rotate.GetCol(1); }
    NiPoint3 GetWorldRightVector() const { return m_kWorld.m_Rotate.GetCol(2); }
    // Turns the camera (local rotation, as if it had no parent) to look at a world point.
    void LookAtWorldPoint(const NiPoint3& kPoint, const NiPoint3& kWorldUp);

    // Ray through a window pixel (origin top left) of a target of the given size; false outside the viewport.
    bool WindowPointToRay(int iX, int iY, NiPoint3& kOrigin, NiPoint3& kDir, unsigned int uiWidth,
                          unsigned int uiHeight) const;
    // Normalised viewport position (0..1, origin bottom left) of a world point; false behind the camera or
    // within the zero tolerance of its plane.
    bool WorldPtToScreenPt(const NiPoint3& kPt, float& fX, float& fY, float fZeroTolerance = 1e-6f) const;
    // Camera-space depth of a world point along the view direction.
    float GetViewDepth(const NiPoint3& kPt) const { return (kPt - GetWorldLocation()) * GetWorldDirection(); }

    // Column-major 4x4 matrices for a backend: world to eye (eye looks down -z) and eye to clip.
    void GetViewMatrix(float afOut[16]) const;
    void GetProjectionMatrix(float afOut[16]) const;

    void OnVisible(NiCullingProcess&) override {}

protected:
    NiObject* CreateClone() const override { return new NiCamera(*this); }

private:
    NiFrustum m_kFrustum;
    NiRect<float> m_kPort{0.0f, 1.0f, 1.0f, 0.0f};
    float m_fLODAdjust = 1.0f;
};
