// The effect component's audio emitters: set-up, shut-down, positions, meta event sets and the audio game
// messages, all reaching the sound interface (7) as synchronous sound messages.
#include "kyngame/components/rendering/KYNFXComponent.h"

#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/SoundMsg13014.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"
#include "kynaudio/SoundMsg13024.h"
#include "kynaudio/SoundMsg13025.h"
#include "kynaudio/SoundMsg13026.h"
#include "kynaudio/SoundMsg13027.h"
#include "kynaudio/SoundMsg13030.h"
#include "kynaudio/SoundMsg13039.h"
#include "kynaudio/SoundMsg13040.h"
#include "kynaudio/SoundMsg13041.h"
#include "kynaudio/SoundMsg13042.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetKVAudioListenerStance.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitterAll.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "gamemessages/UnMetaifyKVAudioEmitters.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

// The returned bool only tells how the interface call itself went. The sound side writes its
// verdict into the message's own answer field, so most callers drop this bool and read answer once
// the call is back.
bool KYNFXComponent::SendToSound(BaseMessage& message)
{
    return Table().SendInterfaceMessage(KYN_INTERFACE_SOUND, &message, KYN_MSG_SITE);
}

// A component without an owner counts as not local, so the music cue, music parameter and mixer
// program handlers then do nothing.
bool KYNFXComponent::IsLocalPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

// Writes emitterID only on success; after a refusal the caller's variable keeps its old value. A
// null node is allowed and means that the emitter follows the owner's position instead of a scene
// node.
bool KYNFXComponent::SetUpKVAudioEmitter(NiNode* node, uint32_t& emitterID)
{
    CKVAudioSetUpEmitterMessage setUp;
    SendToSound(setUp);
    if (!setUp.answer)
    {
        return false;
    }
    emitterID = setUp.emitterID;
    // An emitter is placed every frame: the component runs again.
    Wake();
    // Listing the emitter is what gets it repositioned by UpdateKVAudioEmitterPositions and found
    // by the shut-down and group metaify code. The direct call below gives it a place at once
    // instead of waiting for the next update.
    mEmitters.push_back({emitterID, node});
    PositionKVAudioEmitter(emitterID, node);
    // Brings a late emitter level with those that were already there when OnMetaifyKVAudioEmitters
    // recorded these sets. The answers are not looked at, so a refused set does not make the
    // set-up fail.
    for (const std::string& setName : mMetaEventSets)
    {
        SoundMsg13022 metaify;
        metaify.emitterID = emitterID;
        metaify.metaEventSetName = setName;
        SendToSound(metaify);
    }
    return true;
}

// Takes the ID by value on purpose or at least to good effect: ShutDownAllKVAudioEmitters passes a
// field of the very list entry that is erased here, and a reference would dangle before the
// message is filled in.
bool KYNFXComponent::ShutDownKVAudioEmitter(uint32_t emitterID, bool allowPlaybackToFinish,
                                            bool allowNativeFadeOut)
{
    const auto listed =
        std::find_if(mEmitters.begin(), mEmitters.end(),
                     [emitterID](const Emitter& emitter) { return emitter.emitterID == emitterID; });
    if (listed != mEmitters.end())
    {
        mEmitters.erase(listed);
    }
    // Sent even if the ID was not in the list, so a caller that must not shut an emitter down
    // twice has to check the list first, as OnKVAudioCallback does.
    CKVAudioShutDownEmitterMessage shutDown;
    shutDown.emitterID = emitterID;
    shutDown.allowPlaybackToFinish = allowPlaybackToFinish;
    shutDown.allowNativeFadeOut = allowNativeFadeOut;
    SendToSound(shutDown);
    // Forgetting the default emitter lets SetUpDefaultKVAudioEmitter make a new one at the next
    // request that needs it. Without this, ResolveEmitter would go on handing out the ID of an
    // emitter that has been shut down.
    if (emitterID == mDefaultEmitter)
    {
        mDefaultEmitter = 0;
    }
    // Running effects may still hold this ID. Setting it to 0 keeps them from using the emitter
    // later. The break leaves only the inner loop: one instance per effect is cleared, then the
    // search goes on with the next effect.
    for (auto& [name, effect] : mActiveEffects)
    {
        for (EffectInstance& instance : effect.instances)
        {
            if (instance.emitterID == emitterID)
            {
                instance.emitterID = 0;
                break;
            }
        }
    }
    return shutDown.answer;
}

void KYNFXComponent::ShutDownAllKVAudioEmitters(bool allowPlaybackToFinish, bool allowNativeFadeOut)
{
    // Ends because each call erases the front entry before it does anything else, whatever the
    // sound interface answers. A range-based loop would not do here, since the list shrinks during
    // the walk.
    while (!mEmitters.empty())
    {
        ShutDownKVAudioEmitter(mEmitters.front().emitterID, allowPlaybackToFinish, allowNativeFadeOut);
    }
}

// Makes the default emitter on first need and reuses it afterwards. It has no node, so it follows
// the owner, and it sits in mEmitters like the others. On failure mDefaultEmitter stays 0, so the
// next call tries again.
bool KYNFXComponent::SetUpDefaultKVAudioEmitter()
{
    if (mDefaultEmitter != 0)
    {
        return true;
    }
    if (SetUpKVAudioEmitter(nullptr, mDefaultEmitter))
    {
        return true;
    }
    GetKynLogger().LogF(3, u"Failed to set up default KVAudioEmitter!");
    return false;
}

// Turns the ID 0 into the default emitter and leaves other IDs alone: 42 stays 42. With setUp true
// a missing default emitter is created; with setUp false and no default emitter the ID stays 0 and
// the result is false. Callers hand in their own by-value copy, so the ID in the game message is
// not changed.
bool KYNFXComponent::ResolveEmitter(uint32_t& emitterID, bool setUp)
{
    if (emitterID != 0)
    {
        return true;
    }
    if (setUp && !SetUpDefaultKVAudioEmitter())
    {
        return false;
    }
    emitterID = mDefaultEmitter;
    return emitterID != 0;
}

bool KYNFXComponent::PlayKVAudioEmitter(uint32_t emitterID, const Guid& event, KYNOBJID target,
                                        int64_t callbackData)
{
    // Playing may create the default emitter, so a sender can play with ID 0 without any set-up
    // message beforehand.
    if (!ResolveEmitter(emitterID, true))
    {
        return false;
    }
    CKVAudioPlayEmitterMessage play;
    play.emitterID = emitterID;
    play.event = event;
    play.callbackTarget = target;
    play.callbackData = callbackData;
    SendToSound(play);
    return play.answer;
}

// Same path as the GUID overload, but it fills in metaEventName and leaves event as the message
// constructs it.
bool KYNFXComponent::PlayKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName, KYNOBJID target,
                                        int64_t callbackData)
{
    if (!ResolveEmitter(emitterID, true))
    {
        return false;
    }
    CKVAudioPlayEmitterMessage play;
    play.emitterID = emitterID;
    play.metaEventName = metaEventName;
    play.callbackTarget = target;
    play.callbackData = callbackData;
    SendToSound(play);
    return play.answer;
}

bool KYNFXComponent::StopKVAudioEmitter(uint32_t emitterID, const Guid& event, bool allowNativeFadeOut)
{
    if (!ResolveEmitter(emitterID, false))
    {
        // No default emitter exists, so nothing can be playing on it. That counts as success, and
        // no emitter is created just to be stopped.
        return true;
    }
    CKVAudioStopEmitterMessage stop;
    stop.emitterID = emitterID;
    stop.event = event;
    stop.allowNativeFadeOut = allowNativeFadeOut;
    SendToSound(stop);
    return stop.answer;
}

bool KYNFXComponent::StopKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName,
                                        bool allowNativeFadeOut)
{
    if (!ResolveEmitter(emitterID, false))
    {
        return true;
    }
    CKVAudioStopEmitterMessage stop;
    stop.emitterID = emitterID;
    stop.metaEventName = metaEventName;
    stop.allowNativeFadeOut = allowNativeFadeOut;
    SendToSound(stop);
    return stop.answer;
}

bool KYNFXComponent::StopKVAudioEmitterAll(uint32_t emitterID, bool allowNativeFadeOut)
{
    SoundMsg13030 stopAll;
    // Emitter 0 asks for the default emitter, whatever it is: none reaches the sound interface as 0.
    stopAll.emitterID = emitterID != 0 ? emitterID : mDefaultEmitter;
    stopAll.allowNativeFadeOut = allowNativeFadeOut;
    SendToSound(stopAll);
    return stopAll.answer;
}

// Affects this one emitter only. The set is not recorded in mMetaEventSets, so emitters set up
// later do not get it, and neither does a new default emitter that replaces a shut-down one.
bool KYNFXComponent::MetaifyKVAudioEmitter(uint32_t emitterID, const std::string& setName)
{
    if (!ResolveEmitter(emitterID, true))
    {
        return false;
    }
    SoundMsg13022 metaify;
    metaify.emitterID = emitterID;
    metaify.metaEventSetName = setName;
    SendToSound(metaify);
    return metaify.answer;
}

// Leaves mMetaEventSets as it is: if the set was recorded there for the whole group, emitters set
// up later still receive it.
bool KYNFXComponent::UnMetaifyKVAudioEmitter(uint32_t emitterID, const std::string& setName)
{
    if (!ResolveEmitter(emitterID, false))
    {
        return true;
    }
    SoundMsg13023 unmetaify;
    unmetaify.emitterID = emitterID;
    unmetaify.metaEventSetName = setName;
    SendToSound(unmetaify);
    return unmetaify.answer;
}

bool KYNFXComponent::SetKVAudioEmitterParameter(uint32_t emitterID, const std::string& name, float value)
{
    // Creates the default emitter if needed, so a parameter can be set on it before the first
    // play.
    if (!ResolveEmitter(emitterID, true))
    {
        return false;
    }
    SoundMsg13025 parameter;
    parameter.emitterID = emitterID;
    parameter.parameterName = name;
    parameter.value = value;
    SendToSound(parameter);
    return parameter.answer;
}

// The ID goes out as given; 0 is not translated to the default emitter here, so callers pass a
// real ID.
bool KYNFXComponent::SetKVAudioEmitterPosition(uint32_t emitterID, float x, float y, float z)
{
    SoundMsg13024 position;
    position.emitterID = emitterID;
    position.x = x;
    position.y = y;
    position.z = z;
    SendToSound(position);
    return position.answer;
}

// Asks the owner for its position through a GetPosition game message, which the owner's handlers
// fill in. Without an owner, the position the message was constructed with is sent.
bool KYNFXComponent::UpdateKVAudioEmitterPosition(uint32_t emitterID)
{
    GetPosition position;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(position);
    }
    return SetKVAudioEmitterPosition(emitterID, position.pos.x, position.pos.y, position.pos.z);
}

bool KYNFXComponent::PositionKVAudioEmitter(uint32_t emitterID, NiNode* node)
{
    if (node == nullptr)
    {
        return UpdateKVAudioEmitterPosition(emitterID);
    }
    // World coordinates are needed: the node's local translation is relative to its parent and
    // would put the sound in the wrong place.
    const NiPoint3& at = node->GetWorldTranslate();
    return SetKVAudioEmitterPosition(emitterID, at.x, at.y, at.z);
}

// The results are ignored, so one emitter that refuses its position does not hold up the others.
void KYNFXComponent::UpdateKVAudioEmitterPositions()
{
    for (const Emitter& emitter : mEmitters)
    {
        PositionKVAudioEmitter(emitter.emitterID, emitter.attachNode);
    }
}

// Unlike most methods here, this returns the result of the interface call itself, not an answer
// from the message. The same goes for UnmuteKVAudioEmitter.
bool KYNFXComponent::MuteKVAudioEmitter(uint32_t emitterID)
{
    SoundMsg13026 mute;
    mute.emitterID = emitterID;
    return SendToSound(mute);
}

bool KYNFXComponent::UnmuteKVAudioEmitter(uint32_t emitterID)
{
    SoundMsg13027 unmute;
    unmute.emitterID = emitterID;
    return SendToSound(unmute);
}

// Starts a one-shot emitter that cleans up after itself. The owner is the callback target and
// mCallbackData is the tag by which OnKVAudioCallback recognises the finished sound and shuts the
// emitter down. Passing other data here would leave the emitter listed after its sound ends.
bool KYNFXComponent::SetUpAndPlayKVAudioEmitter(const Guid& event, NiNode* node, uint32_t& emitterID)
{
    if (!SetUpKVAudioEmitter(node, emitterID))
    {
        return false;
    }
    if (!PlayKVAudioEmitter(emitterID, event, GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0,
                            mCallbackData))
    {
        // An event that did not start cannot be relied on for a done callback, so the emitter is
        // removed right here. The ID is then reset to 0, so the caller does not keep one that is
        // no longer valid.
        ShutDownKVAudioEmitter(emitterID, false, false);
        emitterID = 0;
        return false;
    }
    return true;
}

bool KYNFXComponent::OnKVAudioPostSetUp(GameMessageBase&)
{
    return true;
}

// Empties the list and so also resets the default emitter to 0. The names in mMetaEventSets stay,
// and emitters set up afterwards get those sets again.
bool KYNFXComponent::OnKVAudioPreShutDown(GameMessageBase&)
{
    ShutDownAllKVAudioEmitters(false, false);
    return true;
}

bool KYNFXComponent::OnSetKVAudioListenerStance(GameMessageBase& message)
{
    auto& stance = static_cast<SetKVAudioListenerStance&>(message);
    SoundMsg13014 listener;
    listener.positionX = stance.m_PositionX;
    listener.positionY = stance.m_PositionY;
    listener.positionZ = stance.m_PositionZ;
    listener.upX = stance.m_UpX;
    listener.upY = stance.m_UpY;
    listener.upZ = stance.m_UpZ;
    listener.forwardX = stance.m_ForwardX;
    listener.forwardY = stance.m_ForwardY;
    listener.forwardZ = stance.m_ForwardZ;
    SendToSound(listener);
    stance.m_Result = listener.answer;
    return true;
}

bool KYNFXComponent::OnSetUpKVAudioEmitter(GameMessageBase& message)
{
    // The leading :: names the game message type. Inside this class the plain name finds the
    // member function of the same name, and the cast would not compile.
    auto& setUp = static_cast<::SetUpKVAudioEmitter&>(message);
    NiNodePtr node;
    if (!setUp.m_AttachNodeName.empty())
    {
        const NiNodePtr root = GetRootNode();
        if (root != nullptr)
        {
            node = FindChildNode(root, setUp.m_AttachNodeName);
            if (node == nullptr)
            {
                // A missing node is logged but is no failure: node stays null and the emitter is
                // set up at the owner's position. A missing root node leads to the same fallback
                // without a log entry.
                GetKynLogger().LogF(3, u"SetUpKVAudioEmitter:  Failed to find attach node %S!",
                                    setUp.m_AttachNodeName.c_str());
            }
        }
    }
    // The message's ID field is passed by reference, so the sender reads the new emitter's ID from
    // it when m_Result is true.
    setUp.m_Result = SetUpKVAudioEmitter(node, setUp.m_KVAudioEmitterID);
    return true;
}

bool KYNFXComponent::OnShutDownKVAudioEmitter(GameMessageBase& message)
{
    auto& shutDown = static_cast<::ShutDownKVAudioEmitter&>(message);
    // The outcome travels in m_Result; the handler itself returns true even if the shut-down was
    // refused.
    shutDown.m_Result = ShutDownKVAudioEmitter(shutDown.m_KVAudioEmitterID, shutDown.m_AllowPlaybackToFinish,
                                               shutDown.m_AllowNativeFadeOut);
    return true;
}

bool KYNFXComponent::OnMetaifyKVAudioEmitter(GameMessageBase& message)
{
    auto& metaify = static_cast<::MetaifyKVAudioEmitter&>(message);
    metaify.m_Result = MetaifyKVAudioEmitter(metaify.m_KVAudioEmitterID, metaify.m_KVAudioMetaEventSetName);
    return true;
}

bool KYNFXComponent::OnUnMetaifyKVAudioEmitter(GameMessageBase& message)
{
    auto& unmetaify = static_cast<::UnMetaifyKVAudioEmitter&>(message);
    unmetaify.m_Result =
        UnMetaifyKVAudioEmitter(unmetaify.m_KVAudioEmitterID, unmetaify.m_KVAudioMetaEventSetName);
    return true;
}

bool KYNFXComponent::OnMetaifyKVAudioEmitters(GameMessageBase& message)
{
    auto& metaify = static_cast<MetaifyKVAudioEmitters&>(message);
    const std::string& setName = metaify.m_KVAudioMetaEventSetName;
    // Example with three emitters: if the second refuses, i is 1, so only emitter 0 is undone, the
    // third is never asked and the name is not recorded. With no emitters the loop is skipped and
    // the request succeeds, taking effect on emitters set up later.
    for (size_t i = 0; i < mEmitters.size(); ++i)
    {
        SoundMsg13022 one;
        one.emitterID = mEmitters[i].emitterID;
        one.metaEventSetName = setName;
        SendToSound(one);
        if (!one.answer)
        {
            // All or none: the emitters before the one that refused give the set up again.
            for (size_t back = 0; back < i; ++back)
            {
                SoundMsg13023 undo;
                undo.emitterID = mEmitters[back].emitterID;
                undo.metaEventSetName = setName;
                SendToSound(undo);
            }
            metaify.m_Result = false;
            return true;
        }
    }
    // Recorded only after all present emitters accepted, so SetUpKVAudioEmitter does not hand a
    // refused set to new emitters.
    mMetaEventSets.insert(setName);
    metaify.m_Result = true;
    return true;
}

bool KYNFXComponent::OnUnMetaifyKVAudioEmitters(GameMessageBase& message)
{
    auto& unmetaify = static_cast<UnMetaifyKVAudioEmitters&>(message);
    bool result = true;
    for (const Emitter& emitter : mEmitters)
    {
        SoundMsg13023 one;
        one.emitterID = emitter.emitterID;
        one.metaEventSetName = unmetaify.m_KVAudioMetaEventSetName;
        SendToSound(one);
        // Unlike the metaify handler, this one does not stop or roll back at a refusal. Each
        // emitter is asked, one refusal makes the result false, and the name is erased in either
        // case so that new emitters no longer get the set.
        result = result && one.answer;
    }
    mMetaEventSets.erase(unmetaify.m_KVAudioMetaEventSetName);
    unmetaify.m_Result = result;
    return true;
}

bool KYNFXComponent::OnPlayKVAudioEmitter(GameMessageBase& message)
{
    auto& play = static_cast<::PlayKVAudioEmitter&>(message);
    // The meta event name takes precedence: the GUID string is parsed only when the name is empty.
    // OnStopKVAudioEmitter chooses the same way, so a sound started by name can be stopped with
    // the same fields.
    if (play.m_KVAudioMetaEventName.empty())
    {
        play.m_Result = PlayKVAudioEmitter(play.m_KVAudioEmitterID, Guid(play.m_KVAudioEventGUID.c_str()),
                                           play.m_TargetObjectIDForKVAudioCallbackMessages,
                                           play.m_KVAudioCallbackMessageData);
    }
    else
    {
        play.m_Result = PlayKVAudioEmitter(play.m_KVAudioEmitterID, play.m_KVAudioMetaEventName,
                                           play.m_TargetObjectIDForKVAudioCallbackMessages,
                                           play.m_KVAudioCallbackMessageData);
    }
    return true;
}

bool KYNFXComponent::OnStopKVAudioEmitter(GameMessageBase& message)
{
    auto& stop = static_cast<::StopKVAudioEmitter&>(message);
    if (stop.m_KVAudioMetaEventName.empty())
    {
        stop.m_Result = StopKVAudioEmitter(stop.m_KVAudioEmitterID, Guid(stop.m_KVAudioEventGUID.c_str()),
                                           stop.m_AllowNativeFadeOut);
    }
    else
    {
        stop.m_Result = StopKVAudioEmitter(stop.m_KVAudioEmitterID, stop.m_KVAudioMetaEventName,
                                           stop.m_AllowNativeFadeOut);
    }
    return true;
}

bool KYNFXComponent::OnStopKVAudioEmitterAll(GameMessageBase& message)
{
    auto& stopAll = static_cast<::StopKVAudioEmitterAll&>(message);
    stopAll.m_Result = StopKVAudioEmitterAll(stopAll.m_KVAudioEmitterID, stopAll.m_AllowNativeFadeOut);
    return true;
}

bool KYNFXComponent::OnKVAudioCallback(GameMessageBase& message)
{
    const auto& callback = static_cast<KVAudioCallback&>(message);
    // Only the end of a sound tagged with mCallbackData, as SetUpAndPlayKVAudioEmitter does,
    // matters here. Sounds played with other callback data keep their emitters, which their
    // senders may want to use again.
    if (callback.m_KVAudioCallbackType != KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE ||
        callback.m_Data != mCallbackData)
    {
        return true;
    }
    const uint32_t emitterID = callback.m_KVAudioEmitterID;
    // The emitter may already have been shut down by the time the callback arrives. The check
    // avoids sending a second shut-down for an ID this component no longer owns.
    if (std::any_of(mEmitters.begin(), mEmitters.end(),
                    [emitterID](const Emitter& emitter) { return emitter.emitterID == emitterID; }))
    {
        ShutDownKVAudioEmitter(emitterID, false, false);
    }
    return true;
}

bool KYNFXComponent::OnSetKVAudioEmitterParameter(GameMessageBase& message)
{
    auto& parameter = static_cast<::SetKVAudioEmitterParameter&>(message);
    parameter.m_Result = SetKVAudioEmitterParameter(parameter.m_KVAudioEmitterID, parameter.m_ParameterName,
                                                    parameter.m_ParameterValue);
    return true;
}

bool KYNFXComponent::OnActivateKVAudioMusicCue(GameMessageBase& message)
{
    auto& cue = static_cast<ActivateKVAudioMusicCue&>(message);
    // Music belongs to the player at this client, so the component of another object ignores the
    // message. m_Result then keeps the value the sender gave it.
    if (!IsLocalPlayer())
    {
        return true;
    }
    SoundMsg13039 activate;
    activate.cueID = static_cast<int32_t>(cue.m_KVAudioMusicCueID);
    activate.cueName = cue.m_KVAudioMusicCueName;
    activate.boredomTime = cue.m_BoredomTime;
    SendToSound(activate);
    cue.m_Result = activate.answer;
    return true;
}

bool KYNFXComponent::OnDeactivateKVAudioMusicCue(GameMessageBase& message)
{
    auto& cue = static_cast<DeactivateKVAudioMusicCue&>(message);
    if (!IsLocalPlayer())
    {
        return true;
    }
    SoundMsg13040 deactivate;
    deactivate.cueID = static_cast<int32_t>(cue.m_KVAudioMusicCueID);
    deactivate.cueName = cue.m_KVAudioMusicCueName;
    deactivate.force = cue.m_Force;
    SendToSound(deactivate);
    cue.m_Result = deactivate.answer;
    return true;
}

bool KYNFXComponent::OnFlashKVAudioMusicCue(GameMessageBase& message)
{
    auto& cue = static_cast<FlashKVAudioMusicCue&>(message);
    if (!IsLocalPlayer())
    {
        return true;
    }
    SoundMsg13041 flash;
    flash.cueID = static_cast<int32_t>(cue.m_KVAudioMusicCueID);
    flash.cueName = cue.m_KVAudioMusicCueName;
    SendToSound(flash);
    cue.m_Result = flash.answer;
    return true;
}

bool KYNFXComponent::OnSetKVAudioMusicParameter(GameMessageBase& message)
{
    auto& parameter = static_cast<SetKVAudioMusicParameter&>(message);
    if (!IsLocalPlayer())
    {
        return true;
    }
    // Both the ID and the name are passed on, and the choice between them is left to the sound
    // interface. The ID is cast because the sound message carries it as a plain 32-bit integer.
    SoundMsg13042 set;
    set.parameterID = static_cast<int32_t>(parameter.m_KVAudioMusicParameterID);
    set.parameterName = parameter.m_KVAudioMusicParameterName;
    set.value = parameter.m_Value;
    SendToSound(set);
    parameter.m_Result = set.answer;
    return true;
}

bool KYNFXComponent::OnActivateKVAudioMixerProgram(GameMessageBase& message)
{
    auto& program = static_cast<ActivateKVAudioMixerProgram&>(message);
    // Mixer programs follow the same rule as music: for an object that is not the local player
    // nothing is sent and m_Result is left untouched.
    if (!IsLocalPlayer())
    {
        return true;
    }
    CKVAudioActivateMixerProgramMessage activate;
    activate.programID = program.m_KVAudioMixerProgramID;
    activate.programName = program.m_KVAudioMixerProgramName;
    SendToSound(activate);
    program.m_Result = activate.answer;
    return true;
}

bool KYNFXComponent::OnDeactivateKVAudioMixerProgram(GameMessageBase& message)
{
    auto& program = static_cast<DeactivateKVAudioMixerProgram&>(message);
    if (!IsLocalPlayer())
    {
        return true;
    }
    CKVAudioDeactivateMixerProgramMessage deactivate;
    deactivate.programID = program.m_KVAudioMixerProgramID;
    deactivate.programName = program.m_KVAudioMixerProgramName;
    deactivate.force = program.m_Force;
    SendToSound(deactivate);
    program.m_Result = deactivate.answer;
    return true;
}
