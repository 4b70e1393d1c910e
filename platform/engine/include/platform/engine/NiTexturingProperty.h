/*
 * Keeps a surface's texture maps in a fixed array of slots and a separate list of shader maps,
 * owning each map through a unique_ptr. A map points back to the property that holds it, and its
 * setters call Changed on that property when a value really differs. Callers can therefore edit a
 * map in place through the non-const GetMap, or fill in a map without an owner and hand it over
 * with SetMap or SetShaderMap.
 */
#pragma once

#include "platform/engine/NiProperty.h"
#include "platform/engine/NiTexture.h"
#include "platform/engine/NiTextureTransform.h"

#include <memory>
#include <optional>
#include <vector>

NiSmartPointer(NiTexturingProperty);

// The texture maps of a surface, one per slot, and the shader maps beyond them.
class NiTexturingProperty : public NiProperty
{
    NiDeclareRTTI(NiTexturingProperty, NiProperty);

public:
    enum MapClassID
    {
        BASE_INDEX = 0,
        DARK_INDEX,
        DETAIL_INDEX,
        GLOSS_INDEX,
        GLOW_INDEX,
        BUMP_INDEX,
        NORMAL_INDEX,
        PARALLAX_INDEX,
        DECAL_BASE,
        // Sizes m_akMaps and bounds the slot checks, so the slot values must run from 0 without
        // gaps; here it is 9, and DECAL_BASE (8) is the last valid slot.
        INDEX_MAX
    };
    enum ClampMode
    {
        CLAMP_S_CLAMP_T,
        CLAMP_S_WRAP_T,
        WRAP_S_CLAMP_T,
        WRAP_S_WRAP_T
    };
    enum FilterMode
    {
        FILTER_NEAREST,
        FILTER_BILERP,
        FILTER_TRILERP,
        FILTER_NEAREST_MIPNEAREST,
        FILTER_NEAREST_MIPLERP,
        FILTER_BILERP_MIPNEAREST
    };
    enum ApplyMode
    {
        APPLY_REPLACE,
        APPLY_DECAL,
        APPLY_MODULATE
    };

    // One texture slot: the texture, its addressing and filtering, and the UV set it reads.
    class Map
    {
    public:
        Map() = default;
        Map(NiTexture* pkTexture, unsigned int uiUV = 0, ClampMode eClamp = WRAP_S_WRAP_T,
            FilterMode eFilter = FILTER_BILERP)
            : m_spTexture(pkTexture), m_uiTextureIndex(uiUV), m_eClamp(eClamp), m_eFilter(eFilter)
        {
        }
        NiTexture* GetTexture() const { return m_spTexture; }
        void SetTexture(NiTexture* pk) { Edit(m_spTexture, pk); }
        unsigned int GetTextureIndex() const { return m_uiTextureIndex; }
        void SetTextureIndex(unsigned int ui) { Edit(m_uiTextureIndex, ui); }
        ClampMode GetClampMode() const { return m_eClamp; }
        void SetClampMode(ClampMode e) { Edit(m_eClamp, e); }
        FilterMode GetFilterMode() const { return m_eFilter; }
        void SetFilterMode(FilterMode e) { Edit(m_eFilter, e); }
        // Null while the map draws its texture coordinates as they are.
        const NiTextureTransform* GetTextureTransform() const
        {
            // Points into this map's own optional, so the pointer must not be kept past a cleared
            // transform or the end of the map.
            return m_kTransform ? &*m_kTransform : nullptr;
        }
        void SetTextureTransform(const NiTextureTransform* pkTransform)
        {
            // The transform is copied, so the caller's object need not outlive the call. Null on a
            // map without a transform counts as no change, while a transform of six zeros is still
            // a set transform and differs from null.
            Edit(m_kTransform, pkTransform ? std::optional<NiTextureTransform>(*pkTransform) : std::nullopt);
        }

        // A copy belongs to no property until one takes it; an assignment over a map edits its property.
        Map(const Map& o)
            : m_spTexture(o.m_spTexture), m_uiTextureIndex(o.m_uiTextureIndex), m_eClamp(o.m_eClamp),
              m_eFilter(o.m_eFilter), m_kTransform(o.m_kTransform)
        {
        }
        // The owner is left out of the copy: the target stays with its own property whatever map
        // it is assigned from. Fields are assigned directly rather than through Edit, so the
        // property hears of one change, even when all the values were equal.
        Map& operator=(const Map& o)
        {
            m_spTexture = o.m_spTexture;
            m_uiTextureIndex = o.m_uiTextureIndex;
            m_eClamp = o.m_eClamp;
            m_eFilter = o.m_eFilter;
            m_kTransform = o.m_kTransform;
            if (m_pkOwner)
            {
                m_pkOwner->Changed();
            }
            return *this;
        }

    private:
        friend class NiTexturingProperty;
        // An edit of a map held by a property is an edit of the property.
        template <class T, class U> void Edit(T& kField, const U& kValue)
        {
            // Setting the value already held does nothing: SetClampMode(WRAP_S_WRAP_T) on a
            // default map leaves the owner unnotified.
            if (!(kField == kValue))
            {
                kField = kValue;
                if (m_pkOwner)
                {
                    m_pkOwner->Changed();
                }
            }
        }

        NiTexturePtr m_spTexture;
        unsigned int m_uiTextureIndex = 0;
        ClampMode m_eClamp = WRAP_S_WRAP_T;
        FilterMode m_eFilter = FILTER_BILERP;
        std::optional<NiTextureTransform> m_kTransform;
        // Not counted, since the property owns the map and not the reverse; null for a map
        // standing alone.
        NiTexturingProperty* m_pkOwner = nullptr;
    };

    NiTexturingProperty() = default;
    explicit NiTexturingProperty(NiTexture* pkBase) { SetBaseTexture(pkBase); }
    // Declared because the unique_ptr members rule out an implicit copy; CreateClone depends on
    // it. Copied maps start without an owner.
    NiTexturingProperty(const NiTexturingProperty& o);

    int Type() const override { return TEXTURING; }
    const Map* GetMap(unsigned int uiSlot) const
    {
        // Null means either an empty slot or a slot out of range.
        return uiSlot < INDEX_MAX ? m_akMaps[uiSlot].get() : nullptr;
    }
    Map* GetMap(unsigned int uiSlot) { return uiSlot < INDEX_MAX ? m_akMaps[uiSlot].get() : nullptr; }
    // Takes the map; a null map clears the slot. False for a slot outside the range.
    bool SetMap(unsigned int uiSlot, std::unique_ptr<Map> pkMap);
    NiTexture* GetBaseTexture() const
    {
        // Null both without a base map and for a base map that has no texture.
        return m_akMaps[BASE_INDEX] ? m_akMaps[BASE_INDEX]->GetTexture() : nullptr;
    }
    void SetBaseTexture(NiTexture* pkTexture);

    unsigned int GetShaderArrayCount() const { return static_cast<unsigned int>(m_kShaderMaps.size()); }
    const Map* GetShaderMap(unsigned int ui) const
    {
        return ui < m_kShaderMaps.size() ? m_kShaderMaps[ui].get() : nullptr;
    }
    void SetShaderMap(unsigned int ui, std::unique_ptr<Map> pkMap);

    ApplyMode GetApplyMode() const { return m_eApply; }
    void SetApplyMode(ApplyMode e) { Edit(m_eApply, e); }

protected:
    NiObject* CreateClone() const override { return new NiTexturingProperty(*this); }

private:
    std::unique_ptr<Map> m_akMaps[INDEX_MAX];
    std::vector<std::unique_ptr<Map>> m_kShaderMaps;
    ApplyMode m_eApply = APPLY_MODULATE;
};
