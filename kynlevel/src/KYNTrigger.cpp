/*
 * Reads and writes one trigger as an XML element with an id, an enabled flag and its events,
 * leaving each event to KYNTriggerEvent. A trigger without a usable event is neither accepted nor
 * written.
 */
#include "kynlevel/KYNTrigger.h"

#include "kynutil/KynXmlAttributes.h"

#include <tinyxml.h>

KYNTrigger::KYNTrigger(bool enabled, std::vector<KYNTriggerEvent> events)
    : m_enabled(enabled), m_events(std::move(events))
{
}

bool KYNTrigger::Read(const TiXmlElement* element)
{
    int32_t id = 0;
    if (!GetXmlUnsignedAttribute(element, "id", id))
        return false;
    int32_t enabled = 0;
    // A missing or unreadable flag counts as disabled.
    const bool isEnabled = GetXmlUnsignedAttribute(element, "enabled", enabled) && enabled != 0;
    std::vector<KYNTriggerEvent> events;
    for (const TiXmlElement* child = element->FirstChildElement("event"); child != nullptr;
         child = child->NextSiblingElement("event"))
    {
        KYNTriggerEvent event;
        if (event.Read(child))
            events.push_back(std::move(event));
    }
    if (events.empty())
        return false;
    // Members change only from here on, so a refused element leaves the trigger as it was.
    m_id = static_cast<uint32_t>(id);
    m_enabled = isEnabled;
    m_events = std::move(events);
    return true;
}

bool KYNTrigger::Write(TiXmlElement* parent) const
{
    if (m_events.empty())
        return false;
    auto* element = new TiXmlElement("trigger");
    element->SetAttribute("id", static_cast<int>(m_id));
    element->SetAttribute("enabled", m_enabled ? 1 : 0);
    // The parent owns the element from here and frees it with the document.
    parent->LinkEndChild(element);
    for (const KYNTriggerEvent& event : m_events)
        event.Write(element);
    return true;
}
