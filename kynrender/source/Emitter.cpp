/*
 * Runs one particle emitter from its definition to finished quads. Init copies the definition,
 * AdvanceKeyframes swaps in the parameters of the current key, and Process simulates the frame:
 * Simulate emits particles step by step, then FinalUpdate removes the dead, moves and colours the
 * rest and passes them to the sink in batches, which DrawParticles can turn into quads.
 * AdvanceKeyframes reads stepCount and Simulate sets it to 0, so the keys must be advanced before
 * Process. Live particles form a linked list, newest first, borrowed from the runtime's pool and
 * counted by liveCount.
 */
#include "kynrender/Emitter.h"

#include "ParticleLanes.h"
#include "RenderProfileScope.h"
#include "kynrender/ParticleEffectDef.h"
#include "kynrender/ParticleEffectInstance.h"
#include "kynrender/ParticleRuntime.h"
#include "kynrender/ParticleSubmitBuffer.h"
#include "kynutil/KynAngles.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.1415927f;
// The runtime's own value for the jitter and path-offset angles.
constexpr float kJitterTurn = 6.282f;
constexpr float kRemainderReachesOne = 1.0f - 1.0f / (1 << 20);

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// A float truncated toward zero as an integer, kept inside the range so that NaN or huge values from a file
// stay defined (NaN gives 0).
int64_t Truncate(float value)
{
    // The test is negated so that NaN, which fails both comparisons, also lands here. Casting NaN
    // or a value outside the integer's range would be undefined.
    if (!(value > -4.0e18f && value < 4.0e18f))
        return value > 0 ? INT64_C(4000000000000000000) : value < 0 ? -INT64_C(4000000000000000000) : 0;
    return static_cast<int64_t>(value);
}

// a / b, 0 where b is not above 0: a key time of 0 or a span of 0 gives the first key rather than NaN.
float Ratio(float a, float b)
{
    return b > 0 ? a / b : 0.0f;
}

float Inverse(float span)
{
    return span > 0 ? 1.0f / span : 0.0f;
}

ParticleVector4 Vector(const float (&v)[4])
{
    return {v[0], v[1], v[2], v[3]};
}

ParticleVector4 Vector(const float (&v)[3])
{
    return {v[0], v[1], v[2], 0};
}

ParticleVector4 Vector(const PsbVector3& v)
{
    return {v.x, v.y, v.z, 0};
}

int32_t FacingModeOf(uint32_t flags)
{
    // The mode is the position of the first matching flag, counted from 1: 0x20 alone gives 3,
    // while 0x8 and 0x20 together give 1. LoadParameters, Emit and FacingAxes test these numbers,
    // so a changed order here changes what they do.
    static constexpr uint32_t kFacingFlags[] = {0x8,       0x10,     0x20,      0x40,     0x80000,
                                                0x4000000, 0x800000, 0x1000000, 0x2000000};
    for (int32_t i = 0; i < 9; ++i)
        if (flags & kFacingFlags[i])
            return i + 1;
    return 0;
}

uint8_t BlendModeOf(int32_t blendNumber)
{
    switch (blendNumber)
    {
    case 1:
        return 1;
    case 2:
        return 4;
    case 4:
        return 3;
    case 6:
        return 2;
    default:
        return 0;
    }
}

ParticleVector4 Cross(const ParticleVector4& a, const ParticleVector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

// The positive root of 1 - x² - y², for a unit vector kept by its x and y alone.
float RebuiltZ(float x, float y)
{
    return std::sqrt(std::max(0.0f, 1 - x * x - y * y));
}

// The key's parameter groups that keyframes interpolate, by their bit of the table's animated flags.
void BlendGroups(uint32_t groups, const PsbDescription& a, const PsbDescription& b, float t,
                 PsbDescription& out)
{
    auto blend = [t](float x, float y) { return Lerp(x, y, t); };
    // A group whose bit is clear keeps what out already holds, which is key A's value. With t at
    // 0.25, rates of 10 and 30 give 15.
    if (groups & 0x100)
        out.spread = blend(a.spread, b.spread);
    if (groups & 0x200)
        out.gravity = blend(a.gravity, b.gravity);
    if (groups & 0x400)
    {
        out.extentA = blend(a.extentA, b.extentA);
        out.extentB = blend(a.extentB, b.extentB);
        out.extentC = blend(a.extentC, b.extentC);
    }
    if (groups & 0x800)
        out.rate = blend(a.rate, b.rate);
    if (groups & 0x1000)
    {
        out.lifeMin = blend(a.lifeMin, b.lifeMin);
        out.lifeMax = blend(a.lifeMax, b.lifeMax);
    }
    if (groups & 0x2000)
    {
        out.rotationSpeedMin = blend(a.rotationSpeedMin, b.rotationSpeedMin);
        out.rotationSpeedMax = blend(a.rotationSpeedMax, b.rotationSpeedMax);
    }
    if (groups & 0x4000)
        out.drag = blend(a.drag, b.drag);
    if (groups & 0x8000)
        out.maxParticles = blend(a.maxParticles, b.maxParticles);
    if (groups & 0x10000)
    {
        out.baseAngle = blend(a.baseAngle, b.baseAngle);
        out.angleSpare1 = blend(a.angleSpare1, b.angleSpare1);
        out.angleSpare2 = blend(a.angleSpare2, b.angleSpare2);
    }
    if (groups & 0x20000)
    {
        out.width = blend(a.width, b.width);
        out.height = blend(a.height, b.height);
        out.sizeSpare = blend(a.sizeSpare, b.sizeSpare);
    }
    if (groups & 0x40000)
        for (int i = 0; i < 4; ++i)
            out.colourScale[i] = blend(a.colourScale[i], b.colourScale[i]);
}
} // namespace

const std::string& Emitter::GetPairName() const
{
    return pair->name;
}

float Emitter::Random()
{
    return runtime->random.NextFloat(1.0f);
}

uint32_t Emitter::RandomInt()
{
    return runtime->random.NextInt();
}

void Emitter::Init(ParticleEffectInstance* owner, const ParticleEffectDef* effectDef,
                   const ParticleEmitterPair* emitterPair, ParticleRuntime* particleRuntime)
{
    // The owner, effect, pair and runtime are kept as bare pointers, and description points into
    // the pair, so they must outlive the emitter. Sub-emitters taken from the pool come through
    // here too, hence the reset of counters and flags next to the definition's values.
    instance = owner;
    effect = effectDef;
    pair = emitterPair;
    runtime = particleRuntime;
    description = &pair->description;
    const EmitterDef& def = pair->def;
    // A negative facing leaves the description's facing flags unapplied: the mode is then 0.
    facingMode = def.facing >= 0 ? FacingModeOf(description->description.flags) : 0;
    opacity = 1;
    cullRadius = def.cullRadius;
    fadeDistanceSq = def.fadeDistanceSq;
    minDistanceSq = def.minDistanceSq;
    priority = def.priority;
    trailLifeMin = def.trailLifeMin;
    stepLength = stepCount = stopTimer = 0;
    finished = hidden = fading = stopping = false;
    loop = def.Has(EmitterDef::kLoop);
    rotates = def.Has(EmitterDef::kRotates);
    trail = def.Has(EmitterDef::kTrail);
    dsFlag = def.Has(EmitterDef::kDsFlag);
    matchTerrain = def.Has(EmitterDef::kMatchTerrain);
    randomFlipX = def.Has(EmitterDef::kRandomFlipX);
    attachedToParticle = false;
    particles = nullptr;
    liveCount = 0;
    emissionRemainder = 0;
    for (int r = 0; r < 4; ++r)
        transform.row[r] = {def.transform[r * 4], def.transform[r * 4 + 1], def.transform[r * 4 + 2],
                            def.transform[r * 4 + 3]};
    // Starts equal to the offset, so the first frame sees no movement.
    previousOffset = transform.row[3];
    pathTime = wobblePhase = 0;
    // facingMode has to be set before this call, which picks the sign of the base angle from it.
    LoadParameters(description->description);
    anchorRotation = ParticleMatrix4();
    anchorPosition = {};
    // Spawn shape, path flags, quad kind, blend and sheet are read once here; a key image loaded
    // later through LoadParameters does not change them.
    spawnShape = (params.flags & kSpawnOnPath) ? 12 : params.spawnShape;
    pathFlags = params.pathFlags;
    squareQuads = params.particleKind == 1 || (params.flags & kSquareQuads);
    blend = BlendModeOf(params.blend);
    sheet = 0;
    for (const PsbLayer& layer : description->layers)
        if (layer.type == 1)
        {
            sheet = runtime->sink.GetTextureSheetID(layer.texture);
            break;
        }
    frameRecord = description->layers.empty() ? nullptr : &description->layers[0];
    LoadKeyframes();
    subEmitterPair = description->hasSubEmitter ? effect->FindEmitter(description->subEmitter.name) : nullptr;
    parentParticle = nullptr;
}

void Emitter::LoadParameters(const PsbDescription& image)
{
    // The values below are derived from params, so a new parameter set has to come in through this
    // method. With colourTime1 at 0.2 and colourTime2 at 0.7 the inverse of the middle span is 2,
    // which lets FinalUpdate multiply instead of divide for each particle.
    params = image;
    halfWidth = params.width / 2;
    halfHeight = params.height / 2;
    baseAngle = params.baseAngle * kRadiansPerDegree;
    if (facingMode == 0 || facingMode == 1 || facingMode == 4 || facingMode == 8)
        baseAngle = -baseAngle;
    inverseColourSpan12 = Inverse(params.colourTime2 - params.colourTime1);
    inverseColourSpan23 = Inverse(1 - params.colourTime2);
    inverseSizeSpan = Inverse(1 - params.sizeKeyTime);
}

void Emitter::LoadKeyframes()
{
    animated = false;
    if (!description->hasKeyframes || description->keys.empty())
        return;
    keyTotalLength = static_cast<float>(description->keys.back().time);
    // A table whose last key is at time 0 has no length to run over: the emitter is not animated.
    if (!(keyTotalLength > 0))
        return;
    keyA = 0;
    keyB = description->keys.size() > 1 ? 1 : 0;
    keyBlend = 0;
    keyTime = 0;
    keyRate = description->keyframes.rate / keyTotalLength;
    animated = true;
}

void Emitter::AdvanceKeyframes()
{
    if (!animated)
        return;
    const std::vector<PsbKey>& keys = description->keys;
    const int32_t last = static_cast<int32_t>(keys.size()) - 1;
    float previous = keyTime;
    // keyTotalLength cancels against the division in LoadKeyframes, so key time advances by the
    // table's rate per unit of step time: a rate of 30 and steps adding up to 0.1 move it by 3.
    keyTime += (stepLength * stepCount) * keyTotalLength * keyRate;
    bool ended = false;
    if (!(keyTime > 0))
    {
        keyTime = 0;
        // A frame without a step leaves a fresh animation at 0: that is a start still to come, not an end, or
        // effects would often never show at high frame rates.
        ended = !(stepCount == 0 && previous == 0);
    }
    else if (keyTime >= keyTotalLength)
    {
        keyTime = keyTotalLength;
        ended = true;
    }
    else if (previous != 0)
    {
        // The pair only moves forward, so the keys must stand in rising time. With keys at 0, 10
        // and 20 and keyTime at 12, keyA is the key at 10, keyB the one at 20 and keyBlend 0.2.
        // The frame that leaves time 0 skips this and uses key 0 unblended.
        float now = std::round(keyTime);
        while (keyB < last && static_cast<float>(keys[keyA].time) <= now &&
               static_cast<float>(keys[keyB].time) <= now)
        {
            ++keyA;
            ++keyB;
        }
        keyBlend = Ratio(keyTime - static_cast<float>(keys[keyA].time),
                         static_cast<float>(keys[keyB].time) - static_cast<float>(keys[keyA].time));
    }
    if (ended)
    {
        if (!loop || stopping)
        {
            finished = true;
            return;
        }
        // The new round runs its first frame on key 0's parameters, as every later frame runs on its key's.
        Restart();
        if (!animated)
            return;
    }
    // A key image's own arrays are not the emitter's: forces, layers and the path stay the description's.
    PsbDescription image = keys[keyA].image;
    uint32_t groups = description->keyframes.animatedFlags & 0xffff00u;
    if (groups != 0)
        BlendGroups(groups, keys[keyA].image, keys[keyB].image, keyBlend, image);
    LoadParameters(image);
}

void Emitter::Restart()
{
    // Has to come before liveCount is cleared, because the pool is told how many particles it gets
    // back.
    ReleaseParticles();
    stopping = hidden = finished = false;
    fading = true;
    liveCount = 0;
    emissionRemainder = 0;
    stopTimer = 0;
    pathTime = 0;
    wobblePhase = 0;
    LoadParameters(description->description);
    LoadKeyframes();
}

void Emitter::ReleaseParticles()
{
    if (particles == nullptr)
        return;
    for (Particle* p = particles; p != nullptr; p = p->next)
        if (p->subEmitter != nullptr)
        {
            // A sub-emitter outlives its particle: it stops emitting and finishes when its own
            // particles are gone. Both ends of the link are cleared, since the particle is about
            // to be reused and neither may point at the other.
            p->subEmitter->stopping = true;
            p->subEmitter->parentParticle = nullptr;
            p->subEmitter = nullptr;
        }
    runtime->particles.Give(particles, liveCount);
    particles = nullptr;
    liveCount = 0;
}

void Emitter::DetachFromParticle()
{
    if (parentParticle != nullptr && parentParticle->subEmitter == this)
        parentParticle->subEmitter = nullptr;
    parentParticle = nullptr;
}

void Emitter::Process(const ParticleCamera& camera)
{
    RenderProfileScope scope("Process Emitter");
    if (hidden || finished)
        return;
    Simulate(camera);
    // Stopping ends only the emission; the emitter stays until its last particle has died.
    if (stopping && liveCount == 0)
        finished = true;
}

// The ageing of a frame's steps before its last that Simulate leaves to the first walk of the particles in
// FinalUpdate, saving a walk over every particle per step. The list is newest first: the particles emitted at
// step j of n missed n - j of those steps, the ones from before the frame n - 1.
struct Emitter::MissedSteps
{
    static constexpr int64_t kMaxSteps = 4;

    // 0 when nothing was left.
    int64_t steps = 0;
    int32_t emitted[kMaxSteps + 1] = {};
    int64_t step = 0;
    int32_t left = 0;
    int64_t missed = 0;

    void StartWalk()
    {
        step = steps;
        left = emitted[steps];
        missed = 0;
    }
    // The steps the walk's next particle missed.
    int64_t Next()
    {
        // Say 3 steps emitted 4, 1 and 2 particles. The list starts with the 2 from step 3, which
        // missed nothing, then the 1 from step 2, which missed one step. From there on step is 1
        // and the count is no longer taken down, so the 4 from step 1 and the older particles
        // behind them all get 2.
        while (left == 0 && step > 1)
        {
            --step;
            ++missed;
            left = emitted[step];
        }
        if (step > 1)
            --left;
        return missed;
    }
};

inline void Emitter::CatchUp(Particle& p, MissedSteps& missedSteps, float h)
{
    // Next counts along the list, so this must be called once per particle, in list order and from
    // the head. Only age and angle are made up here; movement is done for the whole frame in
    // FinalUpdate.
    if (missedSteps.steps == 0)
        return;
    for (int64_t i = missedSteps.Next(); i > 0; --i)
    {
        p.age += h;
        p.angle += p.rotationSpeed * h;
    }
}

void Emitter::Simulate(const ParticleCamera& camera)
{
    const float h = stepLength * params.timeScale;
    const int64_t steps = Truncate(stepCount);
    MissedSteps missedSteps;
    // Path riders age in order with the emitter's wobble: they keep a walk per step.
    const bool leaveAgeing = steps > 1 && steps <= MissedSteps::kMaxSteps && !(params.flags & kRidePath);
    if (leaveAgeing)
        missedSteps.steps = steps;
    for (int64_t i = 1; i <= steps; ++i)
    {
        int32_t emitted = 0;
        if (!stopping)
        {
            // The fraction is carried between steps: a rate of 50 with an h of 0.05 wants 2.5, so
            // the first step emits 2 and keeps 0.5, and the second reaches 1 and emits 3. A wanted
            // count of NaN or below 0 becomes 0, and a huge one is held to the pool's capacity.
            float wanted = params.rate * h;
            if (!(wanted > 0 && wanted < static_cast<float>(ParticlePool::kCapacity)))
                wanted = wanted > 0 ? static_cast<float>(ParticlePool::kCapacity) : 0.0f;
            int64_t n = Truncate(wanted);
            emissionRemainder += wanted - static_cast<float>(n);
            // Within float rounding of 1 counts as reaching it: twelve carried twelfths emit on the twelfth.
            if (emissionRemainder >= kRemainderReachesOne)
            {
                emissionRemainder -= 1;
                ++n;
            }
            // Particles cut off by this limit are dropped, not owed: the remainder keeps only the
            // fraction.
            int64_t room = std::max<int64_t>(0, Truncate(params.maxParticles) - liveCount);
            n = std::min(n, room);
            if (n > 0)
                emitted = Emit(static_cast<int32_t>(n));
        }
        // After the emission, so this step's particles start where the emitter stood before it
        // moved on.
        if (!stopping && (params.flags & kTravelPath) && (pathFlags & (kPathSideOffset | kPathPlain)))
            TravelPath(h);
        // Relies on the emitted particles still being the first ones in the list, so nothing may
        // be added between Emit and this call.
        if (subEmitterPair != nullptr && emitted != 0)
            SpawnSubEmitters(emitted);
        // The last step is left out in both branches because FinalUpdate itself ages the particles
        // by one h.
        if (leaveAgeing)
            missedSteps.emitted[i] = emitted;
        else if (i != steps)
            for (Particle* p = particles; p != nullptr; p = p->next)
            {
                p->age += h;
                if (params.flags & kRidePath)
                    RidePath(*p, h);
                else
                    p->angle += p->rotationSpeed * h;
            }
    }
    if (particles != nullptr)
        FinalUpdate(h, camera, missedSteps);
    // Updated only after FinalUpdate, because Emit and Integrate take the emitter's movement from
    // the difference between the two offsets.
    previousOffset = transform.row[3];
    stepCount = 0;
}

ParticleVector4 Emitter::RollJitter()
{
    // A random direction in the horizontal plane, with a length between jitterMin and jitterMax.
    // The sign comes from the parity of the length in hundredths: 0.245 gives 24, which is even,
    // and is negated, while 0.255 gives 25 and is kept.
    float a = Random() * kJitterTurn;
    float s = Lerp(params.jitterMin, params.jitterMax, Random());
    if (Truncate(s * 100) % 2 == 0)
        s = -s;
    return {std::sin(a) * s, 0, std::cos(a) * s, 0};
}

int32_t Emitter::Emit(int32_t n)
{
    Particle* chain = runtime->particles.Take(n);
    if (chain == nullptr)
        return 0;
    const ParticleVector4 moved = transform.row[3] - previousOffset;
    const int32_t layerCount = static_cast<int32_t>(description->layers.size());
    Particle* last = chain;
    // Every roll below draws from the runtime's shared generator, so adding, removing or
    // reordering rolls changes the values that all later ones get.
    for (Particle* p = chain; p != nullptr; p = p->next)
    {
        last = p;
        p->flags = 0;
        p->currentFrame = 0;
        p->colour = Vector(params.colourKey0);
        ParticleVector4 point, direction;
        Spawn(point, direction);
        // Starts the particle back by the emitter's movement, because Integrate adds that movement
        // when it moves the particle later in the frame.
        if (params.flags & kFollowOffset)
            point -= moved;
        float speed = Lerp(params.speedMin, params.speedMax, Random());
        p->velocity = transform.Turn(direction * speed);
        float rotation = Lerp(params.rotationSpeedMin, params.rotationSpeedMax, Random());
        // Without either flag the sign is a coin toss: remainders 500 to 999 negate, half of the
        // thousand. Facing modes 2 and 5 then flip whatever came out.
        if (params.flags & kNegateRotation)
            rotation = -rotation;
        else if (!(params.flags & kKeepRotationSign) && RandomInt() % 1000 > 499)
            rotation = -rotation;
        if (facingMode == 2 || facingMode == 5)
            rotation = -rotation;
        p->rotationSpeed = rotation;
        p->angle = rotation;
        p->life = std::fabs(Lerp(params.lifeMin, params.lifeMax, Random()));
        p->age = 0;
        p->sizeBirth = Lerp(params.sizeBirthMin, params.sizeBirthMax, Random());
        p->sizeKey = Lerp(params.sizeKeyMin, params.sizeKeyMax, Random());
        p->sizeDeath = Lerp(params.sizeDeathMin, params.sizeDeathMax, Random());
        p->size = p->sizeBirth;
        if (randomFlipX && RandomInt() % 100 < 50)
            p->flags |= Particle::kMirrored;
        p->position = transform.TransformPoint(point);
        p->startFrame =
            (params.flags & kRandomFrame) ? static_cast<int32_t>(Truncate(Random() * layerCount)) : 0;
        if (params.flags & kRidePath)
            p->jitter = RollJitter();
    }
    // New particles go in front, which keeps the list newest first. MissedSteps and
    // SpawnSubEmitters both depend on that order.
    last->next = particles;
    particles = chain;
    liveCount += n;
    return n;
}

void Emitter::Spawn(ParticleVector4& point, ParticleVector4& direction)
{
    const float A = params.extentA, B = params.extentB, C = params.extentC;
    auto cone = [this]
    {
        // The direction leans away from +y by a random amount: the sideways part q is set against
        // a fixed 10 upward, so a spread of 10 allows up to 45 degrees and a spread of 0 points
        // straight up.
        float a = Random() * kTwoPi;
        float q = Random() * params.spread;
        return ParticleVector4{q * std::cos(a), 10, q * std::sin(a), 0}.Normalised3();
    };
    auto spherePoint = [this]
    {
        // Both angles are rolled evenly, so points crowd toward the two poles on the y axis. phi
        // goes all the way round, and its negative sines supply the half that theta leaves out.
        float phi = Random() * kTwoPi;
        float theta = Random() * kPi;
        return ParticleVector4{std::sin(phi) * std::cos(theta), std::cos(phi),
                               std::sin(phi) * std::sin(theta), 0};
    };
    point = {};
    direction = {};
    switch (spawnShape)
    {
    case 0:
    case 4:
        // A box centred on the origin with C as its height. Shapes 2, 3, 6 and 7 take B as the
        // height instead.
        point = {Random() * A - A / 2, Random() * C - C / 2, Random() * B - B / 2, 0};
        direction = cone();
        break;
    case 1:
    {
        ParticleVector4 s = spherePoint();
        point = {A * s.x, C * s.y, B * s.z, 0};
        direction = point.Normalised3();
        break;
    }
    case 2:
    {
        float theta = Random() * kTwoPi;
        float y = Random() * B;
        // The radius shrinks linearly to nothing at the top: at y = 3 of a height of 4 the taper
        // is 0.25. A height of 0 gives a taper of 1, a plain ellipse on the ground.
        float taper = 1 - Ratio(y, B);
        point = {A * taper * std::cos(theta), y, C * taper * std::sin(theta), 0};
        direction = cone();
        break;
    }
    case 3:
    {
        float theta = Random() * kTwoPi;
        point = {A * std::cos(theta), Random() * B, C * std::sin(theta), 0};
        direction = point.Normalised3();
        break;
    }
    case 5:
    {
        ParticleVector4 s = spherePoint();
        point = {Random() * A * s.x, Random() * C * s.y, Random() * B * s.z, 0};
        direction = point.Normalised3();
        break;
    }
    case 6:
    {
        float a = Random() * A, b = Random() * B, c = Random() * C;
        float y = Random() * b;
        float theta = Random() * kTwoPi;
        point = {(a - a * Ratio(y, b)) * std::cos(theta), y, (c - c * Ratio(y, b)) * std::sin(theta), 0};
        direction = cone();
        break;
    }
    case 7:
    {
        float theta = Random() * kTwoPi;
        float x = Random() * A * std::cos(theta);
        float y = Random() * (Random() * B);
        point = {x, y, Random() * C * std::sin(theta), 0};
        direction = point.Normalised3();
        break;
    }
    case 8:
        direction = cone();
        break;
    case 10:
        point = spherePoint() * A;
        point.w = 0;
        direction = point.Normalised3();
        break;
    case 11:
    {
        ParticleVector4 s = spherePoint();
        point = {Random() * A * s.x, Random() * A * s.y, Random() * A * s.z, 0};
        direction = point.Normalised3();
        break;
    }
    case 12:
        SpawnOnPath(point, direction);
        break;
    default:
        // Shape 9 (and any unknown shape) has no spawn rule: the origin, not moving.
        break;
    }
}

ParticleVector4 Emitter::PathSegment(int32_t k) const
{
    // The segment that starts at the last point would take the vector one past the points: it takes the last.
    const int32_t count = static_cast<int32_t>(description->segments.size());
    return Vector(description->segments[std::clamp(k + 1, 0, count - 1)]);
}

ParticleVector4 Emitter::PathPoint(int32_t k, float fraction) const
{
    const int32_t count = static_cast<int32_t>(description->points.size());
    // Needs at least one point, as the clamp would otherwise get an upper limit below its lower
    // one. SpawnOnPath, TravelPath and RidePath return early on an empty path for this reason.
    return Vector(description->points[std::clamp(k, 0, count - 1)]) + PathSegment(k) * fraction;
}

void Emitter::SpawnOnPath(ParticleVector4& point, ParticleVector4& direction)
{
    const int32_t count = static_cast<int32_t>(description->points.size());
    // Without path flag 1 or 2 (flag 4 alone among them) there is no path to spawn on: the origin, not
    // moving.
    if (!(pathFlags & (kPathSideOffset | kPathPlain)) || count == 0)
        return;
    int32_t k = static_cast<int32_t>(RandomInt() % static_cast<uint32_t>(count));
    point = PathPoint(k, Random());
    if (pathFlags & kPathSideOffset)
    {
        float a = Random() * kJitterTurn;
        float s = Lerp(params.jitterMin, params.jitterMax, Random());
        if (Truncate(s * 100) % 2 == 0)
            s = -s;
        ParticleVector4 segment = PathSegment(k);
        // Turns the jitter with the segment's heading, so its z part runs along the path and its x
        // part across it. For a segment along +x the yaw is a quarter turn, and a jitter of (x, z)
        // becomes (z, -x).
        float yaw = std::atan2(segment.x, segment.z);
        float x = std::sin(a) * s, z = std::cos(a) * s;
        point += ParticleVector4{x * std::cos(yaw) + z * std::sin(yaw), 0,
                                 -x * std::sin(yaw) + z * std::cos(yaw), 0};
    }
    point.w = 0;
    // Emit multiplies this by a rolled speed. For particles that ride the path, RidePath uses only
    // the length of the result, as the speed along the path.
    direction = {0, Random() * (params.speedMax - params.speedMin) + 0.1f * params.speedMin, 0, 0};
}

void Emitter::SpawnSubEmitters(int32_t n)
{
    Particle* p = particles;
    for (int32_t i = 0; i < n && p != nullptr; ++i, p = p->next)
    {
        // The last 256 emitters of the pool are not spent on particles; a particle that comes too
        // late simply goes without a sub-emitter.
        if (runtime->emitters.GetFreeCount() <= 256)
            return;
        Emitter* sub = runtime->emitters.Take();
        sub->Init(instance, effect, subEmitterPair, runtime);
        sub->attachedToParticle = true;
        sub->transform.row[3] = p->position;
        sub->transform.row[3].w = 1;
        // Init took the offset from the definition, so it is set again here, or the jump to the
        // particle would count as movement.
        sub->previousOffset = sub->transform.row[3];
        sub->anchorRotation = anchorRotation;
        sub->anchorPosition = anchorPosition;
        sub->parentParticle = p;
        p->subEmitter = sub;
        // The instance's list of emitters can grow while this emitter is being processed, so code
        // that walks the list during Process must allow for that.
        if (instance != nullptr)
            instance->emitters.push_back(sub);
    }
}

ParticleVector4 Emitter::WobbleOffset(const ParticleVector4& jitter,
                                      const ParticleVector4& pathDirection) const
{
    // Only jitter's x and z are used, as the two radii of an ellipse that wobblePhase runs around.
    // The flags pick its plane, the first match winning; with none set there is no wobble.
    float s = std::sin(wobblePhase) * jitter.x, c = std::cos(wobblePhase) * jitter.z;
    const uint32_t flags = params.flags;
    if (flags & kWobbleAroundPath)
    {
        ParticleVector4 along = pathDirection.Normalised3();
        ParticleVector4 side = ParticleVector4{along.z, 0, -along.x, 0}.Normalised3();
        // A segment pointing straight up or down has no horizontal side, so the x axis is used.
        if (side == ParticleVector4{})
            side = {1, 0, 0, 0};
        ParticleVector4 up{along.y * side.z - along.z * side.y, along.z * side.x - along.x * side.z,
                           along.x * side.y - along.y * side.x, 0};
        return side * s + up * c;
    }
    if (flags & kWobbleYZ)
        return {0, s, c, 0};
    if (flags & kWobbleXZ)
        return {s, 0, c, 0};
    if (flags & kWobbleXY)
        return {s, c, 0, 0};
    return {};
}

void Emitter::TravelPath(float h)
{
    const int32_t count = static_cast<int32_t>(description->points.size());
    if (count == 0)
        return;
    pathTime += h * params.pathSpeed;
    int32_t k = 0;
    float fraction = 0;
    if (pathFlags & kPathCountsPoints)
    {
        // The whole part of pathTime is the point and the rest the way to the next one: 2.3 means
        // point 2 and fraction 0.3. On reaching the last point the travel starts over at point 0.
        k = static_cast<int32_t>(std::clamp<int64_t>(Truncate(std::floor(pathTime)), 0, count));
        if (k >= count - 1)
        {
            pathTime = 0;
            k = 0;
        }
        fraction = pathTime - static_cast<float>(k);
    }
    else
    {
        // Here the path wraps by its length. With a length of 8, 4 points and a pathTime of 11,
        // the phase is 1.375, wrapped to 0.375, and scaled is 1.5: point 1, half way along its
        // segment.
        float phase = Ratio(pathTime, description->path.length);
        phase -= std::floor(phase);
        float scaled = static_cast<float>(count) * phase;
        k = static_cast<int32_t>(Truncate(std::floor(scaled)));
        if (k < 0 || k >= count)
            k = 0;
        fraction = scaled - std::floor(scaled);
    }
    ParticleVector4 point = PathPoint(k, fraction);
    if (params.flags & kWobble)
    {
        point += WobbleOffset({params.jitterMax, 0, params.jitterMax, 0}, PathSegment(k));
        wobblePhase += params.pathSpeed * h;
    }
    ParticleMatrix4 frame = transform;
    // The points are turned by the emitter's own rotation but placed from the path's origin, not
    // from the current offset, so the offset does not build up from step to step.
    frame.row[3] = Vector(description->path.origin);
    ParticleVector4 offset = frame.TransformPoint(point);
    offset.w = transform.row[3].w;
    transform.row[3] = offset;
    pathTime += h * params.pathSpeed;
}

void Emitter::RidePath(Particle& particle, float h)
{
    const int32_t count = static_cast<int32_t>(description->points.size());
    if (count == 0)
        return;
    float speed = particle.velocity.Length3();
    // The position is worked out afresh from age and speed instead of being integrated. At age 2
    // and speed 2.5 on a path of length 8 with 4 points, the phase is 0.625 and scaled 2.5: point
    // 2, fraction 0.5. A phase of exactly 1 makes k equal to count, which goes back to point 0.
    float phase = Ratio(particle.age * speed, description->path.length);
    if (phase > 1)
        phase -= std::floor(phase);
    float scaled = static_cast<float>(count) * phase;
    int32_t k = static_cast<int32_t>(Truncate(std::floor(scaled)));
    if (k < 0 || k >= count)
        k = 0;
    ParticleVector4 segment = PathSegment(k);
    particle.position = PathPoint(k, scaled - std::floor(scaled));
    if (params.flags & kWobble)
    {
        // The phase belongs to the emitter, so each rider moves it on and the next one in the list
        // sees the new value.
        wobblePhase += speed * h;
        particle.position += WobbleOffset(particle.jitter, segment);
    }
    else
    {
        // The jitter lies in the horizontal plane; it turns with the segment's heading.
        float yaw = std::atan2(segment.x, segment.z);
        const ParticleVector4& j = particle.jitter;
        particle.position += ParticleVector4{j.x * std::cos(yaw) + j.z * std::sin(yaw), j.y,
                                             -j.x * std::sin(yaw) + j.z * std::cos(yaw), 0};
    }
    particle.position.w = 0;
}

ParticleVector4 Emitter::ForceAcceleration(const ParticleVector4& position)
{
    const ParticleVector4& offset = transform.row[3];
    ParticleVector4 a;
    for (const PsbForce& force : description->forces)
    {
        if (force.strength == 0)
            continue;
        // Forces are placed relative to the emitter, so its offset is taken off the particle's
        // position first.
        ParticleVector4 d =
            ParticleVector4{force.position[0], force.position[1], force.position[2], 0} - (position - offset);
        d.w = 0;
        float dd = d.Dot3(d);
        if (dd > force.radius * force.radius)
            continue;
        if (force.type == 2)
        {
            a += ParticleVector4{2 * Random() - 1, 2 * Random() - 1, 2 * Random() - 1, 0} * force.strength;
            continue;
        }
        // A particle exactly on the force's position would take an infinite pull.
        if (!(dd > 0))
            continue;
        // d still has its full length, so dividing by the squared distance leaves a strength that
        // falls off with distance: 8 at distance 2 gives 4. Type 1 pulls toward the force and type
        // 0 pushes away.
        float w = 1 / dd;
        if (force.type == 1)
            a += d * (force.strength * w);
        else if (force.type == 0)
            a -= d * (force.strength * w);
    }
    return a;
}

inline void Emitter::Integrate(ParticleVector4& position, ParticleVector4& velocity, uint32_t particleFlags,
                               float h)
{
    const ParticleVector4& offset = transform.row[3];
    ParticleVector4 a;
    if (!description->forces.empty())
        a = ForceAcceleration(position);
    if (params.drag != 0)
        a += velocity * params.drag;
    velocity += a * h;
    // Taken before gravity is added, so gravity shows in the movement one step later: from rest
    // with a gravity of -10 and an h of 0.1, the first step moves nothing and the second moves
    // -0.1.
    ParticleVector4 displacement = velocity * h;
    velocity.y += params.gravity * h;
    // The velocity stays in the anchor's space even when the position is in the world's, so the
    // displacement has to be turned.
    if (particleFlags & Particle::kWorldSpace)
        displacement = anchorRotation.Turn(displacement);
    position += displacement;
    if (params.flags & kFollowOffset)
        position += offset - previousOffset;
    position.w = 0;
}

void Emitter::FinalUpdate(float h, const ParticleCamera& camera, MissedSteps& missedSteps)
{
    const uint32_t flags = params.flags;
    missedSteps.StartWalk();
    // The dead first: unlinked, their sub-emitters stopped and both sides of the link cleared.
    if (!(flags & kNeverDie))
    {
        Particle* dead = nullptr;
        int32_t deadCount = 0;
        // link points at the pointer that leads to the current particle, so the head and the
        // middle of the list are unlinked the same way.
        for (Particle** link = &particles; *link != nullptr;)
        {
            Particle* p = *link;
            CatchUp(*p, missedSteps, h);
            // A particle goes when the coming step would bring it to its life. With a life of 1
            // and an h of 0.1, one at age 0.85 survives and ages to 0.95; the next frame removes
            // it.
            if (p->age + h < p->life)
            {
                link = &p->next;
                continue;
            }
            *link = p->next;
            if (p->subEmitter != nullptr)
            {
                p->subEmitter->stopping = true;
                p->subEmitter->parentParticle = nullptr;
                p->subEmitter = nullptr;
            }
            p->next = dead;
            dead = p;
            ++deadCount;
        }
        if (dead != nullptr)
        {
            runtime->particles.Give(dead, deadCount);
            liveCount -= deadCount;
        }
    }
    const int32_t frameCount = static_cast<int32_t>(description->layers.size());
    const int64_t steps = Truncate(stepCount);
    const float t1 = params.colourTime1, t2 = params.colourTime2, ts = params.sizeKeyTime;
    // Drawing a particle changes nothing the next one's update reads: they go to the sink in batches.
    Particle* batch[ParticleLanes::kCount];
    const PsbLayer* frames[ParticleLanes::kCount];
    int32_t batched = 0;
    const ParticleVector4 colourKeys[4] = {Vector(params.colourKey0), Vector(params.colourKey1),
                                           Vector(params.colourKey2), Vector(params.colourKey3)};
    for (Particle* p = particles; p != nullptr; p = p->next)
    {
        // The removal walk above has already caught the others up; a second call would age them
        // twice.
        if (flags & kNeverDie)
            CatchUp(*p, missedSteps, h);
        float t = Ratio(p->age, p->life);
        p->angle += p->rotationSpeed * h;
        // The colour keys and the size keys on either side of t, picked by index: particles' ages come in no
        // order, so branches on them would mostly guess wrong.
        const int32_t pastFirst = !(t <= t1), pastSecond = !(t <= t2);
        // k is 0 up to the first key time, 1 up to the second and 2 after it. With times 0.2 and
        // 0.7, a t of 0.45 gives k = 1 and a fraction of 0.25 * 2 = 0.5. The two bits are combined
        // so that a second time below the first still gives 0 before the first key.
        const int32_t k = pastFirst + (pastFirst & pastSecond);
        const float colourFractions[3] = {Ratio(t, t1), (t - t1) * inverseColourSpan12,
                                          (t - t2) * inverseColourSpan23};
        p->colour = ParticleVector4::Lerp(colourKeys[k], colourKeys[k + 1], colourFractions[k]);
        const int32_t pastSizeKey = !(t < ts);
        const float sizes[3] = {p->sizeBirth, p->sizeKey, p->sizeDeath};
        const float sizeFractions[2] = {Ratio(t, ts), (t - ts) * inverseSizeSpan};
        p->size = Lerp(sizes[pastSizeKey], sizes[pastSizeKey + 1], sizeFractions[pastSizeKey]);
        if (frameCount > 0)
        {
            if (flags & kAnimatedFrames)
            {
                if (p->age == 0 && (flags & kRandomStartFrame))
                    p->startFrame = static_cast<int32_t>(Truncate(Random() * frameCount));
                // At a frame rate of 10 and an age of 0.32 the count is 3; with a startFrame of 2
                // it is 5, which wraps to frame 1 of 4. The remainder is taken twice so that a
                // negative rate also lands in range: -1 becomes frame 3.
                int64_t k = Truncate(std::round(std::clamp(params.frameRate * p->age, -1.0e9f, 1.0e9f))) +
                            p->startFrame;
                if ((flags & kFramesStop) && k >= frameCount)
                    p->startFrame = frameCount - 1;
                else
                    p->currentFrame = static_cast<int32_t>(((k % frameCount) + frameCount) % frameCount);
            }
            // Both flags: the fixed random frame has the last word.
            if (flags & kRandomFrame)
                p->currentFrame = p->startFrame < frameCount ? p->startFrame : 0;
            frameRecord = &description->layers[std::clamp(p->currentFrame, 0, frameCount - 1)];
        }
        if (flags & kRidePath)
            p->jitter = RollJitter();
        p->age += h;
        // Instead of being removed, the particle begins its life again, so its colours and sizes
        // repeat.
        if ((flags & kNeverDie) && p->life <= p->age + h)
            p->age = 0;
        if (!(flags & kRidePath))
        {
            // The steps run on copies kept in registers and stored once.
            ParticleVector4 position = p->position, velocity = p->velocity;
            for (int64_t i = 0; i < steps; ++i)
                Integrate(position, velocity, p->flags, h);
            p->position = position;
            p->velocity = velocity;
        }
        if (p->subEmitter != nullptr)
        {
            p->subEmitter->transform.row[3] = p->position;
            p->subEmitter->transform.row[3].w = 1;
        }
        batch[batched] = p;
        // Kept per particle, because frameRecord is overwritten for the next one before the batch
        // is drawn.
        frames[batched] = frameRecord;
        if (++batched == ParticleLanes::kCount)
        {
            runtime->sink.DrawParticles(*this, batch, frames, batched, camera);
            batched = 0;
        }
    }
    if (batched != 0)
        runtime->sink.DrawParticles(*this, batch, frames, batched, camera);
}

void Emitter::DrawParticle(Particle& p, const ParticleCamera& camera, ParticleSubmitBuffer& submit)
{
    Particle* const batch[1] = {&p};
    // Draws with the frame that frameRecord holds at the moment, which belongs to the particle
    // FinalUpdate handled last.
    const PsbLayer* const frames[1] = {frameRecord};
    DrawLanes(batch, frames, 1, camera, submit);
}

void Emitter::DrawParticles(Particle* const* batch, const PsbLayer* const* frames, int32_t count,
                            const ParticleCamera& camera, ParticleSubmitBuffer& submit)
{
    for (int32_t first = 0; first < count; first += ParticleLanes::kCount)
        DrawLanes(batch + first, frames + first, std::min(count - first, ParticleLanes::kCount), camera,
                  submit);
}

void Emitter::FacingAxes(Particle& p, const ParticleVector4& C, const ParticleCamera& camera,
                         ParticleVector4& N, ParticleVector4& U) const
{
    const ParticleMatrix4& R = anchorRotation;
    const bool keepsAxes = (p.flags & Particle::kWorldSpace) && (facingMode == 4 || facingMode == 5);
    // A world-space particle in mode 4 or 5 keeps the axes of its first drawing, even if the
    // emitter turns afterwards. jitter doubles as their store, x and y for N and z and w for U, so
    // writing jitter later would change how the quad lies.
    if (keepsAxes && (p.flags & Particle::kWorldAxesStored))
    {
        N = {p.jitter.x, p.jitter.y, RebuiltZ(p.jitter.x, p.jitter.y), 0};
        U = {p.jitter.z, p.jitter.w, RebuiltZ(p.jitter.z, p.jitter.w), 0};
        return;
    }
    switch (facingMode)
    {
    case 1:
        N = {1, 0, 0, 0};
        U = {0, 1, 0, 0};
        break;
    case 2:
        N = {0, -1, 0, 0};
        U = {1, 0, 0, 0};
        break;
    case 3:
        // The anchor's own x axis, which anchorRotation's first row holds.
        N = R.row[0] * -1.0f;
        N.w = 0;
        U = {0, 1, 0, 0};
        break;
    case 4:
        N = R.Turn(transform.row[1]);
        U = R.Turn(transform.row[2]);
        break;
    case 5:
    {
        ParticleVector4 origin = R.Turn(transform.row[3]) + anchorPosition;
        N = (C - origin).Normalised3();
        U = Cross(R.Turn(transform.row[2]), N);
        break;
    }
    case 6:
    {
        ParticleVector4 V = R.Turn(p.velocity).Normalised3();
        U = Cross(V, camera.axis[0]);
        N = Cross(U, V);
        break;
    }
    default:
        // Modes 7 to 9: upright, turned toward the camera about the vertical.
        N = ParticleVector4{-camera.axis[0].x, 0, -camera.axis[0].z, 0}.Normalised3();
        U = Cross(N, Cross(camera.axis[2], N).Normalised3());
        break;
    }
    if (keepsAxes)
    {
        p.jitter = {N.x, N.y, U.x, U.y};
        p.flags |= Particle::kWorldAxesStored;
    }
}

void Emitter::DrawLanes(Particle* const* batch, const PsbLayer* const* frames, int32_t count,
                        const ParticleCamera& camera, ParticleSubmitBuffer& submit)
{
    constexpr int32_t kLanes = ParticleLanes::kCount;
    // Modes 0 and above 9 face the camera, each particle along its own line of sight.
    const bool facesCamera = facingMode < 1 || facingMode > 9;
    const ParticleMatrix4& R = anchorRotation;
    // One lane for each particle whose slot has room (the first ones), in the batch's order.
    ParticleQuad quads[kLanes];
    // The buffer may grant fewer slots than asked for. Particles beyond that count are not drawn
    // this time, and none of their state is touched here.
    const int32_t lanes =
        static_cast<int32_t>(submit.SubmitQuads(blend, sheet, static_cast<uint32_t>(count), quads));
    if (lanes == 0)
        return;
    // Unused lanes are zeroed after the particles' ones are filled: clearing whole arrays first cost more
    // than the lanes' arithmetic.
    ParticleLanes3::Values centre, normal, up;
    float cosine[kLanes], sine[kLanes], height[kLanes], width[kLanes], flip[kLanes];
    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        Particle& p = *batch[lane];
        // A trail particle is moved once from the anchor's space to the world's, so that it stays
        // behind when the anchor moves on. One whose life is below trailLifeMin keeps following
        // the anchor. The flag stops a second conversion and tells Integrate to turn its
        // displacement.
        if (trail && !(p.flags & Particle::kWorldSpace) && p.life >= trailLifeMin)
        {
            p.position = R.Turn(p.position) + anchorPosition;
            p.position.w = 0;
            p.flags |= Particle::kWorldSpace;
        }
        ParticleVector4 C =
            (p.flags & Particle::kWorldSpace) ? p.position : R.Turn(p.position) + anchorPosition;
        C.w = 0;
        centre[0][lane] = C.x, centre[1][lane] = C.y, centre[2][lane] = C.z;
        if (!facesCamera)
        {
            ParticleVector4 N, U;
            FacingAxes(p, C, camera, N, U);
            normal[0][lane] = N.x, normal[1][lane] = N.y, normal[2][lane] = N.z;
            up[0][lane] = U.x, up[1][lane] = U.y, up[2][lane] = U.z;
        }
        const float theta = p.angle + baseAngle;
        cosine[lane] = std::cos(theta);
        sine[lane] = std::sin(theta);
        height[lane] = halfHeight * p.size;
        width[lane] = halfWidth * p.size;
        flip[lane] = (p.flags & Particle::kMirrored) ? -1.0f : 1.0f;
    }
    for (int32_t lane = lanes; lane < kLanes; ++lane)
    {
        for (int32_t axis = 0; axis < 3; ++axis)
            centre[axis][lane] = normal[axis][lane] = up[axis][lane] = 0;
        cosine[lane] = sine[lane] = height[lane] = width[lane] = flip[lane] = 0;
    }

    const ParticleLanes3 C = ParticleLanes3::Load(centre);
    ParticleLanes3 N, U;
    if (facesCamera)
    {
        N = (ParticleLanes3::Fill(camera.position) - C).Normalised3();
        U = N.Cross(ParticleLanes3::Fill(camera.axis[1] * -1.0f)).Normalised3();
    }
    else
    {
        N = ParticleLanes3::Load(normal);
        U = ParticleLanes3::Load(up);
    }
    // U turned by the particle's angle about N, the quad's axes square to N, scaled by the particle's size.
    const ParticleLanes c = ParticleLanes::Load(cosine), s = ParticleLanes::Load(sine);
    // The rotation formula about an axis, for all lanes at once: an angle of 0 returns U, and a
    // quarter turn takes a U square to N to U x N. The last term keeps the part of U that lies
    // along N, which the cross products below then remove.
    const ParticleLanes3 turnedU = U * c + U.Cross(N) * s + N * (N.Dot3(U) * (ParticleLanes::Fill(1) - c));
    const ParticleLanes3 S = N.Cross(turnedU).Normalised3();
    const ParticleLanes3 upright = S.Cross(N);
    const ParticleLanes3 A = S * ParticleLanes::Load(height);
    // A mirrored particle's B is negated; times 1 leaves the others as they are.
    const ParticleLanes3 B = upright * ParticleLanes::Load(width) * ParticleLanes::Load(flip);

    ParticleLanes3::Values corner[4];
    // Square quads have their corners between the two axes, the others have them on the axes, as a
    // diamond. The factor keeps both the same size: with A and B of length 1, a corner lies 1 from
    // the centre either way.
    if (squareQuads)
    {
        const ParticleLanes k = ParticleLanes::Fill(0.7071f);
        (C + (A - B) * k).Store(corner[0]);
        (C - (A + B) * k).Store(corner[1]);
        (C + (A + B) * k).Store(corner[2]);
        (C + (B - A) * k).Store(corner[3]);
    }
    else
    {
        (C + A).Store(corner[0]);
        (C - B).Store(corner[1]);
        (C + B).Store(corner[2]);
        (C - A).Store(corner[3]);
    }

    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        const Particle& p = *batch[lane];
        const ParticleQuad& quad = quads[lane];
        const NiColorA colour(
            params.colourScale[0] * p.colour.x * opacity, params.colourScale[1] * p.colour.y * opacity,
            params.colourScale[2] * p.colour.z * opacity, params.colourScale[3] * p.colour.w * opacity);
        // Without a layer the quad shows the whole texture.
        const PsbLayer* frame = frames[lane];
        const float u0 = frame ? frame->u0 : 0, v0 = frame ? frame->v0 : 0;
        const float u1 = frame ? frame->u1 : 1, v1 = frame ? frame->v1 : 1;
        // This order belongs to the corners above. In the square case corners 0 and 1 lie on the
        // -B side and share u0, and 0 and 2 lie on the +A side and share v0, so neither list can
        // be reordered alone.
        const NiPoint2 uv[4] = {NiPoint2(u0, v0), NiPoint2(u0, v1), NiPoint2(u1, v0), NiPoint2(u1, v1)};
        for (int i = 0; i < 4; ++i)
        {
            quad.positions[i] = NiPoint3(corner[i][0][lane], corner[i][1][lane], corner[i][2][lane]);
            quad.colours[i] = colour;
            quad.uvs[i] = uv[i];
        }
    }
}
