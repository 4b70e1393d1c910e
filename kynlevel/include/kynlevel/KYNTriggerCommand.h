#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNTriggerTables.h"

#include <cstdint>
#include <string>
#include <vector>

class KynNameValue;
class TiXmlElement;

// One command of a trigger event: what it does (its name), to which kind of object, and its argument text.
class KYNTriggerCommand
{
public:
    KYNTriggerCommand() = default;
    KYNTriggerCommand(const std::u16string& name, uint32_t target, const std::u16string& targetName,
                      const std::u16string& args);

    // False, leaving the command as it was, without a known "id" and "target".
    bool Read(const TiXmlElement* element);
    bool Write(TiXmlElement* parent) const;

    void Execute() const;
    // Appends the ids the command's target kind selects from an evaluation context ("@self", "@zone" and
    // "@target" hold object ids): those ids themselves, the target's team or the objects of the group named
    // by the target name. Nothing is sorted or made unique.
    void GetCommandTargetIDs(const KynNameValue& context, std::vector<KYNOBJID>& out,
                             KYNInterfaceTable& table = GetKYNInterfaceTable()) const;

    const std::u16string& GetName() const { return m_name; }
    uint32_t GetTarget() const { return m_target; }
    const std::u16string& GetTargetName() const { return m_targetName; }
    const std::u16string& GetArgs() const { return m_args; }
    const KYNTriggerCommandDef* GetDefinition() const { return m_definition; }

private:
    std::u16string m_name;
    uint32_t m_target = 0;
    std::u16string m_targetName;
    std::u16string m_args;
    const KYNTriggerCommandDef* m_definition = nullptr;
};

// The text with every key of the context, in key order, replaced by the key's value in decimal.
std::u16string SubstituteTriggerArgs(const std::u16string& text, const KynNameValue& context);
// The zone control object's id, 0 when the game-object interface does not answer.
KYNOBJID GetZoneControlObjectID(KYNInterfaceTable& table = GetKYNInterfaceTable());
