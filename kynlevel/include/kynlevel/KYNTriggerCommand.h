#pragma once

#include "kynlevel/KYNTriggerTables.h"

#include <cstdint>
#include <string>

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
