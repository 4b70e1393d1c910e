#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiTriShape.h"

#include <vector>

// The darkened volume over a build area: the convex hull of its border points, seen from above, extruded
// upwards, with a matching physics shape when asked.
class FadeoutVolumeGen : public ProceduralGeometry
{
public:
    // Points inside the hull are dropped (with a warning); fewer than three hull points give no geometry
    // and no physics shape.
    FadeoutVolumeGen(const std::vector<NiPoint3>& kPoints, float fHeight, bool bPhysics,
                     ProceduralServices* pkServices = nullptr);
    ~FadeoutVolumeGen() override;

    const std::vector<NiPoint3>& GetHull() const { return m_kHull; }
    float GetHeight() const { return m_fHeight; }
    NiTriShape* GetVolume() const { return m_spVolume; }
    // 0 when no physics shape was asked for or made.
    uint32_t GetPhysicsShape() const { return m_uiPhysicsShape; }

private:
    std::vector<NiPoint3> m_kHull;
    float m_fHeight;
    NiTriShapePtr m_spVolume;
    uint32_t m_uiPhysicsShape = 0;
};

using FadeoutVolumeGenPtr = NiPointer<FadeoutVolumeGen>;
