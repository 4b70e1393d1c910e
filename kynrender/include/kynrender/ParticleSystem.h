#pragma once

#include "gamemessages/GameIds.h"
#include "kynrender/ParticleDrawSink.h"
#include "kynrender/ParticleRuntime.h"
#include "kynrender/ParticleStats.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"
#include "platform/particles/ParticleRandom.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class Emitter;
class NiAVObject;
class NiCamera;
class NiFrustumPlanes;
class NiVisibleArray;
class ParticleEffectDef;
class ParticleEffectNodeInstance;
class ParticleSubmitBuffer;
class RenderMsg10022;
class RenderPlayParticleEffectMsg;
class RenderRemoveEffectMsg;
class RenderUpdateEffectPositionsMsg;
class RenderUpdateEffectRotationsMsg;
class ResMgrRequestResourceMsg;

// Runs every particle effect of the client: starts effects by message, loads and caches their files, keeps
// their instances in groups, culls, fades and budgets their emitters each frame and has them draw into the
// submit buffers that the render manager's passes draw.
class ParticleSystem
{
public:
    static constexpr int32_t kBucketCount = 5;
    static constexpr int32_t kBucketSize = 128;

    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // False when R_PARTICLES_ON is off: the render manager then runs without a particle system.
    bool Startup();
    // The particle messages 10021 to 10030 (and 10016); the render manager answers false for all of them.
    bool HandleMessage(BaseMessage* message);
    void Update(float frameTime, const std::vector<int32_t>& runGroups, NiCamera* camera);
    void ClearAll();
    // Render shutdown: every effect goes before the particle system does.
    void Clear() { ClearAll(); }
    void GetStats(ParticleStats& stats);

    bool AttachEffect(const RenderPlayParticleEffectMsg& message);
    bool OnEffectLoaded(const ResMgrRequestResourceMsg& message);
    void FlushEffectCache(const std::string& name, bool all, bool rekey);
    bool RemoveEffect(const RenderRemoveEffectMsg& message);
    bool ShowEffect(KYNOBJID effectId);
    bool UnhideEffect(KYNOBJID effectId);
    bool HideEffect(KYNOBJID effectId);
    bool UpdateEffectPositions(const RenderUpdateEffectPositionsMsg& message);
    bool UpdateEffectRotations(const RenderUpdateEffectRotationsMsg& message);
    void StopInstance(ParticleEffectNodeInstance& instance, bool kill);
    // rotation is levelled in place for an emitter that matches the terrain.
    void UpdateEmitterTransform(Emitter& emitter, const NiPoint3& position, NiMatrix3& rotation);

    // The render manager's per-pass drawing: one submit buffer per blend mode.
    uint32_t GetSubmitBufferCount() const;
    int32_t GetSubmitBufferPass(uint32_t blend) const;
    int32_t GetSubmitBufferKind(uint32_t blend) const;
    uint32_t AddSubmitBufferToVisibleArray(uint32_t blend, NiVisibleArray& array);

    ParticleSubmitBuffer* GetSubmitBuffer() const { return m_submitBuffer.get(); }
    int32_t GetMaxPriority() const { return m_maxPriority; }
    bool IsCached(const std::string& name) const { return m_effectCache.count(name) != 0; }
    size_t GetCacheSize() const { return m_effectCache.size(); }
    size_t GetPendingCount(const std::string& name) const;
    // Null when no instance has the id.
    ParticleEffectNodeInstance* FindInstance(KYNOBJID effectId, int32_t* group = nullptr) const;
    size_t GetInstanceCount() const;
    int32_t GetOwnerRootRefs(const NiAVObject* root) const;
    int32_t GetBucketCount(int32_t bucket) const { return m_bucketCounts[bucket]; }
    Emitter* GetBucketEmitter(int32_t bucket, int32_t index) const { return (*m_buckets)[bucket][index]; }
    bool GetOverBudget() const { return m_overBudget; }

private:
    using Instances = std::list<std::unique_ptr<ParticleEffectNodeInstance>>;

    std::unique_ptr<ParticleEffectNodeInstance> CreateInstance(const ParticleEffectDef& effect,
                                                               const RenderPlayParticleEffectMsg& message);
    void DestroyInstance(std::unique_ptr<ParticleEffectNodeInstance> instance);
    // Kills, cleans and destroys the instance of the id wherever it is; false when there is none.
    bool KillAndDestroy(KYNOBJID effectId);
    void PlaceEmitters(ParticleEffectNodeInstance& instance, const RenderPlayParticleEffectMsg& message);
    void UpdateInstance(ParticleEffectNodeInstance& instance, const ParticleCamera& camera,
                        const NiFrustumPlanes* planes, float stepLength, float stepCount);
    void PutInBucket(Emitter& emitter);

    std::map<const NiAVObject*, int32_t> m_ownerRootRefs;
    float m_timeAccumulator = 0;
    int32_t m_maxPriority = 5;
    std::unique_ptr<ParticleSubmitBuffer> m_submitBuffer;
    ParticleRandom m_random;
    std::unique_ptr<ParticleRuntime> m_runtime;
    std::map<std::string, std::unique_ptr<ParticleEffectDef>> m_effectCache;
    std::map<int32_t, Instances> m_groups;
    std::map<std::string, std::vector<std::unique_ptr<RenderPlayParticleEffectMsg>>> m_pending;
    std::array<int32_t, kBucketCount> m_bucketCounts{};
    std::unique_ptr<std::array<std::array<Emitter*, kBucketSize>, kBucketCount>> m_buckets;
    bool m_overBudget = false;
    int32_t m_emittersProcessed = 0;
};
