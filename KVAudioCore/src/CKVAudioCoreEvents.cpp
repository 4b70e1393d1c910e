// The audio core's event registry: the events of the loaded projects by GUID and by the full name of their
// group, and the public operations on them.
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEvent.h"

#include <new>

namespace KVAudio
{
namespace
{
bool Fail(KVAudioSite site)
{
    ReportSite(site);
    return false;
}

// The converted name is a temporary that lasts just for the ReportSite call.
bool FailWithName(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}
} // namespace

// ---- public operations ----

bool CKVAudioCore::CaptureKVAudioEvent(const Guid& eventGuid)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_CaptureKVAudioEvent_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailWithName(KVAudioSite::Core_CaptureKVAudioEvent_Unknown, eventGuid.ToString());
    // Once the event is found, reports carry its name instead of its GUID. The other operations on
    // a single event do the same.
    if (!event->Capture())
        return FailWithName(KVAudioSite::Core_CaptureKVAudioEvent_Failed, event->GetName());
    return true;
}

bool CKVAudioCore::ReleaseKVAudioEvent(const Guid& eventGuid)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_ReleaseKVAudioEvent_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailWithName(KVAudioSite::Core_ReleaseKVAudioEvent_Unknown, eventGuid.ToString());
    if (!event->Release(false))
        return FailWithName(KVAudioSite::Core_ReleaseKVAudioEvent_Failed, event->GetName());
    return true;
}

// A group name that is not registered gives an empty range, so the call succeeds without capturing
// anything. The name must be the full one, starting with the project, as GetFMODEventGroupFullName
// builds it.
bool CKVAudioCore::CaptureKVAudioEventsInFMODEventGroup(const std::string& groupFullName)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_CaptureKVAudioEventsInFMODEventGroup_NotSetUp);
    const auto [first, last] = m_eventGroups.equal_range(groupFullName);
    for (auto at = first; at != last; ++at)
    {
        // The first failure ends the loop. Events of the group captured before it stay captured,
        // and the later ones are not tried.
        if (!at->second->Capture())
            return FailWithName(KVAudioSite::Core_CaptureKVAudioEventsInFMODEventGroup_Failed,
                                at->second->GetName());
    }
    return true;
}

// Mirrors the capture of a group: an unknown name succeeds with nothing released, and the first
// failure leaves the rest of the group as it was.
bool CKVAudioCore::ReleaseKVAudioEventsInFMODEventGroup(const std::string& groupFullName)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_ReleaseKVAudioEventsInFMODEventGroup_NotSetUp);
    const auto [first, last] = m_eventGroups.equal_range(groupFullName);
    for (auto at = first; at != last; ++at)
    {
        if (!at->second->Release(false))
            return FailWithName(KVAudioSite::Core_ReleaseKVAudioEventsInFMODEventGroup_Failed,
                                at->second->GetName());
    }
    return true;
}

bool CKVAudioCore::GetKVAudioEventIsLooping(const Guid& eventGuid, bool& looping)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetKVAudioEventIsLooping_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailWithName(KVAudioSite::Core_GetKVAudioEventIsLooping_Unknown, eventGuid.ToString());
    if (!event->GetIsLooping(looping))
        return FailWithName(KVAudioSite::Core_GetKVAudioEventIsLooping_Failed, event->GetName());
    return true;
}

bool CKVAudioCore::GetKVAudioEventName(const Guid& eventGuid, std::string& name)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetKVAudioEventName_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailWithName(KVAudioSite::Core_GetKVAudioEventName_Unknown, eventGuid.ToString());
    name = event->GetName();
    return true;
}

bool CKVAudioCore::GetFMODEventGroupNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetFMODEventGroupNames_NotSetUp);
    names.clear();
    // A group has one entry for each of its events, so the walk jumps past all entries with the
    // same key. Three events in "game/doors" and one in "game/steps" give two names, in key order.
    for (auto at = m_eventGroups.begin(); at != m_eventGroups.end();
         at = m_eventGroups.upper_bound(at->first))
        names.push_back(at->first);
    return true;
}

bool CKVAudioCore::GetKVAudioEventsInFMODEventGroup(const std::string& groupFullName,
                                                    std::vector<Guid>& guids)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetKVAudioEventsInFMODEventGroup_NotSetUp);
    // Cleared first, so an unknown group gives an empty list and success, not an error.
    guids.clear();
    const auto [first, last] = m_eventGroups.equal_range(groupFullName);
    for (auto at = first; at != last; ++at)
        guids.push_back(at->second->GetGuid());
    return true;
}

// Gives null for an unknown GUID, and also during ShutDownAndUnregisterKVAudioEvents for an event
// already ended, whose entry stays with an empty pointer until the map is cleared.
CKVAudioEvent* CKVAudioCore::GetKVAudioEvent(const Guid& eventGuid)
{
    const auto found = m_events.find(eventGuid);
    return found == m_events.end() ? nullptr : found->second.get();
}

CKVAudioEvent* CKVAudioCore::CreateKVAudioEvent()
{
    return new (std::nothrow) CKVAudioEvent();
}

// ---- set-up and shut-down ----

bool CKVAudioCore::SetUpAndRegisterKVAudioEventsFromFMODEventFile(const std::string& fileName)
{
    FMOD::EventProject* project = nullptr;
    // When loading fails there is no project to keep, so nothing is registered.
    if (!LoadFMODProject(fileName, &project))
        return FailWithName(KVAudioSite::Core_SetUpAndRegisterKVAudioEventsFromFMODEventFile_Load, fileName);
    if (!SetUpAndRegisterKVAudioEventsForFMODProject(project))
    {
        // Kept with the loaded projects all the same, so that the shut-down stops and releases it too.
        RegisterFMODProject(project);
        return FailWithName(KVAudioSite::Core_SetUpAndRegisterKVAudioEventsFromFMODEventFile_Events,
                            fileName);
    }
    return RegisterFMODProject(project);
}

// Registers the project's events one by one and gives up at the first that fails. Those registered
// before it stay in m_events and m_eventGroups until the shut-down.
bool CKVAudioCore::SetUpAndRegisterKVAudioEventsForFMODProject(FMOD::EventProject* project)
{
    int32_t count = 0;
    if (!GetNumFMODEventsInFMODProject(project, count))
        return Fail(KVAudioSite::Core_SetUpAndRegisterKVAudioEventsForFMODProject_Count);
    for (int32_t index = 0; index < count; ++index)
    {
        std::string eventFullName;
        std::string groupFullName;
        if (!GetFMODEventAndFMODEventGroupFullNames(project, index, eventFullName, groupFullName))
        {
            ReportSite(KVAudioSite::Core_SetUpAndRegisterKVAudioEventsForFMODProject_Names, index);
            return false;
        }
        if (!SetUpAndRegisterKVAudioEventForFMODEvent(eventFullName, groupFullName))
        {
            ReportSite(KVAudioSite::Core_SetUpAndRegisterKVAudioEventsForFMODProject_Event, index,
                       ToWide(eventFullName).c_str());
            return false;
        }
    }
    return true;
}

bool CKVAudioCore::GetNumFMODEventsInFMODProject(FMOD::EventProject* project, int32_t& count)
{
    const FMOD::Result result = project->getNumEvents(&count);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_GetNumFMODEventsInFMODProject_Failed, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::GetFMODEventAndFMODEventGroupFullNames(FMOD::EventProject* project, int32_t index,
                                                          std::string& eventFullName,
                                                          std::string& groupFullName)
{
    FMOD::Event* event = nullptr;
    // Asked for in info-only mode, because the event is needed just for its name and its group and
    // is never played through this pointer.
    FMOD::Result result = project->getEventByProjectID(index, FMOD::kEventModeInfoOnly, &event);
    if (result != FMOD::kOk || !event)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventAndFMODEventGroupFullNames_Event, index, result);
        return false;
    }
    if (!GetFMODEventFullName(event, eventFullName))
    {
        ReportSite(KVAudioSite::Core_GetFMODEventAndFMODEventGroupFullNames_EventName, index);
        return false;
    }
    FMOD::EventGroup* group = nullptr;
    result = event->getParentGroup(&group);
    if (result != FMOD::kOk || !group)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventAndFMODEventGroupFullNames_Parent,
                   ToWide(eventFullName).c_str(), result);
        return false;
    }
    if (!GetFMODEventGroupFullName(group, groupFullName))
        return FailWithName(KVAudioSite::Core_GetFMODEventAndFMODEventGroupFullNames_GroupName,
                            eventFullName);
    return true;
}

bool CKVAudioCore::GetFMODEventFullName(FMOD::Event* event, std::string& name)
{
    name.clear();
    const char* eventName = nullptr;
    FMOD::Result result = event->getInfo(&eventName, nullptr);
    if (result != FMOD::kOk || !eventName)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventFullName_Info, result);
        return false;
    }
    // Copied into a string of its own, to be appended after the group's name and used in the
    // reports on the way.
    const std::string ownName = eventName;
    FMOD::EventGroup* group = nullptr;
    result = event->getParentGroup(&group);
    if (result != FMOD::kOk || !group)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventFullName_Parent, ToWide(ownName).c_str(), result);
        return false;
    }
    // This call clears and fills name with the path of the group, so the event's own name can only
    // be added afterwards. Group "game/world/doors" and event "open" give "game/world/doors/open".
    if (!GetFMODEventGroupFullName(group, name))
        return FailWithName(KVAudioSite::Core_GetFMODEventFullName_GroupName, ownName);
    name += "/";
    name += ownName;
    return true;
}

// Builds the name from the inside out, walking from the group up through its parents and putting
// each name in front, then the project's name before them all. For "doors" inside "world" in
// project "game" it grows from "/doors" to "/world/doors" to "game/world/doors". The group must
// not be null; both callers check that.
bool CKVAudioCore::GetFMODEventGroupFullName(FMOD::EventGroup* group, std::string& name)
{
    name.clear();
    for (FMOD::EventGroup* at = group; at;)
    {
        const char* groupName = nullptr;
        FMOD::Result result = at->getName(&groupName);
        if (result != FMOD::kOk || !groupName)
        {
            ReportSite(KVAudioSite::Core_GetFMODEventGroupFullName_Name, result);
            return false;
        }
        name.insert(0, std::string("/") + groupName);
        FMOD::EventGroup* parent = nullptr;
        result = at->getParentGroup(&parent);
        // A null parent with a good result is not an error here: it marks the top group and ends
        // the loop.
        if (result != FMOD::kOk)
        {
            ReportSite(KVAudioSite::Core_GetFMODEventGroupFullName_Parent, ToWide(groupName).c_str(), result);
            return false;
        }
        at = parent;
    }
    // Asked of the group passed in, since the loop variable is null by now.
    FMOD::EventProject* project = nullptr;
    FMOD::Result result = group->getParentProject(&project);
    if (result != FMOD::kOk || !project)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventGroupFullName_Project, result);
        return false;
    }
    const char* projectName = nullptr;
    result = project->getName(&projectName);
    if (result != FMOD::kOk || !projectName)
    {
        ReportSite(KVAudioSite::Core_GetFMODEventGroupFullName_ProjectName, result);
        return false;
    }
    name.insert(0, projectName);
    return true;
}

bool CKVAudioCore::SetUpAndRegisterKVAudioEventForFMODEvent(const std::string& eventFullName,
                                                            const std::string& groupFullName)
{
    std::unique_ptr<CKVAudioEvent> event(CreateKVAudioEvent());
    if (event)
        event->SetSleeper(m_sleeper);
    // A set-up that fails shuts its event down itself.
    if (!event || !event->SetUp(eventFullName))
    {
        return FailWithName(KVAudioSite::Core_SetUpAndRegisterKVAudioEventForFMODEvent_SetUp, eventFullName);
    }
    // The GUID is known only after the set-up, so a duplicate can be found no earlier than this.
    // The newcomer is then shut down and the event registered first keeps its place.
    const Guid guid = event->GetGuid();
    if (m_events.count(guid) != 0)
    {
        event->ShutDown();
        return FailWithName(KVAudioSite::Core_SetUpAndRegisterKVAudioEventForFMODEvent_Duplicate,
                            eventFullName);
    }
    // The map of events owns the event, while the group index holds a plain pointer to the same
    // object. Every entry of the index therefore depends on m_events keeping that event.
    CKVAudioEvent* registered = m_events.emplace(guid, std::move(event)).first->second.get();
    m_eventGroups.emplace(groupFullName, registered);
    return true;
}

// Ends the events before the projects they came from are stopped and released, so no event is shut
// down after its FMOD project has gone.
void CKVAudioCore::ShutDownAndUnregisterKVAudioEvents()
{
    for (auto& [guid, event] : m_events)
    {
        event->ShutDown();
        // Only the pointer is emptied, since erasing the entry here would break the loop over the
        // map.
        event.reset();
    }
    // The group index now points to destroyed events, so it is emptied before anything can look a
    // group up again.
    m_eventGroups.clear();
    m_events.clear();
    for (FMOD::EventProject* project : m_projects)
    {
        // Stops what the project still plays at once, without waiting for fade-outs, before its
        // data is released. The results are not checked, so one project that fails does not keep
        // the others from being released.
        project->stop(true);
        project->release();
    }
    m_projects.clear();
}
} // namespace KVAudio
