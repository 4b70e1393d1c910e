/*
 * Keeps a node on its game object, displaced by a motion. Each frame Run samples the object's
 * position and rotation, lets the derived Update fill in an offset and a turn, and has Place
 * combine them on the node. Derived motions call Advance to step their clock and SetNodeScale to
 * size the node. Shutdown puts the node back on the object with no displacement.
 */
#include "kynrender/MotionEffect.h"

#include "EffectQueries.h"

#include "kynutil/KynFrameTimer.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsFinite(const NiPoint3& k)
{
    return std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z);
}

bool IsFinite(const NiQuaternion& k)
{
    return std::isfinite(k.GetW()) && std::isfinite(k.GetX()) && std::isfinite(k.GetY()) &&
           std::isfinite(k.GetZ());
}
} // namespace

MotionEffect::MotionEffect(NiNode* pkNode, KYNOBJID iObjectID, int32_t iMotionID, float fDuration)
    : RenderEffect(pkNode), motionID(iMotionID), duration(fDuration), objectID(iObjectID)
{
}

void MotionEffect::Place(const NiPoint3& kPosition, const NiQuaternion& kObjectRotation,
                         const NiPoint3& kOffset, const NiQuaternion& kRotation) const
{
    if (!node)
    {
        return;
    }
    // A displacement of no number leaves the node on its object.
    const NiPoint3 kTranslate = kPosition + (IsFinite(kOffset) ? kOffset : NiPoint3::ZERO);
    // The motion's turn is multiplied on the right, so it applies within the object's own
    // rotation.
    const NiQuaternion kTurn = kObjectRotation * (IsFinite(kRotation) ? kRotation : NiQuaternion());
    // If the object's own position is not finite, the node keeps its last translation; the
    // rotation below is guarded in the same way.
    if (IsFinite(kTranslate))
    {
        node->SetTranslate(kTranslate);
    }
    if (IsFinite(kTurn))
    {
        NiMatrix3 kMatrix;
        kTurn.ToRotation(kMatrix);
        node->SetRotate(kMatrix);
    }
    // Update takes seconds while the timer counts milliseconds: 3500 ms becomes 3.5.
    node->Update(static_cast<float>(GetKynFrameTimer().GetTimeMs()) * 0.001f);
}

void MotionEffect::Run(float fFrameTime)
{
    RenderEffect::Run(fFrameTime);
    // The object's place is taken before the motion moves on: whatever the object does on hearing the motion
    // end counts from the next frame.
    const NiPoint3 kPosition = EffectQueries::PositionOf(objectID);
    const NiQuaternion kObjectRotation = EffectQueries::RotationOf(objectID);
    NiPoint3 kOffset = NiPoint3::ZERO;
    NiQuaternion kRotation;
    Update(fFrameTime, kOffset, kRotation);
    Place(kPosition, kObjectRotation, kOffset, kRotation);
}

void MotionEffect::Shutdown()
{
    if (node)
    {
        Place(EffectQueries::PositionOf(objectID), EffectQueries::RotationOf(objectID), NiPoint3::ZERO,
              NiQuaternion());
    }
}

void MotionEffect::SetNodeScale(float fScale) const
{
    if (node && std::isfinite(fScale))
    {
        node->SetScale(std::fabs(fScale));
    }
}

float MotionEffect::Progress(float fProgress, float fLength)
{
    // The negated test also catches a length of no number; an empty motion counts as complete,
    // which avoids dividing by zero.
    if (!(fLength > 0.0f))
    {
        return 1.0f;
    }
    const float t = fProgress / fLength;
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
}

// The end is judged against the whole duration, the returned fraction against fLength. With a
// duration of 3 and a length of 2, a progress of 2.5 returns 1 while the effect stays active.
float MotionEffect::Advance(float& fProgress, float fFrameTime, float fLength)
{
    fProgress += fFrameTime;
    if (!(fProgress < duration))
    {
        active = false;
    }
    return Progress(fProgress, fLength);
}
