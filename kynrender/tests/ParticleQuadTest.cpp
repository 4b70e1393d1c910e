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

#include <cmath>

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
