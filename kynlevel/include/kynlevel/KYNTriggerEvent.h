#pragma once

#include "kynlevel/KYNTriggerCommand.h"
#include "kynlevel/KYNTriggerTables.h"

#include <string>
#include <vector>

class TiXmlElement;

// Conditions are neither read nor written; the list stays empty.
struct KYNTriggerCondition
{
};

// One event of a trigger and the commands it runs.
class KYNTriggerEvent
{
public:
    KYNTriggerEvent() = default;
    KYNTriggerEvent(const std::u16string& name, std::vector<KYNTriggerCondition> conditions,
                    std::vector<KYNTriggerCommand> commands);

    // False for an unknown event or one left without a usable command.
    bool Read(const TiXmlElement* element);
    // Writes nothing (false) for an event without commands.
    bool Write(TiXmlElement* parent) const;

    const std::u16string& GetName() const { return m_name; }
    const std::vector<KYNTriggerCondition>& GetConditions() const { return m_conditions; }
    const std::vector<KYNTriggerCommand>& GetCommands() const { return m_commands; }
    const KYNTriggerEventDef* GetDefinition() const { return m_definition; }

private:
    std::u16string m_name;
    std::vector<KYNTriggerCondition> m_conditions;
    std::vector<KYNTriggerCommand> m_commands;
    const KYNTriggerEventDef* m_definition = nullptr;
};
