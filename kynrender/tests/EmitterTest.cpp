/*
 * Drives single emitters through frames of chosen length and checks the particles they hand to a
 * recording sink, along with the pools those particles come from. A test fills in a description,
 * adds it to a rig with an optional definition, starts the emitter and advances it with Frame. The
 * sink keeps what was drawn across frames until it is cleared, so an index into it can stand for a
 * frame. Setting the minimum and maximum of a range alike takes the chance out of it and lets
 * ages, sizes and angles be compared exactly; where chance remains, the bounds are loose.
 */
#include "ParticleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
constexpr float kStep = 1.0f / 120.0f;

// A vector lets one EXPECT_EQ compare all four channels and print them when they differ.
std::vector<float> Colour(const Particle& p)
{
    return {p.colour.x, p.colour.y, p.colour.z, p.colour.w};
}
} // namespace

TEST(ParticlePool, HandsOutChainsOnlyWhenEnoughAreFree)
{
    ParticlePool pool(4);
    Particle* three = pool.Take(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->next->next->next, nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 3);
    // One particle is free here. A request that cannot be met in full takes nothing, so the count
    // in use stays at 3 below.
    EXPECT_EQ(pool.Take(2), nullptr);
    EXPECT_EQ(pool.Take(0), nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 3);
    pool.Give(three, 3);
    EXPECT_EQ(pool.GetFreeCount(), 4);
    // Taking all four works only if Give put back the whole chain, not just its head. The
    // remainder checks that the block starts on a 128-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.Take(4)) % 128, 0u);

    EmitterPool emitters(2);
    Emitter* a = emitters.Take();
    Emitter* b = emitters.Take();
    EXPECT_EQ(emitters.Take(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 128, 0u);
    emitters.Give(a);
    // Both emitters were out, so the one just given back is the only one Take can return.
    EXPECT_EQ(emitters.Take(), a);
    EXPECT_NE(a, b);
    EXPECT_EQ(emitters.GetInUseCount(), 2);
}

TEST(Emitter, InitTakesTheDefinitionAndMapsTheDescription)
{
    // Each row pairs the description's flags and blend number with the facing mode, blend and sign
    // of the base angle they must become. Facing 0 in the definition leaves the mode to the flags.
    // The last row's -1 overrides them: 0x10 alone gives mode 2, but here the mode is 0 and the
    // angle is negated again.
    struct Case
    {
        uint32_t flags;
        int32_t facing;
        int32_t blendNumber;
        int32_t facingMode;
        uint8_t blend;
        float baseAngleSign;
    } cases[] = {
        {0, 0, 1, 0, 1, -1},         {0x8, 0, 2, 1, 4, -1},
        {0x10, 0, 3, 2, 0, 1},       {0x40, 0, 4, 4, 3, -1},
        {0x80000, 0, 5, 5, 0, 1},    {0x4000000, 0, 6, 6, 2, 1},
        {0x1000000, 0, 7, 8, 0, -1}, {0x2000000 | 0x20, 0, 0, 3, 0, 1},
        {0x10, -1, 1, 0, 1, -1},
    };
    for (const Case& c : cases)
    {
        ParticleTestRig rig;
        PsbFile file = ParticleTestRig::Description();
        file.description.flags = c.flags;
        file.description.blend = c.blendNumber;
        file.description.baseAngle = 90;
        file.description.width = 3;
        file.description.height = 5;
        file.layers.resize(2);
        // Only this second layer gets a type and a texture name here, and exactly one texture must
        // reach the sink.
        file.layers[1].type = 1;
        std::strcpy(file.layers[1].texture, "smoke.dds");
        EmitterDef def;
        def.facing = c.facing;
        def.priority = 4;
        def.Set(EmitterDef::kLoop, true);
        rig.AddEmitter("e", file, def);
        Emitter& e = rig.Start();
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(e.facingMode, c.facingMode);
        EXPECT_EQ(e.blend, c.blend);
        // The description holds degrees and the emitter radians: 90 becomes 1.5708, negated for
        // modes 0, 1, 4 and 8.
        EXPECT_FLOAT_EQ(e.baseAngle, c.baseAngleSign * 90 * 0.017453292f);
        EXPECT_EQ(e.halfWidth, 1.5f);
        EXPECT_EQ(e.halfHeight, 2.5f);
        EXPECT_EQ(e.priority, 4);
        EXPECT_TRUE(e.loop);
        EXPECT_TRUE(e.rotates);
        EXPECT_EQ(e.opacity, 1.0f);
        ASSERT_EQ(rig.sink.textures.size(), 1u);
        EXPECT_EQ(rig.sink.textures[0], "smoke.dds");
        EXPECT_EQ(e.sheet, 1);
    }
}

TEST(Emitter, EmitsAtItsRateCarryingTheRemainderWithinItsMaximumAndThePool)
{
    ParticleTestRig rig;
    PsbFile file = ParticleTestRig::Description();
    file.description.rate = 10;
    rig.AddEmitter("rate", file);
    Emitter& e = rig.Start();
    // A rate of 10 adds 10/120, a twelfth of a particle, each frame. Eleven frames leave 11/12 and
    // emit nothing; the twelfth completes the first particle.
    for (int step = 1; step <= 11; ++step)
    {
        rig.Frame(e, kStep);
        EXPECT_EQ(e.liveCount, 0) << step;
    }
    EXPECT_NEAR(e.emissionRemainder, 11.0f / 12.0f, 1e-5f);
    rig.Frame(e, kStep);
    EXPECT_EQ(e.liveCount, 1);

    // At most five living: no emission until one dies.
    ParticleTestRig capped;
    PsbFile five = ParticleTestRig::Description();
    // The maximum is cut to a whole number: 5.9 allows five living particles, not six.
    five.description.maxParticles = 5.9f;
    five.description.lifeMin = five.description.lifeMax = 0.1f;
    capped.AddEmitter("five", five);
    Emitter& f = capped.Start();
    capped.Frame(f, kStep, 10);
    EXPECT_EQ(f.liveCount, 5);
    capped.Frame(f, kStep, 1);
    EXPECT_EQ(f.liveCount, 5);
    capped.Frame(f, 0.2f, 1); // every one dies after the emission found no room
    EXPECT_EQ(f.liveCount, 0);
    // The deaths of the last frame made room, so one short step fills the emitter up to its
    // maximum again.
    capped.Frame(f, kStep, 1);
    EXPECT_EQ(f.liveCount, 5);

    // A pool with fewer free than asked gives none; the emitter goes on when there is room again.
    ParticleTestRig shortage(4);
    PsbFile burst = ParticleTestRig::Description();
    burst.description.rate = 10;
    shortage.AddEmitter("burst", burst);
    Emitter& b = shortage.Start();
    // 10 * 0.25 asks for 2.5: two are emitted and 0.5 is carried over.
    shortage.Frame(b, 0.25f);
    EXPECT_EQ(b.liveCount, 2);
    EXPECT_EQ(b.emissionRemainder, 0.5f);
    shortage.Frame(b, 0.25f); // three asked, two free
    EXPECT_EQ(b.liveCount, 2);
    EXPECT_EQ(shortage.particles.GetInUseCount(), 2);
    // 0.5 + 2.5 asked for three. The refused particles are dropped rather than owed, so the next
    // frame asks for 2.5 afresh and its two fit into the two still free.
    EXPECT_EQ(b.emissionRemainder, 0.0f);
    shortage.Frame(b, 0.25f);
    EXPECT_EQ(b.liveCount, 4);
    EXPECT_EQ(b.emissionRemainder, 0.5f); // the fraction goes on being carried
}

TEST(Emitter, ColourSizeAndLifeFollowTheirKeys)
{
    ParticleTestRig rig;
    PsbFile file = ParticleTestRig::Description();
    PsbDescription& d = file.description;
    d.lifeMin = d.lifeMax = 1;
    // With a single particle, the index into the drawn list is also the number of the frame.
    d.maxParticles = 1;
    const float keys[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    std::memcpy(d.colourKey0, keys[0], 16);
    std::memcpy(d.colourKey1, keys[1], 16);
    std::memcpy(d.colourKey2, keys[2], 16);
    std::memcpy(d.colourKey3, keys[3], 16);
    d.sizeBirthMin = d.sizeBirthMax = 2;
    d.sizeKeyMin = d.sizeKeyMax = 4;
    d.sizeDeathMin = d.sizeDeathMax = 0;
    rig.AddEmitter("keys", file);
    Emitter& e = rig.Start();
    for (int frame = 0; frame < 8; ++frame)
        rig.Frame(e, 0.125f);
    ASSERT_EQ(rig.sink.drawn.size(), 7u); // ages 0 to 0.75 by eighths; at 0.875 age + h reaches its life
    EXPECT_EQ(Colour(rig.sink.drawn[0]), std::vector<float>(keys[0], keys[0] + 4));
    // The inner colour keys sit at a quarter and three quarters of the life, index 2 being age
    // 0.25 and index 6 age 0.75.
    EXPECT_EQ(Colour(rig.sink.drawn[2]), std::vector<float>(keys[1], keys[1] + 4));
    EXPECT_EQ(Colour(rig.sink.drawn[6]), std::vector<float>(keys[2], keys[2] + 4));
    EXPECT_EQ(rig.sink.drawn[0].size, 2.0f);
    // The middle size key is reached at half the life. At 0.75 the size is halfway from 4 down to
    // 0, which gives the 2 expected next.
    EXPECT_EQ(rig.sink.drawn[4].size, 4.0f);
    EXPECT_EQ(rig.sink.drawn[6].size, 2.0f);
    // The particle died after this frame's emission had found no room, so nothing has replaced it,
    // and the pool has it back.
    EXPECT_EQ(e.liveCount, 0);
    EXPECT_EQ(rig.particles.GetInUseCount(), 0);

    // Flag 0x100000: never dying, the age starting over instead.
    ParticleTestRig forever;
    // d still refers to the same description, so the second rig gets the same keys and life with
    // only the flag changed.
    d.flags = Emitter::kNeverDie;
    forever.AddEmitter("forever", file);
    Emitter& f = forever.Start();
    for (int frame = 0; frame < 12; ++frame)
        forever.Frame(f, 0.25f);
    EXPECT_EQ(f.liveCount, 1);
    EXPECT_EQ(forever.particles.GetInUseCount(), 1);
    for (const Particle& p : forever.sink.drawn)
        EXPECT_LT(p.age, 1.0f);
    EXPECT_EQ(forever.sink.drawn[2].age,
              0.0f); // drawn after ageing: 0.75 reached its life and went back to 0
    EXPECT_EQ(Colour(forever.sink.drawn[3]), std::vector<float>(keys[0], keys[0] + 4));
}

// Particles emitted at each step of a frame age (and turn) from their own step on: one particle a step, the
// newest drawn first, for a few steps and for more, dying or never dying.
TEST(Emitter, ParticlesAgeFromTheStepThatEmittedThem)
{
    // At rate 8 and steps of 0.125 exactly one particle is emitted a step, and a life of 100 keeps
    // them all alive.
    struct Case
    {
        int steps;
        uint32_t flags;
    };
    for (const Case& c : {Case{2, 0}, Case{3, Emitter::kNeverDie}, Case{3, 0}, Case{6, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, flags " << c.flags);
        ParticleTestRig rig;
        PsbFile file = ParticleTestRig::Description();
        PsbDescription& d = file.description;
        // Without this flag the sign of the rotation is random and the angle could not be
        // predicted.
        d.flags = c.flags | Emitter::kKeepRotationSign;
        d.rate = 8;
        d.lifeMin = d.lifeMax = 100;
        d.rotationSpeedMin = d.rotationSpeedMax = 1;
        rig.AddEmitter("steps", file);
        Emitter& e = rig.Start();
        const float h = 0.125f;
        for (int frame = 0; frame < 2; ++frame)
        {
            // Cleared so that the list holds one frame's picture. With 3 steps the second frame
            // draws 6 particles, aged 0.125 to 0.75.
            rig.sink.Clear();
            rig.Frame(e, h, static_cast<float>(c.steps));
            ASSERT_EQ(rig.sink.drawn.size(), static_cast<size_t>((frame + 1) * c.steps));
            for (size_t i = 0; i < rig.sink.drawn.size(); ++i)
            {
                // Emitted at the frame's step steps - i (of this frame or the one before), aged at its own
                // step and each later one: exact in eighths.
                const float age = h * static_cast<float>(i + 1);
                EXPECT_EQ(rig.sink.drawn[i].age, age) << i;
                // The angle starts at the rotation speed, here 1, and grows by speed times age.
                EXPECT_EQ(rig.sink.drawn[i].angle, 1 + age) << i;
            }
        }
    }
}

TEST(Emitter, TextureFramesAdvanceStopOrStayRandom)
{
    // Each row brings its own check, since the modes differ in which frames may follow each other.
    // Eight frames a second at steps of 0.125 advance one texture frame per draw.
    struct Case
    {
        const char* what;
        uint32_t flags;
        std::function<void(const std::vector<Particle>&)> expect;
    } cases[] = {
        {"0x40000 stops at the last frame", Emitter::kAnimatedFrames | Emitter::kFramesStop,
         [](const std::vector<Particle>& drawn)
         {
             std::vector<int32_t> frames;
             for (const Particle& p : drawn)
                 frames.push_back(p.currentFrame);
             EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 3, 3}));
         }},
        {"0x2 wraps", Emitter::kAnimatedFrames,
         [](const std::vector<Particle>& drawn) { EXPECT_EQ(drawn[5].currentFrame, 1); }},
        {"0x1 keeps one random frame", Emitter::kRandomFrame,
         [](const std::vector<Particle>& drawn)
         {
             for (const Particle& p : drawn)
                 EXPECT_EQ(p.currentFrame, drawn[0].startFrame);
             EXPECT_LT(drawn[0].startFrame, 4);
         }},
        {"0x1 with 0x2 keeps the random frame too", Emitter::kRandomFrame | Emitter::kAnimatedFrames,
         [](const std::vector<Particle>& drawn)
         {
             for (const Particle& p : drawn)
                 EXPECT_EQ(p.currentFrame, drawn[0].startFrame);
         }},
        {"0x2 with 0x4 starts at a random frame", Emitter::kAnimatedFrames | Emitter::kRandomStartFrame,
         [](const std::vector<Particle>& drawn)
         {
             // Counts on from whichever frame came first and wraps: a start at 2 gives 2, 3, 0, 1,
             // 2, 3.
             for (size_t i = 0; i < drawn.size(); ++i)
                 EXPECT_EQ(drawn[i].currentFrame, (drawn[0].currentFrame + static_cast<int32_t>(i)) % 4);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleTestRig rig;
        PsbFile file = ParticleTestRig::Description();
        file.description.flags = c.flags;
        file.description.frameRate = 8;
        file.description.maxParticles = 1;
        file.layers.resize(4);
        rig.AddEmitter("frames", file);
        Emitter& e = rig.Start();
        for (int frame = 0; frame < 6; ++frame)
            rig.Frame(e, 0.125f);
        c.expect(rig.sink.drawn);
        // Compares addresses: the layer handed to the sink must be the very one that the
        // particle's current frame selects.
        EXPECT_EQ(rig.sink.frames.back(),
                  &rig.effect.emitters[0].description.layers[rig.sink.drawn.back().currentFrame]);
    }
}

TEST(Emitter, RotationSignsAndTheRandomMirror)
{
    struct Case
    {
        uint32_t flags;
        bool flipX;
        int positive, negative; // -1: some of each
    } cases[] = {
        {Emitter::kNegateRotation, false, 0, 100},
        {Emitter::kKeepRotationSign, false, 100, 0},
        {Emitter::kKeepRotationSign | 0x10, false, 0, 100}, // facing mode 2 turns it again
        {0, true, -1, -1},
    };
    for (const Case& c : cases)
    {
        ParticleTestRig rig;
        PsbFile file = ParticleTestRig::Description();
        file.description.flags = c.flags;
        file.description.rotationSpeedMin = file.description.rotationSpeedMax = 2;
        file.description.maxParticles = 100;
        // Asks for 200 particles in a single step, so the maximum of 100 is filled in one frame.
        file.description.rate = 200 / kStep;
        EmitterDef def;
        def.Set(EmitterDef::kRandomFlipX, c.flipX);
        rig.AddEmitter("spin", file, def);
        Emitter& e = rig.Start();
        rig.Frame(e, kStep);
        int positive = 0, negative = 0, mirrored = 0;
        for (const Particle& p : rig.sink.drawn)
        {
            (p.rotationSpeed > 0 ? positive : negative)++;
            // The starting angle equals the signed speed, so after one step a speed of -2 gives -2
            // * (1 + 1/120). Turning the speed must turn the angle with it.
            EXPECT_FLOAT_EQ(p.angle, p.rotationSpeed * (1 + kStep));
            mirrored += (p.flags & Particle::kMirrored) != 0;
        }
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(positive + negative, 100);
        if (c.positive >= 0)
        {
            EXPECT_EQ(positive, c.positive);
            EXPECT_EQ(negative, c.negative);
        }
        else
        {
            // An even chance gives about 50 of 100 with a standard deviation of 5, so a bound of
            // 25 lies five deviations away and hardly ever fails by luck.
            EXPECT_GT(positive, 25);
            EXPECT_GT(negative, 25);
        }
        if (c.flipX)
        {
            EXPECT_GT(mirrored, 25);
            EXPECT_LT(mirrored, 75);
        }
        else
            EXPECT_EQ(mirrored, 0);
    }
}
