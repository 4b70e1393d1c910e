#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The mixer's statistics records, written out here so that the sound interface's messages carry them
// without the library.
namespace KVAudio
{
// One mixer category: its name, whether it is muted and its volume factor (compared within 0.0001).
class CKVAudioMixerCategoryStats
{
public:
    CKVAudioMixerCategoryStats(std::string name = std::string(), bool muted = false,
                               float volumeFactor = 1.0f)
        : name(std::move(name)), muted(muted), volumeFactor(volumeFactor)
    {
    }
    CKVAudioMixerCategoryStats(const CKVAudioMixerCategoryStats& other) = default;
    CKVAudioMixerCategoryStats& operator=(const CKVAudioMixerCategoryStats& other) = default;
    virtual ~CKVAudioMixerCategoryStats() = default;

    virtual bool operator==(const CKVAudioMixerCategoryStats& other) const
    {
        const float difference = volumeFactor - other.volumeFactor;
        return name == other.name && muted == other.muted && difference < 0.0001f && difference > -0.0001f;
    }
    virtual bool operator!=(const CKVAudioMixerCategoryStats& other) const { return !(*this == other); }

    std::string name;
    bool muted;
    float volumeFactor;
};

// One active mixer program: its name and how many activations hold it.
class CKVAudioMixerProgramStats
{
public:
    CKVAudioMixerProgramStats(std::string name = std::string(), uint32_t activationCount = 0)
        : name(std::move(name)), activationCount(activationCount)
    {
    }
    CKVAudioMixerProgramStats(const CKVAudioMixerProgramStats& other) = default;
    CKVAudioMixerProgramStats& operator=(const CKVAudioMixerProgramStats& other) = default;
    virtual ~CKVAudioMixerProgramStats() = default;

    virtual bool operator==(const CKVAudioMixerProgramStats& other) const
    {
        return name == other.name && activationCount == other.activationCount;
    }
    virtual bool operator!=(const CKVAudioMixerProgramStats& other) const { return !(*this == other); }

    std::string name;
    uint32_t activationCount;
};

// The mixer's counts (master and DEFAULT included), its categories in order and its active programs by
// ascending priority.
class CKVAudioMixerStats
{
public:
    CKVAudioMixerStats() = default;
    CKVAudioMixerStats(const CKVAudioMixerStats& other) = default;
    CKVAudioMixerStats& operator=(const CKVAudioMixerStats& other) = default;
    virtual ~CKVAudioMixerStats() = default;

    virtual bool operator==(const CKVAudioMixerStats& other) const
    {
        return numCategories == other.numCategories && numPrograms == other.numPrograms &&
               categories == other.categories && activePrograms == other.activePrograms;
    }
    virtual bool operator!=(const CKVAudioMixerStats& other) const { return !(*this == other); }

    uint32_t numCategories = 0;
    uint32_t numPrograms = 0;
    std::vector<CKVAudioMixerCategoryStats> categories;
    std::vector<CKVAudioMixerProgramStats> activePrograms;
};
} // namespace KVAudio
