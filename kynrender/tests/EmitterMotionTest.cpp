/*
 * Checks where emitters put their particles and how particles and emitters move, restart and end.
 * A test fills in PsbFile descriptions, adds them to a ParticleTestRig, starts an emitter and
 * advances it with Frame, then reads the particles and the emitter's state directly. The keyframe
 * tests also set stepLength and stepCount by hand and call AdvanceKeyframes without a frame.
 * Finished or faded-out emitters stay in the instance until RemoveAndRestartEmitters is called, so
 * tests of removal call it explicitly.
 */
#include "ParticleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// Short enough that the first step hardly displaces a particle: even at a speed of 6.3 it moves
// 0.000063, well inside the 1e-3 tolerances, so the drawn position is the spawn position.
constexpr float kTiny = 1e-5f;

float Square(float x)
{
    return x * x;
}

// One frame of a tiny step that emits count particles of the description, as drawn.
std::vector<Particle> Spawned(const PsbFile& file, int count)
{
    ParticleTestRig rig;
    PsbFile f = file;
    // Twice the wanted number falls due in the frame and maxParticles cuts it to count, so
    // rounding cannot leave one short. For 200 particles the rate times the step is 400, of which
    // 200 may live.
    f.description.rate = 2 * static_cast<float>(count) / kTiny;
    f.description.maxParticles = static_cast<float>(count);
    rig.AddEmitter("shape", f);
    Emitter& e = rig.Start();
    rig.Frame(e, kTiny);
    // Returned by value, because the rig and its sink end with this function.
    return rig.sink.drawn;
}

// A single particle born at the origin. The description's speed is 0 unless a test sets one, so
// any velocity seen later comes from what that test added.
PsbFile StillParticle()
{
    PsbFile file = ParticleTestRig::Description();
    file.description.spawnShape = 8;
    file.description.maxParticles = 1;
    return file;
}
} // namespace

TEST(Emitter, SpawnShapesKeepTheirBoundsAndUnitDirections)
{
    // Three different extents, so a swapped axis fails. The boxes take B along z and C along y,
    // while the shapes that stand on y = 0 take B as their height and C along z. The cone of shape
    // 2 narrows upwards: at y = 2 its radii are half of A and C.
    const float A = 2, B = 4, C = 6;
    struct Case
    {
        uint8_t shape;
        std::function<bool(const ParticleVector4&)> inside;
        // False for a shape that gives its particles no direction, whose velocity stays 0 whatever
        // the speed.
        bool unitDirection;
    } cases[] = {
        {0,
         [&](const ParticleVector4& p)
         { return std::fabs(p.x) <= A / 2 && std::fabs(p.y) <= C / 2 && std::fabs(p.z) <= B / 2; },
         true},
        {1,
         [&](const ParticleVector4& p)
         { return std::fabs(Square(p.x / A) + Square(p.y / C) + Square(p.z / B) - 1) < 1e-3f; },
         true},
        {2,
         [&](const ParticleVector4& p)
         { return p.y >= 0 && p.y <= B && Square(p.x / A) + Square(p.z / C) <= Square(1 - p.y / B) + 1e-3f; },
         true},
        {3,
         [&](const ParticleVector4& p)
         { return p.y >= 0 && p.y <= B && std::fabs(Square(p.x / A) + Square(p.z / C) - 1) < 1e-3f; },
         true},
        {4,
         [&](const ParticleVector4& p)
         { return std::fabs(p.x) <= A / 2 && std::fabs(p.y) <= C / 2 && std::fabs(p.z) <= B / 2; },
         true},
        {5,
         [&](const ParticleVector4& p)
         { return Square(p.x / A) + Square(p.y / C) + Square(p.z / B) <= 1 + 1e-3f; },
         true},
        {6,
         [&](const ParticleVector4& p)
         { return p.y >= 0 && p.y <= B && std::fabs(p.x) <= A && std::fabs(p.z) <= C; },
         true},
        {7,
         [&](const ParticleVector4& p)
         { return p.y >= 0 && p.y <= B && Square(p.x / A) + Square(p.z / C) <= 1 + 1e-3f; },
         true},
        {8, [&](const ParticleVector4& p) { return p.Length3() < 1e-3f; }, true},
        {9, [&](const ParticleVector4& p) { return p.Length3() < 1e-3f; }, false},
        {10, [&](const ParticleVector4& p) { return std::fabs(p.Length3() - A) < 1e-3f; }, true},
        {11, [&](const ParticleVector4& p) { return p.Length3() <= A + 1e-3f; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.shape));
        PsbFile file = ParticleTestRig::Description();
        PsbDescription& d = file.description;
        d.spawnShape = c.shape;
        d.extentA = A, d.extentB = B, d.extentC = C, d.spread = 3;
        // With the speed fixed at 1, the length of the velocity is the length of the direction.
        d.speedMin = d.speedMax = 1;
        std::vector<Particle> drawn = Spawned(file, 200);
        // Stops here on a wrong count, since the loop below would pass on an empty list.
        ASSERT_EQ(drawn.size(), 200u);
        for (const Particle& p : drawn)
        {
            EXPECT_TRUE(c.inside(p.position)) << p.position.x << " " << p.position.y << " " << p.position.z;
            EXPECT_NEAR(p.velocity.Length3(), c.unitDirection ? 1.0f : 0.0f, 1e-4f);
            EXPECT_EQ(p.velocity.w, 0.0f);
        }
    }

    // Shape 12: on the path's segments, moving up; without path flag 1 or 2 at the origin, still.
    PsbFile path = ParticleTestRig::Description();
    path.description.flags = Emitter::kSpawnOnPath;
    path.description.speedMin = 1, path.description.speedMax = 3;
    path.hasPath = true;
    path.points = {{0, 0, 0}, {10, 0, 0}};
    // Entry i is the vector that leads to point i from the one before, so entry 0 is zero and
    // there are as many segments as points.
    path.segments = {{0, 0, 0}, {10, 0, 0}};
    // Flag 2 places particles on the path. Flag 4 alone does not, and neither does 0.
    for (uint32_t pathFlags : {2u, 4u, 0u})
    {
        path.description.pathFlags = pathFlags;
        for (const Particle& p : Spawned(path, 100))
        {
            if (pathFlags == 2)
            {
                EXPECT_GE(p.position.x, 0.0f);
                // The limit is the last point at 10 plus the last segment's length of 10.
                EXPECT_LE(p.position.x, 20.0f); // the last point takes the last segment, never one past
                EXPECT_NEAR(p.position.y, 0.0f, 1e-3f);
                // The bounds allow a factor of 0.1 to 2.1 on the speed range of 1 to 3, so from
                // 0.1 up to 6.3.
                EXPECT_GE(p.velocity.y, 0.1f - 1e-4f);
                EXPECT_LE(p.velocity.y, 2.1f * 3 + 1e-4f);
            }
            else
            {
                EXPECT_LT(p.position.Length3(), 1e-3f);
                EXPECT_EQ(p.velocity.Length3(), 0.0f);
            }
        }
    }
}

TEST(Emitter, ForcesDragAndGravityMoveAParticleInTheirOrder)
{
    const float h = 0.1f;
    struct Case
    {
        const char* what;
        // Position, strength, radius and kind, where kind 1 pulls, 0 pushes and 2 is turbulence.
        PsbForce force;
        // Receives the velocity after one frame. The pull is strength times offset over squared
        // distance, times the step: 2 * 1 / 1 * 0.1 = 0.2 at distance 1, and 2 * 2 / 4 * 0.1 = 0.1
        // at distance 2.
        std::function<void(const ParticleVector4&)> expect;
    } cases[] = {
        {"attract", {{1, 0, 0}, 2, 5, 1}, [&](const ParticleVector4& v) { EXPECT_FLOAT_EQ(v.x, 2 * h); }},
        {"repel", {{1, 0, 0}, 2, 5, 0}, [&](const ParticleVector4& v) { EXPECT_FLOAT_EQ(v.x, -2 * h); }},
        {"attract, the pull falling with distance",
         {{2, 0, 0}, 2, 5, 1},
         [&](const ParticleVector4& v) { EXPECT_FLOAT_EQ(v.x, 2 * 2 / 4.0f * h); }},
        {"out of radius", {{3, 0, 0}, 2, 2.9f, 1}, [&](const ParticleVector4& v) { EXPECT_EQ(v.x, 0.0f); }},
        {"zero strength", {{1, 0, 0}, 0, 5, 1}, [&](const ParticleVector4& v) { EXPECT_EQ(v.x, 0.0f); }},
        {"turbulence",
         {{1, 0, 0}, 2, 5, 2},
         [&](const ParticleVector4& v)
         {
             EXPECT_LE(std::fabs(v.x), 2 * h);
             EXPECT_LE(std::fabs(v.z), 2 * h);
             // Without this, a turbulence that did nothing would satisfy both limits above.
             EXPECT_NE(v.x, 0.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleTestRig rig;
        // The particle starts at rest at the origin, so its velocity after the frame is the
        // force's work alone, and the force's position is also its offset from the particle.
        PsbFile file = StillParticle();
        file.forces = {c.force};
        rig.AddEmitter("force", file);
        Emitter& e = rig.Start();
        rig.Frame(e, h);
        // Guards the dereference of e.particles on the next line.
        ASSERT_EQ(e.liveCount, 1);
        c.expect(e.particles->velocity);
    }

    // Drag before the step, then the displacement, then gravity: gravity reaches the position a step later.
    ParticleTestRig rig;
    PsbFile file = StillParticle();
    file.description.speedMin = file.description.speedMax = 1;
    file.description.drag = -1;
    file.description.gravity = -10;
    rig.AddEmitter("fall", file);
    Emitter& e = rig.Start();
    rig.Frame(e, h);
    // Drag takes the speed from 1 to 0.9, and the step then moves the particle 0.09. Had gravity
    // been applied before the move, the speed would have been -0.1 and the position -0.01.
    EXPECT_FLOAT_EQ(e.particles->position.y, 0.9f * h);
    // Gravity comes last: 0.9 - 10 * 0.1 = -0.1, which the next step's move will use.
    EXPECT_FLOAT_EQ(e.particles->velocity.y, 0.9f - 10 * h);

    // Integration runs once per sub-step of the frame.
    ParticleTestRig steps;
    // Drag and gravity are cleared so that the distance depends on the number of steps alone.
    file.description.drag = 0;
    file.description.gravity = 0;
    steps.AddEmitter("steps", file);
    Emitter& s = steps.Start();
    // The third argument is the number of sub-steps, each of the full length h: three of 0.1 at
    // speed 1 give 0.3.
    steps.Frame(s, h, 3);
    EXPECT_FLOAT_EQ(s.particles->position.y, 3 * h);
}

TEST(Emitter, PathsRideAndTravelWithinTheirPoints)
{
    // A path of length 0 puts the riders at its first point, jittered, never NaN.
    ParticleTestRig rider;
    PsbFile ride = ParticleTestRig::Description();
    ride.description.flags = Emitter::kRidePath;
    ride.description.speedMin = ride.description.speedMax = 1;
    ride.description.jitterMin = 0.1f, ride.description.jitterMax = 0.2f;
    ride.description.pathFlags = 2;
    ride.hasPath = true;
    // The length an implementation would divide by to find its place on the path; at 0 such a
    // division can yield NaN.
    ride.path.length = 0;
    ride.points = {{5, 0, 0}, {6, 0, 0}};
    ride.segments = {{0, 0, 0}, {1, 0, 0}};
    rider.AddEmitter("ride", ride);
    Emitter& r = rider.Start();
    for (int frame = 0; frame < 4; ++frame)
        rider.Frame(r, 1.0f / 60, 2);
    // The loop below checks nothing if no particle is alive.
    ASSERT_GT(r.liveCount, 0);
    for (Particle* p = r.particles; p != nullptr; p = p->next)
    {
        // One and a half steps lies midway between the ages of one step and two, so rounding
        // cannot put a particle on the wrong side.
        if (p->age < 1.5f / 60) // emitted on a frame's last sub-step: not on the path until the next frame
            continue;
        EXPECT_FALSE(std::isnan(p->position.x));
        // The first point is at x = 5, and the jitter adds at most 0.2 on either side.
        EXPECT_NEAR(p->position.x, 5.0f, 0.21f);
        // The jitter is a radius in the xz plane between 0.1 and 0.2, hence 0.15 give or take
        // 0.05.
        EXPECT_NEAR(std::hypot(p->jitter.x, p->jitter.z), 0.15f, 0.051f);
    }

    // Path flag 4: the path time counts points and starts over on reaching the last one.
    ParticleTestRig traveller;
    PsbFile travel = ParticleTestRig::Description();
    travel.description.flags = Emitter::kTravelPath;
    travel.description.pathFlags = 4 | 2;
    travel.description.pathSpeed = 1;
    travel.hasPath = true;
    // Shows that the path's origin is added to the offset: the points all have z = 0, so the 100
    // can come from nowhere else.
    travel.path.origin[2] = 100;
    travel.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    travel.segments = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    traveller.AddEmitter("travel", travel);
    Emitter& t = traveller.Start();
    std::vector<float> xs;
    for (int frame = 0; frame < 6; ++frame)
    {
        // At path speed 1 a frame advances the time by 0.25 on either side of the move, so the
        // offsets read are 0.5 apart. After the fourth frame the time is 2, the index of the last
        // point, so the fifth frame moves at 0 and the sixth at 0.5.
        traveller.Frame(t, 0.25f);
        xs.push_back(t.GetOffset().x);
        EXPECT_EQ(t.GetOffset().z, 100.0f);
    }
    // 0.25 before each move, 0.25 after it: 0.25, 0.75, then 1.25 and 1.75 on the second segment, then over.
    EXPECT_EQ(xs, (std::vector<float>{0.25f, 0.75f, 1.25f, 1.75f, 0.0f, 0.5f}));
}

TEST(Emitter, KeyframesBlendTheirGroupsAndEndOrLoop)
{
    struct Group
    {
        uint32_t bit;
        // One field stands for its whole group. It returns a reference, so the same function
        // writes the keys and reads the blended result.
        std::function<float&(PsbDescription&)> field;
    } groups[] = {
        {0x100, [](PsbDescription& d) -> float& { return d.spread; }},
        {0x200, [](PsbDescription& d) -> float& { return d.gravity; }},
        {0x400, [](PsbDescription& d) -> float& { return d.extentC; }},
        {0x800, [](PsbDescription& d) -> float& { return d.rate; }},
        {0x1000, [](PsbDescription& d) -> float& { return d.lifeMax; }},
        {0x2000, [](PsbDescription& d) -> float& { return d.rotationSpeedMin; }},
        {0x4000, [](PsbDescription& d) -> float& { return d.drag; }},
        {0x8000, [](PsbDescription& d) -> float& { return d.maxParticles; }},
        {0x10000, [](PsbDescription& d) -> float& { return d.angleSpare2; }},
        {0x20000, [](PsbDescription& d) -> float& { return d.height; }},
        {0x40000, [](PsbDescription& d) -> float& { return d.colourScale[3]; }},
    };
    for (const Group& g : groups)
    {
        SCOPED_TRACE(g.bit);
        PsbFile file = ParticleTestRig::Description();
        file.hasKeyframes = true;
        file.keyframes.rate = 1;
        file.keyframes.animatedFlags = g.bit;
        file.keys.resize(2);
        // Both keys start as the description, so they differ only in the fields set below.
        file.keys[0].image = file.keys[1].image = file.description;
        file.keys[1].time = 2;
        // From 10 at key 0 to 30 at time 2, the field rises by 10 per unit of time.
        g.field(file.keys[0].image) = 10;
        g.field(file.keys[1].image) = 30;
        file.keys[1].image.speedMax = 99; // not a flagged group: key A's value stays
        ParticleTestRig rig;
        rig.AddEmitter("keys", file);
        Emitter& e = rig.Start();
        // AdvanceKeyframes is called directly below, so the emitter must have accepted its keys
        // first.
        ASSERT_TRUE(e.animated);
        PsbDescription seen;
        std::vector<float> values;
        for (int frame = 0; frame < 3; ++frame)
        {
            // Set by hand because no Frame runs here to supply them.
            e.stepLength = 0.5f;
            e.stepCount = 1;
            e.AdvanceKeyframes();
            seen = e.GetParameters();
            values.push_back(g.field(seen));
        }
        // The first call shows key 0 unblended. The next two are the blends at times 1 and 1.5: 10
        // + 20 * 0.5 = 20 and 10 + 20 * 0.75 = 25.
        EXPECT_EQ(values, (std::vector<float>{10, 20, 25}));
        EXPECT_EQ(seen.speedMax, 0.0f);
        // This fourth half step brings the time to 2, the last key, and without the loop flag that
        // ends the emitter.
        e.AdvanceKeyframes();
        EXPECT_TRUE(e.finished);
    }

    PsbFile file = ParticleTestRig::Description();
    file.hasKeyframes = true;
    file.keyframes.rate = 1;
    file.keys.resize(2);
    file.keys[1].time = 1;
    EmitterDef looping;
    looping.Set(EmitterDef::kLoop, true);
    ParticleTestRig rig;
    rig.AddEmitter("loop", file, looping);
    Emitter& e = rig.Start();
    rig.Frame(e, 0.25f);
    // There must be particles now, or the count of 0 after the restart would prove nothing.
    EXPECT_GT(e.liveCount, 0);
    // One step of 2 goes well past the last key at time 1.
    e.stepLength = 2;
    e.stepCount = 1;
    e.AdvanceKeyframes();
    EXPECT_FALSE(e.finished);
    EXPECT_EQ(e.liveCount, 0); // restarted: its particles went back
    EXPECT_TRUE(e.fading);
    // The pool's own count shows that the particles were given back and not merely dropped from
    // the emitter's list.
    EXPECT_EQ(rig.particles.GetInUseCount(), 0);
}

// Above 60 frames a second many frames run no step; a keyed emitter must not end before its first one, and
// each round of a loop starts on key 0's parameters, not the bare description's.
TEST(Emitter, KeyframesOutliveAFrameWithoutAStepAndLoopBackToKeyZero)
{
    PsbFile file = ParticleTestRig::Description();
    file.description.speedMax = 3;
    file.hasKeyframes = true;
    file.keyframes.rate = 1;
    file.keys.resize(2);
    file.keys[0].image = file.keys[1].image = file.description;
    // Three values would be told apart here: 7 can come from key 0 alone, while the description
    // and key 1 both hold 3.
    file.keys[0].image.speedMax = 7;
    file.keys[1].time = 1;
    for (bool loop : {false, true})
    {
        SCOPED_TRACE(loop ? "looping" : "once");
        EmitterDef def;
        def.Set(EmitterDef::kLoop, loop);
        ParticleTestRig rig;
        rig.AddEmitter("keys", file, def);
        Emitter& e = rig.Start();
        e.stepLength = 1.0f / 120;
        // A frame that runs no step. The time stays at the start, yet key 0's parameters must
        // already be in force.
        e.stepCount = 0;
        e.AdvanceKeyframes();
        EXPECT_FALSE(e.finished);
        EXPECT_EQ(e.GetParameters().speedMax, 7.0f);
        e.stepCount = 1;
        // A single step of 1/120 is far short of the last key at 1, so the emitter must go on.
        e.AdvanceKeyframes();
        EXPECT_FALSE(e.finished);
        // A step past the end: once ends it, a loop starts again on key 0.
        e.stepLength = 2;
        e.AdvanceKeyframes();
        EXPECT_EQ(e.finished, !loop);
        if (loop)
            EXPECT_EQ(e.GetParameters().speedMax, 7.0f);
    }
}

TEST(Emitter, SubEmittersRideTheirParticlesAndLetGoOfThemOnEitherSide)
{
    // Adds a parent whose one particle rises at speed 1 for half a second and carries a
    // sub-emitter, and starts the parent only. The sub-emitter is found by name without regard to
    // case: "SPARK" matches "spark".
    auto build = [](ParticleTestRig& rig)
    {
        PsbFile parent = ParticleTestRig::Description();
        parent.description.maxParticles = 1;
        parent.description.lifeMin = parent.description.lifeMax = 0.5f;
        parent.description.speedMin = parent.description.speedMax = 1;
        parent.description.spawnShape = 8;
        parent.hasSubEmitter = true;
        std::strcpy(parent.subEmitter.name, "SPARK");
        PsbFile spark = ParticleTestRig::Description();
        spark.description.maxParticles = 2;
        rig.AddEmitter("fire", parent);
        rig.AddEmitter("spark", spark);
        return &rig.Start(0);
    };
    {
        // A sub-emitter is spawned only while more than 256 emitters are free. The parent takes
        // one of 258, which leaves 257, and the spark then brings that down to 256.
        ParticleTestRig rig(ParticlePool::kCapacity, 258); // 257 free after the parent: one sub-emitter
        Emitter* fire = build(rig);
        rig.Frame(*fire, 0.125f);
        ASSERT_EQ(rig.instance.emitters.size(), 2u);
        Emitter* spark = rig.instance.emitters[1];
        EXPECT_TRUE(spark->attachedToParticle);
        // The link is held on both sides, so whichever ends first has to clear the other's
        // pointer.
        EXPECT_EQ(spark->parentParticle, fire->particles);
        EXPECT_EQ(fire->particles->subEmitter, spark);
        // It follows: its offset is where its particle is after the frame.
        EXPECT_EQ(spark->GetOffset().y, fire->particles->position.y);
        EXPECT_GT(spark->GetOffset().y, 0.0f);
        // The instance's emitters are advanced one by one, so the spark emits nothing until it
        // gets a frame of its own.
        rig.Frame(*spark, 0.125f);
        EXPECT_EQ(spark->liveCount, 2);
        // The particle dies: its sub-emitter stops, and both forget the link.
        for (int frame = 0; frame < 4; ++frame)
            rig.Frame(*fire, 0.125f);
        EXPECT_TRUE(spark->stopping);
        EXPECT_EQ(spark->parentParticle, nullptr);
        // Long enough for the spark's own particles to die. A stopping emitter emits no more and
        // finishes once it is empty.
        rig.Frame(*spark, 10);
        EXPECT_TRUE(spark->finished);
        // Being finished does not return an emitter to the pool; this call does.
        rig.instance.RemoveAndRestartEmitters();
        // The parent is left: its next particle found only 256 emitters free.
        EXPECT_EQ(rig.emitters.GetInUseCount(), 1);
        EXPECT_EQ(rig.instance.emitters.size(), 1u);
    }
    {
        // One emitter fewer than above puts the free count at exactly 256, the first value that
        // spawns nothing.
        ParticleTestRig rig(ParticlePool::kCapacity, 257); // 256 free after the parent: none
        Emitter* fire = build(rig);
        rig.Frame(*fire, 0.125f);
        EXPECT_EQ(rig.instance.emitters.size(), 1u);
    }
    {
        // A sub-emitter that finishes first lets go of its particle, so the emitter that later takes its pool
        // slot is not stopped when that particle dies.
        ParticleTestRig rig(ParticlePool::kCapacity, 300);
        Emitter* fire = build(rig);
        rig.Frame(*fire, 0.125f);
        Emitter* spark = rig.instance.emitters[1];
        // Kept so that the particle's side of the link can be checked after the spark is gone.
        Particle* carrier = fire->particles;
        // Ends the spark while its particle still lives, the reverse of the order in the first
        // block.
        spark->finished = true;
        rig.instance.RemoveAndRestartEmitters();
        EXPECT_EQ(carrier->subEmitter, nullptr);
        rig.AddEmitter("other", ParticleTestRig::Description());
        Emitter* reused = rig.emitters.Take();
        // The pool must hand back the very slot the spark had, otherwise a stale pointer to it
        // would go unnoticed.
        ASSERT_EQ(reused, spark);
        // Index 2 is "other", because build has already added two emitters.
        reused->Init(&rig.instance, &rig.effect, &rig.effect.emitters[2], &rig.runtime);
        // Four more frames bring the total to 0.625, past the carrier's life of 0.5.
        for (int frame = 0; frame < 4; ++frame)
            rig.Frame(*fire, 0.125f);
        EXPECT_FALSE(reused->stopping);
        // Taken from the pool by hand and not listed in the instance, so it has to be given back
        // by hand.
        rig.emitters.Give(reused);
    }
    {
        // A name that matches no emitter of the effect spawns nothing.
        ParticleTestRig rig;
        Emitter* fire = build(rig);
        rig.effect.emitters[1].name = "ember";
        // Init runs again after the renaming, so that nothing resolved under the old name remains.
        fire->Init(&rig.instance, &rig.effect, &rig.effect.emitters[0], &rig.runtime);
        rig.Frame(*fire, 0.125f);
        EXPECT_EQ(rig.instance.emitters.size(), 1u);
    }
}

TEST(ParticleEffectInstance, RestartsAFadedOutEmitterOrRemovesIt)
{
    PsbFile keyed = ParticleTestRig::Description();
    keyed.hasKeyframes = true;
    keyed.keyframes.rate = 1;
    keyed.keys.resize(2);
    // Far beyond the single frame of 0.125, so the keyed emitter has not ended by itself when it
    // is removed.
    keyed.keys[1].time = 5;
    ParticleTestRig rig;
    rig.AddEmitter("plain", ParticleTestRig::Description());
    rig.AddEmitter("keyed", keyed);
    Emitter& plain = rig.Start(0);
    Emitter& animated = rig.Start(1);
    rig.Frame(plain, 0.125f);
    rig.Frame(animated, 0.125f);
    for (Emitter* e : {&plain, &animated})
    {
        // Sets the faded-out state directly: fading with no opacity left. An emitter without
        // keyframes is restarted in that state, and one with keyframes is removed.
        e->fading = true;
        e->opacity = 0;
    }
    rig.instance.RemoveAndRestartEmitters();
    ASSERT_EQ(rig.instance.emitters.size(), 1u);
    // The same object, restarted in place, so references to it remain good.
    EXPECT_EQ(rig.instance.emitters[0], &plain);
    EXPECT_EQ(plain.liveCount, 0);
    EXPECT_FALSE(plain.stopping);
    EXPECT_TRUE(plain.fading);
    // Covers both emitters: the restarted one and the removed one have each returned their
    // particles.
    EXPECT_EQ(rig.particles.GetInUseCount(), 0);
    EXPECT_EQ(rig.emitters.GetInUseCount(), 1);
    // A restarted emitter has to emit again, not merely be empty.
    rig.Frame(plain, 0.125f);
    EXPECT_GT(plain.liveCount, 0);
}

TEST(Emitter, WobbleCirclesInTheChosenPlane)
{
    struct Case
    {
        uint32_t plane;
        int still; // the axis that keeps 0
    } cases[] = {{Emitter::kWobbleXY, 2}, {Emitter::kWobbleXZ, 1}, {Emitter::kWobbleYZ, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plane);
        ParticleTestRig rig;
        PsbFile file = ParticleTestRig::Description();
        file.description.flags = Emitter::kTravelPath | Emitter::kWobble | c.plane;
        file.description.pathFlags = 2;
        file.description.pathSpeed = 1;
        // The radius of the circle, as the length check below expects.
        file.description.jitterMax = 2;
        file.hasPath = true;
        file.path.length = 1;
        // Both points and segments are zero, so the path adds nothing and the offset is the wobble
        // alone.
        file.points = {{0, 0, 0}, {0, 0, 0}};
        file.segments = {{0, 0, 0}, {0, 0, 0}};
        rig.AddEmitter("wobble", file);
        Emitter& e = rig.Start();
        // Several frames, so that the radius is checked at different angles and not just at the
        // start.
        for (int frame = 0; frame < 5; ++frame)
        {
            rig.Frame(e, 0.3f);
            const ParticleVector4& o = e.GetOffset();
            const float axes[3] = {o.x, o.y, o.z};
            EXPECT_EQ(axes[c.still], 0.0f);
            EXPECT_NEAR(o.Length3(), 2.0f, 1e-4f);
        }
    }
}

TEST(Emitter, WorldSpaceParticlesTurnWithTheAnchorAndFollowersTakeTheOffsetsMove)
{
    const float h = 0.1f;
    PsbFile file = StillParticle();
    file.description.speedMin = file.description.speedMax = 1;

    ParticleTestRig world;
    world.AddEmitter("world", file);
    Emitter& w = world.Start();
    world.Frame(w, h);
    ASSERT_EQ(w.liveCount, 1);
    // Set on the live particle after its first frame, which had already moved it up by h.
    w.particles->flags |= Particle::kWorldSpace;
    w.anchorRotation.row[0] = {0, -1, 0, 0};
    w.anchorRotation.row[1] = {1, 0, 0, 0}; // up becomes x
    world.Frame(w, h);
    // The first step went up and the second along x, h each. The turn applies to the new step and
    // leaves the y already travelled alone.
    EXPECT_FLOAT_EQ(w.particles->position.x, h);
    EXPECT_FLOAT_EQ(w.particles->position.y, h);

    ParticleTestRig follow;
    file.description.flags = Emitter::kFollowOffset;
    follow.AddEmitter("follow", file);
    Emitter& f = follow.Start();
    follow.Frame(f, h);
    // Row 3 is the translation. It jumps from 0 to 5 between the frames, and a following particle
    // takes over that difference.
    f.transform.row[3] = {5, 0, 0, 1};
    follow.Frame(f, h);
    EXPECT_FLOAT_EQ(f.particles->position.x, 5);
    // Its own motion goes on unchanged underneath: two steps of h at speed 1.
    EXPECT_FLOAT_EQ(f.particles->position.y, 2 * h);
}
