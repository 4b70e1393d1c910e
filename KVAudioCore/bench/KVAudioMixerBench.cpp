// What the mixer's frame costs: its update with 40 idle categories, where each category costs one flag test
// of its volume effect, against a plain loop of 40 flag tests; and while 10 of them fade, against setting
// the same 10 gains directly on the fake engine's channel groups.
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "platform/audio/FakeAudioEngine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace KVAudio;

namespace
{
constexpr int kCategories = 40;
constexpr int kFading = 10;

int32_t Quiet(int32_t, const char16_t*)
{
    return 0;
}

std::string CategoryName(int index)
{
    return "c" + std::to_string(index);
}

// The core over the fake engine with 40 event categories, each with a mixer category and its volume effect;
// program "fade" has a preset of -20 dB in the first ten, reached over a fade-in far longer than any run.
class BenchMixer
{
public:
    BenchMixer()
    {
        AudioEngine::Install(&engine);
        for (int i = 0; i < kCategories; ++i)
            groups.push_back(&engine.MasterCategory().AddCategory(CategoryName(i)).ChannelGroup());
        CKVAudioCore::CreateInstance();
        core = CKVAudioCore::GetInstance();
        KVAudioCoreOptions options;
        options.errorCallback = &Quiet;
        options.engineChannels = 32;
        options.mediaPath = "/nonexistent/";
        core->SetUp(options);
        mixer = core->GetKVAudioMixer();
        mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("fade", 2, 10, 1.0e9f, 1.0e9f));
        for (int i = 0; i < kCategories; ++i)
        {
            const std::string name = "master/" + CategoryName(i);
            mixer->AddKVAudioMixerCategory(name);
            mixer->AddKVAudioMixerDSPEffect(name, kKVAudioMixerDSPEffectTypeVolume);
            if (i < kFading)
                mixer->AddKVAudioMixerPreset(name, KVAudioMixerPresetDataVolume(2, -20.0f));
        }
        // The default presets applied, every effect comes to rest.
        mixer->Update(0.016f);
        engine.calls.clear();
    }
    ~BenchMixer()
    {
        CKVAudioCore::DestroyInstance();
        AudioEngine::Install(nullptr);
    }

    FakeAudioEngine engine;
    std::vector<FakeAudioEngine::FakeChannelGroup*> groups;
    CKVAudioCore* core = nullptr;
    CKVAudioMixer* mixer = nullptr;
};

void BM_MixerUpdate40IdleCategories(benchmark::State& state)
{
    BenchMixer rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.mixer->Update(0.016f));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCategories);
}
BENCHMARK(BM_MixerUpdate40IdleCategories)->Unit(benchmark::kNanosecond);

// The idle update's floor: 40 flag tests, one per category.
void BM_Plain40FlagTests(benchmark::State& state)
{
    std::vector<uint8_t> flags(kCategories, 0x01);
    for (auto _ : state)
    {
        int updating = 0;
        for (uint8_t& flag : flags)
        {
            benchmark::DoNotOptimize(flag);
            updating += (flag & 0x02) != 0;
        }
        benchmark::DoNotOptimize(updating);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCategories);
}
BENCHMARK(BM_Plain40FlagTests)->Unit(benchmark::kNanosecond);

void BM_MixerUpdate10Of40Fading(benchmark::State& state)
{
    BenchMixer rig;
    rig.mixer->ActivateKVAudioMixerProgram("fade");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rig.mixer->Update(0.016f));
        rig.engine.calls.clear();
    }
}
BENCHMARK(BM_MixerUpdate10Of40Fading)->Unit(benchmark::kMicrosecond);

// The fading update's floor: the same ten gains set directly on the fake's channel groups.
void BM_Direct10ChannelGroupVolumes(benchmark::State& state)
{
    BenchMixer rig;
    float decibels = 0.0f;
    for (auto _ : state)
    {
        decibels = decibels < -20.0f ? 0.0f : decibels - 0.001f;
        for (int i = 0; i < kFading; ++i)
            rig.groups[size_t(i)]->setVolume(DecibelsToLinear(decibels));
        rig.engine.calls.clear();
    }
}
BENCHMARK(BM_Direct10ChannelGroupVolumes)->Unit(benchmark::kMicrosecond);
} // namespace
