#pragma once

#include "KVAudioCommon/KVAudioVector.h"
#include "KVAudioCore/KVAudioCallback.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SystemSleeper;

namespace KVAudio
{
class CKVAudioEvent;
class CKVAudioEventInstance;
class CKVAudioMetaEvent;
class CKVAudioMetaEventSet;

// A sound source in the world, known to the library's users by its ID: it owns the instances it plays, gives
// them its position, estimated velocity, parameters and mute state every update, drops the finished ones, and
// resolves meta events through the meta-event sets it is metaified with, in the order they were added.
class CKVAudioEmitter
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint32_t kVelocitySamples = 8;
    static constexpr int kShutDownAttempts = 128;
    static constexpr uint32_t kShutDownSleepMilliseconds = 16;

    CKVAudioEmitter();
    CKVAudioEmitter(const CKVAudioEmitter&) = delete;
    CKVAudioEmitter& operator=(const CKVAudioEmitter&) = delete;
    virtual ~CKVAudioEmitter();

    virtual bool SetUp();
    // Stops every instance without fade-out and waits for them to end; clears the sets and the parameters.
    virtual void ShutDown();
    virtual bool Update(float dt);
    // Refused when the set maps a meta event that a set already on the emitter maps.
    virtual bool Metaify(CKVAudioMetaEventSet* metaEventSet);
    virtual bool UnMetaify(CKVAudioMetaEventSet* metaEventSet);
    // False, and silent, when no set maps the meta event to an event.
    virtual bool Play(const CKVAudioMetaEvent* metaEvent, KVAudioEventInstanceCallback callback,
                      uint64_t callbackTarget, int64_t callbackData);
    // The sound starts in a later update.
    virtual bool Play(CKVAudioEvent* event, KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                      int64_t callbackData);
    virtual bool Stop(const CKVAudioMetaEvent* metaEvent, bool allowFadeOut);
    virtual bool Stop(const CKVAudioEvent* event, bool allowFadeOut);
    virtual bool StopAll(bool allowFadeOut);
    virtual bool StopAllLooping(bool allowFadeOut);
    // No completion callback is called after this.
    virtual bool ClearCallbacks();
    // Playing counts instances that play or stop; with includePending also those still waiting to play.
    // Audible, when asked for, says whether one of them is heard.
    virtual bool GetIsPlaying(const CKVAudioMetaEvent* metaEvent, bool includePending, bool& playing,
                              bool* audible);
    virtual bool GetIsPlaying(const CKVAudioEvent* event, bool includePending, bool& playing, bool* audible);
    virtual bool GetIsPlayingAnything(bool& playing, bool includePending);
    virtual bool SetPosition(const CKVAudioVector& position);
    virtual bool GetPosition(CKVAudioVector& position);
    virtual bool SetParameter(const std::string& name, float value);
    virtual bool GetParameter(const std::string& name, float& value);
    virtual bool Mute();
    virtual bool Unmute();
    virtual bool GetIsMetaified(const CKVAudioMetaEventSet* metaEventSet, bool& metaified);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    uint32_t GetID() const { return m_id; }
    size_t GetNumKVAudioEventInstances() const { return m_instances.size(); }
    // Inside one of its own walks over its instances, whose calls may reach the player's callbacks: the core
    // ends such an emitter only after the walk.
    bool GetIsBusy() const { return m_busy > 0; }

    // The sleeper of the shut-down's waits (the process's own unless set; not owned); also given to the
    // instances it plays.
    void SetSleeper(SystemSleeper* sleeper) { m_sleeper = sleeper; }

    // Where the next emitter's ID comes from, for tests of the wrap.
    static void SetNextID(uint32_t id);

protected:
    virtual CKVAudioEventInstance* CreateKVAudioEventInstance();
    virtual void FigureVelocity(float dt, CKVAudioVector& velocity);
    virtual CKVAudioEvent* GetKVAudioEvent(const CKVAudioMetaEvent* metaEvent);

    // Counts a walk over the instances for GetIsBusy.
    class BusyScope
    {
    public:
        explicit BusyScope(CKVAudioEmitter& emitter) : m_emitter(emitter) { ++m_emitter.m_busy; }
        ~BusyScope() { --m_emitter.m_busy; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CKVAudioEmitter& m_emitter;
    };

    CKVAudioVector m_position;
    CKVAudioVector m_previousPosition;
    uint32_t m_velocityIndex = 0;
    bool m_muted = false;
    uint8_t m_flags = 0;
    uint32_t m_id = 0;
    // A list, so that instances played from a callback inside a walk join it without moving the others.
    std::list<std::unique_ptr<CKVAudioEventInstance>> m_instances;
    CKVAudioVector m_velocities[kVelocitySamples];
    std::vector<CKVAudioMetaEventSet*> m_metaEventSets;
    std::map<std::string, float> m_parameters;
    int m_busy = 0;
    SystemSleeper* m_sleeper = nullptr;
};
} // namespace KVAudio
