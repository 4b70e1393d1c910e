#pragma once

#include <cstdint>
#include <string>

namespace KVAudio
{
// One active mixer program in the mixer's statistics: its name and how many activations hold it.
struct CKVAudioMixerProgramStats
{
    std::string name;
    int32_t activationCount = 0;

    bool operator==(const CKVAudioMixerProgramStats&) const = default;
};

// One audible 3D sound source: where it is and the distances it fades between.
struct CKVAudioEventInstance3DStats
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float minimumDistance = 0.0f;
    float maximumDistance = 0.0f;

    bool operator==(const CKVAudioEventInstance3DStats&) const = default;
};
} // namespace KVAudio
