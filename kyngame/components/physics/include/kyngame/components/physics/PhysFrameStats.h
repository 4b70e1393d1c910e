#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

class BitStream;

// One complete physics state of an object: what the replica stream and the movement packet carry, and what
// the reconciliation extrapolates.
struct PhysFrameStats
{
    // A vector travels only when its squared length is above the float epsilon; below it reads as zero.
    static constexpr float kPresenceEpsilon = 1.1920929e-7f;

    NiPoint3 position;
    NiQuaternion rotation;
    NiPoint3 linearVelocity;
    NiPoint3 angularVelocity;
    bool supported = true;
    bool inLocalSpace = false;
    KYNOBJID localSpaceObjectID = 0;
    NiPoint3 localPosition;
    NiPoint3 localLinearVelocity;

    void Write(BitStream& stream) const;
    // False when the stream ran short (its read-error flag is then set); the fields read so far are kept.
    bool Read(BitStream& stream);
    // Every float a number and not infinite.
    bool IsFinite() const;

    static bool IsPresent(const NiPoint3& vector) { return vector.SqrLength() > kPresenceEpsilon; }
};
