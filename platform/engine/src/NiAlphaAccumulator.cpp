/*
 * Draws geometry without alpha blending at once and holds blended geometry back, to be drawn from
 * far to near. Arrays may be registered several times before FinishAccumulating, which empties the
 * list and forgets the camera, so the camera has to be set again for the next round.
 */
#include "platform/engine/NiAlphaAccumulator.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiVisibleArray.h"

#include <algorithm>

void NiAlphaAccumulator::RegisterObjectArray(const NiVisibleArray& kArray, NiRenderer& kRenderer)
{
    for (unsigned int ui = 0; ui < kArray.GetCount(); ++ui)
    {
        NiGeometry& kGeom = kArray.GetAt(ui);
        const NiPropertyState* pkState = kGeom.GetPropertyState();
        const NiAlphaProperty* pkAlpha = pkState ? pkState->GetAlpha() : nullptr;
        if (pkAlpha && pkAlpha->GetAlphaBlending())
        {
            bool bNoSort = m_bObserveNoSort && pkAlpha->GetNoSorter();
            // Without a camera, or when sorting is turned off for the object, the depth is 0.
            float fDepth =
                m_pkCamera && !bNoSort ? m_pkCamera->GetViewDepth(kGeom.GetWorldBound().GetCenter()) : 0.0f;
            m_kBlended.push_back(Item{&kGeom, fDepth, static_cast<unsigned int>(m_kBlended.size())});
        }
        else
        {
            kRenderer.RenderImmediate(&kGeom);
        }
    }
}

void NiAlphaAccumulator::FinishAccumulating(NiRenderer& kRenderer)
{
    // Depths 5, 0, 9 draw as 9, 5, 0. Equal depths keep their order of registration, which is how
    // unsorted items stay in sequence.
    std::stable_sort(m_kBlended.begin(), m_kBlended.end(),
                     [](const Item& a, const Item& b) { return a.m_fDepth > b.m_fDepth; });
    for (const Item& k : m_kBlended)
    {
        kRenderer.RenderImmediate(k.m_pkGeometry);
    }
    m_kBlended.clear();
    m_pkCamera = nullptr;
}
