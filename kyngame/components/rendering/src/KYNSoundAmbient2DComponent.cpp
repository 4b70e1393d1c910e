/*
 * Plays ambient sounds by reference count: mEvents ties each event GUID to an emitter and the
 * number of plays that still hold it. Play and stop messages move the count; a first play sets up
 * an emitter and starts the event, while the last stop, or a forced one, shuts the emitter down. A
 * done callback drops the entry whatever its count, and an audio restart rebuilds the map with new
 * emitters. Emitters are set up, played and shut down by messages sent through the owner.
 */
#include "kyngame/components/rendering/KYNSoundAmbient2DComponent.h"

#include "kynaudio/SoundMsg13017.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/Get2DAmbientSoundReport.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "gamemessages/Play2DAmbientSound.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/Stop2DAmbientSound.h"
#include "kynutil/KynLogger.h"

#include <limits>
#include <string>

KYNSoundAmbient2DComponent::KYNSoundAmbient2DComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNSoundAmbient2DComponent::Table() const
{
    return TableOrProcess(mTable);
}

bool KYNSoundAmbient2DComponent::LoadDataFromTemplate(bool)
{
    return false;
}

bool KYNSoundAmbient2DComponent::LoadConfigData(const KynNameValue&)
{
    return false;
}

void KYNSoundAmbient2DComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    using K = KYNSoundAmbient2DComponent;
    // Built once, on the first Startup, and shared by every later one.
    static const KVAudioPostSetUp postSetUp;
    static const KVAudioPreShutDown preShutDown;
    static const Play2DAmbientSound play;
    static const Stop2DAmbientSound stop;
    static const KVAudioCallback callback;
    static const Get2DAmbientSoundReport report;
    RegisterMessage(postSetUp, &K::OnKVAudioPostSetUp);
    RegisterMessage(preShutDown, &K::OnKVAudioPreShutDown);
    RegisterMessage(play, &K::OnPlay2DAmbientSound);
    RegisterMessage(stop, &K::OnStop2DAmbientSound);
    RegisterMessage(callback, &K::OnKVAudioCallback);
    RegisterMessage(report, &K::OnGet2DAmbientSoundReport);
}

void KYNSoundAmbient2DComponent::Shutdown()
{
    // Each pass erases one entry inside ShutDownAmbientEmitter, which is what ends the loop. It
    // comes before the base Shutdown because the messages go out through GetOwner().
    while (!mEvents.empty())
    {
        ShutDownAmbientEmitter(mEvents.begin()->second.emitterID);
    }
    KYNComponent::Shutdown();
}

bool KYNSoundAmbient2DComponent::AddAmbientSound(const Guid& event)
{
    const auto known = mEvents.find(event);
    if (known != mEvents.end())
    {
        // One more increment at 4294967295 would wrap the count to 0, and the next stop would then
        // end a sound that others still hold.
        if (known->second.referenceCount == std::numeric_limits<uint32_t>::max())
        {
            GetKynLogger().LogF(3, u"Cannot increment reference count!");
            return false;
        }
        ++known->second.referenceCount;
        return true;
    }
    const uint32_t emitterID = SetUpAmbientEmitter();
    if (emitterID == 0)
    {
        return false;
    }
    // The entry is in the map before the play message goes out, so if playing fails, one call to
    // ShutDownAmbientEmitter takes back both entry and emitter.
    if (!mEvents.emplace(event, Ambient2DEvent{emitterID, 1}).second)
    {
        GetKynLogger().LogF(3, u"Failed to add Ambient2DEvent to KVAudioEvent map!");
        ShutDownAmbientEmitter(emitterID);
        return false;
    }
    PlayKVAudioEmitter play;
    play.m_KVAudioEmitterID = emitterID;
    play.m_KVAudioEventGUID = event.ToString();
    // Names our own object as the receiver of the callbacks, which is how OnKVAudioCallback learns
    // that the event is done.
    play.m_TargetObjectIDForKVAudioCallbackMessages = GetOwner()->GetObjectID();
    GetOwner()->iSendMessage(play);
    if (!play.m_Result)
    {
        ShutDownAmbientEmitter(emitterID);
    }
    return play.m_Result;
}

bool KYNSoundAmbient2DComponent::RemoveAmbientSound(const Guid& event, bool force)
{
    const auto known = mEvents.find(event);
    if (known == mEvents.end())
    {
        // An event that is not held already counts as stopped, so this is a success.
        return true;
    }
    // With a count of 3, two stops lower it to 1 and the third shuts the emitter down; force does
    // so at once.
    if (known->second.referenceCount <= 1 || force)
    {
        ShutDownAmbientEmitter(known->second.emitterID);
    }
    else
    {
        --known->second.referenceCount;
    }
    return true;
}

// Returns 0 on failure, without an owner as well as on a refusal, so callers have a single value
// to test.
uint32_t KYNSoundAmbient2DComponent::SetUpAmbientEmitter()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return 0;
    }
    SetUpKVAudioEmitter setUp;
    owner->iSendMessage(setUp);
    // Emitter 0 names none, so an answer of it is a refusal too.
    if (!setUp.m_Result || setUp.m_KVAudioEmitterID == 0)
    {
        GetKynLogger().LogF(3, u"Failed to set up KVAudioEmitter!");
        return 0;
    }
    return setUp.m_KVAudioEmitterID;
}

// Also takes an emitter that has no entry, as when emplace fails: the search finds nothing and
// just the message is sent. The entry goes first, so a done callback during the send finds nothing
// to shut down again.
void KYNSoundAmbient2DComponent::ShutDownAmbientEmitter(uint32_t emitterID)
{
    for (auto entry = mEvents.begin(); entry != mEvents.end(); ++entry)
    {
        if (entry->second.emitterID == emitterID)
        {
            mEvents.erase(entry);
            // The erase has invalidated the iterator, so the loop must not advance it.
            break;
        }
    }
    ShutDownKVAudioEmitter shutDown;
    shutDown.m_KVAudioEmitterID = emitterID;
    shutDown.m_AllowPlaybackToFinish = true;
    shutDown.m_AllowNativeFadeOut = true;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(shutDown);
    }
}

bool KYNSoundAmbient2DComponent::OnKVAudioPostSetUp(GameMessageBase&)
{
    // The audio came back without our emitters: each event gets a new one and its count is built again.
    const std::map<Guid, Ambient2DEvent> playing = mEvents;
    // AddAmbientSound writes to mEvents, hence the copy. With the old entries still there it would
    // merely raise their counts and never ask for an emitter.
    mEvents.clear();
    for (const auto& [event, entry] : playing)
    {
        // For a count of 3, the first call sets up and plays, and the other two bring the count
        // from 1 to 3.
        for (uint32_t i = 0; i < entry.referenceCount; ++i)
        {
            AddAmbientSound(event);
        }
    }
    return true;
}

// The entries stay as they are, because OnKVAudioPostSetUp rebuilds the sounds from their counts.
bool KYNSoundAmbient2DComponent::OnKVAudioPreShutDown(GameMessageBase&)
{
    return true;
}

bool KYNSoundAmbient2DComponent::OnPlay2DAmbientSound(GameMessageBase& message)
{
    auto& play = static_cast<Play2DAmbientSound&>(message);
    play.m_Result = AddAmbientSound(Guid(play.m_KVAudioEventGUID.c_str()));
    return true;
}

bool KYNSoundAmbient2DComponent::OnStop2DAmbientSound(GameMessageBase& message)
{
    auto& stop = static_cast<Stop2DAmbientSound&>(message);
    stop.m_Result = RemoveAmbientSound(Guid(stop.m_KVAudioEventGUID.c_str()), stop.m_Force);
    return true;
}

bool KYNSoundAmbient2DComponent::OnKVAudioCallback(GameMessageBase& message)
{
    const auto& callback = static_cast<KVAudioCallback&>(message);
    if (callback.m_KVAudioCallbackType != KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE)
    {
        return true;
    }
    const auto known = mEvents.find(Guid(callback.m_KVAudioEventGUID.c_str()));
    // The emitter has to match as well as the event. If an event was stopped on emitter 5 and
    // played again on 6, a late callback for 5 must not end the new sound.
    if (known != mEvents.end() && known->second.emitterID == callback.m_KVAudioEmitterID)
    {
        ShutDownAmbientEmitter(callback.m_KVAudioEmitterID);
    }
    return true;
}

bool KYNSoundAmbient2DComponent::OnGet2DAmbientSoundReport(GameMessageBase& message)
{
    auto& report = static_cast<Get2DAmbientSoundReport&>(message);
    std::string text = "====================== 2DAMBIENTSOUND ==================\n";
    text += "Total playing 2DAmbientSounds:  " + std::to_string(mEvents.size()) + "\n";
    for (const auto& [event, entry] : mEvents)
    {
        SoundMsg13017 name;
        name.event = event;
        Table().SendInterfaceMessage(KYN_INTERFACE_SOUND, &name, KYN_MSG_SITE);
        // An event whose name query gets no answer has no line of its own but is still part of the
        // total above.
        if (name.answer)
        {
            text += "     " + name.eventName + " (reference count " + std::to_string(entry.referenceCount) +
                    ")\n";
        }
    }
    text += "========================================================\n";
    report.m_2DAmbientSoundReport = text;
    report.m_Result = true;
    return true;
}
