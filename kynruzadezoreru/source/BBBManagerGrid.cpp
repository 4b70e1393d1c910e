/*
 * Builds the translucent bubble around the build area, keeps the visual grid at the bottom of the
 * model, and marks what the click stick content would connect to as the mouse moves. For each move
 * the marks of the last position are taken down first, then the connectivity decides whether the
 * content can go in. A refusal tints the carried parts, while an acceptance stores the connecting
 * bricks in mConnectingBricks and shows their bounds. That list has to survive until the next
 * move, because it tells which bounds to hide again.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "BBBRenderPipeServices.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "kynrender/GrayBubbleColour.h"
#include "kynrender/ShaderManager.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynruzadezoreru/B3Brick.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int32_t kSeparateBuildSpace = 0;
// The bubble stands a little outside the build area's border and above and below its height range.
constexpr float kBubbleOffset = 0.05f;
// Added to the half height, so the top and the bottom each move out by 0.1.
constexpr float kBubbleHeightMargin = 2.0f * kBubbleOffset;
constexpr int32_t kBubbleRenderMode = 2;
constexpr int32_t kBubbleRenderPass = 71;
constexpr std::array<float, 4> kBubbleColour = {0.0878f, 0.117f, 0.132f, 0.75f};
// Changes of the ground smaller than this leave the grid and the click stick where they are.
constexpr float kGroundTolerance = 0.00001f;
const NiColorA kCannotPlace(4.0f, 0.0f, 0.0f, 1.0f);
const NiColorA kConnecting(0.0f, 4.0f, 0.0f, 1.0f);

// The brick object of every brick of the list that has one.
template <class Action> void ForEachBrickObject(BRIK::QVBrickList* list, Action action)
{
    // A null list counts as empty, so callers can pass an unset handle without a check.
    const uint32_t count = list != nullptr ? list->GetNumberOfBricks() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        QVHandle<BRIK::QVBrick> brick(list->GetBrick(i));
        if (B3Brick* object = B3Brick::FromLibrary(brick.get()))
        {
            action(*object);
        }
    }
}
} // namespace

void BBBManager::buildAreaBubble()
{
    // The outline check also guards points.front() below, which needs at least one point.
    if (mEntry.placementKind == kSeparateBuildSpace || mBounds.outline.empty())
    {
        return;
    }
    // With bottom 0 and top 10 the half height is 5.1 around a centre of 5, so the bubble reaches
    // from -0.1 to 10.1.
    const float halfHeight = (mBounds.top - mBounds.bottom) / 2.0f + kBubbleHeightMargin;
    const float centreY = (mBounds.top + mBounds.bottom) / 2.0f;
    std::vector<NiPoint3> points = mBounds.outline;
    NiPoint3 minimum = points.front();
    NiPoint3 maximum = minimum;
    for (const NiPoint3& point : points)
    {
        minimum = NiPoint3(std::min(minimum.x, point.x), std::min(minimum.y, point.y),
                           std::min(minimum.z, point.z));
        maximum = NiPoint3(std::max(maximum.x, point.x), std::max(maximum.y, point.y),
                           std::max(maximum.z, point.z));
    }
    // The middle of the bounding rectangle, not the average of the points, so unevenly spaced
    // corners do not pull it aside.
    const NiPoint3 centre((minimum.x + maximum.x) / 2.0f, centreY, (minimum.z + maximum.z) / 2.0f);
    for (NiPoint3& point : points)
    {
        // Flattened to the centre's height before the offset is taken, which keeps the push
        // outward purely horizontal.
        point.y = centreY;
        const NiPoint3 out = point - centre;
        const float distance = out.Length();
        // A point on the centre has no outward direction and stays.
        if (distance > 0.0f)
        {
            // A point 10 away is scaled by 10.05 / 10 and ends 10.05 away in the same direction.
            point = centre + out * ((distance + kBubbleOffset) / distance);
        }
    }

    if (mBubbleServices == nullptr)
    {
        // Created once and used again for later bubbles; the bubble gets a raw pointer while the
        // manager keeps ownership.
        mBubbleServices = std::make_unique<BBBRenderPipeServices>(
            mTable, BBBRenderPipeServices::ShaderKindFrom::RenderPass);
    }
    NiPointer<FadeoutVolumeGen> bubble =
        new FadeoutVolumeGen(points, halfHeight, true, mBubbleServices.get());
    mBuildAreaBubble = bubble.data();
    bubble->SetParent(mRootNode);
    bubble->SetRenderMode(kBubbleRenderMode);
    bubble->SetRenderPass(kBubbleRenderPass);
    if (ShaderManager* shaders = ShaderManager::Get())
    {
        shaders->GetLibrary().SetGlobalConstant(
            kGrayBubbleColourConstant, static_cast<unsigned int>(kBubbleColour.size()), kBubbleColour.data());
    }
    if (!bubble->IsShown())
    {
        bubble->DoShow();
    }
}

void BBBManager::updateGroundLevel()
{
    BRIK::BoundingBox bounds;
    if (!mConnectivity.getModelBounds(bounds))
    {
        return;
    }
    // The ground never rises above zero: a lowest point of -3.2 gives -3.2, one of 1.5 gives 0.
    const float ground = bounds.minimum.y <= 0.0f ? bounds.minimum.y : 0.0f;
    NiPoint3 position = mVisualGrid->GetPosition();
    if (std::fabs(ground - position.y) > kGroundTolerance)
    {
        // The click stick takes the height with the opposite sign, 3.2 for a ground of -3.2. Both
        // are set together so that the snapping and the drawn grid agree.
        mConnectivity.setClickStickGridHeight(-ground);
        position.y = ground;
        mVisualGrid->SetPosition(position);
    }
}

void BBBManager::moveClickStick(int32_t x, int32_t y)
{
    clearConnectingBricks();
    BRIK::QVClickStick* stick = mConnectivity.GetClickStick();
    QVHandle<BRIK::QVBrickList> carried(stick != nullptr ? stick->GetContent() : nullptr);
    B3Brick::Set carriedBricks;
    ForEachBrickObject(carried.get(),
                       [&carriedBricks](B3Brick& brick) { carriedBricks.insert(B3BrickPtr(&brick)); });
    const B3BrickObject::Set carriedParts = getPartsOfBricks(carriedBricks);
    // Takes off the tint of an earlier refusal, which would otherwise stay on after the content
    // fits again.
    unhighlightItems(carriedParts);
    if (!mConnectivity.updateCanInsert(x, y))
    {
        highlightItems(carriedParts, kCannotPlace);
        return;
    }
    mConnectingBricks.reset(mConnectivity.getConnectingBricks());
    showConnectingBricks();
}

void BBBManager::showConnectingBricks()
{
    ForEachBrickObject(mConnectingBricks.get(), [](B3Brick& brick) { brick.showPartBounds(kConnecting); });
}

void BBBManager::clearConnectingBricks()
{
    if (!mConnectingBricks)
    {
        return;
    }
    // The bounds are hidden before the list is released, as the list is what leads to the bricks.
    ForEachBrickObject(mConnectingBricks.get(), [](B3Brick& brick) { brick.hidePartBounds(); });
    mConnectingBricks.reset();
}
