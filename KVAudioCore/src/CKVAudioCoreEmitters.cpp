// The audio core's emitters: the registry of the emitters in use, the doomed ones that may still finish
// their sounds, and the public operations the sound interface calls with an emitter's ID.
//
// Completion callbacks run inside emitter walks (updates and stops) and may play, stop, set up or shut down
// emitters, so every walk over a registry finds its next entry by ID after each call, and an emitter ended
// from inside one of its own walks is only ended once that walk is over.
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEmitter.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"

#include <new>

namespace KVAudio
{
namespace
{
// Returns false so that a caller can report and fail in one return statement. The ID is reported
// as a signed number, so 4294967295 shows up as -1.
bool FailWithID(KVAudioSite site, uint32_t emitterID)
{
    ReportSite(site, int32_t(emitterID));
    return false;
}

// The wide string is a temporary that lives only until the ReportSite call returns, so its pointer
// is good for that call and no longer.
bool FailNamed(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}
} // namespace

// ---- public operations ----

bool CKVAudioCore::SetUpKVAudioEmitter(uint32_t& emitterID)
{
    // The caller's emitterID is left as it was when the core is not set up. Once
    // SetUpAndRegisterKVAudioEmitter is reached, a failure leaves 0 in it.
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_SetUpKVAudioEmitter_NotSetUp);
    return SetUpAndRegisterKVAudioEmitter(emitterID);
}

// Stops the sounds first, then moves the emitter to the doomed registry, where
// UpdateKVAudioEmitters ends it once nothing on it plays. From then on GetKVAudioEmitter no longer
// finds the ID, although fading or one-shot sounds may still be heard.
bool CKVAudioCore::ShutDownKVAudioEmitter(uint32_t emitterID, bool allowPlaybackToFinish,
                                          bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_ShutDownKVAudioEmitter_NotSetUp);
    // One-shot sounds may play on when playback may finish; looping ones would never end.
    const bool stopped = allowPlaybackToFinish ? StopKVAudioEmitterAllLooping(emitterID, allowNativeFadeOut)
                                               : StopKVAudioEmitterAll(emitterID, allowNativeFadeOut);
    // An unknown ID lands here too. It is then reported four times: by the stop, here, by
    // UnregisterKVAudioEmitter and by ShutDownAndUnregisterKVAudioEmitter, and the result is
    // false. A known emitter that could not be stopped is taken out and ended without the doomed
    // stage, and the result is true.
    if (!stopped)
    {
        ReportSite(allowPlaybackToFinish ? KVAudioSite::Core_ShutDownKVAudioEmitter_StopAllLooping
                                         : KVAudioSite::Core_ShutDownKVAudioEmitter_StopAll,
                   int32_t(emitterID));
        const bool ended = ShutDownAndUnregisterKVAudioEmitter(m_emitters, emitterID);
        EndDeferredKVAudioEmitters();
        return ended;
    }
    // The result is not passed on. A callback run by the stop above may already have shut down
    // this same ID, in which case DoomKVAudioEmitter finds nothing, reports it, and the call still
    // returns true.
    DoomKVAudioEmitter(emitterID);
    // Needed although the stop above did the same, because DoomKVAudioEmitter can itself defer an
    // emitter when its ID is already among the doomed ones.
    EndDeferredKVAudioEmitters();
    return true;
}

// The emitter is looked up before the set, so when both are unknown only the emitter is reported.
// The other operations that take an emitter and a name or GUID keep the same order.
bool CKVAudioCore::MetaifyKVAudioEmitter(uint32_t emitterID, const std::string& metaEventSetName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_MetaifyKVAudioEmitter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_MetaifyKVAudioEmitter_Invalid, emitterID);
    CKVAudioMetaEventSet* metaEventSet = GetKVAudioMetaEventSet(metaEventSetName);
    if (!metaEventSet)
        return FailNamed(KVAudioSite::Core_MetaifyKVAudioEmitter_NoSet, metaEventSetName);
    return emitter->Metaify(metaEventSet);
}

bool CKVAudioCore::UnMetaifyKVAudioEmitter(uint32_t emitterID, const std::string& metaEventSetName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_UnMetaifyKVAudioEmitter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_UnMetaifyKVAudioEmitter_Invalid, emitterID);
    CKVAudioMetaEventSet* metaEventSet = GetKVAudioMetaEventSet(metaEventSetName);
    if (!metaEventSet)
        return FailNamed(KVAudioSite::Core_UnMetaifyKVAudioEmitter_NoSet, metaEventSetName);
    return emitter->UnMetaify(metaEventSet);
}

bool CKVAudioCore::GetIsKVAudioEmitterMetaified(uint32_t emitterID, const std::string& setName,
                                                bool& metaified)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetIsKVAudioEmitterMetaified_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetIsKVAudioEmitterMetaified_Invalid, emitterID);
    CKVAudioMetaEventSet* metaEventSet = GetKVAudioMetaEventSet(setName);
    if (!metaEventSet)
        return FailNamed(KVAudioSite::Core_GetIsKVAudioEmitterMetaified_NoSet, setName);
    return emitter->GetIsMetaified(metaEventSet, metaified);
}

bool CKVAudioCore::SetKVAudioEmitterPosition(uint32_t emitterID, float x, float y, float z)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_SetKVAudioEmitterPosition_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_SetKVAudioEmitterPosition_Invalid, emitterID);
    return emitter->SetPosition(CKVAudioVector(x, y, z));
}

bool CKVAudioCore::GetKVAudioEmitterPosition(uint32_t emitterID, float& x, float& y, float& z)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioEmitterPosition_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetKVAudioEmitterPosition_Invalid, emitterID);
    // Read into a local first, so x, y and z change only when the whole call succeeds.
    CKVAudioVector position;
    if (!emitter->GetPosition(position))
        return FailWithID(KVAudioSite::Core_GetKVAudioEmitterPosition_Failed, emitterID);
    x = position.x;
    y = position.y;
    z = position.z;
    return true;
}

bool CKVAudioCore::SetKVAudioEmitterParameter(uint32_t emitterID, const std::string& parameterName,
                                              float value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_SetKVAudioEmitterParameter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_SetKVAudioEmitterParameter_Invalid, emitterID);
    return emitter->SetParameter(parameterName, value);
}

bool CKVAudioCore::GetKVAudioEmitterParameter(uint32_t emitterID, const std::string& parameterName,
                                              float& value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetKVAudioEmitterParameter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetKVAudioEmitterParameter_Invalid, emitterID);
    return emitter->GetParameter(parameterName, value);
}

bool CKVAudioCore::MuteKVAudioEmitter(uint32_t emitterID)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_MuteKVAudioEmitter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_MuteKVAudioEmitter_Invalid, emitterID);
    if (!emitter->Mute())
        return FailWithID(KVAudioSite::Core_MuteKVAudioEmitter_Failed, emitterID);
    return true;
}

bool CKVAudioCore::UnmuteKVAudioEmitter(uint32_t emitterID)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_UnmuteKVAudioEmitter_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_UnmuteKVAudioEmitter_Invalid, emitterID);
    if (!emitter->Unmute())
        return FailWithID(KVAudioSite::Core_UnmuteKVAudioEmitter_Failed, emitterID);
    return true;
}

bool CKVAudioCore::PlayKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName,
                                      KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                                      int64_t callbackData)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_PlayKVAudioEmitterMetaEvent_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_PlayKVAudioEmitterMetaEvent_Invalid, emitterID);
    const CKVAudioMetaEvent* metaEvent = GetKVAudioMetaEvent(metaEventName);
    if (!metaEvent)
        return FailNamed(KVAudioSite::Core_PlayKVAudioEmitterMetaEvent_NoMetaEvent, metaEventName);
    // Unlike the stops, playing does not call EndDeferredKVAudioEmitters. An emitter waiting to be
    // ended stays in m_endingEmitters until a later stop, shut-down or update gets to it.
    return emitter->Play(metaEvent, callback, callbackTarget, callbackData);
}

// The null GUID is turned away before the emitter is looked up, so it gives false without a report
// even when the emitter ID is unknown too. The stop and playing queries have no such shortcut and
// look the null GUID up like any other.
bool CKVAudioCore::PlayKVAudioEmitter(uint32_t emitterID, const Guid& eventGuid,
                                      KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                                      int64_t callbackData)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_PlayKVAudioEmitterEvent_NotSetUp);
    // No sound asked for: the callers pass the null GUID for an object without one.
    if (eventGuid.IsNull())
        return false;
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_PlayKVAudioEmitterEvent_Invalid, emitterID);
    CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailNamed(KVAudioSite::Core_PlayKVAudioEmitterEvent_NoEvent, eventGuid.ToString());
    return emitter->Play(event, callback, callbackTarget, callbackData);
}

bool CKVAudioCore::StopKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName,
                                      bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_StopKVAudioEmitterMetaEvent_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_StopKVAudioEmitterMetaEvent_Invalid, emitterID);
    const CKVAudioMetaEvent* metaEvent = GetKVAudioMetaEvent(metaEventName);
    if (!metaEvent)
        return FailNamed(KVAudioSite::Core_StopKVAudioEmitterMetaEvent_NoMetaEvent, metaEventName);
    // The result is kept in a local because a callback run by the stop may have shut this emitter
    // down. The next call may then destroy it, so the emitter pointer must not be used after that
    // call.
    const bool stopped = emitter->Stop(metaEvent, allowNativeFadeOut);
    EndDeferredKVAudioEmitters();
    return stopped;
}

bool CKVAudioCore::StopKVAudioEmitter(uint32_t emitterID, const Guid& eventGuid, bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_StopKVAudioEmitterEvent_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_StopKVAudioEmitterEvent_Invalid, emitterID);
    const CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailNamed(KVAudioSite::Core_StopKVAudioEmitterEvent_NoEvent, eventGuid.ToString());
    const bool stopped = emitter->Stop(event, allowNativeFadeOut);
    EndDeferredKVAudioEmitters();
    return stopped;
}

bool CKVAudioCore::StopKVAudioEmitterAll(uint32_t emitterID, bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_StopKVAudioEmitterAll_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_StopKVAudioEmitterAll_Invalid, emitterID);
    // With callbacks running inside the stop, the emitter may leave the registry before StopAll
    // returns. EndKVAudioEmitter sees that it is busy and keeps the object alive until the call
    // below.
    const bool stopped = emitter->StopAll(allowNativeFadeOut);
    EndDeferredKVAudioEmitters();
    return stopped;
}

bool CKVAudioCore::StopKVAudioEmitterAllLooping(uint32_t emitterID, bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_StopKVAudioEmitterAllLooping_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_StopKVAudioEmitterAllLooping_Invalid, emitterID);
    const bool stopped = emitter->StopAllLooping(allowNativeFadeOut);
    EndDeferredKVAudioEmitters();
    return stopped;
}

// The last argument of the emitter's query, nullptr here, is where CountKVAudioEmittersPlaying
// asks for audibility as well. The playing flag is not written by this method itself, so it is
// only meaningful when the result is true.
bool CKVAudioCore::GetIsKVAudioEmitterPlaying(uint32_t emitterID, const std::string& metaEventName,
                                              bool includePrePlaying, bool& playing)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetIsKVAudioEmitterPlayingMetaEvent_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetIsKVAudioEmitterPlayingMetaEvent_Invalid, emitterID);
    const CKVAudioMetaEvent* metaEvent = GetKVAudioMetaEvent(metaEventName);
    if (!metaEvent)
        return FailNamed(KVAudioSite::Core_GetIsKVAudioEmitterPlayingMetaEvent_NoMetaEvent, metaEventName);
    return emitter->GetIsPlaying(metaEvent, includePrePlaying, playing, nullptr);
}

bool CKVAudioCore::GetIsKVAudioEmitterPlaying(uint32_t emitterID, const Guid& eventGuid,
                                              bool includePrePlaying, bool& playing)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetIsKVAudioEmitterPlayingEvent_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetIsKVAudioEmitterPlayingEvent_Invalid, emitterID);
    const CKVAudioEvent* event = GetKVAudioEvent(eventGuid);
    if (!event)
        return FailNamed(KVAudioSite::Core_GetIsKVAudioEmitterPlayingEvent_NoEvent, eventGuid.ToString());
    return emitter->GetIsPlaying(event, includePrePlaying, playing, nullptr);
}

bool CKVAudioCore::GetIsKVAudioEmitterPlayingAnything(uint32_t emitterID, bool includePrePlaying,
                                                      bool& playing)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_GetIsKVAudioEmitterPlayingAnything_NotSetUp);
    CKVAudioEmitter* emitter = GetKVAudioEmitter(emitterID);
    if (!emitter)
        return FailWithID(KVAudioSite::Core_GetIsKVAudioEmitterPlayingAnything_Invalid, emitterID);
    return emitter->GetIsPlayingAnything(playing, includePrePlaying);
}

// Stops the sounds of the registered emitters and then of the doomed ones, but takes no emitter
// out of its registry. The first failure ends both walks, so later emitters are not asked to stop,
// while the deferred ones are still ended.
bool CKVAudioCore::StopAllKVAudioEmitters(bool allowNativeFadeOut)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Core_StopAllKVAudioEmitters_NotSetUp);
    bool stopped = true;
    for (auto at = m_emitters.begin(); stopped && at != m_emitters.end();)
    {
        // Copied before the stop, since a callback may erase this entry and leave the iterator
        // invalid. With emitters 3, 5 and 9, if 5 is shut down during its own stop, upper_bound(5)
        // still leads on to 9.
        const uint32_t emitterID = at->first;
        if (!at->second->StopAll(allowNativeFadeOut))
            stopped = FailWithID(KVAudioSite::Core_StopAllKVAudioEmitters_Emitter, emitterID);
        at = m_emitters.upper_bound(emitterID);
    }
    // Walked second, so an emitter that a callback doomed during the first walk is reached here as
    // well.
    for (auto at = m_doomedEmitters.begin(); stopped && at != m_doomedEmitters.end();)
    {
        const uint32_t emitterID = at->first;
        if (!at->second->StopAll(allowNativeFadeOut))
            stopped = FailWithID(KVAudioSite::Core_StopAllKVAudioEmitters_Doomed, emitterID);
        at = m_doomedEmitters.upper_bound(emitterID);
    }
    EndDeferredKVAudioEmitters();
    return stopped;
}

// ---- the registries ----

CKVAudioEmitter* CKVAudioCore::CreateKVAudioEmitter()
{
    // Gives null instead of throwing when memory runs out, which SetUpAndRegisterKVAudioEmitter
    // checks for. The caller owns the result.
    return new (std::nothrow) CKVAudioEmitter();
}

// Searches the emitters in use only, so the ID of a doomed emitter counts as unknown to the public
// operations. The registry keeps ownership, and the pointer is good only until the emitter is
// ended.
CKVAudioEmitter* CKVAudioCore::GetKVAudioEmitter(uint32_t emitterID)
{
    const auto found = m_emitters.find(emitterID);
    return found == m_emitters.end() ? nullptr : found->second.get();
}

bool CKVAudioCore::SetUpAndRegisterKVAudioEmitter(uint32_t& emitterID)
{
    // Set to 0 up front, so each failure below leaves 0 with the caller and a real ID is written
    // only after the emitter is registered.
    emitterID = 0;
    std::unique_ptr<CKVAudioEmitter> emitter(CreateKVAudioEmitter());
    if (emitter)
        emitter->SetSleeper(m_sleeper);
    if (!emitter || !emitter->SetUp())
    {
        // An emitter whose set-up failed is shut down here before the unique_ptr deletes it.
        // Events differ: a failed CKVAudioEvent set-up does this itself.
        if (emitter)
            emitter->ShutDown();
        return FailAtSite(KVAudioSite::Core_SetUpAndRegisterKVAudioEmitter_SetUp);
    }
    const uint32_t id = emitter->GetID();
    // Checked before the emplace, which would not insert a second emitter under the same ID, so
    // that the new one can be shut down properly. Only the emitters in use are checked; a clash
    // with a doomed one is dealt with later by DoomKVAudioEmitter.
    if (m_emitters.count(id) != 0)
    {
        emitter->ShutDown();
        return FailWithID(KVAudioSite::Core_SetUpAndRegisterKVAudioEmitter_Duplicate, id);
    }
    m_emitters.emplace(id, std::move(emitter));
    emitterID = id;
    return true;
}

// Takes the emitter out of the given registry and hands its ownership to the caller without ending
// it. When the ID is unknown, the caller's emitter pointer is left untouched.
bool CKVAudioCore::UnregisterKVAudioEmitter(KVAudioEmitterRegistry& registry, uint32_t emitterID,
                                            std::unique_ptr<CKVAudioEmitter>& emitter)
{
    const auto found = registry.find(emitterID);
    if (found == registry.end())
        return FailWithID(KVAudioSite::Core_UnregisterKVAudioEmitter_Invalid, emitterID);
    // Moved out before the erase, so that erasing the entry destroys only an empty pointer and not
    // the emitter.
    emitter = std::move(found->second);
    registry.erase(found);
    return true;
}

// The entry is gone before the emitter is shut down, so a callback fired by its stopping sounds
// can no longer find it in this registry. Works for the emitters in use and for the doomed ones
// alike.
bool CKVAudioCore::ShutDownAndUnregisterKVAudioEmitter(KVAudioEmitterRegistry& registry, uint32_t emitterID)
{
    std::unique_ptr<CKVAudioEmitter> emitter;
    if (!UnregisterKVAudioEmitter(registry, emitterID, emitter))
        return FailWithID(KVAudioSite::Core_ShutDownAndUnregisterKVAudioEmitter_Unregister, emitterID);
    EndKVAudioEmitter(std::move(emitter));
    return true;
}

void CKVAudioCore::ShutDownAndUnregisterKVAudioEmitters(KVAudioEmitterRegistry& registry)
{
    // The registry is emptied first: the callbacks of the stopping sounds find no emitter of it, and one set
    // up meanwhile is ended by the next round.
    while (!registry.empty())
    {
        // Each round works on a private map, so callbacks may add to the registry without
        // disturbing the loop. If three emitters are ended and a callback sets up a fourth, the
        // first round ends three and the second round ends the one.
        KVAudioEmitterRegistry ending;
        ending.swap(registry);
        for (auto& [emitterID, emitter] : ending)
        {
            emitter->ShutDown();
            emitter.reset();
        }
    }
    // Emitters that were deferred earlier are in neither registry, so the rounds above do not
    // reach them.
    EndDeferredKVAudioEmitters();
}

// Moves the emitter from the registry in use to the doomed one. Only the unique_ptr moves and the
// object stays where it is, so this may happen while one of the emitter's own walks is still
// running.
bool CKVAudioCore::DoomKVAudioEmitter(uint32_t emitterID)
{
    std::unique_ptr<CKVAudioEmitter> emitter;
    if (!UnregisterKVAudioEmitter(m_emitters, emitterID, emitter))
        return FailWithID(KVAudioSite::Core_DoomKVAudioEmitter_Unregister, emitterID);
    // Done before the emitter is parked, so sounds that finish on a doomed emitter no longer call
    // back to whoever started them.
    emitter->ClearCallbacks();
    // Possible because set-up compares new IDs with the emitters in use only. The older doomed
    // emitter keeps its place and this one is ended at once, or deferred if it is busy, which cuts
    // off what it was still playing.
    if (m_doomedEmitters.count(emitterID) != 0)
    {
        ReportSite(KVAudioSite::Core_DoomKVAudioEmitter_Duplicate, int32_t(emitterID));
        EndKVAudioEmitter(std::move(emitter));
        return true;
    }
    m_doomedEmitters.emplace(emitterID, std::move(emitter));
    return true;
}

// Takes ownership and needs a non-null emitter. An idle one is shut down here and destroyed on
// return.
void CKVAudioCore::EndKVAudioEmitter(std::unique_ptr<CKVAudioEmitter> emitter)
{
    // Busy means that one of the emitter's own walks is still on the call stack. Destroying it now
    // would leave that walk running on freed memory, so it waits in m_endingEmitters.
    if (emitter->GetIsBusy())
    {
        m_endingEmitters.push_back(std::move(emitter));
        return;
    }
    emitter->ShutDown();
}

void CKVAudioCore::EndDeferredKVAudioEmitters()
{
    // The size is read again on each pass, because a callback run by a shut-down may add to the
    // list. With A busy and B and C idle, A is skipped, B is ended at index 1, C slides into index
    // 1 and is ended too, and only A stays.
    for (size_t index = 0; index < m_endingEmitters.size();)
    {
        if (m_endingEmitters[index]->GetIsBusy())
        {
            ++index;
            continue;
        }
        // Taken out of the list before the shut-down, so a nested call to this method from a
        // callback cannot end the same emitter twice.
        std::unique_ptr<CKVAudioEmitter> emitter = std::move(m_endingEmitters[index]);
        m_endingEmitters.erase(m_endingEmitters.begin() + std::ptrdiff_t(index));
        emitter->ShutDown();
    }
}

// Updates the emitters in use, then the doomed ones, and ends each doomed emitter that has fallen
// silent. A failure stops the walking, and one in the first walk skips the doomed emitters until
// the next update, but the deferred ones are ended either way.
bool CKVAudioCore::UpdateKVAudioEmitters(float deltaTime)
{
    bool updated = true;
    for (auto at = m_emitters.begin(); at != m_emitters.end();)
    {
        const uint32_t emitterID = at->first;
        if (!at->second->Update(deltaTime))
        {
            updated = FailWithID(KVAudioSite::Core_UpdateKVAudioEmitters_Emitter, emitterID);
            break;
        }
        // The iterator may be invalid after Update, so the next entry is found by ID. IDs only
        // rise along the walk: an emitter set up meanwhile with a higher ID is still updated in
        // this pass, one with a lower ID waits for the next.
        at = m_emitters.upper_bound(emitterID);
    }
    for (auto at = m_doomedEmitters.begin(); updated && at != m_doomedEmitters.end();)
    {
        const uint32_t emitterID = at->first;
        CKVAudioEmitter& emitter = *at->second;
        // The query below passes true for includePrePlaying, so a sound that is still pre-playing
        // keeps its doomed emitter alive instead of being lost before it starts.
        bool playing = false;
        if (!emitter.Update(deltaTime))
            updated = FailWithID(KVAudioSite::Core_UpdateKVAudioEmitters_Doomed, emitterID);
        else if (!emitter.GetIsPlayingAnything(playing, true))
            updated = FailWithID(KVAudioSite::Core_UpdateKVAudioEmitters_DoomedPlaying, emitterID);
        else if (!playing)
            ShutDownAndUnregisterKVAudioEmitter(m_doomedEmitters, emitterID);
        // The entry may just have been erased and the emitter destroyed, so neither the iterator
        // nor the emitter reference may be used here. The copied ID is enough to go on.
        at = m_doomedEmitters.upper_bound(emitterID);
    }
    EndDeferredKVAudioEmitters();
    return updated;
}

// ---- statistics ----

int32_t CKVAudioCore::GetNumPlayingKVAudioEmitters(const KVAudioEmitterRegistry& registry) const
{
    int32_t count = 0;
    for (const auto& [emitterID, emitter] : registry)
    {
        bool playing = false;
        // Pre-playing sounds are left out, and an emitter whose query fails counts as not playing.
        if (emitter->GetIsPlayingAnything(playing, false) && playing)
            ++count;
    }
    return count;
}

// Counts emitters, not sounds: one that plays the event several times adds 1. Audible ones are a
// subset of the playing ones, so with four emitters of which one fails its query, one is silent
// and two play, one of them audibly, the result is 2 playing and 1 audible.
void CKVAudioCore::CountKVAudioEmittersPlaying(const KVAudioEmitterRegistry& registry,
                                               const CKVAudioEvent& event, int32_t& playing,
                                               int32_t& audible) const
{
    playing = 0;
    audible = 0;
    for (const auto& [emitterID, emitter] : registry)
    {
        bool isPlaying = false;
        bool isAudible = false;
        if (!emitter->GetIsPlaying(&event, false, isPlaying, &isAudible) || !isPlaying)
            continue;
        ++playing;
        if (isAudible)
            ++audible;
    }
}
} // namespace KVAudio
