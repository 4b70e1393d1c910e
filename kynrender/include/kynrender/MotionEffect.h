#pragma once

#include "kynrender/RenderEffect.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

// Base of the motions that move, turn and scale an object's scene node for a while without moving its game
// object: each frame the node is put back on the object's position and rotation, then displaced by the
// motion. All motions share one type, so an object plays one at a time.
class MotionEffect : public RenderEffect
{
public:
    MotionEffect(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fDuration);

    void Run(float fFrameTime) override;
    // Puts the node back exactly on its object; the scale stays as the motion left it.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_MOTION; }

    // This frame's displacement from the object's position and the turn after its rotation; the caller hands
    // in (0, 0, 0) and the identity.
    virtual void Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation) = 0;

    int32_t motionID;
    float duration;
    KYNOBJID objectID;

protected:
    // Sets the node's scale to |fScale|; a scale of no number leaves it.
    void SetNodeScale(float fScale) const;
    // Part of the way from 0 to 1 after fProgress of fLength; a length that is not positive is over at once.
    static float Progress(float fProgress, float fLength);
    // Moves the motion's clock on by the frame, ends the motion once the clock reaches its duration, and
    // answers the part of fLength gone by.
    float Advance(float& fProgress, float fFrameTime, float fLength);

private:
    void Place(const NiPoint3& kPosition, const NiQuaternion& kObjectRotation, const NiPoint3& kOffset,
               const NiQuaternion& kRotation) const;
};
