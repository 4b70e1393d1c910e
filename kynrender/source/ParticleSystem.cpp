/*
 * Runs particle effects: messages start, stop, move and hide them, and Update drives them each
 * frame. A play message finds its definition in the cache or waits in m_pending until the resource
 * manager delivers it; the new instance then takes emitters from the pool and joins a group.
 * Update steps the requested groups, sorts the emitters worth running into priority buckets and
 * processes those with the submit buffer emptied for them, whose filled buffers are collected
 * afterwards by blend mode. Instances point into cached definitions and pooled emitters, so they
 * have to end before either is cleared.
 */
#include "kynrender/ParticleSystem.h"

#include "RenderProfileScope.h"
#include "client/GetCfgDataMsg.h"
#include "gamemessages/ClearFXSingleEffect.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynrender/Emitter.h"
#include "kynrender/ParticleEffectDef.h"
#include "kynrender/ParticleEffectNodeInstance.h"
#include "kynrender/ParticleSubmitBuffer.h"
#include "kynrender/RenderHideObjectEffectsMsg.h"
#include "kynrender/RenderMsg10021.h"
#include "kynrender/RenderMsg10022.h"
#include "kynrender/RenderMsg10026.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynrender/RenderShowObjectEffectsMsg.h"
#include "kynrender/RenderUpdateEffectPositionsMsg.h"
#include "kynrender/RenderUpdateEffectRotationsMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiVisibleArray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

namespace
{
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kMaxFrameTime = 5.0f;
constexpr float kFadeStep = 1.0f / 60.0f;
constexpr float kStopsAtOnceLife = 100.0f;
constexpr uint32_t kDumpAllID = 10016;
constexpr uint32_t kReleaseAllID = 10030;

// The engine's rotation turns column vectors; an emitter's anchor rotation turns by rows, so its rows are the
// engine rotation's columns.
ParticleMatrix4 AnchorRotationOf(const NiMatrix3& rotation)
{
    ParticleMatrix4 m;
    for (int i = 0; i < 3; ++i)
    {
        NiPoint3 column = rotation.GetCol(i);
        m.row[i] = {column.x, column.y, column.z, 0};
    }
    return m;
}

ParticleVector4 Vector(const NiPoint3& p)
{
    return {p.x, p.y, p.z, 0};
}

// The first texture layer's name of a description, or null.
const char* FirstTextureName(const PsbFile& description)
{
    for (const PsbLayer& layer : description.layers)
        if (layer.type == 1)
            return layer.texture;
    return nullptr;
}

// The node where the owner walk stops: up the parents while the node carries no fade record.
NiNode* OwnerRootOf(NiNode* node)
{
    while (node->GetParent() != nullptr && ShaderObjectData::Get(node) == nullptr)
        node = node->GetParent();
    return node;
}
} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem()
{
    if (m_runtime)
        ClearAll();
}

bool ParticleSystem::Startup()
{
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"R_PARTICLES_ON", true);
    config.cfgData.SetInt32(u"R_PARTICLES_PRIO", 5);
    config.cfgData.SetInt32(u"R_PARTICLES_NUMBUFF", 8);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    // With particles off m_runtime stays null, and HandleMessage, Update and ClearAll test it and
    // do nothing.
    if (!config.cfgData.GetBool(u"R_PARTICLES_ON"))
        return false;
    m_maxPriority = config.cfgData.GetInt32(u"R_PARTICLES_PRIO");
    m_buckets = std::make_unique<std::array<std::array<Emitter*, kBucketSize>, kBucketCount>>();
    m_bucketCounts.fill(0);
    m_submitBuffer = std::make_unique<ParticleSubmitBuffer>(config.cfgData.GetInt32(u"R_PARTICLES_NUMBUFF"));
    m_runtime = std::make_unique<ParticleRuntime>(ParticleRuntime{
        m_submitBuffer->GetParticlePool(), m_submitBuffer->GetEmitterPool(), m_random, *m_submitBuffer});
    return true;
}

// False can mean more than an unknown message: a play that has to wait for loading and a gentle
// removal return it too. msgID alone decides the cast, so an ID and its message type must agree.
bool ParticleSystem::HandleMessage(BaseMessage* message)
{
    if (message == nullptr || !m_runtime)
        return false;
    switch (message->msgID)
    {
    case kDumpAllID:
    case kReleaseAllID:
        ClearAll();
        return true;
    case kRenderMsg10021ID:
        return OnEffectLoaded(*static_cast<ResMgrRequestResourceMsg*>(message));
    case RenderMsg10022::kID:
    {
        auto& flush = *static_cast<RenderMsg10022*>(message);
        FlushEffectCache(flush.name, flush.all, true);
        return true;
    }
    case RenderPlayParticleEffectMsg::kID:
        return AttachEffect(*static_cast<RenderPlayParticleEffectMsg*>(message));
    case RenderRemoveEffectMsg::kID:
        return RemoveEffect(*static_cast<RenderRemoveEffectMsg*>(message));
    case RenderShowObjectEffectsMsg::kID:
        return ShowEffect(static_cast<RenderShowObjectEffectsMsg*>(message)->effectId);
    case RenderMsg10026::kID:
        return UnhideEffect(static_cast<RenderMsg10026*>(message)->effectId);
    case RenderHideObjectEffectsMsg::kID:
        return HideEffect(static_cast<RenderHideObjectEffectsMsg*>(message)->effectId);
    case RenderUpdateEffectRotationsMsg::kID:
        return UpdateEffectRotations(*static_cast<RenderUpdateEffectRotationsMsg*>(message));
    case RenderUpdateEffectPositionsMsg::kID:
        return UpdateEffectPositions(*static_cast<RenderUpdateEffectPositionsMsg*>(message));
    default:
        return false;
    }
}

ParticleEffectNodeInstance* ParticleSystem::FindInstance(KYNOBJID effectId, int32_t* group) const
{
    for (const auto& [number, instances] : m_groups)
        for (const auto& instance : instances)
            if (instance->effectId == effectId)
            {
                if (group != nullptr)
                    *group = number;
                return instance.get();
            }
    return nullptr;
}

size_t ParticleSystem::GetInstanceCount() const
{
    size_t n = 0;
    for (const auto& [number, instances] : m_groups)
        n += instances.size();
    return n;
}

size_t ParticleSystem::GetPendingCount(const std::string& name) const
{
    auto found = m_pending.find(name);
    return found == m_pending.end() ? 0 : found->second.size();
}

int32_t ParticleSystem::GetOwnerRootRefs(const NiAVObject* root) const
{
    auto found = m_ownerRootRefs.find(root);
    return found == m_ownerRootRefs.end() ? 0 : found->second;
}

bool ParticleSystem::KillAndDestroy(KYNOBJID effectId)
{
    for (auto& [number, instances] : m_groups)
        for (auto it = instances.begin(); it != instances.end(); ++it)
            if ((*it)->effectId == effectId)
            {
                // Ownership leaves the list before anything else happens, because DestroyInstance
                // may send a message and the list must not still hold a half-ended instance. The
                // emitters are marked finished before RemoveAndRestartEmitters looks at them.
                std::unique_ptr<ParticleEffectNodeInstance> instance = std::move(*it);
                instances.erase(it);
                StopInstance(*instance, true);
                instance->RemoveAndRestartEmitters();
                DestroyInstance(std::move(instance));
                return true;
            }
    return false;
}

bool ParticleSystem::AttachEffect(const RenderPlayParticleEffectMsg& message)
{
    // An effect ID names one running instance, so a new play replaces the old. Plays still queued
    // are not searched here: two with the same ID both wait, and on loading the second replaces
    // the first.
    KillAndDestroy(message.effectId);
    const std::string name = message.effectName;
    auto cached = m_effectCache.find(name);
    if (cached == m_effectCache.end())
    {
        auto pending = m_pending.find(name);
        // The entry for the name doubles as the mark that a request is out, so ten plays of an
        // effect still loading cause one request.
        if (pending == m_pending.end())
        {
            ResMgrRequestResourceMsg request;
            request.fileName = name;
            request.resourceKind = ResMgrRequestResourceMsg::kKindParticleEffect;
            request.sendCompletionMsg = 1;
            request.completionMsgID = kRenderMsg10021ID;
            request.completionInterface = KYN_INTERFACE_RENDER;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        }
        m_pending[name].push_back(std::make_unique<RenderPlayParticleEffectMsg>(message));
        return false;
    }
    std::unique_ptr<ParticleEffectNodeInstance> instance = CreateInstance(*cached->second, message);
    PlaceEmitters(*instance, message);
    m_groups[message.group].push_back(std::move(instance));
    return true;
}

void ParticleSystem::PlaceEmitters(ParticleEffectNodeInstance& instance,
                                   const RenderPlayParticleEffectMsg& message)
{
    for (Emitter* emitter : instance.emitters)
    {
        // An attach node's world transform wins over the one in the message. The rotation is
        // copied for each emitter because UpdateEmitterTransform may level it in place.
        NiPoint3 position = instance.attachNode ? instance.attachNode->GetWorldTranslate() : message.position;
        NiMatrix3 rotation = instance.attachNode ? instance.attachNode->GetWorldRotate() : message.rotation;
        UpdateEmitterTransform(*emitter, position, rotation);
    }
}

// Returns an instance that no group owns yet; the caller adds it. Its owner root references are
// counted already, so it has to end through DestroyInstance, which takes them off.
std::unique_ptr<ParticleEffectNodeInstance>
ParticleSystem::CreateInstance(const ParticleEffectDef& effect, const RenderPlayParticleEffectMsg& message)
{
    auto instance = std::make_unique<ParticleEffectNodeInstance>(*m_runtime);
    instance->effect = &effect;
    instance->effectId = message.effectId;
    instance->attachNode = message.attachNode;
    instance->autoRemove = message.attachNode ? message.autoRemove : false;
    instance->notifyOnEnd = message.notifyOnEnd;
    instance->notifyTarget = message.notifyTarget;
    instance->keepAlive = message.keepAlive;
    if (instance->attachNode)
        instance->ownerRoot = OwnerRootOf(instance->attachNode);
    for (const ParticleEmitterPair& pair : effect.emitters)
    {
        // Priority numbers above the limit are left out: at a limit of 5, priority 5 is created
        // and 6 is skipped.
        if (pair.def.priority > m_maxPriority || pair.def.Has(EmitterDef::kSubEmitter))
            continue;
        Emitter* emitter = m_runtime->emitters.Take();
        // An empty pool costs the effect this emitter, not the whole effect. An instance left with
        // none is caught by the emptiness check in Update.
        if (emitter == nullptr)
            continue;
        emitter->Init(instance.get(), &effect, &pair, m_runtime.get());
        instance->emitters.push_back(emitter);
    }
    // The instance refers to the owner root once, or twice when it is attached to the root itself.
    // Update compares this sum with the node's reference count, so creating and destroying must
    // use the same rule.
    if (instance->attachNode)
        m_ownerRootRefs[instance->ownerRoot] += instance->attachNode == instance->ownerRoot ? 2 : 1;
    return instance;
}

void ParticleSystem::DestroyInstance(std::unique_ptr<ParticleEffectNodeInstance> instance)
{
    if (instance->attachNode)
    {
        auto refs = m_ownerRootRefs.find(instance->ownerRoot);
        if (refs != m_ownerRootRefs.end())
        {
            refs->second -= instance->attachNode == instance->ownerRoot ? 2 : 1;
            if (refs->second <= 0)
                m_ownerRootRefs.erase(refs);
        }
    }
    // Copied out first, because the message goes out after the instance is gone.
    const bool notify = instance->notifyOnEnd;
    const KYNOBJID effectId = instance->effectId;
    const KYNOBJID target = instance->notifyTarget;
    // The emitters go back to the pool and the nodes are released with the instance.
    instance.reset();
    if (notify)
    {
        GameMsgWrapper<ClearFXSingleEffect> ended(target);
        ended.msg.particleEffectID = effectId;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ended, KYN_MSG_SITE);
    }
}

// Puts the definition in the cache before playing the queue, so that AttachEffect finds it and
// does not queue the play again. Reloading a cached name first ends the instances of the old
// definition.
bool ParticleSystem::OnEffectLoaded(const ResMgrRequestResourceMsg& message)
{
    if (!message.particleFiles)
        return false;
    const std::string name = message.fileName;
    auto effect =
        std::make_unique<ParticleEffectDef>(ParticleEffectDef::Build(name, message.particleFiles->files));
    // Only emitters the effect's text names are sure to be started; the others ask when one is created.
    for (const ParticleEmitterPair& pair : effect->emitters)
        if (!pair.hasSection)
            continue;
        else if (const char* texture = FirstTextureName(pair.description))
            m_submitBuffer->GetTextureSheetID(texture);
    // A definition still in use stays: only a flush by name (which ends its instances first) deletes one.
    auto old = m_effectCache.find(name);
    if (old != m_effectCache.end())
        FlushEffectCache(name, false, false);
    m_effectCache[name] = std::move(effect);
    auto pending = m_pending.find(name);
    if (pending != m_pending.end())
    {
        // Moved out and erased first, since AttachEffect works on m_pending as well and the loop
        // must not run over a list that can change.
        std::vector<std::unique_ptr<RenderPlayParticleEffectMsg>> waiting = std::move(pending->second);
        m_pending.erase(pending);
        for (const auto& play : waiting)
            AttachEffect(*play);
    }
    return true;
}

// Works in three ways: rekey does nothing unless all is set, and then renames the definitions
// without deleting any; all without rekey ends their instances and empties the cache; otherwise
// one name is dropped with its instances.
void ParticleSystem::FlushEffectCache(const std::string& name, bool all, bool rekey)
{
    if (rekey)
    {
        if (!all)
            return;
        std::time_t now = std::time(nullptr);
        const std::string stamp = std::ctime(&now);
        std::map<std::string, std::unique_ptr<ParticleEffectDef>> rekeyed;
        for (auto& [key, effect] : m_effectCache)
        {
            // With the time text added, the plain name is no longer found, so the next play loads
            // the effect afresh. Moving the pointer leaves the definition at its address, and
            // running instances can go on using it.
            std::string newKey = key + stamp;
            // Two flushes within one second would give an entry an existing key; the definition must stay.
            while (rekeyed.count(newKey) != 0)
                newKey += stamp;
            rekeyed[newKey] = std::move(effect);
        }
        m_effectCache = std::move(rekeyed);
        return;
    }
    // Instances point into the definitions they run: those of a deleted definition end first.
    auto endInstancesOf = [this](const ParticleEffectDef* effect)
    {
        // IDs are collected first because KillAndDestroy erases from the lists this loop walks.
        std::vector<KYNOBJID> ids;
        for (const auto& [number, instances] : m_groups)
            for (const auto& instance : instances)
                if (instance->effect == effect)
                    ids.push_back(instance->effectId);
        for (KYNOBJID id : ids)
            KillAndDestroy(id);
    };
    if (all)
    {
        for (const auto& [key, effect] : m_effectCache)
            endInstancesOf(effect.get());
        m_effectCache.clear();
        return;
    }
    auto found = m_effectCache.find(name);
    if (found == m_effectCache.end())
        return;
    endInstancesOf(found->second.get());
    m_effectCache.erase(found);
}

// A running instance is either destroyed at once or told to stop, and the second case returns
// false although the instance was found. Otherwise a queued play is withdrawn; its name stays in
// m_pending, so the load already requested still fills the cache.
bool ParticleSystem::RemoveEffect(const RenderRemoveEffectMsg& message)
{
    if (ParticleEffectNodeInstance* instance = FindInstance(message.effectId))
    {
        if (message.immediate)
            return KillAndDestroy(message.effectId);
        StopInstance(*instance, false);
        return false;
    }
    for (auto& [name, waiting] : m_pending)
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if ((*it)->effectId == message.effectId)
            {
                waiting.erase(it);
                return true;
            }
    return false;
}

// Beyond clearing the flag, as UnhideEffect does, this moves attached emitters to where their node
// is now.
bool ParticleSystem::ShowEffect(KYNOBJID effectId)
{
    ParticleEffectNodeInstance* instance = FindInstance(effectId);
    if (instance == nullptr)
        return false;
    for (Emitter* emitter : instance->emitters)
    {
        emitter->hidden = false;
        if (instance->attachNode)
        {
            NiMatrix3 rotation = instance->attachNode->GetWorldRotate();
            UpdateEmitterTransform(*emitter, instance->attachNode->GetWorldTranslate(), rotation);
        }
    }
    return true;
}

bool ParticleSystem::UnhideEffect(KYNOBJID effectId)
{
    ParticleEffectNodeInstance* instance = FindInstance(effectId);
    if (instance == nullptr)
        return false;
    for (Emitter* emitter : instance->emitters)
        emitter->hidden = false;
    return true;
}

bool ParticleSystem::HideEffect(KYNOBJID effectId)
{
    ParticleEffectNodeInstance* instance = FindInstance(effectId);
    if (instance == nullptr)
        return false;
    for (Emitter* emitter : instance->emitters)
        emitter->hidden = true;
    return true;
}

// The position is taken as given, with no terrain lookup. On an attached instance it lasts until
// UpdateInstance places the emitters from the node again.
bool ParticleSystem::UpdateEffectPositions(const RenderUpdateEffectPositionsMsg& message)
{
    ParticleEffectNodeInstance* instance = FindInstance(message.effectId);
    if (instance == nullptr)
        return false;
    for (Emitter* emitter : instance->emitters)
        emitter->anchorPosition = Vector(message.position);
    return true;
}

bool ParticleSystem::UpdateEffectRotations(const RenderUpdateEffectRotationsMsg& message)
{
    ParticleEffectNodeInstance* instance = FindInstance(message.effectId);
    if (instance == nullptr)
        return false;
    NiMatrix3 rotation;
    NiQuaternion(message.w, message.x, message.y, message.z).ToRotation(rotation);
    const ParticleMatrix4 anchor = AnchorRotationOf(rotation);
    for (Emitter* emitter : instance->emitters)
        if (emitter->rotates)
            emitter->anchorRotation = anchor;
    return true;
}

// A kill finishes every emitter now. Otherwise emitters stop gently, except those with a long
// life: a lifeMin of 99 sets stopping, 100 sets finished. Nothing is freed here, the emitters are
// only marked.
void ParticleSystem::StopInstance(ParticleEffectNodeInstance& instance, bool kill)
{
    for (Emitter* emitter : instance.emitters)
    {
        if (kill || emitter->GetDescription()->description.lifeMin >= kStopsAtOnceLife)
            emitter->finished = true;
        else
            emitter->stopping = true;
    }
}

// The rotation is both input and output: for a terrain-matching emitter that rotates it comes back
// levelled, so pass a copy if it is needed again.
void ParticleSystem::UpdateEmitterTransform(Emitter& emitter, const NiPoint3& position, NiMatrix3& rotation)
{
    if (!emitter.matchTerrain)
    {
        emitter.anchorPosition = Vector(position);
        if (emitter.rotates)
            emitter.anchorRotation = AnchorRotationOf(rotation);
        return;
    }
    PhysicsGetHeightMsg height;
    height.x = position.x;
    height.y = position.y;
    // The reply is read from the same y field, which starts as the position's own height and keeps
    // it if nobody changes it.
    height.z = position.z;
    height.useRay = true;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    emitter.anchorPosition = {position.x, height.y, position.z, 0};
    if (!emitter.rotates)
        return;
    // Levelled: the first and third axes lose their vertical part and the second stands up between them.
    NiPoint3 x = rotation.GetCol(0), z = rotation.GetCol(2);
    x.y = 0;
    z.y = 0;
    x.Unitize();
    z.Unitize();
    rotation.SetCol(0, x);
    rotation.SetCol(2, z);
    // The order of the cross product points the axis up: x = (1, 0, 0) and z = (0, 0, 1) give (0,
    // 1, 0), and the other way round (0, -1, 0).
    rotation.SetCol(1, z.Cross(x));
    emitter.anchorRotation = AnchorRotationOf(rotation);
}

void ParticleSystem::PutInBucket(Emitter& emitter)
{
    // Priorities 5 to 10 have no bucket of their own: they share the last.
    const int32_t first = std::min<int32_t>(emitter.priority, kBucketCount - 1);
    auto& buckets = *m_buckets;
    if (m_bucketCounts[first] < kBucketSize)
    {
        buckets[first][m_bucketCounts[first]++] = &emitter;
        return;
    }
    // An emitter that does not fit spills into later buckets, but never into their last place,
    // which stays free for emitters that belong there. If no bucket takes it, it is not processed
    // in this update and the budget flag is set.
    for (int32_t b = first + 1; b < kBucketCount; ++b)
        if (m_bucketCounts[b] < kBucketSize - 1)
        {
            buckets[b][m_bucketCounts[b]++] = &emitter;
            return;
        }
    m_overBudget = true;
}

// Decides for each emitter whether it is worth running: finished, out of view and too distant ones
// are left out, and the rest get their opacity and a bucket. Process runs later, from Update.
void ParticleSystem::UpdateInstance(ParticleEffectNodeInstance& instance, const ParticleCamera& camera,
                                    const NiFrustumPlanes* planes, float stepLength, float stepCount)
{
    NiPoint3 nodePosition;
    NiMatrix3 nodeRotation;
    float ownerOpacity = 1;
    NiNode* node = instance.attachNode;
    if (node != nullptr)
    {
        RenderProfileScope scope("Emitter Anchor Update");
        nodePosition = node->GetWorldTranslate();
        nodeRotation = node->GetWorldRotate();
        // The owner root's fade record comes first, then the node's material alpha, and without
        // either the opacity stays 1. At 0 the whole instance is skipped, stop timers included.
        if (const ShaderObjectData* record = ShaderObjectData::Get(instance.ownerRoot))
            ownerOpacity = record->m_fFade;
        else if (auto* material = static_cast<NiMaterialProperty*>(node->GetProperty(NiProperty::MATERIAL)))
            ownerOpacity = material->GetAlpha();
        if (ownerOpacity == 0)
            return;
    }
    RenderProfileScope scope("All Emitters Update");
    for (Emitter* emitter : instance.emitters)
    {
        const ParticleVector4 anchor = node != nullptr ? Vector(nodePosition) : emitter->anchorPosition;
        ParticleVector4 centre = anchor + emitter->anchorRotation.Turn(emitter->GetOffset());
        centre.w = 0;
        emitter->stepLength = stepLength;
        emitter->stepCount = stepCount;
        if (emitter->animated)
        {
            emitter->AdvanceKeyframes();
            if (emitter->finished)
                continue;
        }
        if (emitter->stopping)
        {
            // Update sets stopTimer back to 0 whenever the emitter is processed, so it measures
            // time spent stopping but unprocessed. Past lifeMax the emitter ends without having to
            // come into view again.
            emitter->stopTimer += stepLength * stepCount;
            if (emitter->stopTimer > emitter->GetDescription()->description.lifeMax)
            {
                emitter->finished = true;
                continue;
            }
        }
        if (planes != nullptr)
        {
            const NiPoint3 c(centre.x, centre.y, centre.z);
            // The far plane is not tested, as distance is handled below. With a cullRadius of 3 an
            // emitter 2 units behind a plane stays and one 4 units behind is left out.
            bool outside = false;
            for (unsigned int p :
                 {NiFrustumPlanes::NEAR_PLANE, NiFrustumPlanes::LEFT_PLANE, NiFrustumPlanes::RIGHT_PLANE,
                  NiFrustumPlanes::TOP_PLANE, NiFrustumPlanes::BOTTOM_PLANE})
                outside = outside || planes->GetPlane(p).Distance(c) < -emitter->cullRadius;
            if (outside)
                continue;
        }
        RenderProfileScope active("Active Emitter Update");
        if (node != nullptr)
        {
            // Placing comes after the culling, so emitters out of view cost no terrain query. The
            // test above therefore uses the node's position and the rotation from the last
            // placement.
            NiMatrix3 rotation = nodeRotation;
            UpdateEmitterTransform(*emitter, nodePosition, rotation);
        }
        const ParticleVector4 toCamera = centre - camera.position;
        const float d2 = toCamera.Dot3(toCamera);
        // The distances are squared. A fade distance of 100 is stored as 10000, so fading out
        // starts beyond 100 and the emitter is dropped from 12500, about 111.8 away.
        if (d2 >= 1.25f * emitter->fadeDistanceSq)
            continue;
        // A minDistanceSq of 0 turns the near limit off. The fade step is per update and not per
        // second: going from 1 to 0 takes about 60 updates.
        if (d2 > emitter->fadeDistanceSq || (emitter->minDistanceSq != 0 && d2 < emitter->minDistanceSq))
        {
            emitter->fading = true;
            emitter->opacity = std::max(0.0f, emitter->opacity - kFadeStep);
        }
        else if (emitter->fading)
        {
            emitter->opacity = std::min(1.0f, emitter->opacity + kFadeStep);
            if (emitter->opacity >= 1)
                emitter->fading = false;
        }
        if (emitter->fading && emitter->opacity <= 0)
            continue;
        // While fading, the emitter's own opacity must stand, or the owner's would overwrite the
        // fade in each update.
        if (node != nullptr && !emitter->fading)
            emitter->opacity = ownerOpacity;
        PutInBucket(*emitter);
    }
}

void ParticleSystem::Update(float frameTime, const std::vector<int32_t>& runGroups, NiCamera* camera)
{
    if (!m_runtime)
        return;
    m_timeAccumulator += std::min(frameTime, kMaxFrameTime);
    float stepCount = 0;
    // Without a whole step stepCount stays 0: emitters are still sorted and processed, but stop
    // timers do not move.
    float stepLength = FLT_MIN;
    if (m_timeAccumulator > kFixedStep)
    {
        // Counted in sixtieths rather than divided by the step, so that 5 s is 300 steps and not 299.
        stepCount = std::floor(m_timeAccumulator * 60.0f);
        stepLength = 1.0f / 120.0f;
        // The rest is carried over: 0.04 s is 2.4 sixtieths, so two are used and about 0.0067 s
        // remains.
        m_timeAccumulator = std::max(0.0f, m_timeAccumulator - stepCount * kFixedStep);
    }
    m_submitBuffer->BeginFrame();
    // A single step is split into two of half the length: 2 x 1/240 covers the same time as 1 x
    // 1/120.
    if (stepCount == 1)
    {
        stepCount = 2;
        stepLength = 1.0f / 240.0f;
    }

    ParticleCamera view;
    NiFrustumPlanes planes;
    if (camera != nullptr)
    {
        planes.Set(*camera);
        view.axis[0] = Vector(camera->GetWorldDirection());
        view.axis[1] = Vector(camera->GetWorldUpVector());
        view.axis[2] = Vector(camera->GetWorldRightVector());
        view.position = Vector(camera->GetWorldLocation());
    }
    // The last update's pointers go first, as their emitters may since have returned to the pool.
    m_bucketCounts.fill(0);
    m_overBudget = false;

    for (int32_t group : runGroups)
    {
        auto found = m_groups.find(group);
        if (found == m_groups.end())
            continue;
        RenderProfileScope scope("All EmitterSet Update");
        Instances& instances = found->second;
        for (auto it = instances.begin(); it != instances.end();)
        {
            ParticleEffectNodeInstance& instance = **it;
            {
                RenderProfileScope deleting("Deleting Emitters");
                instance.RemoveAndRestartEmitters();
            }
            if (instance.emitters.empty())
            {
                std::unique_ptr<ParticleEffectNodeInstance> ended = std::move(*it);
                it = instances.erase(it);
                DestroyInstance(std::move(ended));
                continue;
            }
            ++it;
            // When the references held by instances reach the node's whole count, nobody else
            // holds the owner. Two effects attached to the root itself count 4: at a reference
            // count of 5 they go on, at 4 they are stopped, and a later update of the group
            // removes them.
            if (instance.autoRemove && instance.ownerRoot &&
                GetOwnerRootRefs(instance.ownerRoot) >=
                    static_cast<int32_t>(instance.ownerRoot->GetRefCount()))
            {
                StopInstance(instance, true);
                continue;
            }
            UpdateInstance(instance, view, camera != nullptr ? &planes : nullptr, stepLength, stepCount);
        }
    }

    // Runs after all groups are sorted, so that low bucket numbers come first across every
    // instance and get their turn before the submit buffer's slots fill.
    for (int32_t b = 0; b < kBucketCount; ++b)
    {
        for (int32_t i = 0; i < m_bucketCounts[b]; ++i)
        {
            Emitter* emitter = (*m_buckets)[b][i];
            emitter->stopTimer = 0;
            emitter->Process(view);
        }
        m_emittersProcessed += m_bucketCounts[b];
    }
}

// The order matters: instances go first because they use definitions and emitters, then the
// definitions, then the submit buffer, whose particle pool rebuilds only with nothing in use.
// m_pending is left alone, so a play still waiting starts when its load completes.
void ParticleSystem::ClearAll()
{
    if (!m_runtime)
        return;
    for (auto& [number, instances] : m_groups)
        while (!instances.empty())
        {
            std::unique_ptr<ParticleEffectNodeInstance> instance = std::move(instances.front());
            instances.pop_front();
            StopInstance(*instance, true);
            instance->RemoveAndRestartEmitters();
            DestroyInstance(std::move(instance));
        }
    m_groups.clear();
    FlushEffectCache("", true, false);
    m_submitBuffer->Reset();
    m_ownerRootRefs.clear();
    m_bucketCounts.fill(0);
}

// Reading resets the counters, so processed emitters, offered particles and drawn buffers cover
// the time since the last call. The details and the budget flag describe the latest update alone.
void ParticleSystem::GetStats(ParticleStats& stats)
{
    stats = ParticleStats();
    if (!m_runtime)
        return;
    stats.cachedEffects = static_cast<int32_t>(m_effectCache.size());
    stats.instances = static_cast<int32_t>(GetInstanceCount());
    stats.textureSheets = static_cast<int32_t>(m_submitBuffer->GetSheetCount());
    stats.emittersTotal = m_submitBuffer->GetEmitterPool().GetInUseCount();
    stats.emittersActive = m_emittersProcessed;
    stats.particlesTotal = m_submitBuffer->GetParticlePool().GetInUseCount();
    stats.particlesActive = static_cast<int32_t>(m_submitBuffer->GetParticlesOffered());
    stats.buffersDrawn = static_cast<int32_t>(m_submitBuffer->GetBuffersDrawn());
    stats.particlesDrawn = static_cast<int32_t>(m_submitBuffer->GetQuadsWritten());
    stats.submitOverflow = m_submitBuffer->GetOverflow();
    stats.overBudget = m_overBudget;
    for (int32_t b = 0; b < kBucketCount && stats.details.size() < ParticleStats::kMaxDetails; ++b)
        for (int32_t i = 0; i < m_bucketCounts[b] && stats.details.size() < ParticleStats::kMaxDetails; ++i)
            stats.details.push_back((*m_buckets)[b][i]->GetPairName());
    m_emittersProcessed = 0;
    m_submitBuffer->ResetFrameCounters();
}

uint32_t ParticleSystem::GetSubmitBufferCount() const
{
    return m_submitBuffer ? ParticleSubmitBuffer::kBlendModeCount : 0;
}

int32_t ParticleSystem::GetSubmitBufferPass(uint32_t blend) const
{
    return blend < ParticleSubmitBuffer::kBlendModeCount ? ParticleSubmitBuffer::kBlendModes[blend].pass : 0;
}

int32_t ParticleSystem::GetSubmitBufferKind(uint32_t blend) const
{
    return blend < ParticleSubmitBuffer::kBlendModeCount ? ParticleSubmitBuffer::kBlendModes[blend].technique
                                                         : 0;
}

// Adds the filled buffers of one blend mode and returns how many; call it after Update, which
// empties and refills them.
uint32_t ParticleSystem::AddSubmitBufferToVisibleArray(uint32_t blend, NiVisibleArray& array)
{
    return m_submitBuffer ? m_submitBuffer->CollectBuffers(blend, array) : 0;
}
