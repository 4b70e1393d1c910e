/*
 * Keeps a coloured axis-aligned box under the root node, as faces, edges or both. Build stores the
 * mode and colour, and a later change of colour or bounds makes the shapes anew from the stored
 * values. Before Build and after Destroy such changes are only remembered. Visibility works apart
 * from this, by culling the root.
 */
#include "kynresmgr2/BoxGen.h"

#include "platform/engine/ProceduralShapes.h"

#include <algorithm>

BoxGen::BoxGen(ProceduralServices* pkServices) : ProceduralGeometry(pkServices)
{
    GetNode()->SetName("BoxGen");
    // Build does not lift this culling, so the box stays unseen until setVisible(true).
    GetNode()->SetAppCulled(true);
}

void BoxGen::Build(int32_t iMode, const NiPoint3& kMin, const NiPoint3& kMax, const NiColorA& kColor)
{
    m_iMode = iMode;
    m_kColor = kColor;
    // Must precede SetBounds, which makes shapes only for a built box.
    m_bBuilt = true;
    SetBounds(kMin, kMax);
}

void BoxGen::SetColor(const NiColorA& kColor)
{
    m_kColor = kColor;
    if (m_bBuilt)
    {
        Rebuild();
    }
}

void BoxGen::setVisible(bool bVisible)
{
    GetNode()->SetAppCulled(!bVisible);
}

bool BoxGen::IsVisible() const
{
    return !GetNode()->GetAppCulled();
}

void BoxGen::SetBounds(const NiPoint3& kMin, const NiPoint3& kMax)
{
    // Sorted per axis, so the corners may come in any order: x values 5 and 2 become 2 to 5.
    m_kMin = NiPoint3(std::min(kMin.x, kMax.x), std::min(kMin.y, kMax.y), std::min(kMin.z, kMax.z));
    m_kMax = NiPoint3(std::max(kMin.x, kMax.x), std::max(kMin.y, kMax.y), std::max(kMin.z, kMax.z));
    if (m_bBuilt)
    {
        Rebuild();
    }
}

void BoxGen::Destroy()
{
    ClearNode();
    m_bBuilt = false;
    setVisible(false);
}

void BoxGen::Rebuild()
{
    ClearNode();
    NiNode* pkRoot = GetNode();
    const bool abOutline[2] = {false, true};
    for (bool bOutline : abOutline)
    {
        // MODE_EDGES passes only the outline turn, MODE_FACES_AND_EDGES passes both, and any other
        // mode passes only the faces.
        bool bWanted = m_iMode == MODE_FACES_AND_EDGES || (m_iMode == MODE_EDGES) == bOutline;
        if (bWanted)
        {
            // Into the slots the cleared geometry left: a box recoloured at every hover or selection change
            // keeps two children rather than growing its child array by two each time.
            pkRoot->AttachChild(CreateBoxNode(m_kMin.x, m_kMax.x, m_kMin.y, m_kMax.y, m_kMin.z, m_kMax.z,
                                              m_kColor.r, m_kColor.g, m_kColor.b, m_kColor.a,
                                              bOutline ? "BoxGen:edges" : "BoxGen:faces", bOutline),
                                true);
        }
    }
    pkRoot->UpdateProperties();
    pkRoot->Update(0.0f);
}
