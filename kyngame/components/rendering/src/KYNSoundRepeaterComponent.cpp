/*
 * Remembers the music cues, music parameters and ambient sounds of an area and repeats them to the
 * local character while it is inside. The initial Unserialize fills the three lists, and later
 * messages update them. On entry the character is sent the held state, with one message per
 * reference; on leaving, cues and sounds are taken back in the same way, while parameters stay as
 * they were set. While mInside is set, handlers also forward changes, so the character's counts
 * follow those of the area. Flashes are forwarded but not remembered.
 */
#include "kyngame/components/rendering/KYNSoundRepeaterComponent.h"

#include "SoundReplicaReader.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"

#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/Play2DAmbientSound.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/Stop2DAmbientSound.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{
// The copies that go to the local character carry every field as it came.
void CopyFields(const ActivateKVAudioMusicCue& from, ActivateKVAudioMusicCue& to)
{
    // The copy is made field by field, so a field added to one of these messages reaches the
    // character only once its overload here copies it too.
    to.m_BoredomTime = from.m_BoredomTime;
    to.m_KVAudioMusicCueID = from.m_KVAudioMusicCueID;
    to.m_KVAudioMusicCueName = from.m_KVAudioMusicCueName;
    to.m_Result = from.m_Result;
}
void CopyFields(const DeactivateKVAudioMusicCue& from, DeactivateKVAudioMusicCue& to)
{
    to.m_Force = from.m_Force;
    to.m_KVAudioMusicCueID = from.m_KVAudioMusicCueID;
    to.m_KVAudioMusicCueName = from.m_KVAudioMusicCueName;
    to.m_Result = from.m_Result;
}
void CopyFields(const FlashKVAudioMusicCue& from, FlashKVAudioMusicCue& to)
{
    to.m_KVAudioMusicCueID = from.m_KVAudioMusicCueID;
    to.m_KVAudioMusicCueName = from.m_KVAudioMusicCueName;
    to.m_Result = from.m_Result;
}
void CopyFields(const SetKVAudioMusicParameter& from, SetKVAudioMusicParameter& to)
{
    to.m_KVAudioMusicParameterID = from.m_KVAudioMusicParameterID;
    to.m_KVAudioMusicParameterName = from.m_KVAudioMusicParameterName;
    to.m_Result = from.m_Result;
    to.m_Value = from.m_Value;
}
void CopyFields(const Play2DAmbientSound& from, Play2DAmbientSound& to)
{
    to.m_KVAudioEventGUID = from.m_KVAudioEventGUID;
    to.m_Result = from.m_Result;
}
void CopyFields(const Stop2DAmbientSound& from, Stop2DAmbientSound& to)
{
    to.m_Force = from.m_Force;
    to.m_KVAudioEventGUID = from.m_KVAudioEventGUID;
    to.m_Result = from.m_Result;
}

// Sends a copy addressed to the target and leaves the original untouched, so whatever the receiver
// writes into the copy, m_Result included, is dropped with it. The CopyFields overload is chosen
// by Message, so each type sent needs one.
template <typename Message> void SendTo(KYNInterfaceTable& table, KYNOBJID target, const Message& message)
{
    GameMsgWrapper<Message> copy(target);
    CopyFields(message, copy.msg);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &copy, KYN_MSG_SITE);
}

// Linear search that returns the first match, or null. The pointer goes into the vector's storage,
// so it holds only until the next push_back or erase.
template <typename Entry, typename Key> Entry* FindEntry(std::vector<Entry>& entries, const Key& key)
{
    for (Entry& entry : entries)
    {
        // Decided at compile time: a Guid key compares the event, any other key the name. The
        // other branch is discarded, so an entry type needs just the field that its key is
        // compared with.
        if constexpr (std::is_same_v<Key, Guid>)
        {
            if (entry.event == key)
            {
                return &entry;
            }
        }
        else if (entry.name == key)
        {
            return &entry;
        }
    }
    return nullptr;
}

// One reference less, or none with force; the entry goes at 0. Unknown entries change nothing.
template <typename Entry, typename Key> void Uncount(std::vector<Entry>& entries, const Key& key, bool force)
{
    Entry* entry = FindEntry(entries, key);
    if (entry == nullptr)
    {
        return;
    }
    // Reads as (force || count == 0) ? 0 : count - 1. The test for 0 matters because a streamed
    // entry may hold 0, and 0 - 1 would wrap to 4294967295. A count of 2 becomes 1 and stays; a
    // count of 1 becomes 0 and the entry goes.
    entry->referenceCount = force || entry->referenceCount == 0 ? 0 : entry->referenceCount - 1;
    if (entry->referenceCount == 0)
    {
        // The pointer's distance from data() is the entry's index, which turns it into the
        // iterator that erase wants.
        entries.erase(entries.begin() + (entry - entries.data()));
    }
}
} // namespace

KYNSoundRepeaterComponent::KYNSoundRepeaterComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNSoundRepeaterComponent::Table() const
{
    return TableOrProcess(mTable);
}

bool KYNSoundRepeaterComponent::LoadDataFromTemplate(bool)
{
    return false;
}

bool KYNSoundRepeaterComponent::LoadConfigData(const KynNameValue&)
{
    return false;
}

bool KYNSoundRepeaterComponent::IsWorldEditorActive() const
{
    return KYNLevel::IsQMActive();
}

// Takes 64 bits so that a caller can pass a 32-bit count plus one without a wrap before the
// comparison. The cap also bounds the loops on entering and leaving, which send one message per
// reference.
uint32_t KYNSoundRepeaterComponent::CappedReferenceCount(uint64_t count, const char* what)
{
    if (count <= kMaxReferenceCount)
    {
        return static_cast<uint32_t>(count);
    }
    GetKynLogger().LogF(3, u"Sound repeater: reference count %llu of %hs held at %u",
                        static_cast<unsigned long long>(count), what, kMaxReferenceCount);
    return kMaxReferenceCount;
}

void KYNSoundRepeaterComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    // Only the initial update carries the lists into this component; from then on the message
    // handlers keep them current.
    if (!initialUpdate)
    {
        return;
    }
    // Each list is read whole into its place; an entry whose read ran past the end is not kept, and nor is
    // anything after it.
    mMusicCues.clear();
    // The length is a single byte, so a list holds at most 255 entries.
    uint8_t count = 0;
    stream.Read(count);
    for (uint32_t i = 0; i < count && !stream.GetReadError(); ++i)
    {
        MusicCue cue;
        // The reads follow the stream's order: name, count, boredom time. A parameter is name then
        // value, a sound is GUID then count, and changing the order would misread everything
        // behind it.
        SoundReplicaReader::ReadName(stream, cue.name);
        uint32_t references = 0;
        stream.Read(references);
        stream.Read(cue.boredomTime);
        if (stream.GetReadError())
        {
            // Leaves this list only. The ones below are still cleared, and their loops test
            // GetReadError before reading an entry, so no old entries remain beside a partial
            // update.
            break;
        }
        cue.referenceCount = CappedReferenceCount(references, cue.name.c_str());
        mMusicCues.push_back(std::move(cue));
    }
    mMusicParameters.clear();
    // Set back to 0 so that the length of the previous list cannot stand in for one that was not
    // read.
    count = 0;
    stream.Read(count);
    for (uint32_t i = 0; i < count && !stream.GetReadError(); ++i)
    {
        MusicParameter parameter;
        SoundReplicaReader::ReadName(stream, parameter.name);
        stream.Read(parameter.value);
        if (!stream.GetReadError())
        {
            mMusicParameters.push_back(std::move(parameter));
        }
    }
    mAmbientSounds.clear();
    count = 0;
    stream.Read(count);
    for (uint32_t i = 0; i < count && !stream.GetReadError(); ++i)
    {
        AmbientSound sound;
        SoundReplicaReader::ReadGuid(stream, sound.event);
        uint32_t references = 0;
        stream.Read(references);
        if (!stream.GetReadError())
        {
            // A count of 0 is kept as well; such an entry sends nothing on entering or leaving
            // until a play message raises it.
            sound.referenceCount = CappedReferenceCount(references, sound.event.ToString());
            mAmbientSounds.push_back(sound);
        }
    }
}

void KYNSoundRepeaterComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    using K = KYNSoundRepeaterComponent;
    static const CollisionPhantom collision;
    static const OffCollisionPhantom offCollision;
    static const QMAttributesPull attributesPull;
    static const QMControlsPull controlsPull;
    static const FlashKVAudioMusicCue flash;
    static const ActivateKVAudioMusicCue activate;
    static const DeactivateKVAudioMusicCue deactivate;
    static const SetKVAudioMusicParameter parameter;
    static const Play2DAmbientSound play;
    static const Stop2DAmbientSound stop;
    RegisterMessage(collision, &K::OnCollisionPhantom);
    RegisterMessage(offCollision, &K::OnOffCollisionPhantom);
    // Both editor messages share one handler, which tells them apart by ID.
    if (IsWorldEditorActive())
    {
        RegisterMessage(attributesPull, &K::OnEditorPull);
        RegisterMessage(controlsPull, &K::OnEditorPull);
    }
    RegisterMessage(flash, &K::OnFlashKVAudioMusicCue);
    RegisterMessage(activate, &K::OnActivateKVAudioMusicCue);
    RegisterMessage(deactivate, &K::OnDeactivateKVAudioMusicCue);
    RegisterMessage(parameter, &K::OnSetKVAudioMusicParameter);
    RegisterMessage(play, &K::OnPlay2DAmbientSound);
    RegisterMessage(stop, &K::OnStop2DAmbientSound);
}

// Asked anew on each use and not stored, so a change of local character is picked up. The phantom
// handlers take 0 as no character.
KYNOBJID KYNSoundRepeaterComponent::GetLocalCharacterGameObjectID() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

bool KYNSoundRepeaterComponent::OnCollisionPhantom(GameMessageBase& message)
{
    const KYNOBJID character = GetLocalCharacterGameObjectID();
    // Other objects touch the phantom too, and they must not start the area's music. The test for
    // 0 keeps an objectID of 0 from matching when there is no local character.
    if (static_cast<CollisionPhantom&>(message).objectID != character || character == 0)
    {
        return true;
    }
    // From here on the handlers forward what they record; up to now they only changed the lists.
    mInside = true;
    KYNInterfaceTable& table = Table();
    for (const MusicCue& cue : mMusicCues)
    {
        ActivateKVAudioMusicCue activate;
        activate.m_KVAudioMusicCueName = cue.name;
        activate.m_BoredomTime = cue.boredomTime;
        // A cue with a count of 3 is activated three times, so that the leave handler can take
        // back exactly as many references one by one.
        for (uint32_t i = 0; i < cue.referenceCount; ++i)
        {
            SendTo(table, character, activate);
        }
    }
    // Parameters have no count, so a single message with the latest value is enough.
    for (const MusicParameter& parameter : mMusicParameters)
    {
        SetKVAudioMusicParameter set;
        set.m_KVAudioMusicParameterName = parameter.name;
        set.m_Value = parameter.value;
        SendTo(table, character, set);
    }
    for (const AmbientSound& sound : mAmbientSounds)
    {
        Play2DAmbientSound play;
        play.m_KVAudioEventGUID = sound.event.ToString();
        for (uint32_t i = 0; i < sound.referenceCount; ++i)
        {
            SendTo(table, character, play);
        }
    }
    return true;
}

bool KYNSoundRepeaterComponent::OnOffCollisionPhantom(GameMessageBase& message)
{
    const KYNOBJID character = GetLocalCharacterGameObjectID();
    if (static_cast<OffCollisionPhantom&>(message).objectID != character || character == 0)
    {
        return true;
    }
    // From here on, changes go to the lists alone and reach the character on its next entry.
    mInside = false;
    KYNInterfaceTable& table = Table();
    for (const MusicCue& cue : mMusicCues)
    {
        DeactivateKVAudioMusicCue deactivate;
        deactivate.m_KVAudioMusicCueName = cue.name;
        // Uses the count as it is now, not as it was on entry: a cue entered with 2 and activated
        // once more inside is deactivated 3 times.
        for (uint32_t i = 0; i < cue.referenceCount; ++i)
        {
            SendTo(table, character, deactivate);
        }
    }
    // The stops are left unforced, so each takes back one reference and spares those the character
    // holds from elsewhere.
    for (const AmbientSound& sound : mAmbientSounds)
    {
        Stop2DAmbientSound stop;
        stop.m_KVAudioEventGUID = sound.event.ToString();
        for (uint32_t i = 0; i < sound.referenceCount; ++i)
        {
            SendTo(table, character, stop);
        }
    }
    return true;
}

bool KYNSoundRepeaterComponent::OnEditorPull(GameMessageBase& message)
{
    // The ID has to be checked before the cast, since the base reference alone does not tell which
    // of the two messages came.
    if (message.messageID == QMAttributesPull::kID)
    {
        static_cast<QMAttributesPull&>(message).wantsSpawned = true;
    }
    else
    {
        static_cast<QMControlsPull&>(message).wantsSpawned = true;
    }
    return true;
}

void KYNSoundRepeaterComponent::ForwardToLocalCharacter(const GameMessageBase& message) const
{
    // Outside the area nothing is sent; for cues, parameters and sounds the lists carry the state
    // over to the next entry.
    if (!mInside)
    {
        return;
    }
    const KYNOBJID character = GetLocalCharacterGameObjectID();
    KYNInterfaceTable& table = Table();
    // SendTo needs the concrete type to pick its CopyFields overload, so each case restores it
    // from the ID. A new relayed message needs a case here as well as its registration, or it
    // falls to default and is not sent.
    switch (message.messageID)
    {
    case FlashKVAudioMusicCue::kID:
        SendTo(table, character, static_cast<const FlashKVAudioMusicCue&>(message));
        break;
    case ActivateKVAudioMusicCue::kID:
        SendTo(table, character, static_cast<const ActivateKVAudioMusicCue&>(message));
        break;
    case DeactivateKVAudioMusicCue::kID:
        SendTo(table, character, static_cast<const DeactivateKVAudioMusicCue&>(message));
        break;
    case SetKVAudioMusicParameter::kID:
        SendTo(table, character, static_cast<const SetKVAudioMusicParameter&>(message));
        break;
    case Play2DAmbientSound::kID:
        SendTo(table, character, static_cast<const Play2DAmbientSound&>(message));
        break;
    case Stop2DAmbientSound::kID:
        SendTo(table, character, static_cast<const Stop2DAmbientSound&>(message));
        break;
    default:
        break;
    }
}

bool KYNSoundRepeaterComponent::OnFlashKVAudioMusicCue(GameMessageBase& message)
{
    // No list records a flash, so one that comes while the character is outside is not repeated on
    // entry.
    ForwardToLocalCharacter(message);
    return true;
}

bool KYNSoundRepeaterComponent::OnActivateKVAudioMusicCue(GameMessageBase& message)
{
    const auto& activate = static_cast<ActivateKVAudioMusicCue&>(message);
    if (MusicCue* cue = FindEntry(mMusicCues, activate.m_KVAudioMusicCueName))
    {
        // An unchanged result means the cap was reached. Forwarding even so would give the
        // character one activation more than the leave handler takes back.
        const uint32_t counted = CappedReferenceCount(uint64_t(cue->referenceCount) + 1, cue->name.c_str());
        if (counted == cue->referenceCount)
        {
            // Held at the maximum: the character keeps the count the area has.
            return true;
        }
        cue->referenceCount = counted;
        // The newest boredom time replaces the old one, and on entry it is sent with every
        // reference of the cue.
        cue->boredomTime = activate.m_BoredomTime;
    }
    else
    {
        mMusicCues.push_back({activate.m_KVAudioMusicCueName, 1, activate.m_BoredomTime});
    }
    // Forwarded only after the list has taken the change, on the new-cue path as on the counted
    // one.
    ForwardToLocalCharacter(message);
    return true;
}

bool KYNSoundRepeaterComponent::OnDeactivateKVAudioMusicCue(GameMessageBase& message)
{
    const auto& deactivate = static_cast<DeactivateKVAudioMusicCue&>(message);
    // Force drops the entry whatever its count. The forwarded copy carries m_Force too, so the
    // character is asked for the same.
    Uncount(mMusicCues, deactivate.m_KVAudioMusicCueName, deactivate.m_Force);
    ForwardToLocalCharacter(message);
    return true;
}

bool KYNSoundRepeaterComponent::OnSetKVAudioMusicParameter(GameMessageBase& message)
{
    const auto& set = static_cast<SetKVAudioMusicParameter&>(message);
    // The last value set wins and is what a later entry sends. Leaving the area does not remove
    // it.
    if (MusicParameter* parameter = FindEntry(mMusicParameters, set.m_KVAudioMusicParameterName))
    {
        parameter->value = set.m_Value;
    }
    else
    {
        mMusicParameters.push_back({set.m_KVAudioMusicParameterName, set.m_Value});
    }
    ForwardToLocalCharacter(message);
    return true;
}

bool KYNSoundRepeaterComponent::OnPlay2DAmbientSound(GameMessageBase& message)
{
    // The text is turned into a Guid because the list is searched by Guid, and the same value is
    // stored for a new sound.
    const Guid event(static_cast<Play2DAmbientSound&>(message).m_KVAudioEventGUID.c_str());
    if (AmbientSound* sound = FindEntry(mAmbientSounds, event))
    {
        const uint32_t counted = CappedReferenceCount(uint64_t(sound->referenceCount) + 1, event.ToString());
        // As with cues, a play beyond the cap is neither counted nor forwarded, so that plays and
        // stops stay equal in number.
        if (counted == sound->referenceCount)
        {
            return true;
        }
        sound->referenceCount = counted;
    }
    else
    {
        mAmbientSounds.push_back({event, 1});
    }
    ForwardToLocalCharacter(message);
    return true;
}

bool KYNSoundRepeaterComponent::OnStop2DAmbientSound(GameMessageBase& message)
{
    const auto& stop = static_cast<Stop2DAmbientSound&>(message);
    // Passing a Guid and not the text makes FindEntry compare the event field. The last reference,
    // or force, removes the entry, and the sound is then no longer started on entry.
    Uncount(mAmbientSounds, Guid(stop.m_KVAudioEventGUID.c_str()), stop.m_Force);
    ForwardToLocalCharacter(message);
    return true;
}
