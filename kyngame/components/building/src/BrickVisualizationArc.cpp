/*
 * Flies bricks to their places along arcs, each with its own launch and arrival time. AddBrickInfo
 * or SpawnArcBrick writes a record keyed by object id, and DoBrickVisualization reads it on
 * repeated calls to hide, launch, move and land the brick. Nothing moves unless the state is
 * kStateRunning.
 */
#include "kyngame/components/building/BrickVisualizationArc.h"

#include "kyngame/components/building/BrickVisualizationSettings.h"
#include "kyngame/components/building/KynQBXMLHelper.h"

#include "kynutil/KynMath.h"
#include "kynutil/KynWorldUtils.h"

#include <algorithm>

namespace
{
constexpr int32_t kLandedMotionType = 5;
}

void BrickVisualizationArc::AddBrickInfo(KYNOBJID brickObject, const NiPoint3& position, const NiQuaternion&,
                                         float delay, float duration, bool keepVisible)
{
    ArcRecord& arc = mArcs[brickObject];
    arc.startPosition = position;
    // With now 10, delay 0.5 and duration 2, the brick launches at 10.5 and arrives at 12.5.
    arc.launchTime = Now() + delay;
    arc.arrivalTime = arc.launchTime + duration;
    arc.keepVisible = keepVisible;
}

void BrickVisualizationArc::SpawnArcBrick(uint32_t index, const NiPoint3& start, float delay, float duration)
{
    if (mHelper == nullptr)
    {
        return;
    }
    mHelper->SetSpawnOrigin(start);
    if (index >= mHelper->GetBrickCount())
    {
        return;
    }
    // A brick already out keeps its object and is sent on a fresh flight from the new origin.
    KYNOBJID object = mHelper->SpawnOne(index, false, NiPoint3::ZERO, 0.0f, true, false);
    if (object == 0)
    {
        object = mHelper->GetSpawnedObjectID(index);
    }
    // Returning here keeps an entry for id 0 out of mArcs.
    if (object == 0)
    {
        return;
    }
    ArcRecord& arc = mArcs[object];
    arc.startPosition = start;
    arc.launchTime = Now() + delay;
    arc.arrivalTime = arc.launchTime + duration;
}

const BrickVisualizationArc::ArcRecord* BrickVisualizationArc::FindArcRecord(KYNOBJID brickObject) const
{
    const auto arc = mArcs.find(brickObject);
    return arc != mArcs.end() ? &arc->second : nullptr;
}

void BrickVisualizationArc::DoBrickVisualization(float)
{
    const BrickInfoList* bricks = Bricks();
    if (mState != kStateRunning || bricks == nullptr || bricks->empty())
    {
        return;
    }
    const BrickVisualizationSettings& settings = BrickVisualizationSettings::Arc();
    const float now = Now();
    for (const BrickInfo& brick : *bricks)
    {
        const KYNOBJID object = brick.spawnedObject;
        if (object == 0)
        {
            continue;
        }
        ArcRecord& arc = mArcs[object];
        if (now < arc.launchTime)
        {
            if (!arc.keepVisible)
            {
                SendVisible(object, false);
            }
            continue;
        }
        if (arc.landed)
        {
            continue;
        }
        if (!arc.launched)
        {
            arc.launched = true;
            if (!arc.keepVisible)
            {
                SendVisible(object, true);
            }
            PlayLaunchSoundAndEffects(object);
        }
        // A flight of no length (the default record) is over as it starts.
        const float flight = arc.arrivalTime - arc.launchTime;
        // For a flight from 10.5 to 12.5, t is 0.25 at 11. The clamp holds t at 1 on the landing
        // frame, so a late frame doesn't overshoot.
        const float t = flight > 0.0f ? std::clamp((now - arc.launchTime) / flight, 0.0f, 1.0f) : 1.0f;
        const float e = Gain(settings.flightGain, t);
        NiPoint3 position;
        // One eased value drives the straight path, the added height and the rotation, which keeps
        // them in step. PlaceOf is asked afresh, so SetTarget bends a flight under way.
        LerpVec3(position, arc.startPosition, PlaceOf(brick), e);
        position.y += BumpCurve(e, settings.arcHeight, settings.arcPower);
        SendPosition(object, position);
        NiQuaternion rotation;
        KynWorldUtils::Slerp(rotation, NiQuaternion::IDENTITY, FinalRotationOf(brick), e);
        SendRotation(object, rotation);
        // Runs after the last position and rotation are sent. From the next frame the landed flag
        // skips the brick, so the landing sound isn't repeated.
        if (now >= arc.arrivalTime)
        {
            arc.landed = true;
            PlayLandingSoundAndEffect(object);
            SendMotionState(object, kLandedMotionType);
        }
    }
}
