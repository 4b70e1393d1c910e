/*
 * Drives one playback of a sound event through a state machine: stopped, loading, playing,
 * stopping, unloading and back to stopped. Play and Stop mostly just set a target state; the state
 * handlers, stepped by Update, compare it with where they are and choose the next state. Loading
 * captures the source event, playing fetches and starts an FMOD event, and unloading releases the
 * capture. The end of a sound arrives either from FMOD's ended callback or from polling, and both
 * lead to Finish. SetUp must succeed before the public controls work, and ShutDown steps the
 * machine until it rests. Progress is told to the owner through one callback.
 */
#include "KVAudioCore/CKVAudioEventInstance.h"

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "platform/system/SystemSleeper.h"

#include <cmath>
#include <cstring>

namespace KVAudio
{
namespace
{
// A bit tested against the mode property read back from the engine event; without it no position
// or velocity is sent.
constexpr int32_t kModeFlag3D = 0x10;
// Audibility closer to zero than this counts as silence: 0.00005 is inaudible, while 0.0002 goes
// on to the mute and channel checks.
constexpr float kAudibilityTolerance = 0.0001f;

// Does nothing when there is no core or no logger, so callers need no check. The records hold
// addresses of the callers' locals, which are good only for the length of this call.
void LogDiagnostic(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records)
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    if (CKVAudioDiagnosticLogger* logger = core ? core->GetDiagnosticLogger() : nullptr)
        logger->LogGroup(tag, records);
}

bool Refuse(KVAudioSite site)
{
    ReportSite(site);
    return false;
}

// The user data is the instance pointer that PlayFMODEvent registers, which is why the cast back
// from void* holds. Other callback types are acknowledged with kOk and ignored.
FMOD::Result EndedCallback(FMOD::Event*, int32_t type, void*, void*, void* userData)
{
    if (type == FMOD::kEventCallbackEnded && userData)
        OnSoundEventInstanceFMODEventEnded(static_cast<CKVAudioEventInstance*>(userData));
    return FMOD::kOk;
}

// The empty text handed back by reference, made on first use.
const std::string& NoName()
{
    static const std::string empty;
    return empty;
}
} // namespace

// An end that comes outside playing is reported but still carried through, since Finish is what
// moves the instance on to unloading.
void OnSoundEventInstanceFMODEventEnded(CKVAudioEventInstance* instance)
{
    if (!instance->GetIsPlaying())
        ReportSite(KVAudioSite::Instance_Ended_OutsidePlaying, ToWide(instance->SourceName()).c_str());
    // The engine event is over and may go to another instance: it keeps no pointer to this one.
    instance->ClearFMODEventCallback();
    instance->Finish();
}

// Binds each state to this instance through its begin, update and end handlers. Choosing the first
// state is left to SetUp.
CKVAudioEventInstance::CKVAudioEventInstance()
    : m_stateStopped("STOPPED", this, &CKVAudioEventInstance::StateStoppedBegin,
                     &CKVAudioEventInstance::StateStoppedUpdate, &CKVAudioEventInstance::StateStoppedEnd),
      m_stateLoading("LOADING", this, &CKVAudioEventInstance::StateLoadingBegin,
                     &CKVAudioEventInstance::StateLoadingUpdate, &CKVAudioEventInstance::StateLoadingEnd),
      m_statePlaying("PLAYING", this, &CKVAudioEventInstance::StatePlayingBegin,
                     &CKVAudioEventInstance::StatePlayingUpdate, &CKVAudioEventInstance::StatePlayingEnd),
      m_stateStopping("STOPPING", this, &CKVAudioEventInstance::StateStoppingBegin,
                      &CKVAudioEventInstance::StateStoppingUpdate, &CKVAudioEventInstance::StateStoppingEnd),
      m_stateUnloading("UNLOADING", this, &CKVAudioEventInstance::StateUnloadingBegin,
                       &CKVAudioEventInstance::StateUnloadingUpdate,
                       &CKVAudioEventInstance::StateUnloadingEnd)
{
}

// Expects ShutDown to have run: an instance still set up is reported, not shut down here. The
// callback is cleared regardless, because the engine holds a raw pointer to this object.
CKVAudioEventInstance::~CKVAudioEventInstance()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Instance_Destructor_SetUp);
    ClearFMODEventCallback();
}

// Works before set-up too, so reports can call it at any time. Returning a reference needs a
// string that outlives the call, hence NoName rather than a temporary.
const std::string& CKVAudioEventInstance::SourceName() const
{
    return m_sourceEvent ? m_sourceEvent->GetName() : NoName();
}

// A second call on a set-up instance returns true and ignores its arguments; ShutDown must come
// first to change the event, emitter or callback. Emitter ID 0 is refused as invalid.
bool CKVAudioEventInstance::SetUp(CKVAudioEvent* sourceEvent, uint32_t owningEmitterID,
                                  KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                                  int64_t callbackData)
{
    if (GetIsSetUp())
        return true;
    // Shared exit for failures: it reports, with the event name where one is known, then lets
    // ShutDown undo whatever was reached. ShutDown copes with a source event that was never
    // stored.
    auto fail = [this](KVAudioSite site, const std::string* name)
    {
        if (name)
            ReportSite(site, ToWide(*name).c_str());
        else
            ReportSite(site);
        ShutDown();
        return false;
    };
    if (!sourceEvent)
        return fail(KVAudioSite::Instance_SetUp_NullEvent, nullptr);
    if (owningEmitterID == 0)
        return fail(KVAudioSite::Instance_SetUp_EmitterID, nullptr);
    if (!sourceEvent->GetIsSetUp())
        return fail(KVAudioSite::Instance_SetUp_EventNotSetUp, &sourceEvent->GetName());
    m_sourceEvent = sourceEvent;
    m_owningEmitterID = owningEmitterID;
    m_position.Zero();
    m_velocity.Zero();
    SetNextState(GetInitialState());
    // A step of zero time gets the machine going from its initial state, whose update handler
    // picks stopped as the next one.
    if (!UpdateStateMachine(0.0f))
        return fail(KVAudioSite::Instance_SetUp_StateMachine, &sourceEvent->GetName());
    // Stored only after the last check has passed, so a failed set-up sends no notification from
    // this attempt.
    m_callback = callback;
    m_callbackTarget = callbackTarget;
    m_callbackData = callbackData;
    m_flags |= kFlagSetUp;
    return true;
}

// Sets the target directly instead of calling Stop, which refuses an instance that is not set up,
// as is the case when SetUp fails. The owner's callback stays in place, so notifications can still
// arrive while the loop runs.
void CKVAudioEventInstance::ShutDown()
{
    // With the fade flag cleared, the stop issued by the state handlers is immediate, so the loop
    // below need not wait out a fade.
    m_flags &= uint8_t(~kFlagFadeOut);
    m_targetState = &m_stateStopped;
    // An instance that never got past its set-up checks has no states to wait for.
    if (m_sourceEvent && (GetCurrentState() != GetInitialState() || GetPendingState()))
    {
        // Each pass steps the states by hand and sleeps only if the instance is still moving. The
        // number of passes is bounded, so an engine that never reports the end cannot hang the
        // caller.
        for (int attempt = 0; attempt < kShutDownAttempts && !GetIsStopped(); ++attempt)
        {
            UpdateStateMachine(0.0f);
            if (!GetIsStopped())
                (m_sleeper ? *m_sleeper : SystemSleeper::Default()).Sleep(kShutDownSleepMilliseconds);
        }
        // The last attempt's update may have brought it to rest: only an instance still moving is an abort.
        if (!GetIsStopped())
            ReportSite(KVAudioSite::Instance_ShutDown_SafetyLoop);
    }
    // What the engine still holds of this instance goes before the instance does.
    ClearFMODEventCallback();
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioEventInstance::Update(float dt)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_Update_NotSetUp);
    // Zero is a valid step. The comma expression used here and below reports first and then yields
    // false as the return value.
    if (dt < 0.0f)
        return ReportSite(KVAudioSite::Instance_Update_NegativeDelta, double(dt)), false;
    if (!UpdateStateMachine(dt))
        return ReportSite(KVAudioSite::Instance_Update_StateMachine, ToWide(SourceName()).c_str()), false;
    return true;
}

void CKVAudioEventInstance::UpdateInitialState(float)
{
    SetNextState(&m_stateStopped);
}

// Goes straight to the base class because this class's own Update refuses an instance whose set-up
// flag is clear, and SetUp must step the machine before that flag is set.
bool CKVAudioEventInstance::UpdateStateMachine(float dt)
{
    return CKVAudioStateMachine::Update(dt);
}

// Only records the wish: loading starts when a later update of the stopped state sees the new
// target. A true result therefore does not mean that sound has started.
bool CKVAudioEventInstance::Play()
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_Play_NotSetUp);
    // Restores the fade permission that an earlier Stop(false) or ShutDown may have cleared.
    m_flags |= kFlagFadeOut;
    m_targetState = &m_statePlaying;
    return true;
}

// Records the target and whether a fade is allowed; the engine event itself is stopped later by
// the state handlers.
bool CKVAudioEventInstance::Stop(bool allowFadeOut)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_Stop_NotSetUp);
    if (allowFadeOut)
        m_flags |= kFlagFadeOut;
    else
        m_flags &= uint8_t(~kFlagFadeOut);
    // Kept so that a Play not yet acted on can be told from an instance that was already idle.
    const CKVAudioStateBase* oldTarget = m_targetState;
    m_targetState = &m_stateStopped;
    // Play followed by Stop with no update between them never leaves the stopped state, so the
    // unloading state will not send the over notification. It is sent here instead, and a further
    // Stop finds the target already stopped and sends nothing.
    if (GetIsStopped() && oldTarget == &m_statePlaying)
        Notify(kCallbackOver);
    return true;
}

bool CKVAudioEventInstance::ClearCallback()
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_ClearCallback_NotSetUp);
    m_callback = nullptr;
    return true;
}

// The return value tells whether the question could be answered, and the answer is in the
// argument. An instance that is not playing gives true with audible set to false.
bool CKVAudioEventInstance::GetIsAudible(bool& audible)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_GetIsAudible_NotSetUp);
    audible = false;
    if (GetIsPlaying() && !GetIsFMODEventAudible(audible))
        return ReportSite(KVAudioSite::Instance_GetIsAudible_Failed, ToWide(SourceName()).c_str()), false;
    return true;
}

// Only stores the value; UpdateFMODEventSettings sends it to the engine on playing updates.
// Infinite or NaN components are refused and the previous position stays.
bool CKVAudioEventInstance::SetPosition(const CKVAudioVector& position)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_SetPosition_NotSetUp);
    if (!GetIsFinite(position.x) || !GetIsFinite(position.y) || !GetIsFinite(position.z))
        return ReportSite(KVAudioSite::Instance_SetPosition_Invalid, double(position.x), double(position.y),
                          double(position.z)),
               false;
    m_position = position;
    return true;
}

bool CKVAudioEventInstance::SetVelocity(const CKVAudioVector& velocity)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_SetVelocity_NotSetUp);
    if (!GetIsFinite(velocity.x) || !GetIsFinite(velocity.y) || !GetIsFinite(velocity.z))
        return ReportSite(KVAudioSite::Instance_SetVelocity_Invalid, double(velocity.x), double(velocity.y),
                          double(velocity.z)),
               false;
    m_velocity = velocity;
    return true;
}

// Unlike position, velocity and mute, the value is not kept by the instance: it goes to the
// current engine event or nowhere.
bool CKVAudioEventInstance::SetParameter(const std::string& name, float value)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_SetParameter_NotSetUp);
    if (!SetFMODEventParameter(name, value))
        return ReportSite(KVAudioSite::Instance_SetParameter_Failed, ToWide(SourceName()).c_str(),
                          ToWide(name).c_str()),
               false;
    return true;
}

// Changes only the wanted state, so it can be called before playback; the engine event is brought
// into line during playing updates.
bool CKVAudioEventInstance::Mute()
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_Mute_NotSetUp);
    m_muted = true;
    return true;
}

bool CKVAudioEventInstance::Unmute()
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_Unmute_NotSetUp);
    m_muted = false;
    return true;
}

bool CKVAudioEventInstance::GetSourceKVAudioEventIsLooping(bool& looping)
{
    if (!GetIsSetUp())
        return Refuse(KVAudioSite::Instance_GetSourceKVAudioEventIsLooping_NotSetUp);
    // The set-up flag checked above guarantees a source event, as SetUp stores it before setting
    // the flag.
    if (!m_sourceEvent->GetIsLooping(looping))
        return ReportSite(KVAudioSite::Instance_GetSourceKVAudioEventIsLooping_Failed,
                          ToWide(SourceName()).c_str()),
               false;
    return true;
}

// ---- the engine's side ----

CKVAudioEventInstance::PlayResult CKVAudioEventInstance::PlayFMODEvent()
{
    const std::u16string name = ToWide(SourceName());
    const Guid& guid = m_sourceEvent->GetGuid();
    FMOD::EngineGuid engineGuid;
    engineGuid.data1 = guid.data1;
    engineGuid.data2 = guid.data2;
    engineGuid.data3 = guid.data3;
    std::memcpy(engineGuid.data4, guid.data4, sizeof engineGuid.data4);
    const uint32_t mode = FMOD::kEventModeDefault;
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    FMOD::EventSystem* eventSystem = core ? core->GetFMODEventSystem() : nullptr;
    FMOD::Event* engineEvent = nullptr;
    FMOD::Result result =
        eventSystem ? eventSystem->getEventByGUID(&engineGuid, mode, &engineEvent) : FMOD::kNoEngine;
    // Success without an event is turned into an error, so the code below can rely on a valid
    // pointer.
    if (result == FMOD::kOk && !engineEvent)
        result = FMOD::kNotFound;
    // Taken before the result is checked, so failed requests are logged as well. The later start,
    // stop, parameter and 3D records carry the same number, which ties them to this request.
    m_serial = CKVAudioEvent::TakeGetEventSerial();
    LogDiagnostic(KVAudioDiagTag::GetEventByGuid,
                  {{&engineGuid, sizeof engineGuid}, {&mode, sizeof mode}, {&m_serial, sizeof m_serial}});
    if (result == FMOD::kNoEventFree)
        return kPlayRefused;
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_PlayFMODEvent_Get, name.c_str(), result), kPlayFailed;
    m_engineEvent = engineEvent;
    // Registered before start, so that an event which ends at once is still noticed.
    result = m_engineEvent->setCallback(&EndedCallback, this);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_PlayFMODEvent_Callback, name.c_str(), result), kPlayFailed;
    // Set only after registration succeeded, so ClearFMODEventCallback undoes nothing that was
    // never done.
    m_engineCallbackSet = true;
    result = m_engineEvent->start();
    if (result == FMOD::kOutOfMemory)
    {
        // One retry, and only if memory was really released: with freed at 0 the out-of-memory
        // result stands and is reported below. The core cannot be null here, since the event came
        // from its event system.
        int32_t freed = 0;
        if (core->FreeUnusedFMODMemory(&freed) && freed > 0)
            result = m_engineEvent->start();
    }
    LogDiagnostic(KVAudioDiagTag::EventStart, {{&m_serial, sizeof m_serial}});
    if (result != FMOD::kOk)
    {
        // Never started: the pool's event must not keep a pointer to this instance.
        ClearFMODEventCallback();
        return ReportSite(KVAudioSite::Instance_PlayFMODEvent_Start, name.c_str(), result), kPlayFailed;
    }
    return kPlayStarted;
}

// Can be called repeatedly: the flag is dropped before the engine call, so a second call returns
// early. The end handler, ShutDown and the destructor all rely on this.
void CKVAudioEventInstance::ClearFMODEventCallback()
{
    if (!m_engineCallbackSet || !m_engineEvent)
        return;
    m_engineCallbackSet = false;
    m_engineEvent->setCallback(nullptr, nullptr);
}

bool CKVAudioEventInstance::StopFMODEvent(bool allowFadeOut)
{
    // A fade needs both the caller's consent and the fade flag. StopFMODEvent(true) after
    // Stop(false) is still immediate, and StopFMODEvent(false) is immediate whatever the flag
    // says.
    const bool immediate = !(allowFadeOut && (m_flags & kFlagFadeOut) != 0);
    const FMOD::Result result = m_engineEvent ? m_engineEvent->stop(immediate) : FMOD::kNotFound;
    LogDiagnostic(KVAudioDiagTag::EventStop, {{&m_serial, sizeof m_serial}, {&immediate, 1}});
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_StopFMODEvent_Failed, ToWide(SourceName()).c_str(), result),
               false;
    return true;
}

bool CKVAudioEventInstance::GetIsFMODEventPlaying(bool& playing)
{
    uint32_t state = 0;
    const FMOD::Result result = m_engineEvent ? m_engineEvent->getState(&state) : FMOD::kNotFound;
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_GetIsFMODEventPlaying_Failed, ToWide(SourceName()).c_str(),
                          result),
               false;
    playing = (state & FMOD::kEventStatePlaying) != 0;
    return true;
}

// Runs from cheap checks to costly ones: overall audibility, then mute, then the channels one by
// one. Returning true with audible false means a successful check that found silence; false means
// that an engine query failed.
bool CKVAudioEventInstance::GetIsFMODEventAudible(bool& audible)
{
    audible = false;
    if (!m_engineEvent)
        return true;
    const std::u16string name = ToWide(SourceName());
    FMOD::EventInfo info;
    if (m_engineEvent->getInfo(nullptr, &info) != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_Info, name.c_str()), false;
    if (info.channelsPlaying == 0 || info.audibility < 0.0f ||
        std::fabs(info.audibility) < kAudibilityTolerance)
        return true;
    bool muted = false;
    if (m_engineEvent->getMute(&muted) != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_Mute, name.c_str()), false;
    if (muted)
        return true;
    FMOD::ChannelGroup* group = nullptr;
    if (m_engineEvent->getChannelGroup(&group) != FMOD::kOk || !group)
        return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_ChannelGroup, name.c_str()), false;
    int32_t count = 0;
    if (group->getNumChannels(&count) != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_NumChannels, name.c_str()), false;
    // One channel that is not virtual is enough. With two virtual channels followed by a real one,
    // the third pass sets audible and ends the loop; with no channels the answer stays false.
    for (int32_t index = 0; index < count; ++index)
    {
        FMOD::Channel* channel = nullptr;
        if (group->getChannel(index, &channel) != FMOD::kOk || !channel)
            return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_Channel, name.c_str(), index),
                   false;
        bool isVirtual = true;
        if (channel->isVirtual(&isVirtual) != FMOD::kOk)
            return ReportSite(KVAudioSite::Instance_GetIsFMODEventAudible_Virtual, name.c_str(), index),
                   false;
        if (!isVirtual)
        {
            audible = true;
            break;
        }
    }
    return true;
}

// A missing engine event or an unknown parameter name counts as success and the value is dropped,
// so callers may set parameters that a given event lacks. Only a failed setValue is an error.
bool CKVAudioEventInstance::SetFMODEventParameter(const std::string& name, float value)
{
    FMOD::EventParameter* parameter = nullptr;
    if (!m_engineEvent || m_engineEvent->getParameter(name.c_str(), &parameter) != FMOD::kOk || !parameter)
        return true;
    const FMOD::Result result = parameter->setValue(value);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_SetFMODEventParameter_Failed, ToWide(SourceName()).c_str(),
                          ToWide(name).c_str(), double(value), result),
               false;
    // The length is logged ahead of the name because the name's bytes are written without a
    // terminator: "rpm" gives 3 and then three bytes.
    const uint32_t length = uint32_t(name.size());
    LogDiagnostic(KVAudioDiagTag::EventSetParameter, {{&m_serial, sizeof m_serial},
                                                      {&length, sizeof length},
                                                      {name.data(), length},
                                                      {&value, sizeof value}});
    return true;
}

// Brings the engine event into line with the stored position, velocity and mute. It runs on
// playing updates, so a changed value takes effect at the next one.
bool CKVAudioEventInstance::UpdateFMODEventSettings()
{
    const std::u16string name = ToWide(SourceName());
    if (!m_engineEvent)
        return ReportSite(KVAudioSite::Instance_UpdateFMODEventSettings_Mode, name.c_str(), FMOD::kNotFound),
               false;
    int32_t mode = 0;
    FMOD::Result result = m_engineEvent->getPropertyByIndex(FMOD::kEventPropertyMode, &mode);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_UpdateFMODEventSettings_Mode, name.c_str(), result), false;
    if (mode & kModeFlag3D)
    {
        const FMOD::Vector position{m_position.x, m_position.y, m_position.z};
        const FMOD::Vector velocity{m_velocity.x, m_velocity.y, m_velocity.z};
        result = m_engineEvent->set3DAttributes(&position, &velocity, nullptr);
        LogDiagnostic(
            KVAudioDiagTag::EventSet3D,
            {{&m_serial, sizeof m_serial}, {&position, sizeof position}, {&velocity, sizeof velocity}});
        if (result != FMOD::kOk)
            return ReportSite(KVAudioSite::Instance_UpdateFMODEventSettings_3D, name.c_str(), result), false;
    }
    bool engineMuted = false;
    result = m_engineEvent->getMute(&engineMuted);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::Instance_UpdateFMODEventSettings_GetMute, name.c_str(), result), false;
    // Compared with the engine's own mute state rather than a remembered one, so setMute is called
    // only when the two differ.
    if (engineMuted != m_muted)
    {
        result = m_engineEvent->setMute(m_muted);
        if (result != FMOD::kOk)
            return ReportSite(KVAudioSite::Instance_UpdateFMODEventSettings_SetMute, name.c_str(), result),
                   false;
    }
    return true;
}

// ---- the transitions ----

void CKVAudioEventInstance::Notify(int32_t kind)
{
    if (m_callback)
        m_callback(kind, m_sourceEvent->GetGuid(), m_owningEmitterID, m_callbackTarget, m_callbackData);
}

void CKVAudioEventInstance::DebugLog(const char* text)
{
    if (CKVAudioCore* core = CKVAudioCore::GetInstance())
        core->DebugLogKVAudioEvent(*m_sourceEvent, "%s", text);
}

// Resetting the target matters: if it still said playing, the stopped state would load and play
// the event again. Over is not sent here but follows when unloading ends.
void CKVAudioEventInstance::Finish()
{
    m_targetState = &m_stateStopped;
    SetNextState(&m_stateUnloading);
    DebugLog("Finished!");
    Notify(kCallbackFinished);
}

void CKVAudioEventInstance::Fail()
{
    m_targetState = &m_stateStopped;
    SetNextState(&m_stateUnloading);
    DebugLog("Failed playback!");
    Notify(kCallbackFailed);
}

// Tells the owner the same as Fail but writes no debug line.
void CKVAudioEventInstance::Refused()
{
    m_targetState = &m_stateStopped;
    SetNextState(&m_stateUnloading);
    Notify(kCallbackFailed);
}

// Goes directly to stopped, because without a capture there is nothing for unloading to release.
// Skipping that state also skips its over notification, so it is sent here after the failure.
void CKVAudioEventInstance::AbortLoading()
{
    m_targetState = &m_stateStopped;
    SetNextState(&m_stateStopped);
    Notify(kCallbackFailed);
    Notify(kCallbackOver);
}

void CKVAudioEventInstance::StopPlaying()
{
    // Chosen before the engine is told to stop, so that if the ended callback fires inside that
    // call, the unloading state picked by Finish comes last and is not overwritten.
    SetNextState(&m_stateStopping);
    StopFMODEvent(true);
    DebugLog("Stopped!");
}

// The event was captured but never started, so it passes through unloading to be released. The
// owner hears over without a played or finished notification.
void CKVAudioEventInstance::StopBeforePlay()
{
    SetNextState(&m_stateUnloading);
    DebugLog("Stopped (during pre-play)!");
}

// ---- the states ----

void CKVAudioEventInstance::StateStoppedBegin(float) {}

void CKVAudioEventInstance::StateStoppedUpdate(float)
{
    if (m_targetState == &m_statePlaying)
        SetNextState(&m_stateLoading);
}

void CKVAudioEventInstance::StateStoppedEnd(float) {}

// The capture taken here is paired with the release in StateUnloadingBegin.
void CKVAudioEventInstance::StateLoadingBegin(float)
{
    if (!m_sourceEvent->CaptureForKVAudioEventInstance())
    {
        ReportSite(KVAudioSite::Instance_StateLoadingBegin_Capture, ToWide(SourceName()).c_str());
        AbortLoading();
    }
}

// The order of the tests matters: a stop request is looked at before the loaded check, so a sound
// cancelled while loading does not start even if its data has just become ready. If none of the
// tests holds, the state waits for the next update.
void CKVAudioEventInstance::StateLoadingUpdate(float)
{
    if (m_sourceEvent->GetReferenceCount() == 0)
    {
        ReportSite(KVAudioSite::Instance_StateLoadingUpdate_NotCaptured, ToWide(SourceName()).c_str());
        AbortLoading();
    }
    else if (m_targetState == &m_stateStopped)
    {
        StopBeforePlay();
    }
    else if (m_sourceEvent->GetIsLoaded())
    {
        SetNextState(&m_statePlaying);
    }
}

void CKVAudioEventInstance::StateLoadingEnd(float) {}

void CKVAudioEventInstance::StatePlayingBegin(float)
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    if (core)
        core->FreeUnusedFMODMemoryIfNecessary(nullptr);
    // Runs before an engine event is requested, so a failure here leaves nothing to stop in the
    // engine.
    if (!m_sourceEvent->PrepareForPlay(m_position))
    {
        ReportSite(KVAudioSite::Instance_StatePlayingBegin_Prepare, ToWide(SourceName()).c_str());
        Fail();
        return;
    }
    switch (PlayFMODEvent())
    {
    case kPlayStarted:
        DebugLog("Played!");
        Notify(kCallbackPlayed);
        break;
    case kPlayRefused:
        Refused();
        break;
    case kPlayFailed:
        ReportSite(KVAudioSite::Instance_StatePlayingBegin_Play, ToWide(SourceName()).c_str());
        Fail();
        break;
    }
}

// A stop request comes first, so an event about to be stopped gets no further settings. Otherwise
// the settings are sent and the engine is asked whether it still plays.
void CKVAudioEventInstance::StatePlayingUpdate(float)
{
    if (m_targetState == &m_stateStopped)
    {
        StopPlaying();
        return;
    }
    bool playing = false;
    bool ok = UpdateFMODEventSettings();
    if (!ok)
        ReportSite(KVAudioSite::Instance_StatePlayingUpdate_Settings, ToWide(SourceName()).c_str());
    else if (!(ok = GetIsFMODEventPlaying(playing)))
        ReportSite(KVAudioSite::Instance_StatePlayingUpdate_Playing, ToWide(SourceName()).c_str());
    if (!ok)
    {
        // The attempt is over for this instance: its engine event, stopped here, must not call back into it.
        ClearFMODEventCallback();
        Fail();
        StopFMODEvent(false);
        return;
    }
    // Catches an end that the callback has not delivered. Clearing the callback first keeps a late
    // one from running Finish again and notifying the owner twice.
    if (!playing)
    {
        ClearFMODEventCallback();
        Finish();
    }
}

void CKVAudioEventInstance::StatePlayingEnd(float) {}

void CKVAudioEventInstance::StateStoppingBegin(float) {}

// Leaves only through the engine's ended callback, whose Finish selects unloading. Calling
// Stop(false) during a fade clears the flag, and the next update here cuts the fade short.
void CKVAudioEventInstance::StateStoppingUpdate(float)
{
    if ((m_flags & kFlagFadeOut) == 0)
        StopFMODEvent(false);
}

void CKVAudioEventInstance::StateStoppingEnd(float) {}

void CKVAudioEventInstance::StateUnloadingBegin(float)
{
    m_sourceEvent->ReleaseForKVAudioEventInstance(false);
}

void CKVAudioEventInstance::StateUnloadingUpdate(float)
{
    SetNextState(&m_stateStopped);
}

// Sent on leaving the state, after the capture has been released, which makes it the last
// notification of a run. A sound that plays out gives played, finished, over; a refused one gives
// failed, over.
void CKVAudioEventInstance::StateUnloadingEnd(float)
{
    Notify(kCallbackOver);
}
} // namespace KVAudio
