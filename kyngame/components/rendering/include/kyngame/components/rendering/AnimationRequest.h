#pragma once

#include "kyngame/components/rendering/AnimationEntry.h"

#include <cstdint>
#include <string>

// One animation slot of the skinned render component: what it wants played next (the row chosen for the
// requested type, its full and upper-body sequences) against what it last gave the actor manager.
class AnimationRequest
{
public:
    static constexpr int32_t kNoSequence = -2;

    using SequenceEntry = AnimationEntry;

    AnimationRequest();

    // Needs switch: the sequence the actor manager was given is not the one wanted now.
    bool NeedsChange() const;
    // Is chosen: the current sequence is the row's full or upper-body sequence.
    bool IsPlaying() const;
    // Leaves the current sequence and the face timer as they are.
    void Reset();
    // Start: a new row for the slot; the current sequence and the face timer are left as they are.
    void Set(const SequenceEntry& entry, float priority, const std::u16string& type, bool playImmediate);

    // The upper-body sequence in upper-body mode, else the full one; none without a full sequence.
    int32_t EffectiveSequence() const;
    // Whether the effective sequence's file is still being loaded.
    bool EffectiveLoading() const;

    int32_t currentSequence = kNoSequence;
    // The requested animation type.
    std::u16string sequenceName;
    // The row chosen for the type.
    SequenceEntry sequenceEntry;
    float blendValue = 0.0f;
    // Speed offset (the sequence plays at frequency 1 + offset), the queued request's priority (primary slot
    // only) and one float no step reads.
    float further[3] = {0.0f, 0.0f, 0.0f};
    // The best request of this frame that names another type (primary slot only).
    std::u16string queuedName;
    // Switch this slot's sequences without blending.
    bool flag = false;
    // Completed passes of the current row.
    int32_t counter = 0;
    uint32_t values[5] = {0, 0, 0, 0, 0};
    // Seconds until the row's face animation plays, -1 for none: neither Reset nor Set changes it.
    float untouched = -1.0f;
    // Upper-body mode: the upper-body sequence is the one to play.
    int32_t exclusive = 0;
    // The row's sequence and the one named with "-upperbody" appended.
    int32_t firstWanted = kNoSequence;
    int32_t secondWanted = kNoSequence;
    // Their files are still being loaded.
    bool flag1 = false;
    bool flag2 = false;

    // The slot's fields by what they mean.
    float& SpeedOffset() { return further[0]; }
    float SpeedOffset() const { return further[0]; }
    float& QueuedPriority() { return further[1]; }
    float QueuedPriority() const { return further[1]; }
    float& FaceTimer() { return untouched; }
};
