/*
 * Holds one trigger command: reads it from XML, writes it back, and turns its target kind into
 * object ids. Names and targets are resolved through the trigger tables, and the definition
 * pointer found there is kept beside the name. GetCommandTargetIDs takes ids from a context of
 * named values such as @self, or asks the game object interface for teams and groups.
 * SubstituteTriggerArgs fills the values of such a context into text.
 */
#include "kynlevel/KYNTriggerCommand.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/WSTeamGetOtherMembersMsg.h"
#include "kyngame/KYNMsg5005.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlAttributes.h"

#include <tinyxml.h>

// An unknown name is accepted here and leaves the definition null, which Execute checks for; Read
// refuses such a name instead.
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
    // Zero is no target's bit, so it stands for an unknown name.
    const uint32_t target = TriggerTargetFromName(targetText);
    if (target == 0)
        return false;
    m_name = std::move(name);
    m_definition = definition;
    m_target = target;
    // The next two attributes are optional; clearing first keeps text from an earlier Read from
    // staying when one is absent.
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

// Ids are appended to out, whose earlier entries stay. A missing context key, an unanswered
// message or a target kind without a case adds nothing.
void KYNTriggerCommand::GetCommandTargetIDs(const KynNameValue& context, std::vector<KYNOBJID>& out,
                                            KYNInterfaceTable& table) const
{
    const auto appendKey = [&context, &out](const char16_t* key)
    {
        if (context.HasKey(key))
        {
            out.push_back(context.GetValue(key).ReadUInt64());
            return true;
        }
        return false;
    };
    switch (m_target)
    {
    case KYN_TRIGGER_TARGET_SELF:
        appendKey(u"@self");
        return;
    case KYN_TRIGGER_TARGET_ZONE:
        appendKey(u"@zone");
        return;
    case KYN_TRIGGER_TARGET_TARGET:
        appendKey(u"@target");
        return;
    case KYN_TRIGGER_TARGET_TARGET_TEAM:
    {
        if (!appendKey(u"@target"))
        {
            return;
        }
        // appendKey has just succeeded, so the last id is the target; it stays in the list ahead
        // of the team members.
        GameMsgWrapper<WSTeamGetOtherMembersMsg> team(out.back());
        if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &team, KYN_MSG_SITE))
        {
            out.insert(out.end(), team.msg.vOnWorldMembers.begin(), team.msg.vOnWorldMembers.end());
        }
        return;
    }
    case KYN_TRIGGER_TARGET_OBJ_GROUP:
    {
        GameMsgWrapper<GetObjectsInGroup> group(0);
        group.msg.group = m_targetName;
        group.msg.ignoreSelf = false;
        group.msg.ignoreSpawners = false;
        if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &group, KYN_MSG_SITE))
        {
            out.insert(out.end(), group.msg.objects.begin(), group.msg.objects.end());
        }
        return;
    }
    default:
        return;
    }
}

std::u16string SubstituteTriggerArgs(const std::u16string& text, const KynNameValue& context)
{
    if (text.empty() || context.Size() == 0)
    {
        return text;
    }
    std::u16string result = text;
    for (const auto& [key, value] : context.GetEntries())
    {
        // An empty key would match at every position, so the loop below would find another match
        // after each insertion without end.
        if (key.empty())
        {
            continue;
        }
        const std::u16string replacement = value.ToWString();
        for (size_t at = result.find(key); at != std::u16string::npos; at = result.find(key, at))
        {
            result.replace(at, key.size(), replacement);
            // Going on after the inserted text keeps a value that contains its own key from being
            // replaced again: with @a standing for x@a, the text "@a @a" becomes "x@a @a" with the
            // search at 3, then "x@a x@a".
            at += replacement.size();
        }
    }
    return result;
}

// Gives 0 when the message is not answered.
KYNOBJID GetZoneControlObjectID(KYNInterfaceTable& table)
{
    KYNMsg5005 zoneControl;
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zoneControl, KYN_MSG_SITE)
               ? zoneControl.zoneControlID
               : 0;
}
