#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KVAudio
{
// What the music holds: its counts, the active cues with their reference counts and the parameters with
// their values, both by name, then value.
class CKVAudioMusicStats
{
public:
    CKVAudioMusicStats() = default;
    CKVAudioMusicStats(const CKVAudioMusicStats& other) = default;
    CKVAudioMusicStats& operator=(const CKVAudioMusicStats& other) = default;
    virtual ~CKVAudioMusicStats() = default;

    virtual bool operator==(const CKVAudioMusicStats& other) const
    {
        return numCues == other.numCues && numParameters == other.numParameters &&
               activeCues == other.activeCues && parameters == other.parameters;
    }
    virtual bool operator!=(const CKVAudioMusicStats& other) const { return !(*this == other); }

    uint32_t numCues = 0;
    uint32_t numParameters = 0;
    std::vector<std::pair<std::string, int32_t>> activeCues;
    std::vector<std::pair<std::string, float>> parameters;
};
} // namespace KVAudio
