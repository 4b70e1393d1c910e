#pragma once

#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiControllerSequence.h"

// When the avatar's and the wheels' pieces are done with a sequence: each asks its actor the same two things.

// The actor was asked to switch to another sequence and has not started it yet.
inline bool IsSequenceSwitchPending(const NiActorManager& actor)
{
    const NiActorManager::SequenceID target = actor.GetTargetAnimation();
    return target != NiActorManager::INVALID_SEQUENCE_ID && target != actor.GetCurrentAnimation();
}

// The sequence has run its whole length on its own clock: the time since it started (its last update less the
// offset it started at), not the frame time it was last given, which counts from the program's start.
inline bool HasSequenceRunItsLength(const NiControllerSequence& sequence)
{
    return sequence.GetLastTime() - sequence.GetOffset() >= sequence.GetDuration();
}
