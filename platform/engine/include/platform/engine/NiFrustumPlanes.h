#pragma once

#include "platform/engine/NiFrustum.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPlane.h"
#include "platform/engine/NiPoint3.h"

#include <atomic>
#include <cstdint>

class NiCamera;

// The six inward-facing world planes of a camera's view volume and the mask of planes still to test.
class NiFrustumPlanes
{
public:
    enum
    {
        NEAR_PLANE = 0,
        FAR_PLANE,
        LEFT_PLANE,
        RIGHT_PLANE,
        TOP_PLANE,
        BOTTOM_PLANE,
        MAX_PLANES
    };
    static constexpr unsigned int ALL_PLANES_SET = (1u << MAX_PLANES) - 1u;

    NiFrustumPlanes() = default;
    explicit NiFrustumPlanes(const NiCamera& kCamera) { Set(kCamera); }

    // The camera's planes, every one active. A culling pass sets them for each root it culls, so planes set
    // from a camera whose frustum and world placement are the very same (to the bit) are kept.
    void Set(const NiCamera& kCamera);
    const NiPlane& GetPlane(unsigned int ui) const { return m_akPlanes[ui]; }
    void SetPlane(unsigned int ui, const NiPlane& k)
    {
        m_akPlanes[ui] = k;
        m_bFromCamera = false;
        m_uiStamp = NextStamp();
    }
    // Changes whenever a plane does, to a value no planes had before: an answer found against planes with
    // this stamp holds for them.
    uint64_t GetStamp() const { return m_uiStamp; }
    unsigned int GetActivePlanes() const { return m_uiActivePlanes; }
    void SetActivePlanes(unsigned int ui) { m_uiActivePlanes = ui; }
    bool IsPlaneActive(unsigned int ui) const { return (m_uiActivePlanes & (1u << ui)) != 0; }
    void DisablePlane(unsigned int ui) { m_uiActivePlanes &= ~(1u << ui); }
    bool IsAnyPlaneActive() const { return m_uiActivePlanes != 0; }
    void EnableAllPlanes() { m_uiActivePlanes = ALL_PLANES_SET; }

private:
    NiPlane m_akPlanes[MAX_PLANES];
    unsigned int m_uiActivePlanes = ALL_PLANES_SET;
    // What the planes were last set from, while they are still those of a camera.
    bool m_bFromCamera = false;
    NiFrustum m_kFrustum;
    NiPoint3 m_kLocation;
    NiMatrix3 m_kRotation;
    static uint64_t NextStamp() { return ms_uiStamps.fetch_add(1, std::memory_order_relaxed) + 1; }
    static inline std::atomic<uint64_t> ms_uiStamps{0};
    uint64_t m_uiStamp = 0;
};
