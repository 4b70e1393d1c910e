#pragma once

#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiVisibleArray.h"

class NiAVObject;
class NiCamera;
class NiGeometry;

// Frustum culler: walks a scene with a camera and appends every visible geometry to a visible array.
class NiCullingProcess
{
public:
    explicit NiCullingProcess(NiVisibleArray* pkVisibleSet) : m_pkVisibleSet(pkVisibleSet) {}
    virtual ~NiCullingProcess() = default;
    NiCullingProcess(const NiCullingProcess&) = delete;
    NiCullingProcess& operator=(const NiCullingProcess&) = delete;

    // Culls the scene against the camera into the given array (the constructor's when null).
    virtual void Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet);
    // The per-object frustum test; objects call it for their children.
    virtual void Process(NiAVObject* pkObject);
    virtual void Append(NiGeometry& kGeometry);

    const NiCamera* GetCamera() const { return m_pkCamera; }
    NiVisibleArray* GetVisibleSet() const { return m_pkVisibleSet; }
    void SetVisibleSet(NiVisibleArray* pk) { m_pkVisibleSet = pk; }
    const NiFrustumPlanes& GetFrustumPlanes() const { return m_kPlanes; }
    // Bound-against-plane tests made since the counter was last reset; shows how much a cull cost.
    unsigned int GetPlaneTestCount() const { return m_uiPlaneTests; }
    void ResetPlaneTestCount() { m_uiPlaneTests = 0; }

protected:
    const NiCamera* m_pkCamera = nullptr;
    NiVisibleArray* m_pkVisibleSet = nullptr;
    NiFrustumPlanes m_kPlanes;
    unsigned int m_uiPlaneTests = 0;
};
