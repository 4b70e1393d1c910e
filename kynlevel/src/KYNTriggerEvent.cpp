/*
 * Ties a named trigger event to its commands and moves both between XML and memory. Read drops
 * commands that KYNTriggerCommand refuses, and refuses the event itself when its name is unknown
 * or no command remains. Write makes the same demand for at least one command.
 */
#include "kynlevel/KYNTriggerEvent.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlAttributes.h"

#include <tinyxml.h>

#include <cstring>

// Unlike Read, this takes an unknown name and keeps a null definition for it.
KYNTriggerEvent::KYNTriggerEvent(const std::u16string& name, std::vector<KYNTriggerCondition> conditions,
                                 std::vector<KYNTriggerCommand> commands)
    : m_name(name), m_conditions(std::move(conditions)), m_commands(std::move(commands)),
      m_definition(FindTriggerEventDef(name))
{
}

bool KYNTriggerEvent::Read(const TiXmlElement* element)
{
    std::u16string name;
    if (!GetXmlWStringAttribute(element, "id", name))
        return false;
    const KYNTriggerEventDef* definition = FindTriggerEventDef(name);
    if (definition == nullptr)
        return false;
    std::vector<KYNTriggerCommand> commands;
    // Conditions and unknown children are passed over.
    for (const TiXmlElement* child = element->FirstChildElement("command"); child != nullptr;
         child = child->NextSiblingElement("command"))
    {
        KYNTriggerCommand command;
        if (command.Read(child))
            commands.push_back(std::move(command));
    }
    if (commands.empty())
        return false;
    // Everything is checked by now, so a failed Read changes no member.
    m_name = std::move(name);
    m_definition = definition;
    m_commands = std::move(commands);
    return true;
}

bool KYNTriggerEvent::Write(TiXmlElement* parent) const
{
    // Tested before the element is made, so the parent gets no empty event.
    if (m_commands.empty())
        return false;
    auto* element = new TiXmlElement("event");
    element->SetAttribute("id", WStringToString(m_name).c_str());
    parent->LinkEndChild(element);
    for (const KYNTriggerCommand& command : m_commands)
        command.Write(element);
    return true;
}
