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
} // namespace KVAudio
