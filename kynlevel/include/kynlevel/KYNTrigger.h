#pragma once

#include "kynlevel/KYNTriggerEvent.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

// A designer's rule on a scene: its events and their commands. Data only; this client never evaluates one.
class KYNTrigger : public NiRefObject
{
public:
    KYNTrigger() = default;
    KYNTrigger(bool enabled, std::vector<KYNTriggerEvent> events);

    // False without an "id" or without a usable event.
    bool Read(const TiXmlElement* element);
    // Writes nothing (false) for a trigger without events.
    bool Write(TiXmlElement* parent) const;

    void SetID(uint32_t id) { m_id = id; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Never saved: a loaded trigger starts on.
    void SwitchOff() { m_off = true; }
    bool IsActive() const { return m_enabled && !m_off; }

    uint32_t GetID() const { return m_id; }
    bool IsEnabled() const { return m_enabled; }
    const std::vector<KYNTriggerEvent>& GetEvents() const { return m_events; }

private:
    uint32_t m_id = 0;
    bool m_enabled = false;
    bool m_off = false;
    std::vector<KYNTriggerEvent> m_events;
};
