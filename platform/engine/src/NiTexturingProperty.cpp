/*
 * Owns texture maps in fixed slots and in a growable shader list, and keeps each stored map's
 * owner pointer aimed at this property. Copying clones the maps rather than sharing them.
 */
#include "platform/engine/NiTexturingProperty.h"

NiTexturingProperty::NiTexturingProperty(const NiTexturingProperty& o) : NiProperty(o), m_eApply(o.m_eApply)
{
    for (unsigned int i = 0; i < INDEX_MAX; ++i)
    {
        if (o.m_akMaps[i])
        {
            m_akMaps[i] = std::make_unique<Map>(*o.m_akMaps[i]);
            // The cloned map must point to the new property, not to the one it was copied from.
            m_akMaps[i]->m_pkOwner = this;
        }
    }
    for (const auto& pk : o.m_kShaderMaps)
    {
        m_kShaderMaps.push_back(pk ? std::make_unique<Map>(*pk) : nullptr);
        if (m_kShaderMaps.back())
        {
            m_kShaderMaps.back()->m_pkOwner = this;
        }
    }
}

bool NiTexturingProperty::SetMap(unsigned int uiSlot, std::unique_ptr<Map> pkMap)
{
    // A map passed with a bad slot is destroyed on return, as the parameter owns it. A null map
    // with a valid slot empties that slot.
    if (uiSlot >= INDEX_MAX)
    {
        return false;
    }
    m_akMaps[uiSlot] = std::move(pkMap);
    if (m_akMaps[uiSlot])
    {
        m_akMaps[uiSlot]->m_pkOwner = this;
    }
    Changed();
    return true;
}

void NiTexturingProperty::SetBaseTexture(NiTexture* pkTexture)
{
    // An existing map is reused, so its other settings survive a change of texture.
    if (!m_akMaps[BASE_INDEX])
    {
        m_akMaps[BASE_INDEX] = std::make_unique<Map>();
        m_akMaps[BASE_INDEX]->m_pkOwner = this;
        Changed();
    }
    m_akMaps[BASE_INDEX]->SetTexture(pkTexture);
}

void NiTexturingProperty::SetShaderMap(unsigned int ui, std::unique_ptr<Map> pkMap)
{
    if (ui >= m_kShaderMaps.size())
    {
        // Gaps are filled with null: setting index 3 on an empty list gives four entries, the
        // first three null, so readers must check.
        m_kShaderMaps.resize(ui + 1);
    }
    m_kShaderMaps[ui] = std::move(pkMap);
    if (m_kShaderMaps[ui])
    {
        m_kShaderMaps[ui]->m_pkOwner = this;
    }
    Changed();
}
