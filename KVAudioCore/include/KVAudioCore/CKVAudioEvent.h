#pragma once

#include "KVAudioCommon/KVAudioState.h"
#include "KVAudioCommon/KVAudioStateMachine.h"
#include "KVAudioCommon/KVAudioVector.h"
#include "kynutil/Guid.h"
#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <string>

class SystemSleeper;

namespace KVAudio
{
// One event of the loaded projects. It plays nothing itself: it loads the engine event's sound data when
// the first reference is taken (without blocking: the load is started and then polled once per frame), keeps
// it after the last reference is dropped, and frees it only once doomed and still unreferenced. Its info
// handle, which carries no sound data, answers the questions about the event. References come from event
// instances and from manual captures (preloading).
class CKVAudioEvent : public CKVAudioStateMachine
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint8_t kFlagDoomed = 0x02;
    static constexpr int kShutDownAttempts = 128;
    static constexpr uint32_t kShutDownSleepMilliseconds = 16;

    // What GetFMODEventState answers.
    enum LoadState : int32_t
    {
        kLoadStateLoading = 0,
        kLoadStateReady = 1,
        kLoadStateOutOfMemory = 2,
        kLoadStateFailed = 3
    };

    CKVAudioEvent();
    ~CKVAudioEvent() override;

    bool Update(float dt) override;
    void UpdateInitialState(float dt) override;
    virtual bool SetUp(const std::string& name);
    virtual void ShutDown();
    virtual bool Capture();
    virtual bool Release(bool all);
    virtual bool Doom();
    virtual bool CaptureForKVAudioEventInstance();
    virtual bool ReleaseForKVAudioEventInstance(bool all);
    virtual bool PrepareForPlay(const CKVAudioVector& position);
    virtual bool GetIsLooping(bool& looping);
    virtual bool GetMinMaxDistance(float& minimum, float& maximum);
    virtual const Guid& GetGuid() const { return m_guid; }

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    bool GetIsDoomed() const { return (m_flags & kFlagDoomed) != 0; }
    bool GetIsUnloaded() const { return GetCurrentState() == &m_stateUnloaded; }
    bool GetIsLoading() const { return GetCurrentState() == &m_stateLoading; }
    bool GetIsLoaded() const { return GetCurrentState() == &m_stateLoaded; }
    const std::string& GetName() const { return m_name; }
    int32_t GetInstanceReferences() const { return m_instanceReferences; }
    int32_t GetManualReferences() const { return m_manualReferences; }
    int32_t GetReferenceCount() const { return m_instanceReferences + m_manualReferences; }
    uint32_t GetMemoryUsed() const { return m_memoryUsed; }
    uint32_t GetNameSerial() const { return m_nameSerial; }
    uint32_t GetGuidSerial() const { return m_guidSerial; }

    // The sleeper of the shut-down's waits (the process's own unless set; not owned).
    void SetSleeper(SystemSleeper* sleeper) { m_sleeper = sleeper; }

    // The process-wide serial of the engine look-ups that the diagnostic log numbers; the next one is
    // handed out and counted up.
    static uint32_t TakeGetEventSerial();

protected:
    virtual bool SetUpFMODEvent(const std::string& name);
    virtual bool GetFMODEventState(int32_t& state);
    virtual bool LoadFMODEvent();
    virtual bool UnloadFMODEvent();
    virtual bool PrepareFMODEventForPlay(const CKVAudioVector& position);
    virtual bool GetFMODEventIsLooping(bool& looping);
    virtual bool GetFMODEventMinMaxDistance(float& minimum, float& maximum);
    virtual bool FigureFMODEventMemoryUsedAmount();
    virtual bool UpdateStateMachine(float dt);
    virtual void StateUnloadedBegin(float dt);
    virtual void StateUnloadedUpdate(float dt);
    virtual void StateUnloadedEnd(float dt);
    virtual void StateLoadingBegin(float dt);
    virtual void StateLoadingUpdate(float dt);
    virtual void StateLoadingEnd(float dt);
    virtual void StateLoadedBegin(float dt);
    virtual void StateLoadedUpdate(float dt);
    virtual void StateLoadedEnd(float dt);

    // Drops every reference after a load that failed, so that no instance waits for it.
    void GiveUpLoading();

    CKVAudioState<CKVAudioEvent> m_stateUnloaded;
    CKVAudioState<CKVAudioEvent> m_stateLoading;
    CKVAudioState<CKVAudioEvent> m_stateLoaded;
    Guid m_guid;
    uint32_t m_memoryUsed = 0;
    uint8_t m_flags = 0;
    FMOD::Event* m_infoEvent = nullptr;
    FMOD::Event* m_loadingEvent = nullptr;
    int32_t m_instanceReferences = 0;
    int32_t m_manualReferences = 0;
    std::string m_name;
    uint32_t m_nameSerial = 0;
    uint32_t m_guidSerial = 0;
    SystemSleeper* m_sleeper = nullptr;
};
} // namespace KVAudio
