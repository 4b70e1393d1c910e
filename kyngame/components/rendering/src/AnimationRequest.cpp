/*
 * Holds what an object is asked to play, as up to two wanted sequences, beside the one it is
 * playing. Set and Reset drop both wanted sequences but leave currentSequence alone, so
 * NeedsChange can still compare the new wish with what runs.
 */
#include "kyngame/components/rendering/AnimationRequest.h"

AnimationRequest::AnimationRequest()
{
    Reset();
    currentSequence = kNoSequence;
    untouched = -1.0f;
}

bool AnimationRequest::NeedsChange() const
{
    if (firstWanted == kNoSequence && currentSequence != kNoSequence)
    {
        return true;
    }
    // An exclusive request accepts the second sequence alone; otherwise either will do. With 5 and
    // 7 wanted and 7 playing nothing changes, but an exclusive request with 5 playing does need a
    // change.
    if (exclusive != 0)
    {
        return currentSequence != secondWanted;
    }
    if ((secondWanted != kNoSequence && secondWanted == currentSequence) || firstWanted == currentSequence)
    {
        return false;
    }
    return true;
}

bool AnimationRequest::IsPlaying() const
{
    return (firstWanted != kNoSequence && firstWanted == currentSequence) ||
           (secondWanted != kNoSequence && secondWanted == currentSequence);
}

void AnimationRequest::Reset()
{
    sequenceEntry = SequenceEntry();
    sequenceName.clear();
    queuedName.clear();
    blendValue = 0.0f;
    further[0] = further[1] = further[2] = 0.0f;
    flag = false;
    counter = 0;
    exclusive = 0;
    firstWanted = kNoSequence;
    secondWanted = kNoSequence;
    flag1 = false;
    flag2 = false;
}

void AnimationRequest::Set(const SequenceEntry& entry, float priority, const std::u16string& type,
                           bool playImmediate)
{
    sequenceEntry = entry;
    blendValue = priority;
    sequenceName = type;
    flag = playImmediate;
    firstWanted = kNoSequence;
    secondWanted = kNoSequence;
    flag1 = false;
    flag2 = false;
    exclusive = 0;
    counter = 0;
    further[0] = further[1] = further[2] = 0.0f;
    queuedName.clear();
}

int32_t AnimationRequest::EffectiveSequence() const
{
    // Without a first sequence there is no effective one, even if the request is exclusive and a
    // second is set.
    if (firstWanted == kNoSequence)
    {
        return kNoSequence;
    }
    return exclusive != 0 ? secondWanted : firstWanted;
}

bool AnimationRequest::EffectiveLoading() const
{
    return exclusive != 0 ? flag2 : flag1;
}
