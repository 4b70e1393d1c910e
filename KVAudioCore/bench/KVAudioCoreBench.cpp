// What a frame of the audio core costs: the update with 3,000 registered events of which 100 are loaded,
// against walking a map of 3,000 entries with one virtual call each, with the engine channel walk of the
// statistics timed apart; and one playing 3D instance's update with five parameters, against the same
// engine calls made directly on the fake engine.
#include "BenchCoreRig.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "platform/audio/FakeAudioEngine.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

using namespace KVAudio;
using namespace KVAudioBench;

namespace
{
constexpr int kLoadedEvents = 100;

void BM_CoreUpdate3000Events100Loaded(benchmark::State& state)
{
    BenchCore rig(kLoadedEvents);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rig.core->Update(0.016f));
        rig.engine.calls.clear();
    }
}
BENCHMARK(BM_CoreUpdate3000Events100Loaded)->Unit(benchmark::kMicrosecond);

// The same walk's floor: a map of 3,000 entries with one virtual call each.
struct Walked
{
    virtual ~Walked() = default;
    virtual bool Step(float dt) { return dt >= 0.0f; }
};

void BM_MapWalk3000VirtualCalls(benchmark::State& state)
{
    std::map<Guid, std::unique_ptr<Walked>> entries;
    for (int i = 0; i < kEvents; ++i)
        entries.emplace(Guid(uint32_t(i + 1), 0, 0, nullptr), std::make_unique<Walked>());
    for (auto _ : state)
    {
        bool all = true;
        for (auto& [guid, entry] : entries)
        {
            // Opaque to the compiler, as the registry's events are: the call stays virtual.
            benchmark::DoNotOptimize(entry);
            all = entry->Step(0.016f) && all;
        }
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_MapWalk3000VirtualCalls)->Unit(benchmark::kMicrosecond);

// The statistics' walk over the engine's 32 channels, which every update also makes.
void BM_CoreStatsChannelWalk(benchmark::State& state)
{
    BenchCore rig(0);
    CKVAudioCoreStats stats;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rig.core->GetKVAudioCoreStats(stats));
        rig.engine.calls.clear();
    }
}
BENCHMARK(BM_CoreStatsChannelWalk)->Unit(benchmark::kMicrosecond);

void BM_Playing3DInstanceUpdate5Parameters(benchmark::State& state)
{
    BenchCore rig(0);
    CKVAudioEvent* event = rig.core->FindKVAudioEvent(Guid(1, 0, 0, nullptr));
    CKVAudioEventInstance instance;
    instance.SetUp(event, 1, nullptr, 0, 0);
    instance.Play();
    for (int frame = 0; frame < 3 && !instance.GetIsPlaying(); ++frame)
    {
        rig.core->Update(0.016f);
        instance.Update(0.016f);
    }
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value > 0.5f ? 0.0f : value + 0.01f;
        instance.SetPosition(CKVAudioVector(value, 1.0f, 2.0f));
        for (const char* name : kParameters)
            instance.SetParameter(name, value);
        benchmark::DoNotOptimize(instance.Update(0.016f));
        rig.engine.calls.clear();
    }
    instance.ShutDown();
}
BENCHMARK(BM_Playing3DInstanceUpdate5Parameters)->Unit(benchmark::kMicrosecond);

// The same engine calls made directly on the fake: five parameters looked up and set, the mode, the 3D
// attributes, the mute state and the state.
void BM_SameEngineCallsDirect(benchmark::State& state)
{
    BenchCore rig(0);
    FMOD::EventSystem* eventSystem = rig.core->GetFMODEventSystem();
    const FMOD::EngineGuid guid = GuidOf(1);
    FMOD::Event* event = nullptr;
    eventSystem->getEventByGUID(&guid, FMOD::kEventModeDefault, &event);
    event->start();
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value > 0.5f ? 0.0f : value + 0.01f;
        for (const char* name : kParameters)
        {
            FMOD::EventParameter* parameter = nullptr;
            if (event->getParameter(name, &parameter) == FMOD::kOk)
                parameter->setValue(value);
        }
        int32_t mode = 0;
        event->getPropertyByIndex(FMOD::kEventPropertyMode, &mode);
        const FMOD::Vector position{value, 1.0f, 2.0f};
        const FMOD::Vector velocity{};
        event->set3DAttributes(&position, &velocity, nullptr);
        bool muted = false;
        event->getMute(&muted);
        uint32_t flags = 0;
        event->getState(&flags);
        benchmark::DoNotOptimize(flags);
        rig.engine.calls.clear();
    }
}
BENCHMARK(BM_SameEngineCallsDirect)->Unit(benchmark::kMicrosecond);
} // namespace
