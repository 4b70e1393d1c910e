#pragma once

#include <cstdint>
#include <string>

// What the skinned render component wants played next, against what plays now.
class AnimationRequest
{
public:
    static constexpr int32_t kNoSequence = -2;

    // The animation entry of a sequence, copied whole.
    struct SequenceEntry
    {
        std::u16string name;
        int32_t id = kNoSequence;
        bool operator==(const SequenceEntry&) const = default;
    };

    AnimationRequest();

    bool NeedsChange() const;
    bool IsPlaying() const;
    // Leaves the current sequence as it is.
    void Reset();
    void Set(const SequenceEntry& entry, float blend, const std::u16string& sequenceName, bool flag);

    int32_t currentSequence = kNoSequence;
    std::u16string sequenceName;
    SequenceEntry sequenceEntry;
    float blendValue = 0.0f;
    float further[3] = {0.0f, 0.0f, 0.0f};
    std::u16string queuedName;
    bool flag = false;
    int32_t counter = 0;
    uint32_t values[5] = {0, 0, 0, 0, 0};
    float untouched = -1.0f;
    int32_t exclusive = 0;
    int32_t firstWanted = kNoSequence;
    int32_t secondWanted = kNoSequence;
    bool flag1 = false;
    bool flag2 = false;
};
