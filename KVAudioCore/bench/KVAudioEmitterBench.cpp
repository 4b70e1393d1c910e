// What the emitters cost per frame: one emitter's update of its playing 3D instances with five parameters,
// per instance, against the instances' own updates alone; and the core's walk of 150 emitters with 200
// instances (130 in use, 20 doomed with their one-shots still sounding), against walking two maps of the
// same shape with one virtual call per instance.
#include "BenchCoreRig.h"
#include "KVAudioCore/CKVAudioEmitter.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioEventInstance.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace KVAudio;
using namespace KVAudioBench;

namespace
{
constexpr int kInstancesPerEmitter = 16;

Guid EventGuid(int index)
{
    return Guid(uint32_t(index + 1), 0, 0, nullptr);
}

// The core's emitter walk, which is protected: reached through a class of the core's own line.
class EmitterWalk : public CKVAudioCore
{
public:
    static bool Run(CKVAudioCore& core, float dt)
    {
        return (core.*(&EmitterWalk::UpdateKVAudioEmitters))(dt);
    }
};

void BM_EmitterUpdate16Instances5Parameters(benchmark::State& state)
{
    BenchCore rig(0, kInstancesPerEmitter);
    CKVAudioEmitter emitter;
    emitter.SetSleeper(&rig.sleeper);
    emitter.SetUp();
    emitter.SetPosition(CKVAudioVector(1.0f, 2.0f, 3.0f));
    for (const char* name : kParameters)
        emitter.SetParameter(name, 0.5f);
    for (int i = 0; i < kInstancesPerEmitter; ++i)
        emitter.Play(rig.core->FindKVAudioEvent(EventGuid(i)), nullptr, 0, 0);
    for (int frame = 0; frame < 3; ++frame)
    {
        rig.core->Update(0.016f);
        emitter.Update(0.016f);
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 0.5f ? 0.0f : x + 0.01f;
        emitter.SetPosition(CKVAudioVector(x, 2.0f, 3.0f));
        benchmark::DoNotOptimize(emitter.Update(0.016f));
        rig.engine.calls.clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstancesPerEmitter);
    emitter.ShutDown();
}
BENCHMARK(BM_EmitterUpdate16Instances5Parameters)->Unit(benchmark::kMicrosecond);

// The floor of the above: the same 16 playing instances' own updates.
void BM_InstanceUpdateAlone16Instances(benchmark::State& state)
{
    BenchCore rig(0, kInstancesPerEmitter);
    std::vector<std::unique_ptr<CKVAudioEventInstance>> instances;
    for (int i = 0; i < kInstancesPerEmitter; ++i)
    {
        instances.push_back(std::make_unique<CKVAudioEventInstance>());
        instances.back()->SetSleeper(&rig.sleeper);
        instances.back()->SetUp(rig.core->FindKVAudioEvent(EventGuid(i)), 1, nullptr, 0, 0);
        instances.back()->Play();
    }
    for (int frame = 0; frame < 3; ++frame)
    {
        rig.core->Update(0.016f);
        for (auto& instance : instances)
            instance->Update(0.016f);
    }
    for (auto _ : state)
    {
        for (auto& instance : instances)
            benchmark::DoNotOptimize(instance->Update(0.016f));
        rig.engine.calls.clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstancesPerEmitter);
    for (auto& instance : instances)
        instance->ShutDown();
}
BENCHMARK(BM_InstanceUpdateAlone16Instances)->Unit(benchmark::kMicrosecond);

// 150 emitters: 130 in use with 160 looping instances (30 of them play two), 20 doomed with two one-shots
// each that go on sounding; every instance plays its own event.
constexpr int kEmitters = 130;
constexpr int kDoomedEmitters = 20;
constexpr int kDoubled = 30;
constexpr int kInstances = kEmitters + kDoubled + 2 * kDoomedEmitters;

void BM_UpdateKVAudioEmitters150Emitters200Instances(benchmark::State& state)
{
    BenchCore rig(0, kInstances);
    int next = 0;
    for (int i = 0; i < kEmitters + kDoomedEmitters; ++i)
    {
        uint32_t id = 0;
        rig.core->SetUpKVAudioEmitter(id);
        const bool doomed = i >= kEmitters;
        const int count = doomed || i < kDoubled ? 2 : 1;
        for (int n = 0; n < count; ++n, ++next)
        {
            if (doomed)
                rig.engine.FindEvent(GuidOf(uint32_t(next + 1)))
                    ->SetIntProperty(FMOD::kEventPropertyWillTerminate, 1);
            rig.core->PlayKVAudioEmitter(id, EventGuid(next), nullptr, 0, 0);
        }
        if (doomed)
            rig.core->ShutDownKVAudioEmitter(id, true, true);
    }
    for (int frame = 0; frame < 3; ++frame)
        rig.core->Update(0.016f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EmitterWalk::Run(*rig.core, 0.016f));
        rig.engine.calls.clear();
    }
    state.counters["emitters"] =
        double(rig.core->GetKVAudioEmitters().size() + rig.core->GetDoomedKVAudioEmitters().size());
}
BENCHMARK(BM_UpdateKVAudioEmitters150Emitters200Instances)->Unit(benchmark::kMicrosecond);

// The floor of the walk: two maps of the same shape, one virtual call per instance.
struct Walked
{
    virtual ~Walked() = default;
    virtual bool Step(float dt) { return dt >= 0.0f; }
};

struct Holder
{
    std::vector<std::unique_ptr<Walked>> items;
};

void BM_TwoMapWalk150Entries200VirtualCalls(benchmark::State& state)
{
    std::map<uint32_t, std::unique_ptr<Holder>> inUse;
    std::map<uint32_t, std::unique_ptr<Holder>> doomed;
    for (int i = 0; i < kEmitters + kDoomedEmitters; ++i)
    {
        const bool isDoomed = i >= kEmitters;
        auto holder = std::make_unique<Holder>();
        for (int n = 0; n < (isDoomed || i < kDoubled ? 2 : 1); ++n)
            holder->items.push_back(std::make_unique<Walked>());
        (isDoomed ? doomed : inUse).emplace(uint32_t(i + 1), std::move(holder));
    }
    for (auto _ : state)
    {
        bool all = true;
        for (auto* registry : {&inUse, &doomed})
        {
            for (auto& [id, holder] : *registry)
            {
                for (auto& item : holder->items)
                {
                    // Opaque to the compiler, as the emitters' instances are: the call stays virtual.
                    benchmark::DoNotOptimize(item);
                    all = item->Step(0.016f) && all;
                }
            }
        }
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_TwoMapWalk150Entries200VirtualCalls)->Unit(benchmark::kMicrosecond);
} // namespace
