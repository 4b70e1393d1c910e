/*
 * Serves a geometry's vertices, normals and bound from either its model data or the copies its
 * skin last deformed, and keeps its applied materials, property state and effects. UpdateSkin
 * fills the deformed copies, and the getters choose them for as long as they are not empty, so
 * emptying them is how the code falls back to the undeformed model. The world bound is derived
 * from whichever bound is in use, so it has to be updated after a deformation. The downward
 * updates receive what the parents pass on and store the result here.
 */
#include "platform/engine/NiGeometry.h"

#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiDynamicEffect.h"

#include <algorithm>

const NiBound& NiGeometry::GetModelBound() const
{
    // Static because a reference is returned: it must outlive the call when there is no model
    // data.
    static const NiBound s_kEmpty;
    if (m_spSkin && !m_kSkinnedVertices.empty())
    {
        return m_kSkinnedBound;
    }
    return m_spModelData ? m_spModelData->GetBound() : s_kEmpty;
}

const NiPoint3* NiGeometry::GetRenderVertices() const
{
    if (m_spSkin && !m_kSkinnedVertices.empty())
    {
        return m_kSkinnedVertices.data();
    }
    return m_spModelData ? m_spModelData->GetVertices() : nullptr;
}

const NiPoint3* NiGeometry::GetRenderNormals() const
{
    if (m_spSkin && !m_kSkinnedNormals.empty())
    {
        return m_kSkinnedNormals.data();
    }
    return m_spModelData ? m_spModelData->GetNormals() : nullptr;
}

// The deformed copies belong to the skin that made them, so they are dropped here. Until the next
// UpdateSkin the getters answer with the undeformed model data, whatever skin is set.
void NiGeometry::SetSkinInstance(NiSkinInstance* pk)
{
    m_spSkin = pk;
    m_kSkinnedVertices.clear();
    m_kSkinnedNormals.clear();
}

void NiGeometry::UpdateSkin()
{
    if (!m_spSkin || !m_spModelData)
    {
        return;
    }
    unsigned int uiCount = m_spModelData->GetVertexCount();
    m_kSkinnedVertices.resize(uiCount);
    const NiPoint3* pkNormals = m_spModelData->GetNormals();
    // Without model normals the array is emptied and Deform gets null for both normal pointers, so
    // GetRenderNormals returns what the model data has.
    m_kSkinnedNormals.resize(pkNormals ? uiCount : 0);
    if (!m_spSkin->Deform(m_kWorld, uiCount, m_spModelData->GetVertices(), pkNormals,
                          m_kSkinnedVertices.data(), pkNormals ? m_kSkinnedNormals.data() : nullptr))
    {
        // A failed deformation may leave the arrays half written. Empty arrays send the getters
        // back to the model data, and the bound computed below from no vertices is then not used
        // by GetModelBound.
        m_kSkinnedVertices.clear();
        m_kSkinnedNormals.clear();
    }
    m_kSkinnedBound.ComputeFromData(static_cast<unsigned int>(m_kSkinnedVertices.size()),
                                    m_kSkinnedVertices.data());
    UpdateWorldBound();
}

// A material is listed once: applying it again only makes it the active one. Null is refused and
// leaves the active material as it was.
bool NiGeometry::ApplyAndSetActiveMaterial(NiMaterial* pkMaterial)
{
    if (pkMaterial == nullptr)
    {
        return false;
    }
    for (size_t i = 0; i < m_kMaterials.size(); ++i)
    {
        if (m_kMaterials[i] == pkMaterial)
        {
            m_iActiveMaterial = static_cast<int>(i);
            m_pkActiveMaterial = m_kMaterials[i].data();
            return true;
        }
    }
    m_kMaterials.emplace_back(pkMaterial);
    m_iActiveMaterial = static_cast<int>(m_kMaterials.size() - 1);
    m_pkActiveMaterial = pkMaterial;
    return true;
}

bool NiGeometry::ApplyAndSetActiveMaterial(const std::string& kName)
{
    return ApplyAndSetActiveMaterial(NiMaterial::GetMaterial(kName));
}

// Null means no active material and succeeds. A material that was not applied before gives false
// and changes nothing.
bool NiGeometry::SetActiveMaterial(const NiMaterial* pkMaterial)
{
    if (pkMaterial == nullptr)
    {
        m_iActiveMaterial = -1;
        m_pkActiveMaterial = nullptr;
        return true;
    }
    for (size_t i = 0; i < m_kMaterials.size(); ++i)
    {
        if (m_kMaterials[i] == pkMaterial)
        {
            m_iActiveMaterial = static_cast<int>(i);
            m_pkActiveMaterial = m_kMaterials[i].data();
            return true;
        }
    }
    return false;
}

bool NiGeometry::IsMaterialApplied(const NiMaterial* pkMaterial) const
{
    return std::any_of(m_kMaterials.begin(), m_kMaterials.end(),
                       [pkMaterial](const NiMaterialPtr& sp) { return sp == pkMaterial; });
}

bool NiGeometry::RemoveMaterial(const NiMaterial* pkMaterial)
{
    for (size_t i = 0; i < m_kMaterials.size(); ++i)
    {
        if (m_kMaterials[i] == pkMaterial)
        {
            // Remembered by pointer, since erasing shifts the indices: with A, B, C applied and C
            // active at 2, removing A leaves C at 1. SetActiveMaterial finds the new index below.
            // When the active material itself is removed, none is active afterwards.
            NiMaterial* pkActive = GetActiveMaterial();
            m_kMaterials.erase(m_kMaterials.begin() + static_cast<long>(i));
            m_iActiveMaterial = -1;
            m_pkActiveMaterial = nullptr;
            if (pkActive != pkMaterial)
            {
                SetActiveMaterial(pkActive);
            }
            return true;
        }
    }
    return false;
}

void NiGeometry::UpdateWorldBound()
{
    NiBound kBound;
    kBound.Update(GetModelBound(), m_kWorld);
    StoreWorldBound(kBound);
}

void NiGeometry::UpdatePropertiesDownward(const NiPropertyList& kParentList)
{
    const NiPropertyList kList = PushLocalProperties(kParentList);
    // Each update hands the geometry a state other than the one it had. The state before is kept, holding
    // the same properties, while nothing else holds it, and handed out again by the next update: an effect
    // that rewrites an attribute of its node every frame and updates the node's properties then allocates no
    // state and counts no references for properties that stayed.
    NiPropertyStatePtr spNext;
    // A count of 1 means that the spare pointer is the sole holder, so rewriting the state cannot
    // change it under another user. Starting with no state, the first two updates allocate S1 and
    // S2, and the third hands out S1 again while S2 becomes the spare.
    if (m_kSpareState.sp && m_kSpareState.sp->GetRefCount() == 1)
    {
        spNext = std::move(m_kSpareState.sp);
        spNext->Assign(kList);
    }
    else
    {
        m_kSpareState.sp = nullptr;
        spNext = new NiPropertyState(kList);
    }
    NiPropertyStatePtr spBefore = std::move(m_spPropertyState);
    m_spPropertyState = std::move(spNext);
    // Tested after the member has let go of the state. If something else still holds it, it is
    // left untouched and no spare is kept, so the next update allocates.
    if (spBefore && spBefore->GetRefCount() == 1)
    {
        spBefore->Assign(kList);
        m_kSpareState.sp = std::move(spBefore);
    }
}

void NiGeometry::UpdateEffectsDownward(const std::vector<NiDynamicEffect*>& kParentEffects)
{
    m_kEffects.assign(kParentEffects.begin(), kParentEffects.end());
}

void NiGeometry::OnVisible(NiCullingProcess& kCuller)
{
    kCuller.Append(*this);
}

// The result tells whether a skin is set, not whether its deformation succeeded.
bool NiGeometry::UpdateSkinsDownward()
{
    if (!m_spSkin)
    {
        return false;
    }
    UpdateSkin();
    return true;
}
