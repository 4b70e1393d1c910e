/*
 * Wraps one FMOD event found by name and loads its data while something needs it. SetUp fetches an
 * info-only handle and the GUID; a state machine stepped by Update then moves between unloaded,
 * loading and loaded. References, counted apart for manual holders and event instances, start a
 * load, while unloading needs a count of zero and a doom mark. Capturing, releasing and dooming
 * only change counts and flags, so they take effect in a later step. ShutDown drops the references
 * and steps the machine itself until the data is gone.
 */
#include "KVAudioCore/CKVAudioEvent.h"

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "platform/system/SystemSleeper.h"

#include <cstring>

namespace KVAudio
{
namespace
{
// One sequence for queries by name and by GUID, across all events. Later log records, such as
// those for a free or a 3D update, carry the number of the query by name.
uint32_t g_getEventSerial = 0;

// Engine values of the event's queries.
constexpr int32_t kModeProperty2D = 8;
// The rolloff values are bits tested with a mask, unlike kModeProperty2D, which is compared as a
// whole value.
constexpr uint32_t kRolloffLogarithmic = 0x100000;
constexpr uint32_t kRolloffLinear = 0x200000;
constexpr uint32_t kRolloffCustom = 0x4000000;
constexpr uint32_t kAllMemoryBits = 0xFFFFFFFF;
// With a custom rolloff, the range of this event parameter supplies the minimum and maximum
// distance.
constexpr const char* kDistanceParameter = "(distance)";

// Looked up on each call, so no pointer outlives the core. Null if there is no core or it has no
// logger.
CKVAudioDiagnosticLogger* Logger()
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    return core ? core->GetDiagnosticLogger() : nullptr;
}

// Does nothing without a logger, so callers needn't check for one.
void LogDiagnostic(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records)
{
    if (CKVAudioDiagnosticLogger* logger = Logger())
        logger->LogGroup(tag, records);
}

// Null without a core; the callers turn that into FMOD::kNoEngine.
FMOD::EventSystem* EventSystem()
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    return core ? core->GetFMODEventSystem() : nullptr;
}

FMOD::EngineGuid ToEngineGuid(const Guid& guid)
{
    FMOD::EngineGuid engineGuid;
    engineGuid.data1 = guid.data1;
    engineGuid.data2 = guid.data2;
    engineGuid.data3 = guid.data3;
    // The length comes from the engine's array, so Guid's data4 must be at least as long.
    std::memcpy(engineGuid.data4, guid.data4, sizeof engineGuid.data4);
    return engineGuid;
}
} // namespace

// Hands out the current number and then advances, so the first query gets 0.
uint32_t CKVAudioEvent::TakeGetEventSerial()
{
    return g_getEventSerial++;
}

// Ties each state to its begin, update and end methods here. No state is entered until SetUp steps
// the machine.
CKVAudioEvent::CKVAudioEvent()
    : m_stateUnloaded("UNLOADED", this, &CKVAudioEvent::StateUnloadedBegin,
                      &CKVAudioEvent::StateUnloadedUpdate, &CKVAudioEvent::StateUnloadedEnd),
      m_stateLoading("LOADING", this, &CKVAudioEvent::StateLoadingBegin, &CKVAudioEvent::StateLoadingUpdate,
                     &CKVAudioEvent::StateLoadingEnd),
      m_stateLoaded("LOADED", this, &CKVAudioEvent::StateLoadedBegin, &CKVAudioEvent::StateLoadedUpdate,
                    &CKVAudioEvent::StateLoadedEnd),
      m_guid(Guid::NULL_GUID)
{
}

// Reports an event that is still set up but doesn't unload it; ShutDown has to be called before.
CKVAudioEvent::~CKVAudioEvent()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Event_Destructor_SetUp);
}

// On an event that is already set up this returns true at once and ignores the name, even a
// different one. If a step fails, ShutDown clears the handles, the GUID and the name again.
bool CKVAudioEvent::SetUp(const std::string& name)
{
    if (GetIsSetUp())
        return true;
    m_name = name;
    const std::u16string wide = ToWide(m_name);
    if (!SetUpFMODEvent(name))
    {
        ReportSite(KVAudioSite::Event_SetUp_FMODEvent, wide.c_str());
        ShutDown();
        return false;
    }
    SetNextState(GetInitialState());
    if (!UpdateStateMachine(0.0f))
    {
        ReportSite(KVAudioSite::Event_SetUp_StateMachine, wide.c_str());
        ShutDown();
        return false;
    }
    // ShutDown leaves the doom mark on, so an event that is set up again has to lose it here;
    // otherwise it would unload as soon as its references were gone.
    m_flags &= uint8_t(~kFlagDoomed);
    m_flags |= kFlagSetUp;
    return true;
}

// References are dropped and the event doomed first, because the loaded state is left only when
// both hold. A load under way isn't cut short: it runs on to loaded and is then unloaded, which
// can take several attempts with sleeps between them.
void CKVAudioEvent::ShutDown()
{
    ReleaseForKVAudioEventInstance(true);
    Release(true);
    Doom();
    // Only an event that got as far as its states waits for them; a set-up that failed before holds no load.
    if (GetCurrentState() != GetInitialState() || GetPendingState())
    {
        for (int attempt = 0; attempt < kShutDownAttempts && !GetIsUnloaded(); ++attempt)
        {
            UpdateStateMachine(0.0f);
            if (!GetIsUnloaded())
                (m_sleeper ? *m_sleeper : SystemSleeper::Default()).Sleep(kShutDownSleepMilliseconds);
        }
        // The last attempt's update may have unloaded it: only an event still loaded is an abort.
        if (!GetIsUnloaded())
            ReportSite(KVAudioSite::Event_ShutDown_SafetyLoop);
    }
    // Forgotten only after the wait, because unloading finds the parent group through m_infoEvent.
    m_infoEvent = nullptr;
    m_loadingEvent = nullptr;
    m_guid = Guid::NULL_GUID;
    m_name.clear();
    m_flags &= uint8_t(~kFlagSetUp);
}

// Has to be called repeatedly for a load to advance, since the loading state polls the engine once
// per step.
bool CKVAudioEvent::Update(float dt)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_Update_NotSetUp), false;
    if (dt < 0.0f)
        return ReportSite(KVAudioSite::Event_Update_NegativeDelta, double(dt)), false;
    if (!UpdateStateMachine(dt))
        return ReportSite(KVAudioSite::Event_Update_StateMachine, ToWide(m_name).c_str()), false;
    return true;
}

// Leads to unloaded, so nothing is loaded before a reference arrives.
void CKVAudioEvent::UpdateInitialState(float)
{
    SetNextState(&m_stateUnloaded);
}

// Calls the base class directly, because this class's own Update refuses to run before the set-up
// flag is on, and SetUp needs a step before that.
bool CKVAudioEvent::UpdateStateMachine(float dt)
{
    return CKVAudioStateMachine::Update(dt);
}

// Adds a manual reference and takes back a doom. An unloaded event starts to load at its next
// update, not here.
bool CKVAudioEvent::Capture()
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_Capture_NotSetUp), false;
    ++m_manualReferences;
    m_flags &= uint8_t(~kFlagDoomed);
    return true;
}

// Drops one manual reference, or all of them: from 3, Release(false) leaves 2 and Release(true)
// leaves 0. The count stops at 0, so a surplus call does no harm to it. Reaching 0 doesn't unload
// the event without a doom.
bool CKVAudioEvent::Release(bool all)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_Release_NotSetUp), false;
    if (m_manualReferences != 0)
        m_manualReferences = all ? 0 : m_manualReferences - 1;
    return true;
}

// Unloading waits until the references are gone as well, and a capture before then cancels the
// mark.
bool CKVAudioEvent::Doom()
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_Doom_NotSetUp), false;
    m_flags |= kFlagDoomed;
    return true;
}

// Instances have a count of their own, so releasing all manual references leaves a playing
// instance's hold in place.
bool CKVAudioEvent::CaptureForKVAudioEventInstance()
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_CaptureForKVAudioEventInstance_NotSetUp), false;
    ++m_instanceReferences;
    m_flags &= uint8_t(~kFlagDoomed);
    return true;
}

// Works like Release on the instances' count. ShutDown and GiveUpLoading pass true, as they can't
// wait for each instance to let go.
bool CKVAudioEvent::ReleaseForKVAudioEventInstance(bool all)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_ReleaseForKVAudioEventInstance_NotSetUp), false;
    if (m_instanceReferences != 0)
        m_instanceReferences = all ? 0 : m_instanceReferences - 1;
    return true;
}

// Goes through the info handle and doesn't check whether the data is loaded.
bool CKVAudioEvent::PrepareForPlay(const CKVAudioVector& position)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_PrepareForPlay_NotSetUp), false;
    if (!PrepareFMODEventForPlay(position))
        return ReportSite(KVAudioSite::Event_PrepareForPlay_Failed, ToWide(m_name).c_str()), false;
    return true;
}

// The return value tells whether the query worked, not whether the event loops; looping is
// meaningful only after true.
bool CKVAudioEvent::GetIsLooping(bool& looping)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_GetIsLooping_NotSetUp), false;
    if (!GetFMODEventIsLooping(looping))
        return ReportSite(KVAudioSite::Event_GetIsLooping_Failed, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioEvent::GetMinMaxDistance(float& minimum, float& maximum)
{
    if (!GetIsSetUp())
        return ReportSite(KVAudioSite::Event_GetMinMaxDistance_NotSetUp), false;
    if (!GetFMODEventMinMaxDistance(minimum, maximum))
        return ReportSite(KVAudioSite::Event_GetMinMaxDistance_Failed, ToWide(m_name).c_str()), false;
    return true;
}

// ---- the engine's side ----

bool CKVAudioEvent::SetUpFMODEvent(const std::string& name)
{
    const std::u16string wide = ToWide(name);
    FMOD::EventSystem* eventSystem = EventSystem();
    m_infoEvent = nullptr;
    // Info-only mode yields a handle without loading the sound data. That handle serves the later
    // property queries and identifies the event when its data is freed.
    const FMOD::Result found =
        eventSystem ? eventSystem->getEvent(name.c_str(), FMOD::kEventModeInfoOnly, &m_infoEvent)
                    : FMOD::kNoEngine;
    if (found != FMOD::kOk || !m_infoEvent)
    {
        m_infoEvent = nullptr;
        return ReportSite(KVAudioSite::Event_SetUpFMODEvent_Info, wide.c_str(), found), false;
    }
    FMOD::EngineGuid engineGuid;
    FMOD::EventInfo info;
    // The engine writes the GUID through this pointer into the local variable; it is copied to
    // m_guid only once getInfo has succeeded.
    info.guid = &engineGuid;
    const FMOD::Result result = m_infoEvent->getInfo(nullptr, &info);

    char field[kDiagNameFieldSize];
    FillDiagNameField(field, name);
    const uint32_t mode = FMOD::kEventModeInfoOnly;
    // Taken before the result of getInfo is checked, so a failure there still leaves a numbered
    // log record. A query that found no event has returned above and uses no number.
    m_nameSerial = TakeGetEventSerial();
    LogDiagnostic(KVAudioDiagTag::GetEventByName,
                  {{field, sizeof field}, {&mode, sizeof mode}, {&m_nameSerial, sizeof m_nameSerial}});
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_SetUpFMODEvent_GetInfo, wide.c_str(), result), false;
    m_guid.data1 = engineGuid.data1;
    m_guid.data2 = engineGuid.data2;
    m_guid.data3 = engineGuid.data3;
    std::memcpy(m_guid.data4, engineGuid.data4, sizeof m_guid.data4);
    return true;
}

// Starts a load that runs in the background, using the GUID stored by SetUp. Success means only
// that it was started; StateLoadingUpdate follows its progress.
bool CKVAudioEvent::LoadFMODEvent()
{
    const FMOD::EngineGuid engineGuid = ToEngineGuid(m_guid);
    FMOD::EventSystem* eventSystem = EventSystem();
    const uint32_t mode = FMOD::kEventModeNonBlocking;
    auto load = [&]
    {
        // Cleared before each try, so a failed first try leaves no handle behind for the second.
        m_loadingEvent = nullptr;
        return eventSystem ? eventSystem->getEventByGUID(&engineGuid, mode, &m_loadingEvent)
                           : FMOD::kNoEngine;
    };
    FMOD::Result result = load();
    // Short of memory, the load is tried once more, but only if something was freed: with freed at
    // 0 the second try would meet the same shortage.
    if (result == FMOD::kOutOfMemory)
    {
        int32_t freed = 0;
        CKVAudioCore* core = CKVAudioCore::GetInstance();
        if (core && core->FreeUnusedFMODMemory(&freed) && freed > 0)
            result = load();
    }
    // One number and one log record cover both tries.
    m_guidSerial = TakeGetEventSerial();
    LogDiagnostic(
        KVAudioDiagTag::GetEventByGuid,
        {{&engineGuid, sizeof engineGuid}, {&mode, sizeof mode}, {&m_guidSerial, sizeof m_guidSerial}});
    if (result != FMOD::kOk || !m_loadingEvent)
    {
        m_loadingEvent = nullptr;
        return ReportSite(KVAudioSite::Event_LoadFMODEvent_Failed, ToWide(m_name).c_str(), result), false;
    }
    return true;
}

// Translates the engine's flags into a load state. A load that failed is still a successful query,
// with the failure given in state; false means that the state couldn't be determined.
bool CKVAudioEvent::GetFMODEventState(int32_t& state)
{
    const std::u16string wide = ToWide(m_name);
    uint32_t flags = 0;
    const FMOD::Result result = m_loadingEvent ? m_loadingEvent->getState(&flags) : FMOD::kNotFound;
    // An error code that comes with the error flag describes the load itself and is handled below.
    // Only a code without the flag ends here, as does a missing handle, because flags is then
    // still 0.
    if (result != FMOD::kOk && (flags & FMOD::kEventStateError) == 0)
        return ReportSite(KVAudioSite::Event_GetFMODEventState_Failed, wide.c_str(), result), false;
    if (flags & FMOD::kEventStateError)
    {
        ReportSite(KVAudioSite::Event_GetFMODEventState_Error, wide.c_str(), result);
        state = result == FMOD::kOutOfMemory ? kLoadStateOutOfMemory : kLoadStateFailed;
        return true;
    }
    // Tested before ready, so an event with both flags still counts as loading.
    if (flags & FMOD::kEventStateLoading)
    {
        state = kLoadStateLoading;
        return true;
    }
    if (flags & FMOD::kEventStateReady)
    {
        state = kLoadStateReady;
        return true;
    }
    return ReportSite(KVAudioSite::Event_GetFMODEventState_Unexpected, wide.c_str(), int32_t(flags)), false;
}

// Event data is freed through the parent group, which is found from the info handle. If that
// fails, the loading handle and the memory figure stay as they were.
bool CKVAudioEvent::UnloadFMODEvent()
{
    const std::u16string wide = ToWide(m_name);
    FMOD::EventGroup* group = nullptr;
    const FMOD::Result parent = m_infoEvent ? m_infoEvent->getParentGroup(&group) : FMOD::kNotFound;
    if (parent != FMOD::kOk || !group)
        return ReportSite(KVAudioSite::Event_UnloadFMODEvent_Group, wide.c_str(), parent), false;
    const FMOD::Result result = group->freeEventData(m_infoEvent, true);
    LogDiagnostic(KVAudioDiagTag::FreeEvent, {{&m_nameSerial, sizeof m_nameSerial}});
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_UnloadFMODEvent_Free, wide.c_str(), result), false;
    // m_infoEvent is kept, so the event can be queried and loaded again later.
    m_loadingEvent = nullptr;
    m_memoryUsed = 0;
    return true;
}

// Sets the position with a velocity of 0 and passes no orientation. The log record is written
// before the result is checked, so a failed call is logged too.
bool CKVAudioEvent::PrepareFMODEventForPlay(const CKVAudioVector& position)
{
    const FMOD::Vector enginePosition{position.x, position.y, position.z};
    const FMOD::Vector velocity{};
    const FMOD::Result result =
        m_infoEvent ? m_infoEvent->set3DAttributes(&enginePosition, &velocity, nullptr) : FMOD::kNotFound;
    LogDiagnostic(KVAudioDiagTag::EventSet3D, {{&m_nameSerial, sizeof m_nameSerial},
                                               {&enginePosition, sizeof enginePosition},
                                               {&velocity, sizeof velocity}});
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_PrepareFMODEventForPlay_Failed, ToWide(m_name).c_str(), result),
               false;
    return true;
}

// The engine tells whether the event ends by itself, which is the opposite of looping: 0 gives
// true and 1 gives false. With 2 there is no answer, so the query fails and looping isn't written.
bool CKVAudioEvent::GetFMODEventIsLooping(bool& looping)
{
    const std::u16string wide = ToWide(m_name);
    int32_t willTerminate = 0;
    const FMOD::Result result =
        m_infoEvent ? m_infoEvent->getPropertyByIndex(FMOD::kEventPropertyWillTerminate, &willTerminate)
                    : FMOD::kNotFound;
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_GetFMODEventIsLooping_Property, wide.c_str(), result), false;
    switch (willTerminate)
    {
    case 0:
        looping = true;
        return true;
    case 1:
        looping = false;
        return true;
    case 2:
        return ReportSite(KVAudioSite::Event_GetFMODEventIsLooping_Unknown, wide.c_str()), false;
    default:
        return ReportSite(KVAudioSite::Event_GetFMODEventIsLooping_Unexpected, wide.c_str(), willTerminate),
               false;
    }
}

// Both distances start at 0 and stay so, with success, for a 2D event or one whose rolloff has
// none of the known bits. Callers therefore have to accept 0 and 0 as a valid answer.
bool CKVAudioEvent::GetFMODEventMinMaxDistance(float& minimum, float& maximum)
{
    const std::u16string wide = ToWide(m_name);
    minimum = 0.0f;
    maximum = 0.0f;
    if (!m_infoEvent)
        return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Mode, wide.c_str(), FMOD::kNotFound),
               false;
    int32_t mode = 0;
    FMOD::Result result = m_infoEvent->getPropertyByIndex(FMOD::kEventPropertyMode, &mode);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Mode, wide.c_str(), result), false;
    if (mode == kModeProperty2D)
        return true;
    uint32_t rolloff = 0;
    result = m_infoEvent->getPropertyByIndex(FMOD::kEventPropertyRolloffFlags, &rolloff);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Rolloff, wide.c_str(), result), false;
    // Tested before the custom bit, so the distance properties win if both are set.
    if (rolloff & (kRolloffLogarithmic | kRolloffLinear))
    {
        result = m_infoEvent->getPropertyByIndex(FMOD::kEventPropertyMinDistance, &minimum);
        if (result != FMOD::kOk)
            return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Min, wide.c_str(), result), false;
        result = m_infoEvent->getPropertyByIndex(FMOD::kEventPropertyMaxDistance, &maximum);
        if (result != FMOD::kOk)
            return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Max, wide.c_str(), result), false;
        return true;
    }
    if (rolloff & kRolloffCustom)
    {
        FMOD::EventParameter* distance = nullptr;
        // A custom rolloff without this parameter isn't an error: the distances stay at 0.
        if (m_infoEvent->getParameter(kDistanceParameter, &distance) != FMOD::kOk || !distance)
            return true;
        result = distance->getRange(&minimum, &maximum);
        if (result != FMOD::kOk)
            return ReportSite(KVAudioSite::Event_GetFMODEventMinMaxDistance_Range, wide.c_str(), result),
                   false;
    }
    return true;
}

// Reads through m_loadingEvent, so it has to run before that handle is dropped.
bool CKVAudioEvent::FigureFMODEventMemoryUsedAmount()
{
    const FMOD::Result result =
        m_loadingEvent ? m_loadingEvent->getMemoryInfo(kAllMemoryBits, kAllMemoryBits, &m_memoryUsed)
                       : FMOD::kNotFound;
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Event_FigureFMODEventMemoryUsedAmount_Failed, ToWide(m_name).c_str(),
                          result),
               false;
    return true;
}

// ---- the states ----

void CKVAudioEvent::GiveUpLoading()
{
    SetNextState(&m_stateUnloaded);
    // Without dropping the references, StateUnloadedUpdate would find them and start the failed
    // load again at once.
    ReleaseForKVAudioEventInstance(true);
    Release(true);
}

void CKVAudioEvent::StateUnloadedBegin(float) {}

// The doom mark needs no check, because each capture clears it.
void CKVAudioEvent::StateUnloadedUpdate(float)
{
    if (GetReferenceCount() != 0)
        SetNextState(&m_stateLoading);
}

void CKVAudioEvent::StateUnloadedEnd(float) {}

// Gives the core a chance to free memory before the load asks for more. A load that can't be
// started is given up here, without waiting for a first update.
void CKVAudioEvent::StateLoadingBegin(float)
{
    if (CKVAudioCore* core = CKVAudioCore::GetInstance())
        core->FreeUnusedFMODMemoryIfNecessary(nullptr);
    if (!LoadFMODEvent())
    {
        ReportSite(KVAudioSite::Event_StateLoadingBegin_Load, ToWide(m_name).c_str());
        GiveUpLoading();
    }
}

void CKVAudioEvent::StateLoadingUpdate(float)
{
    int32_t state = kLoadStateLoading;
    if (!GetFMODEventState(state))
    {
        ReportSite(KVAudioSite::Event_StateLoadingUpdate_State, ToWide(m_name).c_str());
        GiveUpLoading();
        return;
    }
    // If memory can be freed, the failed load is dropped and the loading state requested again, so
    // that its begin issues a new load. This may repeat as long as something is freed; once
    // nothing is, the case falls through to an ordinary failure.
    if (state == kLoadStateOutOfMemory)
    {
        int32_t freed = 0;
        CKVAudioCore* core = CKVAudioCore::GetInstance();
        if (core && core->FreeUnusedFMODMemory(&freed) && freed > 0)
        {
            UnloadFMODEvent();
            SetNextState(&m_stateLoading);
            return;
        }
        state = kLoadStateFailed;
    }
    switch (state)
    {
    case kLoadStateFailed:
        ReportSite(KVAudioSite::Event_StateLoadingUpdate_Error, ToWide(m_name).c_str());
        GiveUpLoading();
        break;
    case kLoadStateReady:
        // Must come before the next line, since the memory figure is read through the loading
        // handle. A failure here doesn't keep the event from becoming loaded.
        FigureFMODEventMemoryUsedAmount();
        m_loadingEvent = nullptr;
        SetNextState(&m_stateLoaded);
        break;
    // Still loading: nothing changes and the next update asks again.
    default:
        break;
    }
}

void CKVAudioEvent::StateLoadingEnd(float) {}

void CKVAudioEvent::StateLoadedBegin(float) {}

// Without a doom, an event with no references stays loaded and can be used again without a new
// load.
void CKVAudioEvent::StateLoadedUpdate(float)
{
    if (GetReferenceCount() == 0 && GetIsDoomed())
        SetNextState(&m_stateUnloaded);
}

// Freeing the data when the state ends covers every way out of loaded. A failure is only reported,
// and the change of state goes ahead.
void CKVAudioEvent::StateLoadedEnd(float)
{
    if (!UnloadFMODEvent())
        ReportSite(KVAudioSite::Event_StateLoadedEnd_Unload, ToWide(m_name).c_str());
}
} // namespace KVAudio
