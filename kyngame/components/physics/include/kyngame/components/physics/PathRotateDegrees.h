#pragma once

#include "kyngame/components/physics/PathMovement.h"

// Turns a character by an angle at a speed, or at once while the instant flag is set.
class PathRotateDegrees : public PathMovement
{
public:
    using PathMovement::PathMovement;

    // Always true.
    bool Startup(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    std::u16string GetTypeName() const override { return u"RotateDegrees"; }

    float GetRotated() const { return mRotated; }

private:
    int32_t RunNormal(float frameTime);
    int32_t RunInstant();

    float mRotated = 0.0f;
    float mTargetAngle = 0.0f;
    bool mDone = false;
};
