/*
 * Answers bounds queries for the scene and hands grid height and placement tests to mClickStick. A
 * placement test turns the screen point into a ray first and fails if it cannot. updateCanInsert
 * keeps the result in mCanInsert, which getConnectingBricks relies on, so call updateCanInsert
 * first.
 */
#include "kynruzadezoreru/B3BRIKConnectivity.h"

bool B3BRIKConnectivity::getModelBounds(BRIK::BoundingBox& bounds)
{
    if (!mDatabase || !mScene)
    {
        return false;
    }
    mScene->GetBoundingBox(bounds);
    return true;
}

void B3BRIKConnectivity::setClickStickGridHeight(float height)
{
    if (mClickStick)
    {
        mClickStick->SetGridHeight(height);
    }
}

bool B3BRIKConnectivity::canInsertAt(int32_t x, int32_t y)
{
    BRIK::Vector3 origin(0.0f, 0.0f, 0.0f);
    BRIK::Vector3 direction(0.0f, 0.0f, 0.0f);
    if (!mClickStick || !convertToQVRay(x, y, origin, direction))
    {
        return false;
    }
    return mClickStick->CanInsert(&origin, &direction);
}

bool B3BRIKConnectivity::updateCanInsert(int32_t x, int32_t y)
{
    mCanInsert = canInsertAt(x, y);
    return mCanInsert;
}

BRIK::QVBrickList* B3BRIKConnectivity::getConnectingBricks()
{
    return mClickStick && mCanInsert ? mClickStick->GetConnectedBricks() : nullptr;
}
