#pragma once

// The audio core over a fake project, for the core's benchmarks.
#include "KVAudioCore/CKVAudioCore.h"
#include "platform/audio/FakeAudioEngine.h"
#include "platform/system/SystemSleeper.h"

#include <string>

namespace KVAudioBench
{
constexpr int kEvents = 3000;
const char* const kParameters[] = {"p0", "p1", "p2", "p3", "p4"};

inline int32_t Quiet(int32_t, const char16_t*)
{
    return 0;
}

inline FMOD::EngineGuid GuidOf(uint32_t first)
{
    FMOD::EngineGuid guid;
    guid.data1 = first;
    return guid;
}

// The fake never ends a stopped sound outside its update, so the shut-downs' waits would only sleep.
class NoSleeper : public SystemSleeper
{
public:
    void Sleep(uint32_t) override {}
    void Yield() override {}
};

// The core over a fake project of looping 3D events with five parameters each, 100 to a group, GUIDs from 1;
// the first events are captured and loaded.
class BenchCore
{
public:
    explicit BenchCore(int loaded, int events = kEvents)
    {
        AudioEngine::Install(&engine);
        FakeAudioEngine::FakeProject& project = engine.AddProject("bench.fev", "bench");
        FakeAudioEngine::FakeGroup* group = nullptr;
        for (int i = 0; i < events; ++i)
        {
            if (i % 100 == 0)
                group = &project.AddGroup("g" + std::to_string(i / 100));
            FakeAudioEngine::FakeEvent& event =
                group->AddEvent("e" + std::to_string(i), GuidOf(uint32_t(i + 1)));
            event.SetIntProperty(FMOD::kEventPropertyMode, 0x10)
                .SetIntProperty(FMOD::kEventPropertyWillTerminate, 0);
            for (const char* name : kParameters)
                event.AddParameter(name, 0.0f, 1.0f);
        }
        KVAudio::CKVAudioCore::CreateInstance();
        core = KVAudio::CKVAudioCore::GetInstance();
        core->SetSleeper(&sleeper);
        KVAudio::KVAudioCoreOptions options;
        options.eventFiles = {"bench.fev"};
        options.errorCallback = &Quiet;
        options.engineChannels = 32;
        core->SetUp(options);
        for (int i = 0; i < loaded; ++i)
            core->CaptureKVAudioEvent(Guid(uint32_t(i + 1), 0, 0, nullptr));
        core->Update(0.0f);
        engine.calls.clear();
    }
    ~BenchCore()
    {
        KVAudio::CKVAudioCore::DestroyInstance();
        AudioEngine::Install(nullptr);
    }
    BenchCore(const BenchCore&) = delete;
    BenchCore& operator=(const BenchCore&) = delete;

    NoSleeper sleeper;
    FakeAudioEngine engine;
    KVAudio::CKVAudioCore* core = nullptr;
};
} // namespace KVAudioBench
