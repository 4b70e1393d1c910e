// A sound message through the sound interface's switch against the audio core's call it makes: 13024 moving
// one emitter, which the effect components send for every sounding object every frame. Neither path may
// allocate; the counter is the interface benchmarks' one.
#include "AllocationCounter.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "kynaudio/KYNSoundInterface.h"
#include "kynaudio/SoundMsg13024.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/audio/FakeAudioEngine.h"
#include "platform/system/SystemSleeper.h"

#include <benchmark/benchmark.h>

namespace
{
int32_t Quiet(int32_t, const char16_t*)
{
    return 0;
}

// The fake ends no stopped sound outside its update, so the shut-down's waits would only sleep.
class NoSleeper : public SystemSleeper
{
public:
    void Sleep(uint32_t) override {}
    void Yield() override {}
};

// The sound interface with its core set up over an empty fake project and one emitter.
class SoundRig
{
public:
    SoundRig() : sound(table)
    {
        AudioEngine::Install(&engine);
        engine.AddProject("bench.fev", "bench");
        core = KVAudio::CKVAudioCore::GetInstance();
        core->SetSleeper(&sleeper);
        KVAudio::KVAudioCoreOptions options;
        options.eventFiles = {"bench.fev"};
        options.errorCallback = &Quiet;
        core->SetUp(options);
        core->SetUpKVAudioEmitter(emitterID);
        engine.calls.clear();
    }
    ~SoundRig()
    {
        core->ShutDown();
        AudioEngine::Install(nullptr);
    }
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    NoSleeper sleeper;
    FakeAudioEngine engine;
    KYNInterfaceTable table;
    KYNSoundInterface sound;
    KVAudio::CKVAudioCore* core = nullptr;
    uint32_t emitterID = 0;
};

void CountAllocations(benchmark::State& state, int64_t before)
{
    state.counters["allocations_per_move"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}
} // namespace

// 13024 built once and sent to the interface's iSendMessage with a new position each time.
static void BM_EmitterMoveThroughTheSoundInterface(benchmark::State& state)
{
    SoundRig rig;
    SoundMsg13024 move;
    move.emitterID = rig.emitterID;
    const int64_t before = AllocationCount();
    for (auto _ : state)
    {
        move.x += 0.25f;
        rig.sound.iSendMessage(&move);
        benchmark::DoNotOptimize(move.answer);
    }
    CountAllocations(state, before);
    if (!move.answer)
        state.SkipWithError("the move was refused");
}
BENCHMARK(BM_EmitterMoveThroughTheSoundInterface);

// The core's SetKVAudioEmitterPosition called directly with the same values.
static void BM_EmitterMoveOnTheCore(benchmark::State& state)
{
    SoundRig rig;
    float x = 0.0f;
    bool answer = false;
    const int64_t before = AllocationCount();
    for (auto _ : state)
    {
        x += 0.25f;
        answer = rig.core->SetKVAudioEmitterPosition(rig.emitterID, x, 0.0f, 0.0f);
        benchmark::DoNotOptimize(answer);
    }
    CountAllocations(state, before);
    if (!answer)
        state.SkipWithError("the move was refused");
}
BENCHMARK(BM_EmitterMoveOnTheCore);
