#pragma once

#include <cstdint>
#include <string>

namespace KVAudio
{
// The settings of one mixer program as "KVAudioMixer.dat" stores them and the mixer's editing operations pass
// them: name, ID, priority, fade times and duration. Equal when name, ID and priority match and each time
// lies within 0.0001.
class KVAudioMixerProgramData
{
public:
    KVAudioMixerProgramData() = default;
    KVAudioMixerProgramData(std::string name, uint32_t id, uint32_t priority, float fadeInTime = 0.0f,
                            float fadeOutTime = 0.0f, float duration = -1.0f);
    KVAudioMixerProgramData(const KVAudioMixerProgramData& other) = default;
    KVAudioMixerProgramData& operator=(const KVAudioMixerProgramData& other) { return Assign(other); }
    virtual ~KVAudioMixerProgramData() = default;

    virtual KVAudioMixerProgramData& Assign(const KVAudioMixerProgramData& other);
    virtual bool operator==(const KVAudioMixerProgramData& other) const;
    virtual bool operator!=(const KVAudioMixerProgramData& other) const { return !(*this == other); }

    std::string name;
    uint32_t id = 0;
    // Larger rules.
    uint32_t priority = 0;
    // Seconds: used when this program takes over from a lower one or from none.
    float fadeInTime = 0.0f;
    // Seconds: used when this program gives way to one of equal or lower priority.
    float fadeOutTime = 0.0f;
    // Seconds the program stays active after each activation; negative: until deactivated.
    float duration = -1.0f;
};
} // namespace KVAudio
