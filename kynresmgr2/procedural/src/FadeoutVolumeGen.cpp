/*
 * Turns border points into a translucent extruded volume, all within the constructor. The points
 * are reduced to a hull, the hull becomes a mesh under the root node, and the same hull and height
 * then make the optional physics shape. The object owns that shape and gives it back in its
 * destructor, so the services must still exist then.
 */
#include "kynresmgr2/FadeoutVolumeGen.h"

#include "kynutil/KynLogger.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/ProceduralShapes.h"

#include <string>

namespace
{
// The volume only darkens what lies inside it; the look comes from the shader it is drawn with.
const NiColorA VOLUME_COLOR(0.5f, 0.5f, 0.5f, 0.5f);
} // namespace

FadeoutVolumeGen::FadeoutVolumeGen(const std::vector<NiPoint3>& kPoints, float fHeight, bool bPhysics,
                                   ProceduralServices* pkServices)
    : ProceduralGeometry(pkServices), m_fHeight(fHeight)
{
    GetNode()->SetName("FadeoutVolumeGen");
    unsigned int uiDiscarded = 0;
    m_kHull = ProceduralShapes::ConvexHullXZ(kPoints, uiDiscarded);
    if (uiDiscarded > 0)
    {
        GetKynLogger().LogNarrow("FadeoutVolumeGen: " + std::to_string(uiDiscarded) +
                                     " border points lie inside the hull and are discarded",
                                 3);
    }
    m_spVolume = ProceduralShapes::BuildExtrudedHull(m_kHull, fHeight, VOLUME_COLOR, uiDiscarded);
    if (!m_spVolume)
    {
        GetKynLogger().LogNarrow("FadeoutVolumeGen: " + std::to_string(kPoints.size()) +
                                     " border points make no area; the volume stays empty",
                                 3);
        // Leaves the root without children, the volume null and the shape 0, so the destructor has
        // nothing to release.
        return;
    }
    m_spVolume->SetName("FadeoutVolumeGen:volume");
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    // Standard blending: at alpha 0.5 the result is half volume colour and half what was drawn
    // before.
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spVolume->AttachProperty(spAlpha);
    GetNode()->AttachChild(m_spVolume);
    GetNode()->UpdateProperties();
    GetNode()->Update(0.0f);
    // Reached only with a mesh, so a physics shape never exists without a visible volume.
    if (bPhysics && GetServices())
    {
        m_uiPhysicsShape = GetServices()->CreateVolumeShape(m_kHull, fHeight);
    }
}

FadeoutVolumeGen::~FadeoutVolumeGen()
{
    // A nonzero shape can only have come from the services, so the pointer needs no check of its
    // own here.
    if (m_uiPhysicsShape != 0)
    {
        GetServices()->ReleaseVolumeShape(m_uiPhysicsShape);
    }
}
