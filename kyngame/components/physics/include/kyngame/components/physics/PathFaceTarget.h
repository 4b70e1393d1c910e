#pragma once

#include "kyngame/components/physics/PathMovement.h"

// Turns a character until it faces an object or a point, and, when asked, keeps facing a moving object.
class PathFaceTarget : public PathMovement
{
public:
    using PathMovement::PathMovement;

    // Always true.
    bool Startup(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    std::u16string GetTypeName() const override { return u"FaceTarget"; }

    float GetTolerance() const { return mDegreesOff; }

    // The smallest tolerance a FaceTarget can ask for, in degrees.
    static constexpr float kMinimumDegreesOff = 1.0f;

private:
    int32_t RunNormal(float frameTime);

    KYNOBJID mTargetID = 0;
    // Radians.
    float mDegreesOff = 0.0f;
    bool mKeepFacingTarget = false;
    bool mArrivalSent = false;
    bool mInstantTurn = false;
};
