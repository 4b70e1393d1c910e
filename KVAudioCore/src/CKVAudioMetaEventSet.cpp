/*
 * Maps meta events to events, filled by hand or from a data file, and answers lookups, overlap
 * checks and saves from that one map. The file stores names and GUID text, while the map holds
 * plain pointers found through the core, so both kinds of object must outlive their entries here.
 * Loading therefore needs the meta events and events to be findable in the core first. A null
 * event is a valid mapping and travels through the file as the null GUID.
 */
#include "KVAudioCore/CKVAudioMetaEventSet.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioMixerFileFields.h"

#include <cstring>

namespace KVAudio
{
namespace
{
// The GUID field: 38 characters of brace text and a zero byte.
constexpr uint32_t kGuidFieldSize = 39;
} // namespace

CKVAudioMetaEventSet::CKVAudioMetaEventSet() = default;

CKVAudioMetaEventSet::~CKVAudioMetaEventSet()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::MetaEventSet_Destructor_SetUp);
}

bool CKVAudioMetaEventSet::SetUp(const std::string& name)
{
    if (GetIsSetUp())
        return true;
    m_name = name;
    m_flags |= kFlagSetUp;
    return true;
}

// Reads the set's name, a record count, then a name and GUID field per record. The flag is set
// only after the last record, and a failed read drops the mappings gathered so far.
bool CKVAudioMetaEventSet::SetUp(CKVAudioCore& core, CKVAudioFile& file, uint32_t)
{
    if (GetIsSetUp())
        return true;
    auto fail = [this](KVAudioSite site)
    {
        ReportSite(site);
        ShutDown();
        return false;
    };
    if (!MixerFile::ReadName(file, m_name))
        return fail(KVAudioSite::MetaEventSet_SetUp_Name);
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return fail(KVAudioSite::MetaEventSet_SetUp_Count);
    // Nothing is sized from the count: one the file cannot hold ends at the first record that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string metaEventName;
        if (!MixerFile::ReadName(file, metaEventName))
            return fail(KVAudioSite::MetaEventSet_SetUp_MetaEventName);
        char guidText[kGuidFieldSize] = {};
        if (!file.Read(guidText, kGuidFieldSize))
            return fail(KVAudioSite::MetaEventSet_SetUp_Guid);
        // The file's last byte is not trusted to be zero; without this, parsing the text as a
        // string could run past the 39-byte buffer.
        guidText[kGuidFieldSize - 1] = '\0';
        // Looked up only after the GUID field is read, so skipping an unknown name leaves the file
        // at the start of the next record.
        const CKVAudioMetaEvent* metaEvent = core.FindKVAudioMetaEvent(metaEventName);
        if (!metaEvent)
        {
            ReportSite(KVAudioSite::MetaEventSet_SetUp_UnknownMetaEvent, ToWide(m_name).c_str(),
                       ToWide(metaEventName).c_str());
            continue;
        }
        const Guid eventGuid(guidText);
        // Assignment lets a later record for the same meta event replace an earlier one. The null
        // GUID gives an entry holding nullptr without searching the core.
        m_mappings[metaEvent] = eventGuid.IsNull() ? nullptr : core.FindKVAudioEvent(eventGuid);
    }
    m_flags |= kFlagSetUp;
    return true;
}

void CKVAudioMetaEventSet::ShutDown()
{
    m_mappings.clear();
    m_flags &= uint8_t(~kFlagSetUp);
}

// A null result has two meanings: the meta event has no entry, or its entry holds no event.
CKVAudioEvent* CKVAudioMetaEventSet::LookUpKVAudioEvent(const CKVAudioMetaEvent* metaEvent) const
{
    const auto found = m_mappings.find(metaEvent);
    return found == m_mappings.end() ? nullptr : found->second;
}

bool CKVAudioMetaEventSet::GetKVAudioEvent(const CKVAudioMetaEvent* metaEvent, CKVAudioEvent*& event)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_GetKVAudioEvent_NotSetUp);
    event = LookUpKVAudioEvent(metaEvent);
    return true;
}

// Compares keys only, so two sets overlap when both map the same meta event, even to different
// events or to none. On failure the overlap argument is left unchanged.
bool CKVAudioMetaEventSet::CheckForOverlap(const CKVAudioMetaEventSet& other, bool& overlap)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_CheckForOverlap_NotSetUp);
    if (!other.GetIsSetUp())
    {
        ReportSite(KVAudioSite::MetaEventSet_CheckForOverlap_Other, ToWide(m_name).c_str(),
                   ToWide(other.m_name).c_str());
        return false;
    }
    overlap = false;
    for (const auto& [metaEvent, event] : m_mappings)
    {
        if (other.m_mappings.count(metaEvent) != 0)
        {
            overlap = true;
            break;
        }
    }
    return true;
}

bool CKVAudioMetaEventSet::SaveKVAudioMetaEventDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_Save_NotSetUp);
    if (!MixerFile::WriteName(file, m_name))
        return FailAtSite(KVAudioSite::MetaEventSet_Save_Name);
    // SetUp reads exactly this many records, so the loop below must write one for each map entry,
    // including those without an event.
    if (!MixerFile::WriteU32(file, uint32_t(m_mappings.size())))
        return FailAtSite(KVAudioSite::MetaEventSet_Save_Count);
    for (const auto& [metaEvent, event] : m_mappings)
    {
        if (!MixerFile::WriteName(file, metaEvent->GetName()))
        {
            ReportSite(KVAudioSite::MetaEventSet_Save_MetaEventName, ToWide(metaEvent->GetName()).c_str());
            return false;
        }
        char guidText[kGuidFieldSize] = {};
        // Copies the 38 text characters; byte 39 stays zero from the initialiser and ends the
        // string.
        std::memcpy(guidText, (event ? event->GetGuid() : Guid::NULL_GUID).ToString(), kGuidFieldSize - 1);
        if (!file.Write(guidText, kGuidFieldSize))
        {
            ReportSite(KVAudioSite::MetaEventSet_Save_Guid, ToWide(event ? event->GetName() : "").c_str());
            return false;
        }
    }
    return true;
}

bool CKVAudioMetaEventSet::SetMapping(const CKVAudioMetaEvent* metaEvent, CKVAudioEvent* event)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_SetMapping_NotSetUp);
    m_mappings[metaEvent] = event;
    return true;
}

bool CKVAudioMetaEventSet::RemoveMapping(const CKVAudioMetaEvent* metaEvent)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_RemoveMapping_NotSetUp);
    m_mappings.erase(metaEvent);
    return true;
}

bool CKVAudioMetaEventSet::GetMappings(std::vector<CKVAudioMetaEventSetMapping>& mappings)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEventSet_GetMappings_NotSetUp);
    // The caller's old contents are dropped first. Entries without an event come back with a
    // default-constructed Guid.
    mappings.clear();
    for (const auto& [metaEvent, event] : m_mappings)
        mappings.push_back(
            CKVAudioMetaEventSetMapping{metaEvent->GetName(), event ? event->GetGuid() : Guid()});
    return true;
}
} // namespace KVAudio
