#pragma once

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNTrigger.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The triggers of one scene, by trigger id, and their file beside the scene file.
class KYNTriggerSet : public NiRefObject
{
public:
    // Moves an existing trigger file to the trash when an empty set is saved; 0 on success.
    using TrashFunction = int (*)(const std::u16string& path);

    // Null when no trigger has the id; valid until that id is removed.
    virtual KYNTrigger* FindTrigger(int32_t triggerID);
    // Stores a copy under the set's next id, or under id 0 with useIDZero (the next id then stays); answers
    // the id it was stored under.
    virtual int32_t AddTrigger(const KYNTrigger& trigger, bool useIDZero);
    // False when no trigger has the id.
    virtual bool RemoveTrigger(int32_t triggerID);
    void Reset();

    // Adds what the file holds to a fresh set; false for a missing or unreadable file or one without a
    // "triggers" root.
    bool LoadTriggerFile(const std::u16string& path);
    // True when written, or when the set is empty (an existing file then goes to the trash and nothing is
    // written). False, with the old file kept, when the file cannot be written or a text holds a character
    // the file's one-byte form cannot keep; the editor is then shown which file and trigger through the level
    // interface of the table.
    bool SaveTriggerFile(const std::u16string& path, TrashFunction trash = &TrashTriggerFile,
                         KYNInterfaceTable& table = GetKYNInterfaceTable()) const;
    // The file's bytes as SaveTriggerFile writes them; empty when a text cannot be kept (firstLost then names
    // the trigger and the text).
    std::string ToXmlText(std::u16string* firstLost = nullptr) const;

    uint32_t GetNextID() const { return m_nextID; }
    const std::map<uint32_t, KYNTrigger>& GetTriggers() const { return m_triggers; }

    // Only a ".qvtriggers" file of the resource "maps" folder goes.
    static int TrashTriggerFile(const std::u16string& path);

private:
    uint32_t m_nextID = 1;
    std::map<uint32_t, KYNTrigger> m_triggers;
};

using KYNTriggerSetPtr = NiPointer<KYNTriggerSet>;
