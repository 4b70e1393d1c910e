#pragma once

#include "CoreTestRig.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "platform/system/SystemSleeper.h"

#include <cstdint>

// A sleeper that only counts: the shut-down waits of the events run at once.
class CountingSleeper : public SystemSleeper
{
public:
    void Sleep(uint32_t milliseconds) override
    {
        ++sleeps;
        slept += milliseconds;
    }
    void Yield() override {}

    int sleeps = 0;
    uint32_t slept = 0;
};

// A sleeper that runs the engine's update while the library waits, so that the end of a stopped sound
// arrives during a shut-down's wait as it would from the engine.
class EngineUpdatingSleeper : public CountingSleeper
{
public:
    void Sleep(uint32_t milliseconds) override
    {
        CountingSleeper::Sleep(milliseconds);
        KVAudio::CKVAudioCore* core = KVAudio::CKVAudioCore::GetInstance();
        if (FMOD::EventSystem* eventSystem = core ? core->GetFMODEventSystem() : nullptr)
            eventSystem->update();
    }
};

// A sleeper under which the engine's notice of a stopped sound arrives during one chosen sleep only.
class LateEngineSleeper : public CountingSleeper
{
public:
    explicit LateEngineSleeper(int noticeAtSleep) : m_noticeAtSleep(noticeAtSleep) {}
    void Sleep(uint32_t milliseconds) override
    {
        CountingSleeper::Sleep(milliseconds);
        KVAudio::CKVAudioCore* core = KVAudio::CKVAudioCore::GetInstance();
        if (sleeps == m_noticeAtSleep && core != nullptr && core->GetFMODEventSystem() != nullptr)
            core->GetFMODEventSystem()->update();
    }

private:
    int m_noticeAtSleep;
};

inline FMOD::EngineGuid EngineGuidOf(uint32_t first)
{
    FMOD::EngineGuid guid;
    guid.data1 = first;
    return guid;
}

inline Guid GuidOf(uint32_t first)
{
    return Guid(first, 0, 0, nullptr);
}

// The core over a fake project "p" (file p.fev) with a group g holding the events e1 and e2 and a subgroup
// g/s holding e3; GUIDs 3, 1 and 2, so that the registry's order differs from the project's.
class EventCoreTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        core->SetSleeper(&sleeper);
        FakeAudioEngine::FakeProject& project = engine.AddProject("p.fev", "p");
        FakeAudioEngine::FakeGroup& g = project.AddGroup("g");
        e1 = &g.AddEvent("e1", EngineGuidOf(3));
        e2 = &g.AddEvent("e2", EngineGuidOf(1));
        e3 = &g.AddGroup("s").AddEvent("e3", EngineGuidOf(2));
        engine.memoryCurrent = 100;
    }

    KVAudio::KVAudioCoreOptions Options() const
    {
        KVAudio::KVAudioCoreOptions options = LoggedOptions();
        options.eventFiles = {"p.fev"};
        return options;
    }
    // Sets the core up over the project and forgets what that called and reported.
    void SetUpCore()
    {
        ASSERT_TRUE(core->SetUp(Options()));
        engine.calls.clear();
        ReportCapture::Reports().clear();
    }
    KVAudio::CKVAudioEvent* Event(uint32_t guid) { return core->FindKVAudioEvent(GuidOf(guid)); }
    // The calls since the last look, forgotten afterwards.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(engine.calls);
        return calls;
    }
    // The calls of the events' engine objects only (those that name their object first).
    std::vector<std::string> TakeEventCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : TakeCalls())
            if (call.find(": ") != std::string::npos || call.rfind("EventSystem::getEvent", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    CountingSleeper sleeper;
    FakeAudioEngine::FakeEvent* e1 = nullptr;
    FakeAudioEngine::FakeEvent* e2 = nullptr;
    FakeAudioEngine::FakeEvent* e3 = nullptr;
};
