#pragma once

#include "kynrender/MotionEffect.h"

// A hop: the node leaves its object upwards with the process's initial velocity, is pulled back by its
// velocity add, and the object hears MotionEffectComplete when it lands. Every slam of the process shares
// one tuning, which a chat command sets.
class MotionEffectSlam final : public MotionEffect
{
public:
    static constexpr float kDefaultInitialVelocity = 15.0f;
    static constexpr float kDefaultVelocityAdd = -35.0f;

    // The request's camera shake and velocities are not the motion's: the tuning is.
    MotionEffectSlam(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, bool bShakeCamera,
                     float fSlamVelocity, float fAddVelocity);

    void Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation) override;

    // The tuning of every slam from the next one on; velocities that are not numbers are refused.
    static void SetSlamParams(float fInitialVelocity, float fVelocityAdd);
    static float GetInitialVelocity();
    static float GetVelocityAdd();

    uint32_t started = 0;
    float restHeight = 0.0f;
    float velocity = 0.0f;
    float height = 0.0f;
};
