/*
 * Plays a single event, mEventGUID, on one emitter whose ID is kept in mEmitterID, where 0 means
 * none. The GUID comes from the config data, the replicated stream or the world editor. A change
 * of event runs in a fixed order, stop, store, play, because StopEvent names the event by the GUID
 * held at that moment. The emitter is set up on the first play and reused until Shutdown; when the
 * audio goes down its ID is dropped, and the next set-up plays the event on a new one.
 */
#include "kyngame/components/rendering/KYNSoundAmbient3DComponent.h"

#include "SoundReplicaReader.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

namespace
{
constexpr const char16_t* kEventKey = u"KVAudioEventGUID";
constexpr const char16_t* kControlGroup = u"3DAmbientSound";

// The GUID of a wide text, or the value unchanged when the text does not parse.
void ParseInto(const std::u16string& text, Guid& event)
{
    event.Parse(WStringToString(text).c_str());
}
} // namespace

KYNSoundAmbient3DComponent::KYNSoundAmbient3DComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNSoundAmbient3DComponent::Table() const
{
    return TableOrProcess(mTable);
}

bool KYNSoundAmbient3DComponent::LoadDataFromTemplate(bool)
{
    return false;
}

bool KYNSoundAmbient3DComponent::IsWorldEditorActive() const
{
    return KYNLevel::IsQMActive();
}

bool KYNSoundAmbient3DComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(kEventKey))
    {
        // Text that does not parse leaves the GUID as it was, and without the key both GUIDs keep
        // their values.
        ParseInto(configData.GetWString(kEventKey), mInitialEventGUID);
        mEventGUID = mInitialEventGUID;
    }
    return true;
}

bool KYNSoundAmbient3DComponent::ReadDirtyFlag(BitStream& stream)
{
    const bool dirty = stream.ReadBit();
    // A bit read past the end counts as not dirty, so a cut-off stream leaves the running sound
    // alone.
    return dirty && !stream.GetReadError();
}

bool KYNSoundAmbient3DComponent::ReadEventGUID(BitStream& stream)
{
    // Read into a local first, so a failed read cannot leave half a GUID in mEventGUID.
    Guid event;
    SoundReplicaReader::ReadGuid(stream, event);
    if (stream.GetReadError())
    {
        return false;
    }
    mEventGUID = event;
    return true;
}

void KYNSoundAmbient3DComponent::Unserialize(BitStream& stream, bool)
{
    if (!ReadDirtyFlag(stream))
    {
        return;
    }
    // Has to come before ReadEventGUID, which overwrites the GUID that the stop message needs.
    StopEvent();
    // A cut-off GUID is not played; the old event stays stopped until a whole one comes.
    if (ReadEventGUID(stream))
    {
        PlayEvent();
    }
}

void KYNSoundAmbient3DComponent::OnLeaveScope()
{
    // Stops the event but keeps emitter and GUID, so a later PlayEvent can go on with the same
    // emitter.
    StopEvent();
}

void KYNSoundAmbient3DComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    using K = KYNSoundAmbient3DComponent;
    static const KVAudioPostSetUp postSetUp;
    static const KVAudioPreShutDown preShutDown;
    static const QMAttributesPush attributesPush;
    static const QMAttributesPull attributesPull;
    static const QMControlsPull controlsPull;
    RegisterMessage(postSetUp, &K::OnKVAudioPostSetUp);
    RegisterMessage(preShutDown, &K::OnKVAudioPreShutDown);
    const bool editor = IsWorldEditorActive();
    // In the editor the configured event starts right away. Elsewhere Startup plays nothing, and
    // the sound waits for Unserialize or for KVAudioPostSetUp.
    if (editor)
    {
        RegisterMessage(attributesPush, &K::OnQMAttributesPush);
        RegisterMessage(attributesPull, &K::OnQMAttributesPull);
        RegisterMessage(controlsPull, &K::OnQMControlsPull);
        PlayEvent();
    }
}

void KYNSoundAmbient3DComponent::Shutdown()
{
    // No StopEvent comes first: the flags let the sound finish and fade out, which a stop
    // beforehand would cut across.
    if (mEmitterID != 0 && GetOwner() != nullptr)
    {
        ShutDownKVAudioEmitter shutDown;
        shutDown.m_KVAudioEmitterID = mEmitterID;
        shutDown.m_AllowPlaybackToFinish = true;
        shutDown.m_AllowNativeFadeOut = true;
        GetOwner()->iSendMessage(shutDown);
    }
    mEmitterID = 0;
    KYNComponent::Shutdown();
}

bool KYNSoundAmbient3DComponent::SetUpEmitter()
{
    // Each PlayEvent comes through here, and an emitter that is already held is used again instead
    // of being replaced and lost.
    if (mEmitterID != 0)
    {
        return true;
    }
    SetUpKVAudioEmitter setUp;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(setUp);
    }
    if (!setUp.m_Result)
    {
        GetKynLogger().LogF(3, u"Failed to set up KVAudioEmitter!");
        return false;
    }
    mEmitterID = setUp.m_KVAudioEmitterID;
    return true;
}

bool KYNSoundAmbient3DComponent::PlayEvent()
{
    // Having no event is not an error; returning here also avoids setting up an emitter with
    // nothing to play.
    if (mEventGUID.IsNull())
    {
        return true;
    }
    if (!SetUpEmitter())
    {
        return false;
    }
    PlayKVAudioEmitter play;
    play.m_KVAudioEmitterID = mEmitterID;
    play.m_KVAudioEventGUID = mEventGUID.ToString();
    GetOwner()->iSendMessage(play);
    return play.m_Result;
}

bool KYNSoundAmbient3DComponent::StopEvent()
{
    // With no emitter, event or owner there is nothing to stop, which counts as success. Otherwise
    // just the event ends: mEmitterID stays valid for the next PlayEvent.
    if (mEmitterID == 0 || mEventGUID.IsNull() || GetOwner() == nullptr)
    {
        return true;
    }
    StopKVAudioEmitter stop;
    stop.m_KVAudioEmitterID = mEmitterID;
    stop.m_KVAudioEventGUID = mEventGUID.ToString();
    GetOwner()->iSendMessage(stop);
    return stop.m_Result;
}

bool KYNSoundAmbient3DComponent::OnKVAudioPostSetUp(GameMessageBase&)
{
    // OnKVAudioPreShutDown has set mEmitterID to 0 but left mEventGUID, so this asks for a new
    // emitter and starts the same event on it.
    PlayEvent();
    return true;
}

bool KYNSoundAmbient3DComponent::OnKVAudioPreShutDown(GameMessageBase&)
{
    // The audio goes down with the emitter; a shut-down now would name one that is no longer there.
    mEmitterID = 0;
    return true;
}

bool KYNSoundAmbient3DComponent::OnQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    // A push that does not carry the GUID leaves the sound playing without a break.
    if (!attributes.HasKey(kEventKey))
    {
        return true;
    }
    StopEvent();
    // Parsing starts from a fresh Guid, unlike in LoadConfigData, so text that does not parse
    // replaces the old event instead of keeping it.
    Guid edited;
    ParseInto(attributes.GetWString(kEventKey), edited);
    mInitialEventGUID = edited;
    mEventGUID = mInitialEventGUID;
    PlayEvent();
    return true;
}

bool KYNSoundAmbient3DComponent::OnQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    // Gives the configured GUID and not mEventGUID, which Unserialize may have changed since.
    pull.attributes.SetWString(kEventKey, StringToWString(mInitialEventGUID.ToString()));
    pull.wantsSpawned = true;
    return true;
}

bool KYNSoundAmbient3DComponent::OnQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    // The group is added once; if the manager already has it, it is left as it is. The control
    // uses kEventKey, the key that OnQMAttributesPush looks for.
    if (pull.controls != nullptr && !pull.controls->HasControlGroup(kControlGroup))
    {
        pull.controls->AddStringControl(kControlGroup, kEventKey, u"Initial KVAudioEvent GUID",
                                        kGuidTextLength);
    }
    pull.wantsSpawned = true;
    return true;
}
