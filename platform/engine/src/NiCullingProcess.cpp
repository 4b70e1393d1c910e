#include "platform/engine/NiCullingProcess.h"

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGeometry.h"

void NiCullingProcess::Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet)
{
    if (pkCamera == nullptr || pkScene == nullptr)
    {
        return;
    }
    const NiCamera* pkOldCamera = m_pkCamera;
    NiVisibleArray* pkOldSet = m_pkVisibleSet;
    m_pkCamera = pkCamera;
    if (pkVisibleSet)
    {
        m_pkVisibleSet = pkVisibleSet;
    }
    m_kPlanes.Set(*pkCamera);
    Process(pkScene);
    m_pkVisibleSet = pkOldSet;
    m_pkCamera = pkOldCamera;
}

void NiCullingProcess::Process(NiAVObject* pkObject)
{
    if (pkObject == nullptr || pkObject->GetAppCulled())
    {
        return;
    }
    unsigned int uiSaved = m_kPlanes.GetActivePlanes();
    const NiBound& kBound = pkObject->GetWorldBound();
    for (unsigned int i = 0; i < NiFrustumPlanes::MAX_PLANES && m_kPlanes.IsAnyPlaneActive(); ++i)
    {
        if (!m_kPlanes.IsPlaneActive(i))
        {
            continue;
        }
        ++m_uiPlaneTests;
        int iSide = kBound.WhichSide(m_kPlanes.GetPlane(i));
        if (iSide == NiPlane::NEGATIVE_SIDE)
        {
            m_kPlanes.SetActivePlanes(uiSaved);
            return;
        }
        if (iSide == NiPlane::POSITIVE_SIDE)
        {
            m_kPlanes.DisablePlane(i);
        }
    }
    pkObject->OnVisible(*this);
    m_kPlanes.SetActivePlanes(uiSaved);
}

void NiCullingProcess::Append(NiGeometry& kGeometry)
{
    if (m_pkVisibleSet)
    {
        m_pkVisibleSet->Add(kGeometry);
    }
}
