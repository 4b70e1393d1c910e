// The emitters' frame over a full particle pool against a plain loop of the same integration, and reading an
// effect's files against copying their bytes.
#include "kynrender/Emitter.h"
#include "kynrender/ParticleEffectDef.h"
#include "kynrender/ParticleEffectInstance.h"
#include "kynrender/ParticleRuntime.h"
#include "platform/particles/PsbWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// The particle pool is shared out evenly among this many emitters, and EmitterPool must be able to
// hand out all of them.
constexpr int32_t kEmitters = 640;
constexpr float kFrame = 1.0f / 60.0f;

// Takes the particles without drawing them, so the measured time ends at the hand-over.
// DoNotOptimize keeps the compiler from treating the particle's address as unused.
class NullParticleSink : public ParticleDrawSink
{
public:
    uint8_t GetTextureSheetID(const char*) override { return 0; }
    void DrawParticle(Emitter&, Particle& particle, const ParticleCamera&) override
    {
        benchmark::DoNotOptimize(&particle);
    }
};

PsbFile BenchDescription()
{
    PsbFile file;
    PsbDescription& d = file.description;
    d.flags = Emitter::kNeverDie | Emitter::kAnimatedFrames;
    d.lifeMin = 1, d.lifeMax = 3;
    d.speedMin = 1, d.speedMax = 2;
    d.rate = 10000;
    // The cast comes before the division, so the share is a float and keeps its fraction if the
    // capacity is not a multiple of kEmitters.
    d.maxParticles = static_cast<float>(ParticlePool::kCapacity) / kEmitters;
    d.timeScale = 1;
    // Drag and gravity have the same values as in BM_PlainIntegrationLoop; change them in both
    // places or the two loops no longer integrate the same motion.
    d.drag = -0.5f;
    d.gravity = -9.8f;
    d.colourTime1 = 0.25f, d.colourTime2 = 0.75f, d.sizeKeyTime = 0.5f;
    d.colourKey3[3] = 1;
    d.frameRate = 8;
    d.spread = 2;
    file.layers.resize(4);
    return file;
}

void BM_EmitterSimulate(benchmark::State& state)
{
    // Locals are destroyed in reverse order, so the instance goes first, while the runtime, the
    // sink and the pools are still there.
    ParticlePool particles;
    EmitterPool emitters;
    ParticleRandom random(1, 2);
    NullParticleSink sink;
    ParticleRuntime runtime{particles, emitters, random, sink};
    ParticleEffectDef effect;
    effect.emitters.push_back({EmitterDef(), "bench", {}, BenchDescription()});
    ParticleEffectInstance instance(runtime);
    for (int32_t i = 0; i < kEmitters; ++i)
    {
        Emitter* emitter = emitters.Take();
        // Every emitter is given the address of the one definition, so effect.emitters must not
        // grow from here on: a reallocation would leave these pointers dangling.
        emitter->Init(&instance, &effect, &effect.emitters[0], &runtime);
        instance.emitters.push_back(emitter);
    }
    ParticleCamera camera;
    // Three untimed frames put particles into the pool before the measurement starts.
    for (int frame = 0; frame < 3; ++frame)
        for (Emitter* emitter : instance.emitters)
        {
            emitter->stepLength = kFrame;
            emitter->stepCount = 1;
            emitter->Simulate(camera);
        }
    for (auto _ : state)
        for (Emitter* emitter : instance.emitters)
        {
            emitter->stepLength = kFrame;
            emitter->stepCount = 1;
            emitter->Simulate(camera);
        }
    state.counters["particles"] = particles.GetInUseCount();
    // The count is read once, after the loop, and multiplied by the iterations, so the rate is
    // right as long as the number of live particles holds steady during the run.
    state.SetItemsProcessed(state.iterations() * particles.GetInUseCount());
}
BENCHMARK(BM_EmitterSimulate);

// The same drag, velocity, displacement and gravity steps over a plain array, without ageing, colours, sizes,
// frames or drawing: the floor the emitters' frame is measured against.
void BM_PlainIntegrationLoop(benchmark::State& state)
{
    struct Plain
    {
        float position[3];
        float velocity[3];
    };
    std::vector<Plain> plain(ParticlePool::kCapacity, Plain{{0, 0, 0}, {0.1f, 1, 0.2f}});
    const float drag = -0.5f, gravity = -9.8f, h = kFrame;
    for (auto _ : state)
    {
        for (Plain& p : plain)
        {
            // Drag is negative, so adding it slows the particle. A vertical velocity of 1 becomes
            // 0.9917, moves the particle by 0.0165, and then drops to 0.8283 through gravity,
            // which therefore affects the position only from the next frame.
            for (int k = 0; k < 3; ++k)
                p.velocity[k] += p.velocity[k] * drag * h;
            for (int k = 0; k < 3; ++k)
                p.position[k] += p.velocity[k] * h;
            p.velocity[1] += gravity * h;
        }
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_PlainIntegrationLoop);

std::vector<ResMgrParticleFile> TwoEmitterEffect()
{
    PsbFile file = BenchDescription();
    file.forces.resize(2);
    file.hasKeyframes = true;
    file.keys.resize(3);
    file.keys[2].time = 10;
    file.hasPath = true;
    file.points.resize(8);
    file.segments.resize(8);
    std::vector<uint8_t> bytes = PsbWriter::Write(file);
    const std::string text = "EMITTER fire\r\nPRIO 2\r\nDIST 80\r\nEMITTER fire1\r\nSE 1\r\n";
    // The text goes in as the "C" entry. The names on its two EMITTER lines, fire and fire1, are
    // those of the E0 and E1 entries, which hold equal description bytes.
    return {{"C", "fire", NiPointer<ResMgrFileData>(new ResMgrFileData({text.begin(), text.end()}))},
            {"E0", "fire", NiPointer<ResMgrFileData>(new ResMgrFileData(bytes))},
            {"E1", "fire1", NiPointer<ResMgrFileData>(new ResMgrFileData(bytes))}};
}

void BM_ReadAndCheckTwoEmitterEffect(benchmark::State& state)
{
    const std::vector<ResMgrParticleFile> files = TwoEmitterEffect();
    for (auto _ : state)
    {
        // The effect is local to the iteration, so its destruction is timed along with its
        // building.
        ParticleEffectDef effect = ParticleEffectDef::Build("fire", files);
        benchmark::DoNotOptimize(effect.emitters.data());
    }
}
BENCHMARK(BM_ReadAndCheckTwoEmitterEffect);

void BM_CopyTwoEmitterEffectBytes(benchmark::State& state)
{
    const std::vector<ResMgrParticleFile> files = TwoEmitterEffect();
    for (auto _ : state)
        for (const ResMgrParticleFile& file : files)
        {
            // A new vector per file puts an allocation and a zero fill into this floor beside the
            // copy itself.
            std::vector<uint8_t> copy(file.data->GetBytes().size());
            std::memcpy(copy.data(), file.data->GetData(), copy.size());
            benchmark::DoNotOptimize(copy.data());
        }
}
BENCHMARK(BM_CopyTwoEmitterEffectBytes);
} // namespace
