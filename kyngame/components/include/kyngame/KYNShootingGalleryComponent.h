#pragma once

#include "kyngame/KYNComponent.h"

// The shooting gallery's component, as far as its start timer needs it: whether it waits for the start, and
// the activity's start time (-1.0 or less: none).
class KYNShootingGalleryComponent : public KYNComponent
{
public:
    bool IsWaitingForStart() const { return mWaitingForStart; }
    void SetWaitingForStart(bool waiting) { mWaitingForStart = waiting; }
    float GetActivityStartTime() const { return mActivityStartTime; }
    void SetActivityStartTime(float time) { mActivityStartTime = time; }

private:
    bool mWaitingForStart = false;
    float mActivityStartTime = -1.0f;
};
