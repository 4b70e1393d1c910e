// One particle system frame at the pool limit (16,000 particles over 640 emitters in the five buckets, three
// blends of one textured sheet), Update with every quad written, against a plain scalar loop that moves the
// same particles and writes the same camera-facing quads into plain arrays.
#include "kynrender/Emitter.h"
#include "kynrender/ParticleSubmitBuffer.h"
#include "kynrender/ParticleSystem.h"
#include "kynrender/RenderMsg10021.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/particles/PsbWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int32_t kEmitters = 640;
// 16,000 / 640 = 25 particles each, with no remainder. Another emitter count that does not divide
// the capacity would round down and leave part of the pool unused.
constexpr int32_t kPerEmitter = ParticlePool::kCapacity / kEmitters;
// Two fixed steps of 1/120 s a frame.
constexpr float kFrame = 1.0f / 30.0f;

// Describes an emitter whose load stays level: it does not die, and its rate of 100,000 is far
// above its limit of 25 particles, so the limit determines how many it holds.
PsbFile BenchDescription(int32_t blendNumber)
{
    PsbFile file;
    PsbDescription& d = file.description;
    d.flags = Emitter::kNeverDie;
    d.lifeMin = 1, d.lifeMax = 3;
    d.speedMin = 1, d.speedMax = 2;
    d.rate = 100000;
    d.maxParticles = static_cast<float>(kPerEmitter);
    d.timeScale = 1;
    d.drag = -0.5f;
    d.gravity = -9.8f;
    d.colourTime1 = 0.25f, d.colourTime2 = 0.75f, d.sizeKeyTime = 0.5f;
    d.colourKey0[3] = d.colourKey1[3] = 1;
    for (float& c : d.colourScale)
        c = 1;
    d.width = d.height = 1;
    // All size keys are equal, with each minimum the same as its maximum, so neither age nor
    // chance changes the size of a quad.
    d.sizeBirthMin = d.sizeBirthMax = d.sizeKeyMin = d.sizeKeyMax = d.sizeDeathMin = d.sizeDeathMax = 1;
    d.spread = 2;
    d.blend = blendNumber;
    file.layers.resize(1);
    file.layers[0].type = 1;
    // The name has to agree with the texture delivered in the benchmark, where the same string is
    // passed through TexturePath. The copy is bounded by the field and always terminated.
    std::snprintf(file.layers[0].texture, sizeof(file.layers[0].texture), "%s", "bench.dds");
    file.layers[0].u1 = file.layers[0].v1 = 1;
    return file;
}

// An effect of one emitter of the priority, drawn with the blend number.
void LoadEffect(ParticleSystem& system, const std::string& name, int32_t priority, int32_t blendNumber)
{
    // Builds in memory what a finished resource request would carry: a text part "C" and a binary
    // part "E0" under the effect's name. For priority 2 the text holds the lines "EMITTER p2" and
    // "PRIO 2".
    ResMgrRequestResourceMsg request;
    request.fileName = name;
    request.particleFiles = new ResMgrParticleFiles;
    const std::string text = "EMITTER " + name + "\r\nPRIO " + std::to_string(priority) + "\r\n";
    request.particleFiles->files.push_back(
        {"C", name, new ResMgrFileData(std::vector<uint8_t>(text.begin(), text.end()))});
    request.particleFiles->files.push_back(
        {"E0", name, new ResMgrFileData(PsbWriter::Write(BenchDescription(blendNumber)))});
    RenderMsg10021 arrived(request);
    // The identifier is set by hand after construction, before the system receives the message and
    // can choose its handling by it.
    arrived.msgID = kRenderMsg10021ID;
    system.HandleMessage(&arrived);
}

NiCameraPtr BenchCamera()
{
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 1000.0f));
    camera->Update(0.0f);
    return camera;
}

void BM_ParticleSystemFrameAtThePoolLimit(benchmark::State& state)
{
    ParticleSystem system;
    system.Startup();
    // 128 emitters of each priority fill the five buckets; blend numbers 3, 1 and 6 (modes 0, 1 and 2) keep
    // each slot within its 8,192 quads.
    const int32_t blendNumbers[ParticleSystem::kBucketCount] = {3, 1, 6, 3, 1};
    // Each priority holds 128 * 25 = 3,200 particles. Blend numbers 3 and 1 each serve two
    // priorities, which makes 6,400 quads, and 6 serves one with 3,200, all below 8,192.
    for (int32_t priority = 0; priority < ParticleSystem::kBucketCount; ++priority)
        LoadEffect(system, "p" + std::to_string(priority), priority, blendNumbers[priority]);
    ResMgrRequestResourceMsg texture;
    // The sheet is delivered as if its load had finished, under the path built from the emitter's
    // texture name. One pixel is enough, since the benchmark measures the writing of quads.
    texture.fileName = ParticleSubmitBuffer::TexturePath("bench.dds");
    texture.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    system.GetSubmitBuffer()->OnTextureLoaded(texture);
    for (int32_t i = 0; i < kEmitters; ++i)
    {
        RenderPlayParticleEffectMsg play;
        // The names go round the five loaded effects, so the 640 emitters divide into 128 for each
        // priority.
        play.SetEffectName(("p" + std::to_string(i % ParticleSystem::kBucketCount)).c_str());
        // Starting at 1 gives each effect its own non-zero identifier.
        play.effectId = static_cast<KYNOBJID>(i + 1);
        play.group = 1;
        // All emitters stand at x = 50, with y from -10 to 9 and z from -16 to 15, a compact block
        // in front of the camera at the origin.
        play.position =
            NiPoint3(50.0f, static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 16.0f);
        system.AttachEffect(play);
    }
    NiCameraPtr camera = BenchCamera();
    // Must contain the group given to the effects above, which is 1.
    const std::vector<int32_t> groups{1};
    // Four untimed frames let the emitters fill and the buffers grow before measurement begins.
    for (int frame = 0; frame < 4; ++frame)
        system.Update(kFrame, groups, camera);
    for (auto _ : state)
        system.Update(kFrame, groups, camera);
    ParticleSubmitBuffer& submit = *system.GetSubmitBuffer();
    state.counters["particles"] = submit.GetParticlePool().GetInUseCount();
    state.counters["emitters"] = submit.GetEmitterPool().GetInUseCount();
    // The quad count runs on from the warm-up, so its four frames are added to the divisor to give
    // quads per frame. Changing the number of warm-up frames means changing this 4 as well.
    state.counters["quads"] = submit.GetQuadsWritten() / static_cast<double>(state.iterations() + 4);
    state.SetItemsProcessed(state.iterations() * submit.GetParticlePool().GetInUseCount());
}
BENCHMARK(BM_ParticleSystemFrameAtThePoolLimit)->Unit(benchmark::kMicrosecond);

// The floor: the same particles moved by two steps of drag and gravity and drawn as camera-facing squares of
// four positions, colours and texture coordinates, without ages, colour keys, culling or buckets.
void BM_PlainParticleQuadLoop(benchmark::State& state)
{
    struct Plain
    {
        float position[3];
        float velocity[3];
        float colour[4];
    };
    const int32_t count = kEmitters * kPerEmitter;
    // The particles keep moving from one iteration to the next without a reset. Drag bounds their
    // speed, vertically near 9.8 / 0.5 = 19.6, and x settles near 50.2, so the vector to the eye
    // does not shrink to zero.
    std::vector<Plain> plain(count, Plain{{50, 0, 0}, {0.1f, 1, 0.2f}, {1, 1, 1, 1}});
    std::vector<NiPoint3> positions(4 * count);
    std::vector<NiColorA> colours(4 * count);
    std::vector<NiPoint2> uvs(4 * count);
    const float drag = -0.5f, gravity = -9.8f, h = 1.0f / 120;
    const NiPoint3 eye(0, 0, 0), down(0, -1, 0);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Plain& p = plain[i];
            for (int step = 0; step < 2; ++step)
            {
                for (int k = 0; k < 3; ++k)
                {
                    // Drag acts first, then the move uses the reduced velocity; one step scales it
                    // by 1 - 0.5 / 120, about 0.9958. Gravity is added after the move and so
                    // affects the position from the next step on.
                    p.velocity[k] += p.velocity[k] * drag * h;
                    p.position[k] += p.velocity[k] * h;
                }
                p.velocity[1] += gravity * h;
            }
            const NiPoint3 c(p.position[0], p.position[1], p.position[2]);
            // n points from the particle to the eye, and the cross products give two directions at
            // right angles to it, so the quad faces the camera.
            NiPoint3 n = eye - c;
            n.Unitize();
            NiPoint3 u = n.Cross(down);
            u.Unitize();
            NiPoint3 s = n.Cross(u);
            s.Unitize();
            const NiPoint3 a = s * 0.5f, b = s.Cross(n) * 0.5f;
            // Each particle owns four consecutive entries in all three arrays: particle 3 writes
            // 12 to 15. q[0] and q[3] are opposite corners, as are q[1] and q[2], and the texture
            // coordinates below follow the same order.
            NiPoint3* q = &positions[4 * i];
            q[0] = c + a;
            q[1] = c - b;
            q[2] = c + b;
            q[3] = c - a;
            for (int v = 0; v < 4; ++v)
                colours[4 * i + v] = NiColorA(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
            uvs[4 * i] = NiPoint2(0, 0);
            uvs[4 * i + 1] = NiPoint2(0, 1);
            uvs[4 * i + 2] = NiPoint2(1, 0);
            uvs[4 * i + 3] = NiPoint2(1, 1);
        }
        // All three arrays are marked as used, so that none of the writes can be removed as dead.
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(colours.data());
        benchmark::DoNotOptimize(uvs.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainParticleQuadLoop)->Unit(benchmark::kMicrosecond);
} // namespace
