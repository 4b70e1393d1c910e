#pragma once

#include "kyngame/KYNTimerCallback.h"

#include <memory>

class BrickVisualization;

// Takes one brick out of a visualisation later; once the visualisation is gone the timer does nothing.
class RemoveBrickTimer : public KYNTimerCallback
{
public:
    RemoveBrickTimer(std::weak_ptr<BrickVisualization*> visualization, KYNOBJID brickObject);

    int32_t timerCall() override;

private:
    std::weak_ptr<BrickVisualization*> mVisualization;
    KYNOBJID mBrickObject;
};
