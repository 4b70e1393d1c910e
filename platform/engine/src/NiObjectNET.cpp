/*
 * Manages named extra data on an object and answers whether a controller of a given kind is
 * attached. Lookups are linear searches by name, and adding refuses null data, empty names and
 * names already present. The edit counter moves only when an add or a removal succeeds.
 */
#include "platform/engine/NiObjectNET.h"

bool NiObjectNET::AddExtraData(NiExtraData* pkData)
{
    // Held for the call, so that a refused datum nobody else holds is freed rather than lost.
    NiExtraDataPtr spKeep = pkData;
    if (pkData == nullptr || pkData->GetName().empty() || GetExtraData(pkData->GetName()) != nullptr)
    {
        return false;
    }
    m_kExtraData.emplace_back(pkData);
    ++m_uiExtraDataEdits;
    return true;
}

// Renames the datum first and then applies the checks of the other overload, so the new name stays
// on it even if the add is refused.
bool NiObjectNET::AddExtraData(const std::string& kName, NiExtraData* pkData)
{
    if (pkData == nullptr)
    {
        return false;
    }
    NiExtraDataPtr spKeep = pkData;
    pkData->SetName(kName);
    return AddExtraData(pkData);
}

// The result is a borrowed pointer, while the list keeps its reference.
NiExtraData* NiObjectNET::GetExtraData(const std::string& kName) const
{
    for (const NiExtraDataPtr& sp : m_kExtraData)
    {
        if (sp->GetName() == kName)
        {
            return sp;
        }
    }
    return nullptr;
}

bool NiObjectNET::RemoveExtraData(const std::string& kName)
{
    for (auto it = m_kExtraData.begin(); it != m_kExtraData.end(); ++it)
    {
        if ((*it)->GetName() == kName)
        {
            m_kExtraData.erase(it);
            ++m_uiExtraDataEdits;
            return true;
        }
    }
    return false;
}

bool NiObjectNET::HasControllerOfKind(NiTimeController::Kind eKind) const
{
    for (const NiTimeControllerPtr& spController : m_kControllers)
    {
        if (spController && spController->GetKind() == eKind)
        {
            return true;
        }
    }
    return false;
}
