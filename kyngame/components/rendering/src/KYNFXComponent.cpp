/*
 * Plays visual and sound effects for one game object and takes them down again. A request goes
 * through PlayFX to showEffect, which looks up the entry for an ID and type, runs ShowAttachPass
 * once per bone for sound, particles and mesh object, then ShowOnce for what belongs to the whole
 * object. Named requests are recorded in mActiveEffects, with mEffectNames leading from a particle
 * ID back to the name, and stopping or clearing must keep the two in step. Effects read from the
 * network before the render component is ready wait in mPendingEffects. Run moves sound emitters
 * and mesh objects while there are some and rests otherwise.
 */
#include "kyngame/components/rendering/KYNFXComponent.h"

#include "SoundReplicaReader.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/EffectsDataCache.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11022.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFlytoScreenPos.h"
#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClearFXAllCreateEffects.h"
#include "gamemessages/ClearFXSingleEffect.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/Die.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetKVAudioListenerStance.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitterAll.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "gamemessages/UnMetaifyKVAudioEmitters.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "gamemessages/VisibilityChanged.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace
{
constexpr float kNodeEffectPriority = 0.65f;
constexpr float kRemoveParticlePriority = 0.35f;
constexpr float kDeletePriority = 1.0f;
constexpr int32_t kTrailEffect = 16;
constexpr int32_t kMotionEffect = 18;
// Used twice in ShowOnce: compared with the entry's cameraEffectType to choose the shake, then
// sent to the camera as the message's kind.
constexpr int32_t kShakeEffect = 1;
constexpr int32_t kActiveCamera = -1;

// Each component's callback token, unique for the life of the process.
int64_t NextCallbackToken()
{
    // Starts at 1, so 0 is not handed out as a token. Relaxed order is enough because only the
    // uniqueness of the number matters and no other data is published through it.
    static std::atomic<int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Nodes give their world rotation as a matrix, while the load and SetRotation messages for mesh
// objects carry four quaternion components.
NiQuaternion QuaternionOf(const NiMatrix3& rotation)
{
    NiQuaternion turn;
    turn.FromRotation(rotation);
    return turn;
}
} // namespace

// Both pointers may be null: Table() and Cache() then fall back to a shared instance, so code in
// this class should go through those two rather than use the members directly.
KYNFXComponent::KYNFXComponent(int32_t componentID, KYNInterfaceTable* table, EffectsDataCache* cache)
    : KYNComponent(componentID), mTable(table), mCache(cache), mCallbackData(NextCallbackToken())
{
    Activate();
}

KYNFXComponent::~KYNFXComponent() = default;

KYNInterfaceTable& KYNFXComponent::Table() const
{
    return TableOrProcess(mTable);
}

EffectsDataCache& KYNFXComponent::Cache() const
{
    return mCache != nullptr ? *mCache : EffectsDataCache::Get();
}

void KYNFXComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    using K = KYNFXComponent;
    // The message objects are static, so they are built on the first Startup and shared by every
    // component of this class after that.
    static const KVAudioPostSetUp postSetUp;
    static const KVAudioPreShutDown preShutDown;
    static const SetKVAudioListenerStance listenerStance;
    static const ::SetUpKVAudioEmitter setUpEmitter;
    // The leading colons pick the message type. Inside this class the plain name finds the member
    // function that shuts down one emitter and hides the type.
    static const ::ShutDownKVAudioEmitter shutDownEmitter;
    static const ::MetaifyKVAudioEmitter metaifyEmitter;
    static const ::UnMetaifyKVAudioEmitter unmetaifyEmitter;
    static const MetaifyKVAudioEmitters metaifyEmitters;
    static const UnMetaifyKVAudioEmitters unmetaifyEmitters;
    static const ::PlayKVAudioEmitter playEmitter;
    static const ::StopKVAudioEmitter stopEmitter;
    static const ::StopKVAudioEmitterAll stopEmitterAll;
    static const KVAudioCallback callback;
    static const ::SetKVAudioEmitterParameter emitterParameter;
    static const ActivateKVAudioMusicCue activateCue;
    static const DeactivateKVAudioMusicCue deactivateCue;
    static const FlashKVAudioMusicCue flashCue;
    static const SetKVAudioMusicParameter musicParameter;
    static const AttachFlytoScreenPos flyToScreen;
    static const AttachMotionFXArc motionArc;
    static const ActivateKVAudioMixerProgram activateMixer;
    static const DeactivateKVAudioMixerProgram deactivateMixer;
    static const VisibilityChanged visibilityChanged;
    static const Die die;
    static const ClearFXAllCreateEffects clearCreateEffects;
    static const UpdateFXAllCreateEffects updateCreateEffects;
    static const ClearFXSingleEffect clearSingleEffect;
    static const GetFXExistEffect fxExistEffect;
    static const LoadEffects loadEffects;
    static const RenderComponentReady renderReady;
    static const GetObjectReportInfo report;
    static const PlayFXEffect playEffect;
    static const StopFXEffect stopEffect;
    RegisterMessage(postSetUp, &K::OnKVAudioPostSetUp);
    RegisterMessage(preShutDown, &K::OnKVAudioPreShutDown);
    RegisterMessage(listenerStance, &K::OnSetKVAudioListenerStance);
    RegisterMessage(setUpEmitter, &K::OnSetUpKVAudioEmitter);
    RegisterMessage(shutDownEmitter, &K::OnShutDownKVAudioEmitter);
    RegisterMessage(metaifyEmitter, &K::OnMetaifyKVAudioEmitter);
    RegisterMessage(unmetaifyEmitter, &K::OnUnMetaifyKVAudioEmitter);
    RegisterMessage(metaifyEmitters, &K::OnMetaifyKVAudioEmitters);
    RegisterMessage(unmetaifyEmitters, &K::OnUnMetaifyKVAudioEmitters);
    RegisterMessage(playEmitter, &K::OnPlayKVAudioEmitter);
    RegisterMessage(stopEmitter, &K::OnStopKVAudioEmitter);
    RegisterMessage(stopEmitterAll, &K::OnStopKVAudioEmitterAll);
    RegisterMessage(callback, &K::OnKVAudioCallback);
    RegisterMessage(emitterParameter, &K::OnSetKVAudioEmitterParameter);
    RegisterMessage(activateCue, &K::OnActivateKVAudioMusicCue);
    RegisterMessage(deactivateCue, &K::OnDeactivateKVAudioMusicCue);
    RegisterMessage(flashCue, &K::OnFlashKVAudioMusicCue);
    RegisterMessage(musicParameter, &K::OnSetKVAudioMusicParameter);
    RegisterMessage(flyToScreen, &K::OnAttachFlytoScreenPos);
    RegisterMessage(motionArc, &K::OnAttachMotionFXArc);
    RegisterMessage(activateMixer, &K::OnActivateKVAudioMixerProgram);
    RegisterMessage(deactivateMixer, &K::OnDeactivateKVAudioMixerProgram);
    RegisterMessage(visibilityChanged, &K::OnVisibilityChanged);
    // Messages registered with a null handler are told apart by ID in iSendMessage, so each of the
    // four needs its own case there. A message registered with a method does not.
    RegisterMessage(&die, nullptr);
    RegisterMessage(&clearCreateEffects, nullptr);
    RegisterMessage(&updateCreateEffects, nullptr);
    RegisterMessage(clearSingleEffect, &K::OnClearFXSingleEffect);
    RegisterMessage(fxExistEffect, &K::OnGetFXExistEffect);
    RegisterMessage(loadEffects, &K::OnLoadEffects);
    RegisterMessage(&renderReady, nullptr);
    LoadDataFromTemplate(false);
    RegisterMessage(report, &K::msgGetObjectReportInfo);
    RegisterMessage(playEffect, &K::OnPlayFXEffectMsg);
    RegisterMessage(stopEffect, &K::OnStopFXEffectMsg);
}

// Serves the messages that Startup registers without a handler and leaves the rest to the base
// class. Death and an explicit clear request take the same path, so both end the create effects.
bool KYNFXComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case Die::kID:
    case ClearFXAllCreateEffects::kID:
        ClearCreateEffects();
        return true;
    case UpdateFXAllCreateEffects::kID:
        UpdateCreateEffects(static_cast<UpdateFXAllCreateEffects&>(message).bpCreate);
        return true;
    case RenderComponentReady::kID:
        OnRenderComponentReady();
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Fills mEmbeddedEffects from the six effect columns of the RenderComponent row keyed by this
// component's ID. A missing row is logged and leaves the list as it was, and the result is true
// either way, so a caller can't learn of the failure from it.
bool KYNFXComponent::LoadDataFromTemplate(bool)
{
    GetPerfProfiler().PushScope("KYNFXComponent::LoadDataFromTemplate");
    const TMapTableColumns* row = GameDataRow(mTable, u"RenderComponent", GetComponentID());
    if (row != nullptr)
    {
        mEmbeddedEffects.clear();
        static const char16_t* const kColumns[] = {u"effect1", u"effect2", u"effect3",
                                                   u"effect4", u"effect5", u"effect6"};
        for (const char16_t* column : kColumns)
        {
            // Reset for each column so that one column's ID can't carry over to the next. Zero
            // marks an unused slot and is skipped: columns holding 12, 0, 7, 0, 0, 0 give the list
            // 12, 7.
            int32_t effectID = 0;
            GetDBValueInt32(row, u"RenderComponent", column, effectID);
            if (effectID != 0)
            {
                mEmbeddedEffects.push_back(effectID);
            }
        }
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (base) %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, u"RenderComponent",
                            GetComponentID());
    }
    GetPerfProfiler().PopScope();
    return true;
}

// The first update describes the full set of effects, so the old ones go first. Without that,
// PlayFX would refuse each incoming effect whose name is still active. The clear also empties the
// queue of effects waiting for the render component.
void KYNFXComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    if (initialUpdate)
    {
        ClearAllEffects(true);
    }
    UnserializeEffects(stream, initialUpdate);
}

// Reads a count and then, per entry, the name, effect ID, a one-byte type length, that many 16-bit
// units, the priority and the secondary object. The read order must match the writer's exactly. A
// count that can't fit is refused before the loop: with 40 unread bits left, 5 entries pass and 6
// do not. Later updates carry no effects and nothing is read from them.
void KYNFXComponent::UnserializeEffects(BitStream& stream, bool initialUpdate)
{
    if (!initialUpdate)
    {
        return;
    }
    uint32_t count = 0;
    if (!stream.Read(count))
    {
        return;
    }
    // Every entry takes at least its length byte, so a count beyond the bytes left cannot be true.
    if (count > stream.GetNumberOfUnreadBits() / 8)
    {
        GetKynLogger().LogF(4, u"Bad FX Unserialize For Object %d!  Restart Server to Fix",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        auto effect = std::make_unique<PlayFXEffect>();
        SoundReplicaReader::ReadName(stream, effect->name);
        if (stream.GetReadError())
        {
            break;
        }
        // An entry with an empty name ends right after the name, so the next entry starts here and
        // no further fields may be read for it.
        if (effect->name.empty())
        {
            continue;
        }
        stream.Read(effect->effectID);
        uint8_t typeLength = 0;
        stream.Read(typeLength);
        effect->effectType.assign(typeLength, u'\0');
        // The length is a single byte, so a damaged stream can cost at most 255 units here before
        // the error check below drops the entry.
        for (char16_t& unit : effect->effectType)
        {
            uint16_t read = 0;
            stream.Read(read);
            unit = static_cast<char16_t>(read);
        }
        stream.Read(effect->priority);
        stream.Read(effect->secondary);
        // A cut entry names no effect the server meant; it and what follows are dropped.
        if (stream.GetReadError())
        {
            break;
        }
        // Played too early, an effect would find no root node and show nothing, yet PlayFX would
        // still record its name and refuse a later request for it. Hence the queue, which keeps
        // the order of the stream.
        if (mRenderReady)
        {
            OnPlayFXEffectMsg(*effect);
        }
        else
        {
            mPendingEffects.push_back(std::move(effect));
        }
    }
}

void KYNFXComponent::OnRenderComponentReady()
{
    // Set before the replay, so an effect that arrives from now on is played directly instead of
    // joining a queue that has already been emptied.
    mRenderReady = true;
    std::list<std::unique_ptr<PlayFXEffect>> pending;
    // The queue is moved to a local list first, so a handler that clears or adds pending effects
    // during the replay can't disturb the loop. A second ready message finds nothing left to play.
    pending.swap(mPendingEffects);
    for (const std::unique_ptr<PlayFXEffect>& effect : pending)
    {
        OnPlayFXEffectMsg(*effect);
    }
}

void KYNFXComponent::Run(uint32_t, float frameTime)
{
    UpdateKVAudioEmitterPositions();
    UpdateMeshObjects(frameTime);
    // Tested after both updates, so the component can rest in the same frame in which its last
    // mesh object runs out.
    if (mEmitters.empty() && mMeshObjects.empty())
    {
        // With no emitter to place and no mesh object to count down a run does nothing until one is added.
        Rest();
    }
}

void KYNFXComponent::OnPendingDeletion()
{
    UpdateKVAudioEmitterPositions();
}

// Emitters go first, including those of unnamed effects, which ClearAllEffects has no record of.
// Particles are removed here with the immediate flag off, unlike the clear before a first network
// update.
void KYNFXComponent::Shutdown()
{
    ShutDownAllKVAudioEmitters(true, true);
    ClearCreateEffects();
    ClearAllEffects(false);
}

// Returns null when the ID has no entry for this type. The pointer leads into the cache's own
// list, so showEffect copies the entry before it sends any message.
const EffectEntry* KYNFXComponent::GetEffectInfo(int32_t effectID, const std::u16string& effectType)
{
    const EffectsDataCache::EffectList& effects = Cache().getEffects(effectID);
    const auto found = effects.find(effectType);
    return found != effects.end() ? &found->second : nullptr;
}

// Asks the owner by message on each call instead of keeping the node, so the result reflects the
// model the owner has at that moment. Callers must handle null.
NiNode* KYNFXComponent::GetRootNode()
{
    if (GetOwner() == nullptr)
    {
        return nullptr;
    }
    GetNode node;
    GetOwner()->iSendMessage(node);
    return node.rnode;
}

// Gives null for a null root, an unknown name, or an object of that name that is not a node.
// ShowAttachPass then puts the effect at the root.
NiNode* KYNFXComponent::FindChildNode(NiNode* root, const std::string& name)
{
    return root != nullptr ? NiDynamicCast<NiNode>(root->GetObjectByName(name)) : nullptr;
}

NiNode* KYNFXComponent::FindChildNode(NiNode* root, const std::u16string& name)
{
    return FindChildNode(root, WStringToString(name));
}

// The return value tells whether anything answered, and the answer itself is in the parameter. On
// false the parameter keeps the caller's value, so it must not be read as an answer.
bool KYNFXComponent::QueryGfxLoaded(bool& loaded)
{
    AreGfxLoaded query;
    if (GetOwner() == nullptr || GetOwner()->iSendMessage(query) <= 0)
    {
        return false;
    }
    loaded = query.bGfxExist;
    return true;
}

// Follows the same rule as QueryGfxLoaded: false means no answer, not invisible.
bool KYNFXComponent::QueryVisible(bool& visible)
{
    GetVisible query;
    if (GetOwner() == nullptr || GetOwner()->iSendMessage(query) <= 0)
    {
        return false;
    }
    visible = query.visible;
    return true;
}

// Derives two switches from the message. An empty name means the effect is played but not tracked,
// and a negative effect ID, such as -1, means that only the embedded effects of the given type are
// played.
bool KYNFXComponent::OnPlayFXEffectMsg(GameMessageBase& message)
{
    const auto& play = static_cast<const PlayFXEffect&>(message);
    return PlayFX(play.name, play.effectID, play.secondary, play.effectType, play.priority,
                  !play.name.empty(), play.effectID < 0);
}

// Shows the requested effect and then the embedded ones of the same type. With 5 and 9 embedded, a
// request for 12 shows 12, 5 and 9, while a request for 5 shows only 5 and logs the misuse.
// Success means the request was accepted, even if no entry matched and nothing appeared.
bool KYNFXComponent::PlayFX(const std::string& name, int32_t effectID, KYNOBJID secondaryID,
                            const std::u16string& effectType, float, bool named, bool noSpecificEffect)
{
    // A name stands for one running effect, so a second request under it is refused until the
    // first is stopped or has ended. Unnamed effects skip this test and may overlap freely.
    if (named && mActiveEffects.count(name) != 0)
    {
        GetKynLogger().LogF(3, u"FX name=%S already exist", name.c_str());
        return false;
    }
    // The request's priority travels with it, but every effect's animation plays at 0.
    std::vector<EffectInstance> instances;
    if (!noSpecificEffect)
    {
        instances = showEffect(effectID, secondaryID, effectType, 0.0f, named);
    }
    // An embedded effect asked for by its own ID has already been shown above, and running the
    // whole list as well would show it twice.
    if (std::find(mEmbeddedEffects.begin(), mEmbeddedEffects.end(), effectID) == mEmbeddedEffects.end())
    {
        std::vector<EffectInstance> embedded = showEmbeddedEffects(secondaryID, effectType, 0.0f, named);
        instances.insert(instances.end(), embedded.begin(), embedded.end());
    }
    else
    {
        KYNGameObject* owner = GetOwner();
        GetKynLogger().LogF(4, u"Trying to play an embedded effect (%d:%s) incorrectly for %s(%d)", effectID,
                            effectType.c_str(), owner != nullptr ? owner->GetName().c_str() : u"",
                            owner != nullptr ? owner->GetTemplateID() : -1);
    }
    if (named)
    {
        for (const EffectInstance& instance : instances)
        {
            // An ID of 0 means this pass started no particle effect, so there is nothing to lead
            // back to the name.
            if (instance.particleEffectID != 0)
            {
                mEffectNames.emplace(instance.particleEffectID, name);
            }
        }
        // Recorded even when there are no instances, so the name stays taken until it is stopped
        // or everything is cleared. Unnamed effects leave no record and can't be stopped by name.
        mActiveEffects[name] = ActiveEffect{effectID, effectType, std::move(instances)};
    }
    return true;
}

// Tries each embedded ID with the one type asked for. IDs that have no entry for that type add
// nothing, so an object can embed effects that react to different types.
std::vector<KYNFXComponent::EffectInstance>
KYNFXComponent::showEmbeddedEffects(KYNOBJID secondaryID, const std::u16string& effectType,
                                    float animationPriority, bool named)
{
    std::vector<EffectInstance> instances;
    // A copy: an effect's animation or audio may reach LoadEffects on this object.
    const std::vector<int32_t> embedded = mEmbeddedEffects;
    for (int32_t effectID : embedded)
    {
        std::vector<EffectInstance> shown =
            showEffect(effectID, secondaryID, effectType, animationPriority, named);
        instances.insert(instances.end(), shown.begin(), shown.end());
    }
    return instances;
}

// Shows one effect and returns one instance per attach pass. The result is empty when the owner
// has no root node, the entry is unknown, or a required second object can't be found.
std::vector<KYNFXComponent::EffectInstance> KYNFXComponent::showEffect(int32_t effectID, KYNOBJID secondaryID,
                                                                       const std::u16string& effectType,
                                                                       float animationPriority, bool named)
{
    std::vector<EffectInstance> instances;
    const NiNodePtr root = GetRootNode();
    if (root == nullptr)
    {
        return instances;
    }
    const EffectEntry* found = GetEffectInfo(effectID, effectType);
    if (found == nullptr)
    {
        return instances;
    }
    // Copied because the messages sent below run other code, and the entry must stay valid until
    // ShowOnce has used it.
    const EffectEntry info = *found;
    NiNodePtr target;
    // Such an effect makes no sense without its second object, so a zero ID or an object that
    // yields no node cancels all of it, including the animation and camera shake.
    if (info.useSecondary)
    {
        if (secondaryID == 0)
        {
            return instances;
        }
        GameMsgWrapper<GetNode> node(secondaryID);
        SendToGameObjects(mTable, node);
        target = node.msg.rnode;
        if (target == nullptr)
        {
            return instances;
        }
    }
    std::vector<std::u16string> names;
    // A bone name of a,b gives two passes and so two instances with their own emitter and particle
    // IDs. With no bone listed, a single pass is made at the root.
    TokenizeWString(names, info.boneName, u",");
    if (names.empty())
    {
        ShowAttachPass(info, root, nullptr, target, named, instances);
    }
    for (const std::u16string& name : names)
    {
        const NiNodePtr node = FindChildNode(root, name);
        ShowAttachPass(info, root, node, target, named, instances);
    }
    // Kept outside the loop so that an effect on two bones doesn't play its animation or shake the
    // camera twice.
    ShowOnce(info, root, effectID, effectType, animationPriority);
    return instances;
}

void KYNFXComponent::ShowAttachPass(const EffectEntry& info, NiNode* root, NiNode* node, NiNode* targetNode,
                                    bool named, std::vector<EffectInstance>& instances)
{
    // A bone the model lacks counts as none: the root stands in for it.
    NiNode* placed = node != nullptr ? node : root;
    KYNGameObject* owner = GetOwner();
    EffectInstance instance;
    const Guid event(info.audioEventGUID.c_str());
    // A null GUID means the entry has no sound. Otherwise the new emitter's ID goes into the
    // instance, which lets a stop or clear find the emitter later.
    if (!event.IsNull())
    {
        SetUpAndPlayKVAudioEmitter(event, placed, instance.emitterID);
    }
    if (!info.effectName.empty())
    {
        const std::string file = WStringToString(info.effectName);
        if (file.size() > kMaxEffectFileLength)
        {
            // Cut to the buffer it would name another file.
            GetKynLogger().LogF(3, u"Effect file name of %u characters is too long for a particle effect: %S",
                                static_cast<uint32_t>(file.size()), file.c_str());
        }
        else
        {
            RenderPlayParticleEffectMsg play;
            play.SetEffectName(file);
            // A file whose name begins with SMASHFX is placed at the bone but not attached, even
            // if the entry asks for it, so it stays where it started. The comparison is
            // case-sensitive and simply fails for names shorter than seven characters.
            const bool smash = info.attachToObject && file.compare(0, 7, "SMASHFX") == 0;
            NiNode* placing = placed;
            // An attached effect names the bone as its parent and takes its starting transform
            // from the root. The others start at the world transform of the bone itself.
            if (info.attachToObject && !smash)
            {
                play.attachNode = placed;
                placing = root;
            }
            play.autoRemove = play.attachNode != nullptr;
            play.position = placing->GetWorldTranslate();
            play.rotation = placing->GetWorldRotate();
            GetRenderEnvironment environment;
            if (owner != nullptr)
            {
                owner->iSendMessage(environment);
            }
            play.group = environment.env;
            // The end notice is asked for only by named effects, since they are the ones with an
            // entry in mEffectNames to clean up.
            if (named && owner != nullptr)
            {
                play.notifyOnEnd = true;
                play.notifyTarget = owner->GetObjectID();
            }
            play.keepAlive = targetNode;
            // Sent rather than posted, because the effect ID is read back from the message on the
            // next line.
            Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &play, KYN_MSG_SITE);
            instance.particleEffectID = play.effectId;
        }
    }
    // Added whatever the pass has started, and before the mesh part can return early, so the
    // number of instances equals the number of passes.
    instances.push_back(instance);
    // A mesh ID of -1 means the entry has no mesh. The mesh object is not part of the instance: it
    // lives in mMeshObjects until its time runs out or ClearAllEffects takes it, so stopping the
    // effect by name leaves it.
    if (info.meshID == -1 || owner == nullptr)
    {
        return;
    }
    // The ID is fetched before the load request, since the same number is needed for the request
    // and for the record that later moves and deletes the object.
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = info.meshID;
    // The object starts at the root's position with the bone's rotation. If it is attached, the
    // next UpdateMeshObjects moves it to the bone.
    load.position = root->GetWorldTranslate();
    const NiQuaternion turn = QuaternionOf(placed->GetWorldRotate());
    load.rotation[0] = turn.GetX();
    load.rotation[1] = turn.GetY();
    load.rotation[2] = turn.GetZ();
    load.rotation[3] = turn.GetW();
    load.spawnerID = owner->GetObjectID();
    load.configData.SetBool(u"isClickable", false);
    load.stampRequest = true;
    load.displayOnly = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    // A mesh object counts down every frame: the component runs again.
    Wake();
    mMeshObjects.push_back(
        {newID.newID, info.meshDuration, info.attachToObject ? NiNodePtr(placed) : NiNodePtr()});
}

// Does the parts that concern the whole object. The value -1 marks a missing trail, render effect
// or motion. These three go to the renderer by post, while the animation and camera shake need an
// owner and are sent at once.
void KYNFXComponent::ShowOnce(const EffectEntry& info, NiNode* root, int32_t effectID,
                              const std::u16string& effectType, float animationPriority)
{
    if (info.trailID != -1)
    {
        auto trail = std::make_unique<RenderNodeEffectMsg>();
        trail->effectType = kTrailEffect;
        trail->node = root;
        trail->trailOrColorCycleID = info.trailID;
        PostRender(kNodeEffectPriority, std::move(trail));
    }
    if (info.renderEffectGameID != -1)
    {
        auto render = std::make_unique<RenderNodeEffectMsg>();
        // The table's value is passed on as the effect type itself, whereas trail and motion use
        // the same message with fixed types.
        render->effectType = info.renderEffectGameID;
        render->node = root;
        render->effectTime = info.renderEffectTime;
        render->fadeStart = info.renderStartVal;
        render->fadeEnd = info.renderEndVal;
        render->delayTime = info.renderDelayVal;
        render->alpha = info.renderValue1;
        render->delta_darken = info.renderValue2;
        render->delta_lighten = info.renderValue3;
        render->color = NiColorA(info.renderRed, info.renderGreen, info.renderBlue, info.renderAlpha);
        render->shaderID = info.shaderGameValue;
        PostRender(kNodeEffectPriority, std::move(render));
    }
    if (info.motionID != -1)
    {
        PostMotion(info, root, info.motionParameters);
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    if (!info.animationName.empty())
    {
        PlayAnimation animation;
        animation.animationID = info.animationName;
        animation.fPriority = animationPriority;
        owner->iSendMessage(animation);
    }
    // Only the object this client plays or controls may shake the camera; otherwise the effects of
    // every other object nearby would shake it too.
    if (info.cameraEffectType > 0 && (owner->IsLocalPlayer() || owner->isControlledObject()) &&
        info.cameraEffectType == kShakeEffect)
    {
        GetPosition position;
        owner->iSendMessage(position);
        CameraMsg3003 shake;
        shake.cameraIndex = kActiveCamera;
        // Built from ID and type, so effect 12 of type hit is named 12hit, and playing the same
        // effect again yields the same name.
        shake.name = KynFormat(u"%d%s", effectID, effectType.c_str());
        shake.origin = position.pos;
        shake.kind = kShakeEffect;
        shake.duration = info.cameraDuration;
        shake.posFrequency = info.cameraFrequency;
        shake.rotFrequency = info.cameraRotFrequency;
        shake.xAmplitude = info.cameraXAmp;
        shake.yAmplitude = info.cameraYAmp;
        shake.zAmplitude = info.cameraZAmp;
        shake.xRotation = info.cameraPitch;
        shake.yRotation = info.cameraYaw;
        shake.zRotation = info.cameraRoll;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &shake, KYN_MSG_SITE);
    }
}

// Takes the arguments by value because two entries are added for the renderer, and the effect
// entry's own parameters must stay unchanged.
void KYNFXComponent::PostMotion(const EffectEntry& info, NiNode* node, KynNameValue args)
{
    auto motion = std::make_unique<RenderNodeEffectMsg>();
    motion->effectType = kMotionEffect;
    motion->node = node;
    // Read from the effect entry and not from the arguments, so a caller that passes other
    // arguments still gets the entry's duration.
    motion->effectTime = info.motionParameters.GetFloat(u"duration");
    args.SetInt64(u"fxObject", GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0);
    args.SetInt32(u"motionID", info.motionID);
    motion->args = std::move(args);
    PostRender(kNodeEffectPriority, std::move(motion));
}

// The queue takes ownership of the message, so it must be filled in completely before this call.
void KYNFXComponent::PostRender(float priority, std::unique_ptr<BaseMessage> message)
{
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message), KYN_MSG_SITE);
}

void KYNFXComponent::PostRemoveParticle(KYNOBJID particleEffectID, bool immediate)
{
    auto remove = std::make_unique<RenderRemoveEffectMsg>();
    remove->effectId = particleEffectID;
    remove->immediate = immediate;
    PostRender(kRemoveParticlePriority, std::move(remove));
}

// Ends a named effect: emitters are shut down, particle removals are posted, and the name becomes
// free for use again. An empty or unknown name is logged and gives false.
bool KYNFXComponent::OnStopFXEffectMsg(GameMessageBase& message)
{
    const std::string& name = static_cast<StopFXEffect&>(message).name;
    if (name.empty())
    {
        GetKynLogger().LogF(4, u"Trying to Stop an FX without a name");
        return false;
    }
    const auto active = mActiveEffects.find(name);
    if (active == mActiveEffects.end())
    {
        GetKynLogger().LogF(3, u"FX name=%S doesn't exist anymore", name.c_str());
        return false;
    }
    // A copy, because shutting down an emitter may lead back into this component and change
    // mActiveEffects while the loop runs.
    const std::vector<EffectInstance> instances = active->second.instances;
    for (const EffectInstance& instance : instances)
    {
        if (instance.emitterID != 0)
        {
            ShutDownKVAudioEmitter(instance.emitterID, true, true);
        }
        if (instance.particleEffectID != 0)
        {
            PostRemoveParticle(instance.particleEffectID, false);
            // One particle ID may be listed under several names, so only the entry with this name
            // is removed.
            auto [first, last] = mEffectNames.equal_range(instance.particleEffectID);
            for (auto entry = first; entry != last; ++entry)
            {
                if (entry->second == name)
                {
                    // Erasing makes the iterator invalid, so the loop has to end here and must not
                    // step on from it.
                    mEffectNames.erase(entry);
                    break;
                }
            }
        }
    }
    // Erased by name, not through the iterator found earlier, which may no longer be valid after
    // the emitter shutdowns.
    mActiveEffects.erase(name);
    return true;
}

// Drops one particle effect from the records and shuts down the emitter of its instance, without
// posting a removal to the renderer. If a named effect has particles 40 and 41, clearing 40 keeps
// the name taken and clearing 41 frees it. An instance that has only sound keeps the name until
// the effect is stopped.
bool KYNFXComponent::OnClearFXSingleEffect(GameMessageBase& message)
{
    const KYNOBJID particleEffectID = static_cast<ClearFXSingleEffect&>(message).particleEffectID;
    const auto named = mEffectNames.find(particleEffectID);
    if (named == mEffectNames.end())
    {
        return false;
    }
    // Copied before the erase, which destroys the string the iterator refers to.
    const std::string name = named->second;
    mEffectNames.erase(named);
    bool found = false;
    const auto active = mActiveEffects.find(name);
    if (active != mActiveEffects.end())
    {
        std::vector<EffectInstance>& instances = active->second.instances;
        const auto instance = std::find_if(instances.begin(), instances.end(),
                                           [particleEffectID](const EffectInstance& i)
                                           { return i.particleEffectID == particleEffectID; });
        if (instance != instances.end())
        {
            // The ID is saved and the instance removed before the shutdown, so code reached from
            // there doesn't find the instance any more.
            const uint32_t emitterID = instance->emitterID;
            instances.erase(instance);
            found = true;
            if (emitterID != 0)
            {
                ShutDownKVAudioEmitter(emitterID, true, true);
            }
        }
    }
    if (found)
    {
        // Looked up again because the shutdown above may have changed the map and made the earlier
        // iterator invalid.
        const auto still = mActiveEffects.find(name);
        if (still != mActiveEffects.end() && still->second.instances.empty())
        {
            mActiveEffects.erase(still);
        }
    }
    return found;
}

// Takes down every tracked effect, the waiting ones and all mesh objects. The flag affects only
// how particles are removed; emitters are shut down the same way in both cases.
void KYNFXComponent::ClearAllEffects(bool immediate)
{
    std::map<std::string, ActiveEffect> active;
    // The members are emptied before anything is shut down, so code reached from the loop sees no
    // active effects and can't alter the map being walked.
    active.swap(mActiveEffects);
    mEffectNames.clear();
    for (const auto& [name, effect] : active)
    {
        for (const EffectInstance& instance : effect.instances)
        {
            if (instance.emitterID != 0)
            {
                ShutDownKVAudioEmitter(instance.emitterID, true, true);
            }
            if (instance.particleEffectID != 0)
            {
                PostRemoveParticle(instance.particleEffectID, immediate);
            }
        }
    }
    // Otherwise effects from before the clear would still appear once the render component reports
    // ready.
    mPendingEffects.clear();
    std::vector<EffectMeshObject> meshObjects;
    meshObjects.swap(mMeshObjects);
    for (const EffectMeshObject& mesh : meshObjects)
    {
        RemoveMeshObject(mesh.objectID);
    }
}

// Both callers take the record out of mMeshObjects first, so an object is not counted down or
// deleted a second time.
void KYNFXComponent::RemoveMeshObject(KYNOBJID objectID)
{
    // A mesh object still waiting in the delayed-load queue would otherwise come after its deletion.
    ResMgrMsg11022 cancel;
    cancel.objectID = objectID;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    auto deletion = std::make_unique<DeleteObjectMsg>();
    deletion->objectID = objectID;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(deletion), KYN_MSG_SITE);
}

// Counts down each mesh object and moves those attached to a bone. With 0.05 left and frames of
// 0.03, the first frame leaves 0.02 and the second goes below zero and removes the object. A
// duration of zero or less ends at the first update.
void KYNFXComponent::UpdateMeshObjects(float frameTime)
{
    for (size_t i = 0; i < mMeshObjects.size();)
    {
        EffectMeshObject& mesh = mMeshObjects[i];
        mesh.timeLeft -= frameTime;
        if (mesh.timeLeft <= 0.0f)
        {
            // Copied first because the erase invalidates the reference. The index then stays put,
            // since the next object has moved into this place.
            const KYNOBJID objectID = mesh.objectID;
            mMeshObjects.erase(mMeshObjects.begin() + static_cast<std::ptrdiff_t>(i));
            RemoveMeshObject(objectID);
            continue;
        }
        if (mesh.followNode != nullptr)
        {
            // Node and ID are copied because the messages below may start another effect, whose
            // new mesh object could make the vector reallocate and leave the reference dangling.
            const NiNodePtr follow = mesh.followNode;
            const KYNOBJID objectID = mesh.objectID;
            GameMsgWrapper<SetPosition> position(objectID);
            position.msg.pos = follow->GetWorldTranslate();
            SendToGameObjects(mTable, position);
            const NiQuaternion turn = QuaternionOf(follow->GetWorldRotate());
            GameMsgWrapper<SetRotation> rotation(objectID);
            rotation.msg.w = turn.GetW();
            rotation.msg.x = turn.GetX();
            rotation.msg.y = turn.GetY();
            rotation.msg.z = turn.GetZ();
            SendToGameObjects(mTable, rotation);
        }
        ++i;
    }
}

// Adds this component's state to a debug tree. Empty lists and empty texts get no member, so a
// missing section means there was nothing to report.
bool KYNFXComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("FX");
    report.GetOrCreateMember("Component ID").SetNumber(kReportComponentID);
    if (!mEmbeddedEffects.empty())
    {
        GFxValue& embedded = report.GetOrCreateMember("Embedded Effects");
        for (int32_t effectID : mEmbeddedEffects)
        {
            embedded.GetOrCreateMember("Effect ID").SetNumber(effectID);
        }
    }
    if (!mActiveEffects.empty())
    {
        GFxValue& active = report.GetOrCreateMember("Active Effects");
        for (const auto& [name, effect] : mActiveEffects)
        {
            GFxValue& row = active.GetOrCreateMember("Effect Info");
            if (!name.empty())
            {
                row.GetOrCreateMember("Name").SetString(name.c_str());
            }
            row.GetOrCreateMember("ID").SetNumber(effect.effectID);
            if (!effect.instances.empty())
            {
                GFxValue& ids = row.GetOrCreateMember("Particle Effect IDs");
                for (const EffectInstance& instance : effect.instances)
                {
                    // Written as text because a GFx number is a double, which holds whole numbers
                    // exactly only up to 2 to the power of 53, and these IDs have 64 bits.
                    ids.GetOrCreateMember("ID").SetInt64AsString(instance.particleEffectID);
                }
            }
            if (!effect.effectType.empty())
            {
                row.GetOrCreateMember("Effect Type").SetStringW(effect.effectType.c_str());
            }
            if (!effect.instances.empty())
            {
                GFxValue& particles = active.GetOrCreateMember("Particle Effects");
                for (const EffectInstance& instance : effect.instances)
                {
                    particles.GetOrCreateMember("Particle Effect ID:")
                        .SetInt64AsString(instance.particleEffectID);
                }
            }
        }
    }
    return true;
}
