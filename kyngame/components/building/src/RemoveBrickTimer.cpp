/*
 * Removes one brick from its visualisation when the timer fires, or does nothing if the shared
 * pointer cell, held only weakly, has expired by then.
 */
#include "kyngame/components/building/RemoveBrickTimer.h"

#include "kyngame/components/building/BrickVisualization.h"

RemoveBrickTimer::RemoveBrickTimer(std::weak_ptr<BrickVisualization*> visualization, KYNOBJID brickObject)
    : mVisualization(std::move(visualization)), mBrickObject(brickObject)
{
}

int32_t RemoveBrickTimer::timerCall()
{
    if (const std::shared_ptr<BrickVisualization*> visualization = mVisualization.lock())
    {
        (*visualization)->RemoveBrickFromVisualization(mBrickObject, 0.0f);
    }
    return 1;
}
