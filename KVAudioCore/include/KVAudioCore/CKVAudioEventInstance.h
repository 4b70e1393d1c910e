#pragma once

#include "KVAudioCommon/KVAudioState.h"
#include "KVAudioCommon/KVAudioStateMachine.h"
#include "KVAudioCommon/KVAudioVector.h"
#include "KVAudioCore/KVAudioCallback.h"
#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <string>

class SystemSleeper;

namespace KVAudio
{
class CKVAudioEvent;
class CKVAudioEventInstance;

// The engine's news that an instance's engine event ended; called on the main thread from inside a call into
// the engine. An end outside playing or stopping is reported, and the instance finishes in every case.
void OnSoundEventInstanceFMODEventEnded(CKVAudioEventInstance* instance);

// One playback of an audio event on an emitter: it holds a reference on its event while it needs the event's
// data, waits for the load, plays an engine event from the event's pool, keeps its 3D attributes, parameters
// and mute state up to date, notices the end, and tells the player through its callback: 0 played,
// 1 finished, 2 failed, and 3, always last, when the play request is over.
class CKVAudioEventInstance : public CKVAudioStateMachine
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint8_t kFlagFadeOut = 0x02;
    static constexpr int kShutDownAttempts = 128;
    static constexpr uint32_t kShutDownSleepMilliseconds = 16;

    // The callback's kinds.
    static constexpr int32_t kCallbackPlayed = 0;
    static constexpr int32_t kCallbackFinished = 1;
    static constexpr int32_t kCallbackFailed = 2;
    static constexpr int32_t kCallbackOver = 3;

    // What PlayFMODEvent answers.
    enum PlayResult : int32_t
    {
        kPlayFailed = 0,
        kPlayStarted = 1,
        kPlayRefused = 2
    };

    CKVAudioEventInstance();
    ~CKVAudioEventInstance() override;

    bool Update(float dt) override;
    void UpdateInitialState(float dt) override;
    virtual bool SetUp(CKVAudioEvent* sourceEvent, uint32_t owningEmitterID,
                       KVAudioEventInstanceCallback callback, uint64_t callbackTarget, int64_t callbackData);
    virtual void ShutDown();
    virtual bool Play();
    virtual bool Stop(bool allowFadeOut);
    virtual bool ClearCallback();
    virtual bool GetIsAudible(bool& audible);
    virtual bool SetPosition(const CKVAudioVector& position);
    virtual bool SetVelocity(const CKVAudioVector& velocity);
    virtual bool SetParameter(const std::string& name, float value);
    virtual bool Mute();
    virtual bool Unmute();
    virtual bool GetSourceKVAudioEventIsLooping(bool& looping);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    bool GetIsStopped() const { return GetCurrentState() == &m_stateStopped; }
    bool GetIsLoading() const { return GetCurrentState() == &m_stateLoading; }
    // Playing or stopping.
    bool GetIsPlaying() const
    {
        return GetCurrentState() == &m_statePlaying || GetCurrentState() == &m_stateStopping;
    }
    // Asked to play and not yet loading, or loading.
    bool GetIsPending() const
    {
        return (m_targetState == &m_statePlaying && GetIsStopped()) || GetIsLoading();
    }
    const char* GetStateName() const { return GetCurrentState()->GetName(); }
    CKVAudioEvent* GetSourceKVAudioEvent() const { return m_sourceEvent; }
    const CKVAudioVector& GetPosition() const { return m_position; }
    uint32_t GetSerial() const { return m_serial; }

    // The sleeper of the shut-down's waits (the process's own unless set; not owned).
    void SetSleeper(SystemSleeper* sleeper) { m_sleeper = sleeper; }

protected:
    friend void OnSoundEventInstanceFMODEventEnded(CKVAudioEventInstance* instance);

    virtual PlayResult PlayFMODEvent();
    virtual bool StopFMODEvent(bool allowFadeOut);
    virtual bool GetIsFMODEventPlaying(bool& playing);
    virtual bool GetIsFMODEventAudible(bool& audible);
    virtual bool SetFMODEventParameter(const std::string& name, float value);
    virtual bool UpdateFMODEventSettings();
    virtual bool UpdateStateMachine(float dt);
    virtual void StateStoppedBegin(float dt);
    virtual void StateStoppedUpdate(float dt);
    virtual void StateStoppedEnd(float dt);
    virtual void StateLoadingBegin(float dt);
    virtual void StateLoadingUpdate(float dt);
    virtual void StateLoadingEnd(float dt);
    virtual void StatePlayingBegin(float dt);
    virtual void StatePlayingUpdate(float dt);
    virtual void StatePlayingEnd(float dt);
    virtual void StateStoppingBegin(float dt);
    virtual void StateStoppingUpdate(float dt);
    virtual void StateStoppingEnd(float dt);
    virtual void StateUnloadingBegin(float dt);
    virtual void StateUnloadingUpdate(float dt);
    virtual void StateUnloadingEnd(float dt);

    // The transitions of a play attempt.
    void Finish();
    void Fail();
    void Refused();
    void AbortLoading();
    void StopPlaying();
    void StopBeforePlay();
    void Notify(int32_t kind);
    void DebugLog(const char* text);
    // Takes this instance off its engine event, which then carries no pointer to it.
    void ClearFMODEventCallback();
    const std::string& SourceName() const;

    uint8_t m_flags = kFlagFadeOut;
    uint32_t m_owningEmitterID = 0;
    CKVAudioState<CKVAudioEventInstance> m_stateStopped;
    CKVAudioState<CKVAudioEventInstance> m_stateLoading;
    CKVAudioState<CKVAudioEventInstance> m_statePlaying;
    CKVAudioState<CKVAudioEventInstance> m_stateStopping;
    CKVAudioState<CKVAudioEventInstance> m_stateUnloading;
    KVAudioEventInstanceCallback m_callback = nullptr;
    uint64_t m_callbackTarget = 0;
    int64_t m_callbackData = 0;
    CKVAudioVector m_position;
    CKVAudioVector m_velocity;
    bool m_muted = false;
    CKVAudioEvent* m_sourceEvent = nullptr;
    CKVAudioStateBase* m_targetState = nullptr;
    FMOD::Event* m_engineEvent = nullptr;
    uint32_t m_serial = 0;
    bool m_engineCallbackSet = false;
    SystemSleeper* m_sleeper = nullptr;
};
} // namespace KVAudio
