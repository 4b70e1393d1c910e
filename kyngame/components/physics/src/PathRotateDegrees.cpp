/*
 * Turns an object by a set yaw angle: Startup turns the message's degrees into a radian target and
 * a signed speed, and Run feeds yaw inputs, adding each to mRotated, until the turn is done.
 */
#include "kyngame/components/physics/PathRotateDegrees.h"

#include "gamemessages/RotateByDegrees.h"

#include <cmath>

namespace
{
// Within this many radians of its angle the turn completes with its current step.
constexpr float kDoneWithin = 0.1f;
} // namespace

bool PathRotateDegrees::Startup(GameMessageBase& message)
{
    mRotated = 0.0f;
    mDone = false;
    if (message.messageID == RotateByDegrees::kID)
    {
        auto& rotate = static_cast<RotateByDegrees&>(message);
        mTargetAngle = rotate.degrees * 3.1415927f / 180.0f;
        float speed = rotate.speed;
        if (mTargetAngle < 0.0f && speed > 0.0f)
        {
            speed = -speed;
        }
        SetSpeedFactor(speed);
    }
    return true;
}

int32_t PathRotateDegrees::Run(uint32_t, float frameTime)
{
    return IsInstant() ? RunInstant() : RunNormal(frameTime);
}

int32_t PathRotateDegrees::RunNormal(float frameTime)
{
    // The final step still returns kRunning; arrival is reported on the next call, with no new
    // input.
    if (mDone)
    {
        return kArrived;
    }
    const float left = mTargetAngle - mRotated;
    if (std::fabs(left) < kDoneWithin)
    {
        mDone = true;
    }
    float yaw = GetSpeedFactor() * frameTime;
    // Prevents overshoot: with 0.05 left and a step of 0.08, yaw becomes 0.05.
    if (std::fabs(yaw) > std::fabs(left))
    {
        yaw = left;
    }
    mRotated += yaw;
    SetInputs(yaw, 0.0f, 0.0f);
    return kRunning;
}

int32_t PathRotateDegrees::RunInstant()
{
    SetInputs(mTargetAngle - mRotated, 0.0f, 0.0f);
    mRotated = mTargetAngle;
    mDone = true;
    return kArrived;
}
