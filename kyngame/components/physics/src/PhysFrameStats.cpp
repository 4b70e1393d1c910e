/*
 * Packs an object's motion state into a bit stream and unpacks it again. Write and Read must
 * handle the fields in the same order, since the stream carries no field names. Velocities cost
 * one bit when absent, and the local-space block is sent only when its flag is set.
 */
#include "kyngame/components/physics/PhysFrameStats.h"

#include "gamemessages/BitStream.h"

#include <cmath>

namespace
{
void WriteVector(BitStream& stream, const NiPoint3& vector)
{
    stream.Write(vector.x);
    stream.Write(vector.y);
    stream.Write(vector.z);
}

bool ReadVector(BitStream& stream, NiPoint3& vector)
{
    return stream.Read(vector.x) && stream.Read(vector.y) && stream.Read(vector.z);
}

// A presence bit, then the vector when it is present; an absent vector reads as zero.
void WriteOptionalVector(BitStream& stream, const NiPoint3& vector)
{
    const bool present = PhysFrameStats::IsPresent(vector);
    stream.Write(present);
    if (present)
    {
        WriteVector(stream, vector);
    }
}

bool ReadOptionalVector(BitStream& stream, NiPoint3& vector)
{
    // Cleared before the presence bit is read, so an absent vector cannot keep the value of an
    // earlier read.
    vector = NiPoint3(0.0f, 0.0f, 0.0f);
    bool present = false;
    if (!stream.ReadBool(present))
    {
        return false;
    }
    return !present || ReadVector(stream, vector);
}

bool IsFiniteVector(const NiPoint3& vector)
{
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}
} // namespace

void PhysFrameStats::Write(BitStream& stream) const
{
    WriteVector(stream, position);
    stream.Write(rotation.m_fX);
    stream.Write(rotation.m_fY);
    stream.Write(rotation.m_fZ);
    stream.Write(rotation.m_fW);
    stream.Write(supported);
    WriteOptionalVector(stream, linearVelocity);
    WriteOptionalVector(stream, angularVelocity);
    stream.Write(inLocalSpace);
    if (inLocalSpace)
    {
        stream.Write(localSpaceObjectID);
        WriteVector(stream, localPosition);
        WriteOptionalVector(stream, localLinearVelocity);
    }
}

bool PhysFrameStats::Read(BitStream& stream)
{
    // Reading stops at the first failure, leaving earlier fields already overwritten, so a false
    // result means the whole object is unusable.
    if (!ReadVector(stream, position) || !stream.Read(rotation.m_fX) || !stream.Read(rotation.m_fY) ||
        !stream.Read(rotation.m_fZ) || !stream.Read(rotation.m_fW) || !stream.ReadBool(supported) ||
        !ReadOptionalVector(stream, linearVelocity) || !ReadOptionalVector(stream, angularVelocity) ||
        !stream.ReadBool(inLocalSpace))
    {
        return false;
    }
    // Reset even when no local block follows; otherwise a reused object would keep its previous
    // parent and offsets.
    localSpaceObjectID = 0;
    localPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    localLinearVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
    if (!inLocalSpace)
    {
        return true;
    }
    return stream.Read(localSpaceObjectID) && ReadVector(stream, localPosition) &&
           ReadOptionalVector(stream, localLinearVelocity);
}

// Separate from Read, which succeeds on any bits that fill the fields. Callers need both checks
// before using received values.
bool PhysFrameStats::IsFinite() const
{
    return IsFiniteVector(position) && std::isfinite(rotation.m_fW) && std::isfinite(rotation.m_fX) &&
           std::isfinite(rotation.m_fY) && std::isfinite(rotation.m_fZ) && IsFiniteVector(linearVelocity) &&
           IsFiniteVector(angularVelocity) && IsFiniteVector(localPosition) &&
           IsFiniteVector(localLinearVelocity);
}
