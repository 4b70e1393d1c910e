#pragma once

#include <cstdint>

namespace KVAudio
{
// The highest engine figures seen since the last set-up: memory, CPU shares and voices. Equal when the
// integers match and the floats lie within 0.0001.
class CKVAudioCorePeakStats
{
public:
    CKVAudioCorePeakStats() = default;
    CKVAudioCorePeakStats(const CKVAudioCorePeakStats& other) = default;
    CKVAudioCorePeakStats& operator=(const CKVAudioCorePeakStats& other) { return Assign(other); }
    virtual ~CKVAudioCorePeakStats() = default;

    virtual CKVAudioCorePeakStats& Assign(const CKVAudioCorePeakStats& other);
    virtual bool operator==(const CKVAudioCorePeakStats& other) const;
    virtual bool operator!=(const CKVAudioCorePeakStats& other) const { return !(*this == other); }

    uint32_t memoryUsed = 0;
    float totalCPU = 0.0f;
    float dspCPU = 0.0f;
    float streamingCPU = 0.0f;
    float updateCPU = 0.0f;
    int32_t playingVoices = 0;
    int32_t audibleVoices = 0;
};

// The current engine figures with the pool, the listener and the counts of events and emitters.
class CKVAudioCoreStats : public CKVAudioCorePeakStats
{
public:
    CKVAudioCoreStats() = default;
    CKVAudioCoreStats(const CKVAudioCoreStats& other) = default;
    CKVAudioCoreStats& operator=(const CKVAudioCoreStats& other) { return Assign(other); }

    CKVAudioCorePeakStats& Assign(const CKVAudioCorePeakStats& other) override;
    bool operator==(const CKVAudioCorePeakStats& other) const override;
    virtual CKVAudioCoreStats& Assign(const CKVAudioCoreStats& other);
    virtual bool operator==(const CKVAudioCoreStats& other) const;
    virtual bool operator!=(const CKVAudioCoreStats& other) const { return !(*this == other); }

    uint32_t memoryPoolSize = 0;
    float listenerPositionX = 0.0f;
    float listenerPositionY = 0.0f;
    float listenerPositionZ = 0.0f;
    float listenerUpX = 0.0f;
    float listenerUpY = 1.0f;
    float listenerUpZ = 0.0f;
    float listenerForwardX = 0.0f;
    float listenerForwardY = 0.0f;
    float listenerForwardZ = 1.0f;
    int32_t numEvents = 0;
    int32_t numLoadedEvents = 0;
    int32_t numEmitters = 0;
    int32_t numPlayingEmitters = 0;
    int32_t numPlayingDoomedEmitters = 0;
};
} // namespace KVAudio
