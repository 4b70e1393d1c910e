// The skinned render component's text keys: audio events and meta events played on emitters at named nodes,
// the footstep sounds matched to the ground under the foot, scale effects and effects.
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"

#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/SkinnedTextKey.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/LevelMsg7024.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

namespace
{
// The terrain's surface: the level interface knows which of its layers lies there.
constexpr int32_t kTerrainSurface = 14;
// The effect type under which HandleKVDSExtraTextKey sends its scale timeline to DoAttachEffect.
constexpr int32_t kScaleEffect = 19;

void LogMalformed(const std::string& key)
{
    GetKynLogger().LogF(3, u"Ignoring malformed animation text key \"%s\"", StringToWString(key).c_str());
}
} // namespace

// Picks the handler by the key's prefix and ignores keys with none of the known ones. The test for
// kNoSequence comes first because a slot that also holds kNoSequence would otherwise match an
// event that belongs to no sequence.
void KYNSkinnedRenderComponent::TextKeyEvent(int32_t sequenceID, const std::string& textKey)
{
    // Keys of the actor manager's transition sequences are not the slots'.
    if (sequenceID == kNoSequence ||
        (sequenceID != mPrimary.currentSequence && sequenceID != mSecondary.currentSequence))
    {
        return;
    }
    const std::string_view key = textKey;
    if (key.starts_with(SkinnedTextKey::kAudioEventPrefix) ||
        key.starts_with(SkinnedTextKey::kAudioMetaEventPrefix))
    {
        HandleKVAudioExtraTextKey(textKey);
    }
    else if (key.starts_with(SkinnedTextKey::kScalePrefix))
    {
        HandleKVDSExtraTextKey(textKey);
    }
    else if (key.starts_with(SkinnedTextKey::kEffectPrefix))
    {
        HandleKVFXExtraTextKey(textKey);
    }
}

// Plays the event or meta event a key names, on an emitter at the key's node if it gives one. The
// order matters: the emitter must be known before the footstep set is switched on it, and the set
// must be switched before the play message goes out.
void KYNSkinnedRenderComponent::HandleKVAudioExtraTextKey(const std::string& textKey)
{
    KYNGameObject* owner = GetOwner();
    SkinnedTextKey::Audio audio;
    if (owner == nullptr || !SkinnedTextKey::ParseAudio(textKey, audio))
    {
        LogMalformed(textKey);
        return;
    }
    PlayKVAudioEmitter play;
    if (!audio.eventGuid.empty())
    {
        CKVAudioGetEventIsLoopingMessage looping;
        looping.event.Parse(audio.eventGuid.c_str());
        // A text key only starts a sound and nothing here would stop it, so looping events are
        // refused. If the sound interface does not answer the question, the event is played.
        if (Table().SendInterfaceMessage(KYN_INTERFACE_SOUND, &looping, KYN_MSG_SITE) && looping.isLooping)
        {
            GetKynLogger().LogF(4, u"Looping KVAudioEvent %s cannot be played via animation ETK!",
                                StringToWString(audio.eventGuid).c_str());
            return;
        }
        play.m_KVAudioEventGUID = audio.eventGuid;
    }
    else
    {
        play.m_KVAudioMetaEventName = audio.metaEventName;
    }
    if (!audio.attachNode.empty())
    {
        // One emitter is kept per node name and used again by later keys, so a walk cycle does not
        // set up a new one at each step.
        const auto known = mEmittersByNode.find(audio.attachNode);
        if (known != mEmittersByNode.end())
        {
            play.m_KVAudioEmitterID = known->second;
        }
        else
        {
            SetUpKVAudioEmitter setUp;
            setUp.m_AttachNodeName = audio.attachNode;
            owner->iSendMessage(setUp);
            // A failed set-up is not kept: the next key tries again.
            if (!setUp.m_Result)
            {
                return;
            }
            mEmittersByNode[audio.attachNode] = setUp.m_KVAudioEmitterID;
            play.m_KVAudioEmitterID = setUp.m_KVAudioEmitterID;
        }
    }
    if (!audio.metaEventName.empty())
    {
        HandleFootstepMetaEvent(audio.metaEventName, play.m_KVAudioEmitterID, audio.attachNode);
    }
    owner->iSendMessage(play);
}

void KYNSkinnedRenderComponent::HandleFootstepMetaEvent(const std::string& name, uint32_t emitterID,
                                                        const std::string& nodeName)
{
    // Only these two names depend on the ground; other meta events skip the surface queries
    // altogether.
    if (name != "Footstep" && name != "Pet_Footstep")
    {
        return;
    }
    const NiPoint3 position = GetFootPosition(nodeName);
    SetUnderfootSurfaceTypeAndKVAudioMetaEventSet(GetUnderfootSurfaceType(position), emitterID);
}

// Falls back step by step: the named node's world position, then the model root's when that node
// is missing, then the object's own position when no node was named or there is no model.
NiPoint3 KYNSkinnedRenderComponent::GetFootPosition(const std::string& nodeName)
{
    GetPosition position;
    GetOwner()->iSendMessage(position);
    if (nodeName.empty())
    {
        return position.pos;
    }
    GetNode node;
    GetOwner()->iSendMessage(node);
    if (node.rnode == nullptr)
    {
        return position.pos;
    }
    const NiAVObject* foot = node.rnode->GetObjectByName(nodeName);
    return foot != nullptr ? foot->GetWorldTranslate() : node.rnode->GetWorldTranslate();
}

int32_t KYNSkinnedRenderComponent::GetUnderfootSurfaceType(const NiPoint3& position)
{
    PhysicsGetSurfaceTypeMsg physics;
    physics.x = position.x;
    physics.y = position.y;
    physics.z = position.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &physics, KYN_MSG_SITE);
    int32_t surface = physics.surfaceType;
    // For terrain, physics can only report surface 14, so the level is asked which layer lies
    // there. It takes x and z without a height. On other surfaces the physics answer stands.
    if (surface == kTerrainSurface)
    {
        LevelMsg7024 terrain;
        terrain.x = position.x;
        terrain.z = position.z;
        Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &terrain, KYN_MSG_SITE);
        surface = terrain.surfaceType;
    }
    return surface;
}

// Exchanges the emitter's footstep set when the surface differs from the last one recorded; on the
// same surface it returns before any database lookup.
void KYNSkinnedRenderComponent::SetUnderfootSurfaceTypeAndKVAudioMetaEventSet(int32_t surface,
                                                                              uint32_t emitterID)
{
    if (surface == mUnderfootSurface)
    {
        return;
    }
    const auto footstepSet = [this](int32_t type)
    {
        std::string name;
        constexpr const char16_t* kTable = u"SurfaceType";
        GetDBValueString(GameDataRow(&Table(), kTable, type), kTable, u"FootstepKVAudioMetaEventSetName",
                         name);
        return name;
    };
    // Read while mUnderfootSurface still holds the old surface, which is why that field is updated
    // last.
    const std::string previous = footstepSet(mUnderfootSurface);
    const std::string next = footstepSet(surface);
    // A surface may have no set, giving an empty name. Moving from one with a set to one without
    // sends only the removal; the reverse sends only the addition.
    if (!previous.empty())
    {
        UnMetaifyKVAudioEmitter unmetaify;
        unmetaify.m_KVAudioEmitterID = emitterID;
        unmetaify.m_KVAudioMetaEventSetName = previous;
        GetOwner()->iSendMessage(unmetaify);
    }
    if (!next.empty())
    {
        MetaifyKVAudioEmitter metaify;
        metaify.m_KVAudioEmitterID = emitterID;
        metaify.m_KVAudioMetaEventSetName = next;
        GetOwner()->iSendMessage(metaify);
    }
    mUnderfootSurface = surface;
}

void KYNSkinnedRenderComponent::HandleKVDSExtraTextKey(const std::string& textKey)
{
    SkinnedTextKey::Scale scale;
    bool malformed = false;
    // A failed parse has two meanings: only a key flagged as malformed is logged, and other
    // rejected keys are dropped silently.
    if (!SkinnedTextKey::ParseScale(textKey, scale, malformed))
    {
        if (malformed)
        {
            LogMalformed(textKey);
        }
        return;
    }
    AttachRenderEffect effect;
    effect.effectType = kScaleEffect;
    effect.args.SetUInt32(u"timelineType", static_cast<unsigned int>(scale.timelineType));
    effect.args.SetDouble(u"fadeInTime", scale.fadeInTime);
    effect.args.SetDouble(u"sustainTime", scale.sustainTime);
    effect.args.SetDouble(u"fadeOutTime", scale.fadeOutTime);
    effect.args.SetDouble(u"scaleX", scale.scaleX);
    effect.args.SetDouble(u"scaleY", scale.scaleY);
    effect.args.SetDouble(u"scaleZ", scale.scaleZ);
    // Attached by a direct call on this component, unlike the effect keys, which go out as a
    // message through the owner.
    DoAttachEffect(effect);
}

// Plays the effect whose number the key holds, under the effect type on-anim. A key that does not
// parse is logged and plays nothing.
void KYNSkinnedRenderComponent::HandleKVFXExtraTextKey(const std::string& textKey)
{
    int32_t effectID = 0;
    if (!SkinnedTextKey::ParseEffect(textKey, effectID))
    {
        LogMalformed(textKey);
        return;
    }
    PlayFXEffect play;
    play.effectID = effectID;
    play.effectType = u"on-anim";
    play.priority = 0.0f;
    play.secondary = 0;
    GetOwner()->iSendMessage(play);
}
