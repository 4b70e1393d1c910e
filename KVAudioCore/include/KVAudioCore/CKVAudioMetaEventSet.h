#pragma once

#include "kynutil/Guid.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KVAudio
{
class CKVAudioCore;
class CKVAudioEvent;
class CKVAudioFile;
class CKVAudioMetaEvent;

// One mapping of a set as it is listed: the meta event's name and the mapped event's GUID, the null GUID
// when the meta event is mapped to no event.
class CKVAudioMetaEventSetMapping
{
public:
    std::string metaEventName;
    Guid eventGuid;
};

// A named table from meta events to the audio events that stand for them on the emitters bound to the set.
// Meta events are keyed by identity; neither they nor the events are owned. A mapping may have no event:
// one whose event is no longer in the engine's projects is kept that way and saved with the null GUID.
class CKVAudioMetaEventSet
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    CKVAudioMetaEventSet();
    CKVAudioMetaEventSet(const CKVAudioMetaEventSet&) = delete;
    CKVAudioMetaEventSet& operator=(const CKVAudioMetaEventSet&) = delete;
    virtual ~CKVAudioMetaEventSet();

    virtual bool SetUp(const std::string& name);
    // Reads the set's record, resolving meta events by name and events by GUID through the core; a mapping
    // of a meta event the core does not know is dropped with a warning. The version is not used.
    virtual bool SetUp(CKVAudioCore& core, CKVAudioFile& file, uint32_t version);
    // Removes every mapping and clears the set-up flag.
    virtual void ShutDown();
    // The mapped event; null when the meta event is not mapped or mapped to no event.
    virtual CKVAudioEvent* LookUpKVAudioEvent(const CKVAudioMetaEvent* metaEvent) const;
    virtual bool GetKVAudioEvent(const CKVAudioMetaEvent* metaEvent, CKVAudioEvent*& event);
    // Whether any meta event mapped here is mapped in the other set too, whatever the events.
    virtual bool CheckForOverlap(const CKVAudioMetaEventSet& other, bool& overlap);
    virtual bool SaveKVAudioMetaEventDataFile(CKVAudioFile& file);
    virtual bool SetMapping(const CKVAudioMetaEvent* metaEvent, CKVAudioEvent* event);
    virtual bool RemoveMapping(const CKVAudioMetaEvent* metaEvent);
    virtual bool GetMappings(std::vector<CKVAudioMetaEventSetMapping>& mappings);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    const std::string& GetName() const { return m_name; }

protected:
    std::map<const CKVAudioMetaEvent*, CKVAudioEvent*> m_mappings;
    uint8_t m_flags = 0;
    std::string m_name;
};
} // namespace KVAudio
