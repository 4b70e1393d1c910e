#include "kynlevel/KYNTriggerCommand.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlAttributes.h"

#include <tinyxml.h>

KYNTriggerCommand::KYNTriggerCommand(const std::u16string& name, uint32_t target,
                                     const std::u16string& targetName, const std::u16string& args)
    : m_name(name), m_target(target), m_targetName(targetName), m_args(args),
      m_definition(FindTriggerCommandDef(name))
{
}

bool KYNTriggerCommand::Read(const TiXmlElement* element)
{
    std::u16string name;
    if (!GetXmlWStringAttribute(element, "id", name))
        return false;
    const KYNTriggerCommandDef* definition = FindTriggerCommandDef(name);
    if (definition == nullptr)
        return false;
    std::u16string targetText;
    if (!GetXmlWStringAttribute(element, "target", targetText))
        return false;
    const uint32_t target = TriggerTargetFromName(targetText);
    if (target == 0)
        return false;
    m_name = std::move(name);
    m_definition = definition;
    m_target = target;
    m_targetName.clear();
    m_args.clear();
    GetXmlWStringAttribute(element, "targetName", m_targetName);
    GetXmlWStringAttribute(element, "args", m_args);
    return true;
}

bool KYNTriggerCommand::Write(TiXmlElement* parent) const
{
    auto* element = new TiXmlElement("command");
    element->SetAttribute("id", WStringToString(m_name).c_str());
    element->SetAttribute("target", WStringToString(TriggerTargetName(m_target)).c_str());
    if (!m_targetName.empty())
        element->SetAttribute("targetName", WStringToString(m_targetName).c_str());
    if (!m_args.empty())
        element->SetAttribute("args", WStringToString(m_args).c_str());
    parent->LinkEndChild(element);
    return true;
}

void KYNTriggerCommand::Execute() const
{
    if (m_definition != nullptr && m_definition->action != nullptr)
        m_definition->action();
}
