// The audio core's meta events and meta-event sets: both registries, their editing operations and the data
// file "KVAudioMetaEvents.dat" in the media path, read at set-up and written on request.
#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEmitter.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"
#include "KVAudioMixerFileFields.h"

#include <new>

namespace KVAudio
{
namespace
{
// Appended to the media path with nothing in between, on load and on save alike, so that path has
// to end in its own separator.
constexpr const char* kMetaEventDataFileName = "KVAudioMetaEvents.dat";
// Written as the first field of the file. On load the number read is handed to the SetUp of each
// meta event and set, so the records get to know which layout they are reading.
constexpr uint32_t kMetaEventDataFileVersion = 1;

// Returns false so that a caller can report the name and give up in one return statement. The
// converted text is a temporary that lives until ReportSite has returned.
bool FailNamed(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}

// The names of a registry that the file would write alike: the next set-up would refuse the second as a
// duplicate and so fail, which is why the save refuses them first and leaves the old file as it is.
template <typename T>
bool ReportNameFieldCollision(const std::map<std::string, std::unique_ptr<T>>& registry, KVAudioSite site)
{
    // The collision search works on plain names, so one template serves both registries although
    // their entries differ in type.
    std::vector<std::string> names;
    for (const auto& [name, entry] : registry)
        names.push_back(name);
    // Filled only when a collision is found. One pair is reported per call, so a registry with
    // several clashes shows them one save at a time.
    std::string first;
    std::string second;
    if (!MixerFile::FindNameFieldCollision(names, first, second))
        return false;
    ReportSite(site, ToWide(first).c_str(), ToWide(second).c_str());
    return true;
}

// Replaces whatever the caller's vector held. The map iterates in key order, so the names come out
// sorted and without duplicates.
template <typename T>
void Names(const std::map<std::string, std::unique_ptr<T>>& registry, std::vector<std::string>& names)
{
    names.clear();
    for (const auto& [name, entry] : registry)
        names.push_back(name);
}
} // namespace

// ---- public operations ----

bool CKVAudioCore::AddKVAudioMetaEvent(const std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_AddKVAudioMetaEvent_NotSetUp);
    // The unique_ptr owns the new object until the registry has taken it, so the early returns
    // below free it by themselves. The factory returns null when memory runs out, hence the test
    // before SetUp.
    std::unique_ptr<CKVAudioMetaEvent> metaEvent(CreateKVAudioMetaEvent());
    if (!metaEvent || !metaEvent->SetUp(name))
        return FailNamed(KVAudioSite::Core_AddMetaEvent_SetUp, name);
    if (!RegisterKVAudioMetaEvent(metaEvent.get()))
    {
        // SetUp has succeeded by now, so it is matched by a ShutDown before the unique_ptr deletes
        // the object. A failed SetUp above gets no ShutDown.
        metaEvent->ShutDown();
        return FailNamed(KVAudioSite::Core_AddMetaEvent_Register, name);
    }
    // The registry holds the same raw pointer in a unique_ptr of its own from here on. Without the
    // release both would delete the object.
    metaEvent.release();
    return true;
}

bool CKVAudioCore::RemoveKVAudioMetaEvent(const std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_RemoveKVAudioMetaEvent_NotSetUp);
    const auto found = m_metaEvents.find(name);
    // Removing a name that is not there counts as success, so a caller may repeat the call.
    if (found == m_metaEvents.end())
        return true;
    // Every set is searched before anything changes. A refusal can then name all the sets that
    // still use the meta event, and it leaves the registry as it was.
    std::vector<std::string> referencing;
    std::vector<CKVAudioMetaEventSetMapping> mappings;
    for (const auto& [setName, set] : m_metaEventSets)
    {
        if (!set->GetMappings(mappings))
            return FailNamed(KVAudioSite::Core_RemoveMetaEvent_Mappings, setName);
        for (const CKVAudioMetaEventSetMapping& mapping : mappings)
        {
            if (mapping.metaEventName == name)
                referencing.push_back(setName);
        }
    }
    // Sets point at their meta events, so one that is still mapped may not be destroyed. The
    // caller has to remove the mappings or the sets first.
    if (!referencing.empty())
    {
        ReportSite(KVAudioSite::Core_RemoveMetaEvent_Referenced, ToWide(name).c_str());
        for (const std::string& setName : referencing)
            ReportSite(KVAudioSite::Core_RemoveMetaEvent_ReferencingSet, ToWide(setName).c_str());
        return false;
    }
    // Ownership moves out of the map before the entry is erased. Erasing first would destroy the
    // object before its ShutDown, while this order makes the name unknown and still leaves a live
    // object to shut down.
    std::unique_ptr<CKVAudioMetaEvent> metaEvent = std::move(found->second);
    m_metaEvents.erase(found);
    metaEvent->ShutDown();
    return true;
}

bool CKVAudioCore::GetKVAudioMetaEventExists(const std::string& name, bool& exists)
{
    // Given a value before the set-up check, so the caller reads false even when the call fails.
    exists = false;
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioMetaEventExists_NotSetUp);
    exists = m_metaEvents.count(name) != 0;
    return true;
}

bool CKVAudioCore::AddKVAudioMetaEventSet(const std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_AddKVAudioMetaEventSet_NotSetUp);
    // The same hand-over as for a single meta event: owned here, registered, then released to the
    // registry.
    std::unique_ptr<CKVAudioMetaEventSet> set(CreateKVAudioMetaEventSet());
    if (!set || !set->SetUp(name))
        return FailNamed(KVAudioSite::Core_AddMetaEventSet_SetUp, name);
    if (!RegisterKVAudioMetaEventSet(set.get()))
    {
        set->ShutDown();
        return FailNamed(KVAudioSite::Core_AddMetaEventSet_Register, name);
    }
    set.release();
    return true;
}

bool CKVAudioCore::RemoveKVAudioMetaEventSet(const std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_RemoveKVAudioMetaEventSet_NotSetUp);
    const auto found = m_metaEventSets.find(name);
    if (found == m_metaEventSets.end())
        return true;
    // The emitters in use let go of the set first; doomed ones are never asked about meta events again.
    for (const auto& [emitterID, emitter] : m_emitters)
    {
        // A refusal keeps the set registered and alive, because that emitter may still point at
        // it. The set is destroyed only after each emitter in use has agreed.
        if (!emitter->UnMetaify(found->second.get()))
        {
            ReportSite(KVAudioSite::Core_RemoveMetaEventSet_Unmetaify, int32_t(emitterID),
                       ToWide(name).c_str());
            return false;
        }
    }
    // Taken out of the map before the erase for the same reason as in RemoveKVAudioMetaEvent:
    // ShutDown needs a live object.
    std::unique_ptr<CKVAudioMetaEventSet> set = std::move(found->second);
    m_metaEventSets.erase(found);
    set->ShutDown();
    return true;
}

bool CKVAudioCore::SetKVAudioMetaEventSetMapping(const std::string& setName, const std::string& metaEventName,
                                                 const Guid& eventGuid)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_SetKVAudioMetaEventSetMapping_NotSetUp);
    // The set is looked up before the meta event, so when both names are unknown only the set is
    // reported.
    CKVAudioMetaEventSet* set = GetKVAudioMetaEventSet(setName);
    if (!set)
        return FailNamed(KVAudioSite::Core_SetMetaEventSetMapping_NoSet, setName);
    CKVAudioMetaEvent* metaEvent = GetKVAudioMetaEvent(metaEventName);
    if (!metaEvent)
        return FailNamed(KVAudioSite::Core_SetMetaEventSetMapping_NoMetaEvent, metaEventName);
    // A null GUID is a valid request and makes a mapping with no event behind it. A GUID that is
    // not null but unknown is an error, so a mistyped one does not quietly turn into an empty
    // mapping.
    CKVAudioEvent* event = nullptr;
    if (!eventGuid.IsNull())
    {
        event = GetKVAudioEvent(eventGuid);
        if (!event)
            return FailNamed(KVAudioSite::Core_SetMetaEventSetMapping_NoEvent, eventGuid.ToString());
    }
    return set->SetMapping(metaEvent, event);
}

bool CKVAudioCore::RemoveKVAudioMetaEventSetMapping(const std::string& setName,
                                                    const std::string& metaEventName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_RemoveKVAudioMetaEventSetMapping_NotSetUp);
    // Unlike the removal of a whole meta event or set, an unknown name is a failure here, for the
    // set as well as for the meta event.
    CKVAudioMetaEventSet* set = GetKVAudioMetaEventSet(setName);
    if (!set)
        return FailNamed(KVAudioSite::Core_RemoveMetaEventSetMapping_NoSet, setName);
    CKVAudioMetaEvent* metaEvent = GetKVAudioMetaEvent(metaEventName);
    if (!metaEvent)
        return FailNamed(KVAudioSite::Core_RemoveMetaEventSetMapping_NoMetaEvent, metaEventName);
    return set->RemoveMapping(metaEvent);
}

bool CKVAudioCore::GetKVAudioMetaEventNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioMetaEventNames_NotSetUp);
    // Reached only when the core is set up. After a failed call the caller's vector still has its
    // old contents.
    Names(m_metaEvents, names);
    return true;
}

bool CKVAudioCore::GetKVAudioMetaEventSetNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioMetaEventSetNames_NotSetUp);
    Names(m_metaEventSets, names);
    return true;
}

bool CKVAudioCore::GetKVAudioMetaEventSetMappings(const std::string& setName,
                                                  std::vector<CKVAudioMetaEventSetMapping>& mappings)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioMetaEventSetMappings_NotSetUp);
    // The pointer is borrowed from the registry for the length of this call, and the set itself
    // fills the caller's vector.
    CKVAudioMetaEventSet* set = GetKVAudioMetaEventSet(setName);
    if (!set)
        return FailNamed(KVAudioSite::Core_GetMetaEventSetMappings_NoSet, setName);
    return set->GetMappings(mappings);
}

// ---- the data file ----

bool CKVAudioCore::SaveKVAudioMetaEventDataFile()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_SaveKVAudioMetaEventDataFile_NotSetUp);
    // Both checks run before the file is opened. The registries are checked apart from each other,
    // so a meta event and a set may share a name. A clash among the meta events ends the test, and
    // the sets are then not looked at until the next save.
    if (ReportNameFieldCollision(m_metaEvents, KVAudioSite::Core_SaveMetaEvents_SameName) ||
        ReportNameFieldCollision(m_metaEventSets, KVAudioSite::Core_SaveMetaEventSets_SameName))
        return false;
    const std::string path = m_mediaPath + kMetaEventDataFileName;
    CKVAudioFile* file = CreateKVAudioFile();
    // The callback writes the version, the meta events and then the sets, the order in which the
    // load reads them back. The fields follow one another with nothing to mark where a part
    // begins, so a change of order here has to be made in the load too.
    const bool saved =
        MixerFile::WriteDataFile(file, path, KVAudioSite::Core_SaveMetaEvents_SetUp,
                                 [this](CKVAudioFile& written)
                                 {
                                     if (!MixerFile::WriteU32(written, kMetaEventDataFileVersion))
                                         return FailAtSite(KVAudioSite::Core_SaveMetaEvents_Version);
                                     if (!SaveKVAudioMetaEventDataFileKVAudioMetaEvents(written))
                                         return FailAtSite(KVAudioSite::Core_SaveMetaEvents_MetaEvents);
                                     if (!SaveKVAudioMetaEventDataFileKVAudioMetaEventSets(written))
                                         return FailAtSite(KVAudioSite::Core_SaveMetaEvents_Sets);
                                     return true;
                                 });
    // The result is kept in a local so that the file object is destroyed after a failed save as
    // well as after a good one.
    DestroyKVAudioFile(file);
    return saved;
}

bool CKVAudioCore::SaveKVAudioMetaEventDataFileKVAudioMetaEvents(CKVAudioFile& file)
{
    // The count goes first because the load reads exactly that many records. With three meta
    // events the file holds a 3 followed by three records, each written by its own meta event.
    if (!MixerFile::WriteU32(file, uint32_t(m_metaEvents.size())))
        return FailAtSite(KVAudioSite::Core_SaveMetaEvents_Count);
    for (const auto& [name, metaEvent] : m_metaEvents)
    {
        if (!metaEvent->SaveKVAudioMetaEventDataFile(file))
            return FailNamed(KVAudioSite::Core_SaveMetaEvents_MetaEvent, name);
    }
    return true;
}

bool CKVAudioCore::SaveKVAudioMetaEventDataFileKVAudioMetaEventSets(CKVAudioFile& file)
{
    // Laid out like the meta events: a count, then one record per set in name order.
    if (!MixerFile::WriteU32(file, uint32_t(m_metaEventSets.size())))
        return FailAtSite(KVAudioSite::Core_SaveMetaEventSets_Count);
    for (const auto& [name, set] : m_metaEventSets)
    {
        if (!set->SaveKVAudioMetaEventDataFile(file))
            return FailNamed(KVAudioSite::Core_SaveMetaEventSets_Set, name);
    }
    return true;
}

bool CKVAudioCore::SetUpAndRegisterKVAudioMetaEventsAndKVAudioMetaEventSets(const KVAudioCoreOptions& options)
{
    CKVAudioFile* file = CreateKVAudioFile();
    // An absent file leaves both registries empty.
    bool loaded = true;
    // The folder comes from the options here, while the save uses m_mediaPath, so the two have to
    // agree for a saved file to be found again.
    if (file && file->SetUp(options.mediaPath + kMetaEventDataFileName, false))
    {
        uint32_t version = 0;
        // From here on success has to be earned: the flag turns true again only when the version,
        // the meta events and the sets have all been read. The else-if chain stops at the first
        // part that fails, since the read position is of no use to the parts after it.
        loaded = false;
        if (!MixerFile::ReadU32(*file, version))
            ReportSite(KVAudioSite::Core_LoadMetaEventFile_Version);
        else if (!SetUpAndRegisterKVAudioMetaEvents(*file, version))
            ReportSite(KVAudioSite::Core_LoadMetaEventFile_MetaEvents);
        else if (!SetUpAndRegisterKVAudioMetaEventSets(*file, version))
            ReportSite(KVAudioSite::Core_LoadMetaEventFile_Sets);
        else
            loaded = true;
    }
    DestroyKVAudioFile(file);
    return loaded;
}

// Stops at the first bad record. Those registered before it stay in the registry until
// ShutDownAndUnregisterKVAudioMetaEventsAndKVAudioMetaEventSets clears it.
bool CKVAudioCore::SetUpAndRegisterKVAudioMetaEvents(CKVAudioFile& file, uint32_t version)
{
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return FailAtSite(KVAudioSite::Core_LoadMetaEvents_Count);
    // Nothing is sized from the count: one the file cannot hold ends at the first record that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CKVAudioMetaEvent> metaEvent(CreateKVAudioMetaEvent());
        if (!metaEvent || !metaEvent->SetUp(file, version))
        {
            // The zero-based index is reported because a record that failed to load may have no
            // usable name. A bad third record gives 2.
            ReportSite(KVAudioSite::Core_LoadMetaEvents_SetUp, int32_t(i));
            return false;
        }
        // A name that occurs twice ends the load, not just the one record.
        if (!RegisterKVAudioMetaEvent(metaEvent.get()))
        {
            metaEvent->ShutDown();
            return FailNamed(KVAudioSite::Core_LoadMetaEvents_Register, metaEvent->GetName());
        }
        metaEvent.release();
    }
    return true;
}

bool CKVAudioCore::SetUpAndRegisterKVAudioMetaEventSets(CKVAudioFile& file, uint32_t version)
{
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return FailAtSite(KVAudioSite::Core_LoadMetaEventSets_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CKVAudioMetaEventSet> set(CreateKVAudioMetaEventSet());
        // A set is handed the core besides the file, since its mappings refer to objects the core
        // owns. The meta events therefore have to be registered before the sets are read.
        if (!set || !set->SetUp(*this, file, version))
        {
            ReportSite(KVAudioSite::Core_LoadMetaEventSets_SetUp, int32_t(i));
            return false;
        }
        if (!RegisterKVAudioMetaEventSet(set.get()))
        {
            set->ShutDown();
            return FailNamed(KVAudioSite::Core_LoadMetaEventSets_Register, set->GetName());
        }
        set.release();
    }
    return true;
}

void CKVAudioCore::ShutDownAndUnregisterKVAudioMetaEventsAndKVAudioMetaEventSets()
{
    // The sets first: they point at the meta events.
    for (const auto& [name, set] : m_metaEventSets)
        set->ShutDown();
    // Deletes the sets, and with them their pointers, before the first meta event is shut down
    // below.
    m_metaEventSets.clear();
    for (const auto& [name, metaEvent] : m_metaEvents)
        metaEvent->ShutDown();
    m_metaEvents.clear();
}

// ---- factories and registries ----

CKVAudioMetaEvent* CKVAudioCore::CreateKVAudioMetaEvent()
{
    // The nothrow form gives null instead of an exception when memory runs out, and the callers
    // test for it.
    return new (std::nothrow) CKVAudioMetaEvent();
}

CKVAudioMetaEventSet* CKVAudioCore::CreateKVAudioMetaEventSet()
{
    return new (std::nothrow) CKVAudioMetaEventSet();
}

// Takes the meta event on success; the caller keeps it otherwise.
bool CKVAudioCore::RegisterKVAudioMetaEvent(CKVAudioMetaEvent* metaEvent)
{
    // The duplicate test has to come before emplace. With a key already present, emplace may build
    // its unique_ptr from the raw pointer and then delete the object, although the caller still
    // owns it after a failure.
    if (m_metaEvents.count(metaEvent->GetName()) != 0)
        return FailNamed(KVAudioSite::Core_RegisterMetaEvent_Duplicate, metaEvent->GetName());
    // The key is a copy of the name at this moment, and later lookups go by that copy.
    m_metaEvents.emplace(metaEvent->GetName(), metaEvent);
    return true;
}

// Follows the same ownership rule as RegisterKVAudioMetaEvent: on false the set still belongs to
// the caller.
bool CKVAudioCore::RegisterKVAudioMetaEventSet(CKVAudioMetaEventSet* metaEventSet)
{
    if (m_metaEventSets.count(metaEventSet->GetName()) != 0)
        return FailNamed(KVAudioSite::Core_RegisterMetaEventSet_Duplicate, metaEventSet->GetName());
    m_metaEventSets.emplace(metaEventSet->GetName(), metaEventSet);
    return true;
}

// Gives a borrowed pointer, or null for an unknown name without reporting it, which is left to the
// caller. It is good only until the meta event is removed or the registry is cleared.
CKVAudioMetaEvent* CKVAudioCore::GetKVAudioMetaEvent(const std::string& name)
{
    const auto found = m_metaEvents.find(name);
    return found == m_metaEvents.end() ? nullptr : found->second.get();
}

CKVAudioMetaEventSet* CKVAudioCore::GetKVAudioMetaEventSet(const std::string& name)
{
    const auto found = m_metaEventSets.find(name);
    return found == m_metaEventSets.end() ? nullptr : found->second.get();
}
} // namespace KVAudio
