#pragma once

#include "platform/engine/NiExtraData.h"
#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiTimeController.h"

#include <string>
#include <vector>

// Scene object with a name and named extra data.
class NiObjectNET : public NiObject
{
    NiDeclareRTTI(NiObjectNET, NiObject);

public:
    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& k) { m_kName = k; }

    // False when the data has no name or one of that name is already attached.
    bool AddExtraData(NiExtraData* pkData);
    bool AddExtraData(const std::string& kName, NiExtraData* pkData);
    NiExtraData* GetExtraData(const std::string& kName) const;
    bool RemoveExtraData(const std::string& kName);
    void RemoveAllExtraData()
    {
        m_kExtraData.clear();
        ++m_uiExtraDataEdits;
    }
    // Counts the additions and removals of extra data, so that a caller holding one of them knows it is still
    // attached while the count stands.
    unsigned int GetExtraDataEdits() const { return m_uiExtraDataEdits; }
    unsigned int GetExtraDataSize() const { return static_cast<unsigned int>(m_kExtraData.size()); }
    NiExtraData* GetExtraDataAt(unsigned int ui) const
    {
        return ui < m_kExtraData.size() ? m_kExtraData[ui] : nullptr;
    }

    // Controllers animate the object; the stand-in's models animate through sequences and carry none, so
    // the list holds what a program attaches.
    void AddController(NiTimeController* pkController) { m_kControllers.emplace_back(pkController); }
    const std::vector<NiTimeControllerPtr>& GetControllers() const { return m_kControllers; }
    bool HasControllerOfKind(NiTimeController::Kind eKind) const;

protected:
    std::string m_kName;
    NiPoolVector<NiExtraDataPtr> m_kExtraData;
    std::vector<NiTimeControllerPtr> m_kControllers;

private:
    unsigned int m_uiExtraDataEdits = 0;
};
