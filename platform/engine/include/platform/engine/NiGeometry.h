#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiDynamicEffect.h"
#include "platform/engine/NiGeometryData.h"
#include "platform/engine/NiMaterial.h"
#include "platform/engine/NiSkinInstance.h"

NiSmartPointer(NiGeometry);

// Drawable leaf: shared vertex data, the effective properties and lights, materials and an optional skin.
class NiGeometry : public NiAVObject
{
    NiDeclareRTTI(NiGeometry, NiAVObject);

public:
    enum PrimitiveType
    {
        PRIMITIVE_TRIANGLES,
        PRIMITIVE_LINES,
        PRIMITIVE_POINTS
    };

    NiGeometryData* GetModelData() const { return m_spModelData; }
    void SetModelData(NiGeometryData* pk) { m_spModelData = pk; }
    virtual PrimitiveType GetPrimitiveType() const = 0;

    unsigned short GetVertexCount() const { return m_spModelData ? m_spModelData->GetVertexCount() : 0; }
    NiPoint3* GetVertices() const { return m_spModelData ? m_spModelData->GetVertices() : nullptr; }
    NiPoint3* GetNormals() const { return m_spModelData ? m_spModelData->GetNormals() : nullptr; }
    NiColorA* GetColors() const { return m_spModelData ? m_spModelData->GetColors() : nullptr; }
    NiPoint2* GetTextures() const { return m_spModelData ? m_spModelData->GetTextures() : nullptr; }
    const NiBound& GetModelBound() const;

    // Positions and normals to draw and pick: the skinned ones when a skin is bound.
    const NiPoint3* GetRenderVertices() const;
    const NiPoint3* GetRenderNormals() const;

    NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
    void SetPropertyState(NiPropertyState* pk) { m_spPropertyState = pk; }
    const NiPoolVector<NiDynamicEffectPtr>& GetEffectState() const { return m_kEffects; }

    NiSkinInstance* GetSkinInstance() const { return m_spSkin; }
    void SetSkinInstance(NiSkinInstance* pk);
    // Recomputes the skinned vertices and the world bound from the bones.
    void UpdateSkin();

    // Adds the material when new and makes it the active one.
    bool ApplyAndSetActiveMaterial(NiMaterial* pkMaterial);
    bool ApplyAndSetActiveMaterial(const std::string& kName);
    bool SetActiveMaterial(const NiMaterial* pkMaterial);
    // Kept beside the index, so that the renderer's look at every visible geometry reads the geometry alone.
    NiMaterial* GetActiveMaterial() const { return m_pkActiveMaterial; }
    bool IsMaterialApplied(const NiMaterial* pkMaterial) const;
    bool RemoveMaterial(const NiMaterial* pkMaterial);
    unsigned int GetMaterialCount() const { return static_cast<unsigned int>(m_kMaterials.size()); }
    NiMaterial* GetMaterialAt(unsigned int ui) const
    {
        return ui < m_kMaterials.size() ? m_kMaterials[ui].data() : nullptr;
    }

    void UpdateWorldBound() override;
    void UpdatePropertiesDownward(const NiPropertyList& kParentList) override;
    void UpdateEffectsDownward(const std::vector<NiDynamicEffect*>& kParentEffects) override;
    void OnVisible(NiCullingProcess& kCuller) override;
    bool UpdateSkinsDownward() override;

    // What the renderer last found among the geometry's extra data by one name, with where it lay and the
    // extra data's count and edits then, kept in the geometry itself: the renderer asks again every frame for
    // every visible geometry, and the answer stands while the extra data do. A copy starts without one.
    struct ExtraDataLookup
    {
        ExtraDataLookup() = default;
        ExtraDataLookup(const ExtraDataLookup&) {}
        ExtraDataLookup& operator=(const ExtraDataLookup&)
        {
            *this = ExtraDataLookup();
            return *this;
        }
        ExtraDataLookup& operator=(ExtraDataLookup&&) = default;
        bool valid = false;
        const NiExtraData* found = nullptr;
        // What the renderer made of the data found (its type never changes).
        NiExtraData* answer = nullptr;
        unsigned int index = 0;
        unsigned int count = 0;
        unsigned int edits = 0;
    };
    ExtraDataLookup& GetRenderLookup() const { return m_kRenderLookup; }
    // Which of a shader kind's groups the kind last found the geometry in, and for which environment, while
    // the kind's groups stood as they did then (their version, unique across the kinds): the kind asks for
    // every visible geometry in every frame. A copy starts without one.
    struct KindGroupHint
    {
        KindGroupHint() = default;
        KindGroupHint(const KindGroupHint&) {}
        KindGroupHint& operator=(const KindGroupHint&)
        {
            *this = KindGroupHint();
            return *this;
        }
        KindGroupHint& operator=(KindGroupHint&&) = default;
        uint64_t version = 0;
        int32_t environment = 0;
        int32_t group = 0;
        bool found = false;
    };
    KindGroupHint& GetKindGroupHint() const { return m_kKindGroupHint; }

    // Asks for the lines of the geometry a draw reads (its type, its data and property state, its active
    // material), for a draw a few draws ahead.
    void PrefetchForDraw() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_spModelData);
        __builtin_prefetch(&m_pkActiveMaterial);
    }

protected:
    explicit NiGeometry(NiGeometryData* pkData) : m_spModelData(pkData) {}
    NiGeometry(const NiGeometry& o) = default;

    NiGeometryDataPtr m_spModelData;
    NiPropertyStatePtr m_spPropertyState = new NiPropertyState;
    // The state the last property update took the geometry off, for the next one; a copy of the geometry
    // starts without.
    struct SpareState
    {
        SpareState() = default;
        SpareState(const SpareState&) {}
        SpareState& operator=(const SpareState&)
        {
            sp = nullptr;
            return *this;
        }
        NiPropertyStatePtr sp;
    };
    SpareState m_kSpareState;
    NiPoolVector<NiDynamicEffectPtr> m_kEffects;
    NiSkinInstancePtr m_spSkin;
    std::vector<NiPoint3> m_kSkinnedVertices;
    std::vector<NiPoint3> m_kSkinnedNormals;
    NiBound m_kSkinnedBound;
    NiPoolVector<NiMaterialPtr> m_kMaterials;
    int m_iActiveMaterial = -1;
    // m_kMaterials[m_iActiveMaterial], null without an active one; set wherever the index is.
    NiMaterial* m_pkActiveMaterial = nullptr;
    mutable ExtraDataLookup m_kRenderLookup;
    mutable KindGroupHint m_kKindGroupHint;
};
