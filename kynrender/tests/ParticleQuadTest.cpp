// Quad generation: a living particle drawn into its slot's quad buffer, faced by the emitter's facing mode,
// spun, sized, mirrored, coloured and textured; trail particles left behind in world space.
#include "ParticleTestRig.h"
#include "RenderTestNeighbours.h"

#include "kynrender/Emitter.h"
#include "kynrender/ParticleEffectDef.h"
#include "kynrender/ParticleEffectInstance.h"
#include "kynrender/ParticleRuntime.h"
#include "kynrender/ParticleSubmitBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float kS = 0.70710678f;

// One emitter over a submit buffer whose one sheet has its texture, with a fixed camera and anchor: the
// camera at (-10, 12, -1) looking down at 45 degrees, the anchor at (0, 2, 0) turned a quarter about y (its
// x axis along -z).
class ParticleQuadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheet = submit.GetTextureSheetID("spark");
        neighbours.resources.CompleteNext();
        submit.BeginFrame();
        PsbFile file = ParticleTestRig::Description();
        PsbDescription& d = file.description;
        for (float& c : d.colourScale)
            c = 1;
        d.colourScale[0] = 0.5f;
        d.colourKey0[0] = d.colourKey0[1] = d.colourKey0[2] = d.colourKey0[3] = 1;
        d.width = 2;
        d.height = 4;
        effect.emitters.reserve(2);
        effect.emitters.push_back({EmitterDef(), "spark", {}, file});
        emitter = submit.GetEmitterPool().Take();
        emitter->Init(&instance, &effect, &effect.emitters[0], &runtime);
        instance.emitters.push_back(emitter);
        emitter->sheet = sheet;
        emitter->baseAngle = 0;
        emitter->anchorRotation.row[0] = {0, 0, -1, 0};
        emitter->anchorRotation.row[1] = {0, 1, 0, 0};
        emitter->anchorRotation.row[2] = {1, 0, 0, 0};
        emitter->anchorPosition = {0, 2, 0, 0};
        camera.position = {-10, 12, -1, 0};
        camera.axis[0] = {kS, -kS, 0, 0};
        camera.axis[1] = {kS, kS, 0, 0};
        camera.axis[2] = {0, 0, 1, 0};
        particle.position = {1, 0, 0, 0};
        particle.velocity = {0, 1, 0, 0};
        particle.colour = {1, 0.5f, 1, 0.8f};
        particle.size = 1;
        particle.life = 1;
    }

    // The n-th quad written this frame (the slot's first buffer).
    NiPoint3 Corner(uint32_t quad, int vertex) const
    {
        return submit.GetBuffer(sheet, emitter->blend, 0)->GetData()->GetVertices()[4 * quad + vertex];
    }
    static void ExpectCorners(const NiPoint3 (&got)[4], const float (&want)[4][3])
    {
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(got[v].x, want[v][0], 1e-5f) << "vertex " << v;
            EXPECT_NEAR(got[v].y, want[v][1], 1e-5f) << "vertex " << v;
            EXPECT_NEAR(got[v].z, want[v][2], 1e-5f) << "vertex " << v;
        }
    }
    void Draw()
    {
        emitter->DrawParticle(particle, camera, submit);
        ++drawn;
    }
    void DrawAndExpect(const float (&want)[4][3])
    {
        Draw();
        NiPoint3 got[4];
        for (int v = 0; v < 4; ++v)
            got[v] = Corner(drawn - 1, v);
        ExpectCorners(got, want);
    }

    RenderNeighbours neighbours;
    ParticleSubmitBuffer submit{8};
    ParticleRandom random{7, 11};
    ParticleRuntime runtime{submit.GetParticlePool(), submit.GetEmitterPool(), random, submit};
    ParticleEffectDef effect;
    ParticleEffectInstance instance{runtime};
    Emitter* emitter = nullptr;
    uint8_t sheet = 0;
    ParticleCamera camera;
    Particle particle;
    uint32_t drawn = 0;
};
} // namespace

TEST_F(ParticleQuadTest, EachFacingModeGivesItsCorners)
{
    struct Case
    {
        int32_t mode;
        float corners[4][3];
    };
    // Modes 7 to 9 stay upright under the tilted camera where mode 0 leans toward it; 10 is drawn as 0.
    const Case cases[] = {
        {0, {{1.41421, 3.41421, -1}, {0, 2, -2}, {0, 2, 0}, {-1.41421, 0.585786, -1}}},
        {1, {{0, 2, 1}, {0, 1, -1}, {0, 3, -1}, {0, 2, -3}}},
        {2, {{0, 2, 1}, {-1, 2, -1}, {1, 2, -1}, {0, 2, -3}}},
        {3, {{-2, 2, -1}, {0, 1, -1}, {0, 3, -1}, {2, 2, -1}}},
        {4, {{0, 2, -3}, {-1, 2, -1}, {1, 2, -1}, {0, 2, 1}}},
        {5, {{2, 2, -1}, {0, 1, -1}, {0, 3, -1}, {-2, 2, -1}}},
        {6, {{0, 4, -1}, {0, 2, -0.292893}, {0, 2, -1.70711}, {0, 0, -1}}},
        {7, {{0, 4, -1}, {0, 2, -2}, {0, 2, 0}, {0, 0, -1}}},
        {8, {{0, 4, -1}, {0, 2, -2}, {0, 2, 0}, {0, 0, -1}}},
        {9, {{0, 4, -1}, {0, 2, -2}, {0, 2, 0}, {0, 0, -1}}},
        {10, {{1.41421, 3.41421, -1}, {0, 2, -2}, {0, 2, 0}, {-1.41421, 0.585786, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        emitter->facingMode = c.mode;
        DrawAndExpect(c.corners);
    }
}

TEST_F(ParticleQuadTest, AngleMirrorSquareOpacityAndFrameShapeTheQuad)
{
    emitter->facingMode = 1;
    // A quarter turn swaps the quad's axes.
    particle.angle = 1.5707964f;
    DrawAndExpect({{0, 4, -1}, {0, 2, 0}, {0, 2, -2}, {0, 0, -1}});
    particle.angle = 0;
    emitter->halfWidth = 1;
    emitter->halfHeight = 1;
    // A mirrored particle swaps its second and third corners.
    particle.flags = Particle::kMirrored;
    DrawAndExpect({{0, 2, 0}, {0, 3, -1}, {0, 1, -1}, {0, 2, -2}});
    particle.flags = 0;
    DrawAndExpect({{0, 2, 0}, {0, 1, -1}, {0, 3, -1}, {0, 2, -2}});
    // Square quads put the same corners on the diagonals.
    emitter->squareQuads = true;
    const float k = 0.7071f;
    DrawAndExpect({{0, 2 - k, -1 + k}, {0, 2 - k, -1 - k}, {0, 2 + k, -1 + k}, {0, 2 + k, -1 - k}});

    emitter->opacity = 0.5f;
    PsbLayer frame;
    frame.u0 = 0.25f, frame.v0 = 0.5f, frame.u1 = 0.75f, frame.v1 = 1;
    emitter->frameRecord = &frame;
    Draw();
    const NiTriShapeData* data = submit.GetBuffer(sheet, emitter->blend, 0)->GetData();
    const float uvs[4][2] = {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 0.5f}, {0.75f, 1}};
    for (int v = 0; v < 4; ++v)
    {
        const NiColorA& colour = data->GetColors()[4 * (drawn - 1) + v];
        // Colour scale × colour × opacity, alpha included.
        EXPECT_FLOAT_EQ(colour.r, 0.25f);
        EXPECT_FLOAT_EQ(colour.g, 0.25f);
        EXPECT_FLOAT_EQ(colour.b, 0.5f);
        EXPECT_FLOAT_EQ(colour.a, 0.4f);
        EXPECT_FLOAT_EQ(data->GetTextures()[4 * (drawn - 1) + v].x, uvs[v][0]);
        EXPECT_FLOAT_EQ(data->GetTextures()[4 * (drawn - 1) + v].y, uvs[v][1]);
    }
    EXPECT_EQ(submit.GetQuadsWritten(), drawn);
}

TEST_F(ParticleQuadTest, AFullSlotOrAClosedSheetDrawsNothing)
{
    emitter->sheet = submit.GetTextureSheetID("unloaded");
    Draw();
    EXPECT_EQ(submit.GetQuadsWritten(), 0u);
    EXPECT_EQ(submit.GetParticlesOffered(), 1u);
    EXPECT_TRUE(submit.GetOverflow());
    // Nothing was released into world space either.
    emitter->trail = true;
    Draw();
    EXPECT_EQ(particle.flags & Particle::kWorldSpace, 0u);
}

TEST_F(ParticleQuadTest, WorldSpaceParticlesOfModesFourAndFiveKeepTheirFirstAxes)
{
    emitter->trail = true;
    emitter->facingMode = 4;
    // Released on its first draw: its centre is where the anchor put it.
    DrawAndExpect({{0, 2, -3}, {-1, 2, -1}, {1, 2, -1}, {0, 2, 1}});
    EXPECT_NE(particle.flags & Particle::kWorldSpace, 0u);
    EXPECT_NE(particle.flags & Particle::kWorldAxesStored, 0u);
    EXPECT_FLOAT_EQ(particle.position.z, -1);
    // The anchor turning back no longer turns the particle's quad.
    emitter->anchorRotation = ParticleMatrix4();
    DrawAndExpect({{0, 2, -3}, {-1, 2, -1}, {1, 2, -1}, {0, 2, 1}});
}

TEST_F(ParticleQuadTest, TrailParticlesStayBehindAMovingAnchor)
{
    struct Case
    {
        bool trail;
        float oldestX;
    };
    for (const Case& c : {Case{true, 0.0f}, Case{false, 5.0f}})
    {
        SCOPED_TRACE(c.trail);
        instance.RemoveEmitter(emitter);
        // One particle a frame of two 1/240 s steps, born at the anchor and not moving.
        effect.emitters[0].description.description.rate = 120;
        effect.emitters[0].description.description.maxParticles = 100;
        effect.emitters[0].def.Set(EmitterDef::kTrail, c.trail);
        emitter = submit.GetEmitterPool().Take();
        emitter->Init(&instance, &effect, &effect.emitters[0], &runtime);
        instance.emitters.push_back(emitter);
        emitter->sheet = sheet;
        ASSERT_EQ(emitter->trail, c.trail);
        EXPECT_EQ(emitter->trailLifeMin, 0.0f);
        for (float x : {0.0f, 5.0f})
        {
            submit.BeginFrame();
            emitter->anchorPosition = {x, 0, 0, 0};
            emitter->stepLength = 1.0f / 240;
            emitter->stepCount = 2;
            emitter->Process(camera);
        }
        ParticleQuadBuffer* buffer = submit.GetBuffer(sheet, emitter->blend, 0);
        ASSERT_EQ(buffer->quadCount, 2);
        // Newest first: the second frame's particle, then the first frame's.
        const NiPoint3* v = buffer->GetData()->GetVertices();
        EXPECT_NEAR((v[0].x + v[3].x) / 2, 5.0f, 1e-5f);
        EXPECT_NEAR((v[4].x + v[7].x) / 2, c.oldestX, 1e-5f);
    }
}

// Particles drawn together give the quads, counters and particle changes of the same particles drawn one at a
// time: for every facing mode, square or not, released by a trail or not, with a partial last group, a
// particle at the camera (no line of sight), mirrored ones, each with its own frame, the batch crossing into
// the slot's next buffer and the slot filling up within the batch.
TEST_F(ParticleQuadTest, ABatchDrawsWhatOneAtATimeDraws)
{
    constexpr uint32_t kRoom = 8 * ParticleQuadBuffer::kQuadCapacity;
    constexpr int kCount = 13;
    PsbLayer layers[3];
    for (int i = 0; i < 3; ++i)
        layers[i].u0 = 0.25f * i, layers[i].v0 = 0.1f, layers[i].u1 = 0.5f, layers[i].v1 = 0.125f * i;
    std::vector<Particle> start(kCount, particle);
    std::vector<const PsbLayer*> frames(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        Particle& p = start[i];
        p.position = {0.37f * i - 2, 0.11f * i * i, 1.5f - 0.23f * i, 0};
        p.velocity = {0.5f - 0.1f * i, 1, 0.07f * i, 0};
        p.angle = 0.61f * i;
        p.size = 0.5f + 0.1f * i;
        p.colour = {0.05f * i, 0.5f, 1 - 0.05f * i, 0.9f};
        p.life = i % 2 ? 2.0f : 0.5f;
        p.flags = (i % 3 == 0 ? uint32_t{Particle::kMirrored} : 0u) |
                  (i % 4 == 1 ? uint32_t{Particle::kWorldSpace} : 0u);
        frames[i] = i % 4 == 3 ? nullptr : &layers[i % 3];
    }
    // Straight at the camera: the line of sight has no direction.
    start[4].position = camera.position;
    start[4].flags = Particle::kWorldSpace;
    struct Drawn
    {
        std::vector<NiPoint3> positions;
        std::vector<NiColorA> colours;
        std::vector<NiPoint2> uvs;
        uint32_t offered, written;
        bool overflow;
        std::vector<Particle> particles;
    };
    // The frame's last quads after filling the slot up to room quads before the particles.
    auto drawFrame = [&](bool batched, uint32_t room)
    {
        submit.BeginFrame();
        submit.ResetFrameCounters();
        Particle filler = particle;
        for (uint32_t i = 0; i < kRoom - room; ++i)
            emitter->DrawParticle(filler, camera, submit);
        Drawn d{{}, {}, {}, 0, 0, false, start};
        std::vector<Particle*> batch;
        for (Particle& p : d.particles)
            batch.push_back(&p);
        if (batched)
            emitter->DrawParticles(batch.data(), frames.data(), kCount, camera, submit);
        else
            for (int i = 0; i < kCount; ++i)
            {
                emitter->frameRecord = frames[i];
                emitter->DrawParticle(*batch[i], camera, submit);
            }
        for (uint32_t q = kRoom - room; q < kRoom - room + std::min<uint32_t>(room, kCount); ++q)
        {
            const NiTriShapeData* data =
                submit.GetBuffer(sheet, emitter->blend, q / ParticleQuadBuffer::kQuadCapacity)->GetData();
            const uint32_t v = 4 * (q % ParticleQuadBuffer::kQuadCapacity);
            d.positions.insert(d.positions.end(), data->GetVertices() + v, data->GetVertices() + v + 4);
            d.colours.insert(d.colours.end(), data->GetColors() + v, data->GetColors() + v + 4);
            d.uvs.insert(d.uvs.end(), data->GetTextures() + v, data->GetTextures() + v + 4);
        }
        d.offered = submit.GetParticlesOffered();
        d.written = submit.GetQuadsWritten();
        d.overflow = submit.GetOverflow();
        return d;
    };
    auto sameBytes = [](const auto& a, const auto& b)
    { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0; };
    emitter->baseAngle = 0.3f;
    for (int32_t mode = 0; mode <= 10; ++mode)
        for (bool square : {false, true})
            for (bool trail : {false, true})
                // Room for all, for a batch across two buffers, for the first five only.
                for (uint32_t room : {kRoom, kRoom - 1020, 5u})
                {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " square " << square << " trail "
                                                    << trail << " room " << room);
                    emitter->facingMode = mode;
                    emitter->squareQuads = square;
                    emitter->trail = trail;
                    emitter->trailLifeMin = 1;
                    const Drawn one = drawFrame(false, room), together = drawFrame(true, room);
                    EXPECT_TRUE(sameBytes(one.positions, together.positions));
                    EXPECT_TRUE(sameBytes(one.colours, together.colours));
                    EXPECT_TRUE(sameBytes(one.uvs, together.uvs));
                    EXPECT_EQ(one.offered, together.offered);
                    EXPECT_EQ(one.written, together.written);
                    EXPECT_EQ(one.overflow, together.overflow);
                    EXPECT_EQ(together.overflow, room < kCount);
                    for (int i = 0; i < kCount; ++i)
                    {
                        EXPECT_EQ(one.particles[i].flags, together.particles[i].flags) << i;
                        EXPECT_TRUE(one.particles[i].position == together.particles[i].position) << i;
                        EXPECT_TRUE(one.particles[i].jitter == together.particles[i].jitter) << i;
                    }
                }
}
