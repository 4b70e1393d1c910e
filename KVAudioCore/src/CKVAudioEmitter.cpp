/*
 * Plays audio events from one moving position: a play request becomes an event instance, which the
 * emitter owns until that instance has stopped. The setters for position, parameters and mute only
 * store values; Update passes them to the instances, advances them and removes the stopped ones.
 * Requests by meta event are first translated to an event through the sets that Metaify attached,
 * then handled like requests by event. Requests are taken between SetUp and ShutDown; outside that
 * span they report a site and return false.
 */
#include "KVAudioCore/CKVAudioEmitter.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"
#include "platform/system/SystemSleeper.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace KVAudio
{
namespace
{
// Shared by all emitters and changed without a lock, so emitters must be constructed on one thread
// at a time.
uint32_t g_nextID = 1;

// The empty text handed back by reference, made on first use.
const std::string& NoName()
{
    static const std::string empty;
    return empty;
}

// Gives reports a name even for a null pointer, so a failed request without an event can still be
// reported.
const std::string& NameOf(const CKVAudioEvent* event)
{
    return event ? event->GetName() : NoName();
}

const std::string& NameOf(const CKVAudioMetaEvent* metaEvent)
{
    return metaEvent ? metaEvent->GetName() : NoName();
}

// The result is always false, so a caller can report and fail in one return statement.
bool FailNamed(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}
} // namespace

// A start at 0 is raised to 1. Emitters that already exist keep their IDs, and the new range isn't
// checked against them.
void CKVAudioEmitter::SetNextID(uint32_t id)
{
    g_nextID = id == 0 ? 1 : id;
}

// Takes the counter's value, then moves it on: after SetNextID(7) the next two emitters get 7 and
// 8. When the counter passes 4294967295 it wraps to 0 and is put back to 1.
CKVAudioEmitter::CKVAudioEmitter() : m_id(g_nextID++)
{
    // ID 0 stands for no emitter.
    if (g_nextID == 0)
        g_nextID = 1;
}

// Only reports an emitter that is still set up; it doesn't shut it down, so the owner has to call
// ShutDown first.
CKVAudioEmitter::~CKVAudioEmitter()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Emitter_Destructor_SetUp);
}

// Resets the motion state only. The mute flag is kept from before, and m_velocityIndex may start
// anywhere in the ring, because all samples are 0 and their average doesn't depend on order.
bool CKVAudioEmitter::SetUp()
{
    m_flags |= kFlagSetUp;
    m_position.Zero();
    // An invalid previous position means that no position has been given yet; FigureVelocity then
    // yields 0 until SetPosition supplies one.
    m_previousPosition.SetInvalid();
    for (CKVAudioVector& sample : m_velocities)
        sample.Zero();
    return true;
}

// Stops all instances without a fade, then steps Update until it has removed them, sleeping
// between attempts. The number of attempts is bounded, so an instance that never reports itself
// stopped can't hold up the caller for good.
void CKVAudioEmitter::ShutDown()
{
    StopAll(false);
    for (int attempt = 0; attempt < kShutDownAttempts && !m_instances.empty(); ++attempt)
    {
        // A step of 0 passes the check for negative steps and adds no velocity sample.
        Update(0.0f);
        if (!m_instances.empty())
            (m_sleeper ? *m_sleeper : SystemSleeper::Default()).Sleep(kShutDownSleepMilliseconds);
    }
    // The last attempt's update may have taken the last instance: only one left behind is an abort.
    if (!m_instances.empty())
        ReportSite(KVAudioSite::Emitter_ShutDown_SafetyLoop);
    m_metaEventSets.clear();
    m_parameters.clear();
    // Cleared last, because StopAll and Update refuse to work on an emitter that isn't set up.
    m_flags &= uint8_t(~kFlagSetUp);
}

// The first failure ends the pass, so the instances behind the failing one get no position,
// parameters or update in this call.
bool CKVAudioEmitter::Update(float dt)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_Update_NotSetUp);
    if (dt < 0.0f)
        return ReportSite(KVAudioSite::Emitter_Update_NegativeDelta, double(dt)), false;
    BusyScope busy(*this);
    CKVAudioVector velocity;
    // Worked out once before the loop: each call stores a sample, so calling it per instance would
    // fill the ring with the same step.
    FigureVelocity(dt, velocity);
    // A callback inside an instance's update may play on this emitter: the next entry is taken first, and an
    // instance added behind the last one waits for the next update.
    for (auto at = m_instances.begin(); at != m_instances.end();)
    {
        const auto next = std::next(at);
        CKVAudioEventInstance& instance = **at;
        if (!instance.SetPosition(m_position))
            return FailAtSite(KVAudioSite::Emitter_Update_Position);
        if (!instance.SetVelocity(velocity))
            return FailAtSite(KVAudioSite::Emitter_Update_Velocity);
        // All parameters are sent on each update, so an instance started after SetParameter gets
        // them too.
        for (const auto& [name, value] : m_parameters)
        {
            if (!instance.SetParameter(name, value))
                return FailAtSite(KVAudioSite::Emitter_Update_Parameter);
        }
        if (m_muted ? !instance.Mute() : !instance.Unmute())
            return FailAtSite(m_muted ? KVAudioSite::Emitter_Update_Mute
                                      : KVAudioSite::Emitter_Update_Unmute);
        if (!instance.Update(dt))
            return FailAtSite(KVAudioSite::Emitter_Update_Instance);
        // Tested after the instance's update, so one that stops during this pass is also removed
        // in it. ShutDown has to come before the erase, which destroys the instance.
        if (instance.GetIsStopped())
        {
            instance.ShutDown();
            m_instances.erase(at);
        }
        at = next;
    }
    return true;
}

bool CKVAudioEmitter::Metaify(CKVAudioMetaEventSet* metaEventSet)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_Metaify_NotSetUp);
    // GetKVAudioEvent takes the first set that yields an event, so with overlapping sets the
    // result would depend on the order of attachment. A refused set leaves the list unchanged.
    for (CKVAudioMetaEventSet* existing : m_metaEventSets)
    {
        bool overlap = false;
        if (!existing->CheckForOverlap(*metaEventSet, overlap))
            return ReportSite(KVAudioSite::Emitter_Metaify_Check, ToWide(metaEventSet->GetName()).c_str(),
                              ToWide(existing->GetName()).c_str()),
                   false;
        if (overlap)
            return ReportSite(KVAudioSite::Emitter_Metaify_Overlap, ToWide(metaEventSet->GetName()).c_str(),
                              ToWide(existing->GetName()).c_str()),
                   false;
    }
    // Only the pointer is kept: the caller still owns the set and must keep it alive until
    // UnMetaify or ShutDown.
    m_metaEventSets.push_back(metaEventSet);
    return true;
}

// Removing a set that isn't attached changes nothing and succeeds. Instances started through the
// set play on, but Stop by meta event can no longer find them through it.
bool CKVAudioEmitter::UnMetaify(CKVAudioMetaEventSet* metaEventSet)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_UnMetaify_NotSetUp);
    // An empty set may have been added twice, since it overlaps nothing; it goes entirely.
    std::erase(m_metaEventSets, metaEventSet);
    return true;
}

// Fails without a report when no attached set yields an event; GetKVAudioEvent reports only a set
// whose lookup fails.
bool CKVAudioEmitter::Play(const CKVAudioMetaEvent* metaEvent, KVAudioEventInstanceCallback callback,
                           uint64_t callbackTarget, int64_t callbackData)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_PlayMetaEvent_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(metaEvent);
    if (!event)
        return false;
    return Play(event, callback, callbackTarget, callbackData);
}

// The instance joins the list only once it has been set up and started, so Update and the stop
// calls never meet a half-made one. Position, parameters and mute reach it with the next Update.
bool CKVAudioEmitter::Play(CKVAudioEvent* event, KVAudioEventInstanceCallback callback,
                           uint64_t callbackTarget, int64_t callbackData)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_PlayEvent_NotSetUp);
    std::unique_ptr<CKVAudioEventInstance> instance(CreateKVAudioEventInstance());
    if (instance)
        instance->SetSleeper(m_sleeper);
    if (!instance || !instance->SetUp(event, m_id, callback, callbackTarget, callbackData))
    {
        // A set-up may fail partway, so the instance is shut down before the unique_ptr destroys
        // it.
        if (instance)
            instance->ShutDown();
        return FailNamed(KVAudioSite::Emitter_PlayEvent_SetUp, NameOf(event));
    }
    if (!instance->Play())
    {
        instance->ShutDown();
        return FailNamed(KVAudioSite::Emitter_PlayEvent_Play, NameOf(event));
    }
    m_instances.push_back(std::move(instance));
    return true;
}

// Unlike Play, this reports a meta event that has no translation, by name.
bool CKVAudioEmitter::Stop(const CKVAudioMetaEvent* metaEvent, bool allowFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_StopMetaEvent_NotSetUp);
    CKVAudioEvent* event = GetKVAudioEvent(metaEvent);
    if (!event)
        return FailNamed(KVAudioSite::Emitter_StopMetaEvent_Translate, NameOf(metaEvent));
    return Stop(event, allowFadeOut);
}

// Stops each instance of the event, however many there are, and returns true even if none matched.
// The instances stay in the list until Update finds them stopped.
bool CKVAudioEmitter::Stop(const CKVAudioEvent* event, bool allowFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_StopEvent_NotSetUp);
    BusyScope busy(*this);
    // A stop can end a play request at once, and its callback may play on this emitter.
    for (auto at = m_instances.begin(); at != m_instances.end();)
    {
        const auto next = std::next(at);
        if ((*at)->GetSourceKVAudioEvent() == event)
            (*at)->Stop(allowFadeOut);
        at = next;
    }
    return true;
}

// An instance that fails to stop ends the call, and those behind it are left playing.
bool CKVAudioEmitter::StopAll(bool allowFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_StopAll_NotSetUp);
    BusyScope busy(*this);
    for (auto at = m_instances.begin(); at != m_instances.end();)
    {
        const auto next = std::next(at);
        if (!(*at)->Stop(allowFadeOut))
            return FailAtSite(KVAudioSite::Emitter_StopAll_Stop);
        at = next;
    }
    return true;
}

// Whether an instance loops is asked of its source event; instances that don't loop play on to
// their end.
bool CKVAudioEmitter::StopAllLooping(bool allowFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_StopAllLooping_NotSetUp);
    BusyScope busy(*this);
    for (auto at = m_instances.begin(); at != m_instances.end();)
    {
        const auto next = std::next(at);
        bool looping = false;
        if (!(*at)->GetSourceKVAudioEventIsLooping(looping))
            return FailAtSite(KVAudioSite::Emitter_StopAllLooping_Looping);
        if (looping && !(*at)->Stop(allowFadeOut))
            return FailAtSite(KVAudioSite::Emitter_StopAllLooping_Stop);
        at = next;
    }
    return true;
}

// Covers only the instances in the list now; a later Play can bring in a new callback.
bool CKVAudioEmitter::ClearCallbacks()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_ClearCallbacks_NotSetUp);
    for (const std::unique_ptr<CKVAudioEventInstance>& instance : m_instances)
    {
        if (!instance->ClearCallback())
            return FailAtSite(KVAudioSite::Emitter_ClearCallbacks_Clear);
    }
    return true;
}

// A meta event without a translation counts as not playing, so the call succeeds with false in the
// outputs, where Stop would fail.
bool CKVAudioEmitter::GetIsPlaying(const CKVAudioMetaEvent* metaEvent, bool includePending, bool& playing,
                                   bool* audible)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetIsPlayingMetaEvent_NotSetUp);
    const CKVAudioEvent* event = GetKVAudioEvent(metaEvent);
    if (!event)
    {
        playing = false;
        if (audible)
            *audible = false;
        return true;
    }
    return GetIsPlaying(event, includePending, playing, audible);
}

// Without audible, the first playing match settles the answer. With it, the search goes on past
// silent matches: if the first is silent and the second audible, both outputs end up true; if both
// are silent, playing is true and audible false.
bool CKVAudioEmitter::GetIsPlaying(const CKVAudioEvent* event, bool includePending, bool& playing,
                                   bool* audible)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetIsPlayingEvent_NotSetUp);
    playing = false;
    if (audible)
        *audible = false;
    for (const std::unique_ptr<CKVAudioEventInstance>& instance : m_instances)
    {
        if (instance->GetSourceKVAudioEvent() != event ||
            !(instance->GetIsPlaying() || (includePending && instance->GetIsPending())))
            continue;
        playing = true;
        if (!audible)
            return true;
        if (!instance->GetIsAudible(*audible))
            return FailAtSite(KVAudioSite::Emitter_GetIsPlayingEvent_Audible);
        if (*audible)
            return true;
    }
    return true;
}

bool CKVAudioEmitter::GetIsPlayingAnything(bool& playing, bool includePending)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetIsPlayingAnything_NotSetUp);
    // An emitter without instances gives false.
    playing = std::any_of(m_instances.begin(), m_instances.end(),
                          [includePending](const std::unique_ptr<CKVAudioEventInstance>& instance) {
                              return instance->GetIsPlaying() || (includePending && instance->GetIsPending());
                          });
    return true;
}

// Stores the position for the next Update. Of several calls between two updates only the last
// counts for the velocity.
bool CKVAudioEmitter::SetPosition(const CKVAudioVector& position)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_SetPosition_NotSetUp);
    if (!position.GetIsValid())
        return ReportSite(KVAudioSite::Emitter_SetPosition_Invalid, double(position.x), double(position.y),
                          double(position.z)),
               false;
    m_position = position;
    // The first position gives a first velocity sample of 0.
    if (!m_previousPosition.GetIsValid())
        m_previousPosition = position;
    return true;
}

bool CKVAudioEmitter::GetPosition(CKVAudioVector& position)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetPosition_NotSetUp);
    position = m_position;
    return true;
}

bool CKVAudioEmitter::SetParameter(const std::string& name, float value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_SetParameter_NotSetUp);
    // A new name needs memory for its entry; running out becomes an ordinary failure instead of an
    // exception. A name already present just gets the new value.
    try
    {
        m_parameters[name] = value;
    }
    catch (const std::bad_alloc&)
    {
        return FailNamed(KVAudioSite::Emitter_SetParameter_Add, name);
    }
    return true;
}

// Reads the value stored on the emitter, not one held by an instance. For a name that was never
// set, value is left untouched.
bool CKVAudioEmitter::GetParameter(const std::string& name, float& value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetParameter_NotSetUp);
    const auto found = m_parameters.find(name);
    if (found == m_parameters.end())
        return FailNamed(KVAudioSite::Emitter_GetParameter_Unset, name);
    value = found->second;
    return true;
}

// Sets the flag only; the next Update mutes the instances, including those started in the
// meantime.
bool CKVAudioEmitter::Mute()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_Mute_NotSetUp);
    m_muted = true;
    return true;
}

bool CKVAudioEmitter::Unmute()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_Unmute_NotSetUp);
    m_muted = false;
    return true;
}

// Compares addresses, so another set with the same content doesn't match.
bool CKVAudioEmitter::GetIsMetaified(const CKVAudioMetaEventSet* metaEventSet, bool& metaified)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Emitter_GetIsMetaified_NotSetUp);
    metaified =
        std::find(m_metaEventSets.begin(), m_metaEventSets.end(), metaEventSet) != m_metaEventSets.end();
    return true;
}

// Gives null when memory runs out, which Play checks for. The caller owns the result.
CKVAudioEventInstance* CKVAudioEmitter::CreateKVAudioEventInstance()
{
    return new (std::nothrow) CKVAudioEventInstance();
}

// Averages the last kVelocitySamples velocities from a ring, which smooths out single jumps. The
// divisor is the full ring size even while zeros from SetUp remain, so the result ramps up: in a
// ring of 4, a first sample of 8 gives 2.
void CKVAudioEmitter::FigureVelocity(float dt, CKVAudioVector& velocity)
{
    velocity.Zero();
    if (!m_previousPosition.GetIsValid())
        return;
    // A step of no time adds no sample: its velocity would be a division by 0.
    if (!GetIsNearlyEqual(dt, 0.0f))
    {
        m_velocities[m_velocityIndex] = m_position.Subtract(m_previousPosition).Divide(dt);
        m_velocityIndex = (m_velocityIndex + 1) % kVelocitySamples;
        // Moves on only together with a sample, so a move made during a step of no time is
        // measured by the next real step.
        m_previousPosition = m_position;
    }
    for (const CKVAudioVector& sample : m_velocities)
        velocity.AddAssign(sample);
    velocity.DivideAssign(float(kVelocitySamples));
}

// The first set with an event wins, and a set that fails ends the search. Null therefore means
// either no translation or a failed lookup, and only the failure is reported.
CKVAudioEvent* CKVAudioEmitter::GetKVAudioEvent(const CKVAudioMetaEvent* metaEvent)
{
    for (CKVAudioMetaEventSet* metaEventSet : m_metaEventSets)
    {
        CKVAudioEvent* event = nullptr;
        if (!metaEventSet->GetKVAudioEvent(metaEvent, event))
        {
            FailNamed(KVAudioSite::Emitter_GetKVAudioEvent_Set, NameOf(metaEvent));
            return nullptr;
        }
        if (event)
            return event;
    }
    return nullptr;
}
} // namespace KVAudio
