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

// One audible 3D sound source: where it is and the distances it fades between. Equal when every field
// lies within 0.0001 (written out here so that the sound interface's messages carry it without the library).
class CKVAudioEventInstance3DStats
{
public:
    CKVAudioEventInstance3DStats(float x = 0.0f, float y = 0.0f, float z = 0.0f, float minimumDistance = 0.0f,
                                 float maximumDistance = 0.0f)
        : x(x), y(y), z(z), minimumDistance(minimumDistance), maximumDistance(maximumDistance)
    {
    }
    CKVAudioEventInstance3DStats(const CKVAudioEventInstance3DStats& other) = default;
    CKVAudioEventInstance3DStats& operator=(const CKVAudioEventInstance3DStats& other) = default;
    virtual ~CKVAudioEventInstance3DStats() = default;

    virtual bool operator==(const CKVAudioEventInstance3DStats& other) const
    {
        return Near(x, other.x) && Near(y, other.y) && Near(z, other.z) &&
               Near(minimumDistance, other.minimumDistance) && Near(maximumDistance, other.maximumDistance);
    }
    virtual bool operator!=(const CKVAudioEventInstance3DStats& other) const { return !(*this == other); }

    float x;
    float y;
    float z;
    float minimumDistance;
    float maximumDistance;

private:
    static bool Near(float a, float b) { return (a > b ? a - b : b - a) < 0.0001f; }
};
} // namespace KVAudio
