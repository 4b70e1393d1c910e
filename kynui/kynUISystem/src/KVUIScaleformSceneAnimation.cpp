/*
 * Plays named animation sequences on a scene's actor manager and turns the events the animation
 * reports into sounds and UI messages. TakeActor connects the actor to a callback object and
 * ReleaseActor disconnects it; the sequence methods do nothing useful without an actor. Playing
 * sequences are recorded in sequenceChannels by the first three characters of their name, so a new
 * one replaces the one recorded for its channel. When a non-looping sequence ends, the callback
 * posts a stop command that comes back through the UI interface to StopSequence, and also tells
 * the movie.
 */
#include "kynUISystem/KVUIScaleformScene.h"

#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <string>

namespace
{
constexpr const char* kAudioEventKey = "KVAE: ";
constexpr const char* kMetaEventKey = "KVAME: ";
// A brace-enclosed GUID: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
constexpr size_t kGuidTextLength = 38;
// Sequences whose names share their first three characters share a channel: "abc_one" and
// "abc_two" both use "abc". A shorter name is its own channel.
constexpr size_t kChannelLength = 3;
constexpr float kEndOfSequencePriority = 0.1f;

// TakeActor and PlaySequence both update the actor manager with this clock, so its times stay on
// one scale.
float Now()
{
    return GetKynFrameTimer().GetTimeSeconds();
}
} // namespace

// Holds a reference to the scene, which owns this object through animationCallback.
KVUIScaleformScene::AnimationCallback::AnimationCallback(KVUIScaleformScene& scene) : m_scene(scene) {}

// The marker may stand anywhere in the text key. Neither marker contains the other, and if a key
// holds both, the audio event wins because that branch returns.
void KVUIScaleformScene::AnimationCallback::TextKeyEvent(NiActorManager*, NiActorManager::SequenceID,
                                                         const std::string& textKey, float, float)
{
    KYNInterfaceTable& table = *m_scene.Table(nullptr);
    if (const size_t at = textKey.find(kAudioEventKey); at != std::string::npos)
    {
        // The key is the animation file's: a GUID cut short, or one that does not read, plays nothing.
        const std::string text =
            textKey.substr(at + std::char_traits<char>::length(kAudioEventKey), kGuidTextLength);
        Guid event;
        // The length test catches a key that ends early, since substr returns fewer characters
        // instead of failing.
        if (text.size() != kGuidTextLength || !event.Parse(text.c_str()))
        {
            GetKynLogger().LogF(3, u"Animation text key %S names no audio event GUID; ignored",
                                textKey.substr(0, 80).c_str());
            return;
        }
        // The message is sent, not posted, because the answer is read from this local object on
        // the next lines.
        CKVAudioGetEventIsLoopingMessage looping;
        looping.event = event;
        table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &looping, KYN_MSG_SITE);
        if (looping.isLooping)
        {
            GetKynLogger().LogF(4, u"Looping KVAudioEvent %S cannot be played via animation ETK!",
                                text.c_str());
            return;
        }
        PlayKVAudioEmitter(table, event);
        return;
    }
    if (const size_t at = textKey.find(kMetaEventKey); at != std::string::npos)
    {
        // For "KVAME: {Foo}" open is 7 and close is 11, so the name taken below starts at 8 and is
        // 3 characters long: "Foo".
        const size_t open = at + std::char_traits<char>::length(kMetaEventKey);
        const size_t close = textKey.find('}', open);
        if (open >= textKey.size() || textKey[open] != '{' || close == std::string::npos)
        {
            GetKynLogger().LogF(3, u"Animation text key %S names no meta event in braces; ignored",
                                textKey.substr(0, 80).c_str());
            return;
        }
        PlayKVAudioEmitter(table, textKey.substr(open + 1, close - open - 1));
    }
}

void KVUIScaleformScene::AnimationCallback::EndOfSequence(NiActorManager* actor,
                                                          NiActorManager::SequenceID id, float, float)
{
    // Looping sequences, and those whose scaled time is still short of their duration, are not
    // treated as ended. With a duration of 2.0, a time of 1.9 returns here and 2.0 goes on.
    NiControllerSequence* sequence = actor != nullptr ? actor->GetSequence(id) : nullptr;
    if (sequence == nullptr || sequence->GetCycleType() == NiControllerSequence::LOOP ||
        sequence->GetLastScaledTime() < sequence->GetDuration())
    {
        return;
    }
    KYNInterfaceTable& table = *m_scene.Table(nullptr);
    // The stop is posted, so the sequence is not deactivated from inside the actor manager's own
    // callback. StopSequence then checks the channel again, so a sequence replaced in the meantime
    // is left alone.
    auto stop = std::make_unique<UISceneCommand>();
    stop->SetCommand("stsq");
    stop->SetArguments(sequence->GetName());
    table.PostInterfaceMessage(KYN_INTERFACE_UI, kEndOfSequencePriority, std::move(stop), KYN_MSG_SITE);
    auto told = std::make_unique<UIInvokeFlash>();
    told->SetFunctionPath("_root.onEndOfSequence");
    told->SetArgument(UTF8ToWString(sequence->GetName()));
    table.PostInterfaceMessage(KYN_INTERFACE_UI, kEndOfSequencePriority, std::move(told), KYN_MSG_SITE);
}

// Call ReleaseActor before taking another actor: replacing animationCallback destroys the object
// the previous actor was given, and sequenceChannels would keep that actor's ids.
void KVUIScaleformScene::TakeActor(NiActorManager* actor)
{
    actorManager = actor;
    if (actorManager == nullptr)
    {
        return;
    }
    // Target, reset and first update come before the new callback is set, so this setup reports no
    // events to it.
    actorManager->SetTargetAnimation(NiActorManager::INVALID_SEQUENCE_ID);
    actorManager->Reset();
    actorManager->Update(Now());
    animationCallback = std::make_unique<AnimationCallback>(*this);
    actorManager->SetCallbackObject(animationCallback.get());
    actorManager->RegisterCallback(NiActorManager::END_OF_SEQUENCE, NiActorManager::ANY_SEQUENCE_ID);
    actorManager->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_SEQUENCE_ID,
                                   kAudioEventKey);
    actorManager->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_SEQUENCE_ID,
                                   kMetaEventKey);
}

void KVUIScaleformScene::ReleaseActor()
{
    if (actorManager != nullptr)
    {
        // Detach first: the actor manager was given a raw pointer to the object destroyed next.
        actorManager->SetCallbackObject(nullptr);
    }
    animationCallback.reset();
    actorManager = nullptr;
    // The recorded ids belong to the released actor and mean nothing for the next one.
    sequenceChannels.clear();
}

void KVUIScaleformScene::PlaySequence(const std::string& sequenceName, float frequency)
{
    if (actorManager == nullptr)
    {
        return;
    }
    const NiActorManager::SequenceID id = actorManager->FindSequenceID(sequenceName);
    NiControllerSequence* sequence = actorManager->GetSequence(id);
    if (id == NiActorManager::INVALID_SEQUENCE_ID || sequence == nullptr)
    {
        return;
    }
    const std::string channel = sequenceName.substr(0, kChannelLength);
    // This also matches the same sequence, so playing it again deactivates it and starts it anew.
    if (const auto playing = sequenceChannels.find(channel); playing != sequenceChannels.end())
    {
        actorManager->DeactivateSequence(playing->second);
    }
    sequence->SetFrequency(frequency);
    // The update sits between deactivation and activation, so the new sequence is activated with
    // the manager already at the current time.
    actorManager->Update(Now());
    actorManager->ActivateSequence(id, 0);
    sequenceChannels[channel] = id;
}

void KVUIScaleformScene::StopSequence(const std::string& sequenceName)
{
    if (actorManager == nullptr)
    {
        return;
    }
    const NiActorManager::SequenceID id = actorManager->FindSequenceID(sequenceName);
    if (id == NiActorManager::INVALID_SEQUENCE_ID)
    {
        return;
    }
    // Deactivates the sequence only while it is the one recorded for its channel. If "abc_two" has
    // replaced "abc_one", a late stop for "abc_one" changes nothing.
    const auto playing = sequenceChannels.find(sequenceName.substr(0, kChannelLength));
    if (playing != sequenceChannels.end() && playing->second == id)
    {
        actorManager->DeactivateSequence(id);
        sequenceChannels.erase(playing);
    }
}

bool KVUIScaleformScene::IsSequencePlaying(const std::string& sequenceName) const
{
    if (actorManager == nullptr)
    {
        return false;
    }
    const NiControllerSequence* sequence =
        actorManager->GetSequence(actorManager->FindSequenceID(sequenceName));
    // Reads the sequence's own state, not sequenceChannels. A non-looping sequence that has
    // reached its duration counts as finished even while it is still active, which agrees with the
    // test in EndOfSequence.
    return sequence != nullptr && sequence->GetState() != NiControllerSequence::INACTIVE &&
           (sequence->GetCycleType() == NiControllerSequence::LOOP ||
            sequence->GetLastScaledTime() < sequence->GetDuration());
}
