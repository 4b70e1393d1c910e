#pragma once

#include "kynrender/EmitterDef.h"
#include "kynrender/Particle.h"
#include "kynrender/ParticleDrawSink.h"
#include "platform/particles/ParticleVector4.h"
#include "platform/particles/PsbFile.h"

#include <cstdint>
#include <string>

class ParticleEffectDef;
class ParticleEffectInstance;
class ParticleSubmitBuffer;
struct ParticleEmitterPair;
struct ParticleRuntime;

// One running emitter of a particle effect instance: emits particles at its rate, moves them under its forces
// in fixed sub-steps, animates them over their life and hands each living one to the draw sink every frame.
class alignas(128) Emitter
{
public:
    // Description flags.
    enum DescriptionFlag : uint32_t
    {
        kRandomFrame = 0x1,
        kAnimatedFrames = 0x2,
        kRandomStartFrame = 0x4,
        kRidePath = 0x100,
        kTravelPath = 0x200,
        kWobble = 0x400,
        kWobbleAroundPath = 0x800,
        kWobbleYZ = 0x1000,
        kWobbleXZ = 0x2000,
        kWobbleXY = 0x4000,
        kSpawnOnPath = 0x8000,
        kFollowOffset = 0x20000,
        kFramesStop = 0x40000,
        kNeverDie = 0x100000,
        kKeepRotationSign = 0x200000,
        kNegateRotation = 0x400000,
        kSquareQuads = 0x8000000,
    };
    enum PathFlag : uint32_t
    {
        kPathSideOffset = 0x1,
        kPathPlain = 0x2,
        kPathCountsPoints = 0x4,
    };

    Emitter() = default;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void Init(ParticleEffectInstance* instance, const ParticleEffectDef* effect,
              const ParticleEmitterPair* pair, ParticleRuntime* runtime);
    // One frame: nothing while hidden or finished; a stopping emitter without particles becomes finished.
    void Process(const ParticleCamera& camera);
    void Simulate(const ParticleCamera& camera);
    // Before the frame's other work of an animated emitter.
    void AdvanceKeyframes();
    // A faded-out emitter starts over, transparent so that it fades in.
    void Restart();
    // Every particle back to the pool; the sub-emitters riding them stop and both sides forget the link.
    void ReleaseParticles();
    // A sub-emitter forgets its particle and the particle forgets it.
    void DetachFromParticle();
    // One quad for a living particle, faced, spun, sized, coloured and textured, when its slot has room.
    void DrawParticle(Particle& particle, const ParticleCamera& camera, ParticleSubmitBuffer& submit);
    // The quads of several particles in their order, each showing its own frame record: worked on together,
    // and exactly the quads of drawing them one at a time.
    void DrawParticles(Particle* const* batch, const PsbLayer* const* frames, int32_t count,
                       const ParticleCamera& camera, ParticleSubmitBuffer& submit);

    const ParticleVector4& GetOffset() const { return transform.row[3]; }
    const PsbDescription& GetParameters() const { return params; }
    const PsbFile* GetDescription() const { return description; }
    // The lower-case name of the emitter's file, for the statistics' detail listing.
    const std::string& GetPairName() const;

    // Particles, newest first.
    Particle* particles = nullptr;
    int32_t liveCount = 0;
    float emissionRemainder = 0;
    float fadeDistanceSq = 0;
    float cullRadius = 0;
    float minDistanceSq = 0;
    float trailLifeMin = 0;
    // Written by the particle system before each frame's simulation.
    float stepLength = 0;
    float stepCount = 0;
    float opacity = 1;
    int32_t facingMode = 0;
    uint8_t sheet = 0;
    uint8_t blend = 0;
    uint8_t priority = 0;
    bool finished = false;
    bool hidden = false;
    bool fading = false;
    bool stopping = false;
    bool animated = false;
    bool loop = false;
    bool squareQuads = false;
    bool rotates = false;
    bool trail = false;
    bool dsFlag = false;
    bool attachedToParticle = false;
    bool matchTerrain = false;
    bool randomFlipX = false;
    // Rows 0-2 only.
    ParticleMatrix4 anchorRotation;
    ParticleVector4 anchorPosition;
    // Row 3 is the current offset.
    ParticleMatrix4 transform;
    ParticleVector4 previousOffset;
    // The frame record the particle being drawn shows; null without layers.
    const PsbLayer* frameRecord = nullptr;
    float halfWidth = 0;
    float halfHeight = 0;
    float baseAngle = 0;
    float stopTimer = 0;
    Particle* parentParticle = nullptr;
    ParticleEffectInstance* instance = nullptr;

private:
    void LoadParameters(const PsbDescription& image);
    void LoadKeyframes();
    int32_t Emit(int32_t n);
    void Spawn(ParticleVector4& point, ParticleVector4& direction);
    void SpawnOnPath(ParticleVector4& point, ParticleVector4& direction);
    void SpawnSubEmitters(int32_t n);
    ParticleVector4 RollJitter();
    void TravelPath(float h);
    void RidePath(Particle& particle, float h);
    ParticleVector4 WobbleOffset(const ParticleVector4& jitter, const ParticleVector4& pathDirection) const;
    ParticleVector4 PathPoint(int32_t k, float fraction) const;
    ParticleVector4 PathSegment(int32_t k) const;
    struct MissedSteps;
    void FinalUpdate(float h, const ParticleCamera& camera, MissedSteps& missedSteps);
    // A particle's age and angle brought through the steps it missed.
    void CatchUp(Particle& p, MissedSteps& missedSteps, float h);
    // The facing axes of modes 1-9 for one particle at its centre; world-space particles of modes 4 and 5
    // keep the first ones they were drawn with.
    void FacingAxes(Particle& p, const ParticleVector4& centre, const ParticleCamera& camera,
                    ParticleVector4& N, ParticleVector4& U) const;
    // At most ParticleLanes::kCount particles of a batch.
    void DrawLanes(Particle* const* batch, const PsbLayer* const* frames, int32_t count,
                   const ParticleCamera& camera, ParticleSubmitBuffer& submit);
    // One step of a particle's motion, inlined into the particle loop so that the particle's values stay in
    // registers.
    [[gnu::always_inline]] void Integrate(ParticleVector4& position, ParticleVector4& velocity,
                                          uint32_t particleFlags, float h);
    // The pull of the description's forces at a particle's position, without drag and gravity.
    ParticleVector4 ForceAcceleration(const ParticleVector4& position);
    float Random();
    uint32_t RandomInt();

    PsbDescription params;
    const PsbFile* description = nullptr;
    const ParticleEffectDef* effect = nullptr;
    const ParticleEmitterPair* pair = nullptr;
    const ParticleEmitterPair* subEmitterPair = nullptr;
    ParticleRuntime* runtime = nullptr;
    float inverseColourSpan12 = 0;
    float inverseColourSpan23 = 0;
    float inverseSizeSpan = 0;
    uint8_t spawnShape = 0;
    uint32_t pathFlags = 0;
    float keyTotalLength = 0;
    float keyRate = 0;
    int32_t keyA = 0;
    int32_t keyB = 0;
    float keyBlend = 0;
    float keyTime = 0;
    float pathTime = 0;
    float wobblePhase = 0;
};
