/*
 * Whirls the bricks up from the pile and spirals them in around the target. A run's phase, elapsed
 * time over mDuration, picks what happens: below 0.167 bricks are thrown up, below 0.33 they are
 * carried towards the target, and from there on they are placed directly on shrinking circles.
 * When idle, bricks that have come to rest get an upward kick. Spiral data is kept in mSwirls by
 * the brick's place in the list, not by object id.
 */
#include "kyngame/components/building/BrickVisualizationSwirl.h"

#include "BrickMessages.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"

#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/PlayFXEffect.h"
#include "kynutil/KynFrameTimer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
// The phases of a run: thrown up at the pile, carried to the model, spiralling in.
constexpr float kCarryPhase = 0.167f;
constexpr float kSpiralPhase = 0.33f;
constexpr float kThrowClearance = 4.0f;
constexpr float kRestingSpeedSquared = 0.00001f;

float Draw()
{
    return BrickMessages::RandomUnitFloat();
}

// The angle of a unit vector from +Z about the up axis, negative towards -X.
float AngleFromZ(const NiPoint3& unit)
{
    // Rounding can push z slightly past 1, where acos gives no number, so both ends are answered
    // directly. The result fits the sine for x and cosine for z used by the spiral: (1, 0, 0)
    // gives half of pi and (-1, 0, 0) gives minus that.
    if (unit.z <= -1.0f)
    {
        return kPi;
    }
    if (unit.z >= 1.0f)
    {
        return 0.0f;
    }
    const float angle = std::acos(unit.z);
    return unit.x < 0.0f ? -angle : angle;
}
} // namespace

const BrickVisualizationSwirl::SwirlRecord* BrickVisualizationSwirl::FindSwirlRecord(uint32_t index) const
{
    const auto swirl = mSwirls.find(index);
    return swirl != mSwirls.end() ? &swirl->second : nullptr;
}

void BrickVisualizationSwirl::DoBrickVisualization(float seconds)
{
    if (mState == kStateStopped || mHelper == nullptr || mHelper->GetBrickList().empty())
    {
        return;
    }
    KYNInterfaceTable& table = Table();
    PhysicsGetGravityMsg gravity;
    table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &gravity, KYN_MSG_SITE);
    BrickInfoList& bricks = mHelper->EditBrickList();
    for (uint32_t i = 0; i < bricks.size(); ++i)
    {
        const KYNOBJID object = bricks[i].spawnedObject;
        if (mState == kStateIdle)
        {
            GameMsgWrapper<GetLinearVelocity> velocity(object);
            if (object != 0 && table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &velocity, KYN_MSG_SITE) &&
                velocity.msg.linVelocity.SqrLength() < kRestingSpeedSquared)
            {
                SendVelocity(object, NiPoint3(0.0f, 5.0f + 10.0f * Draw(), 0.0f));
            }
            continue;
        }
        const auto nowMs = static_cast<float>(GetKynFrameTimer().GetTimeMs());
        // A zero stamp marks a run not yet begun. Stop sets it back to zero, so the next run
        // starts its own clock.
        if (mStartStamp == 0.0f)
        {
            mStartStamp = nowMs;
        }
        const float elapsed = (nowMs - mStartStamp) / 1000.0f;
        // A run without a duration is over at once.
        const float phase = mDuration > 0.0f ? elapsed / mDuration : 2.0f;
        if (phase > 1.0f)
        {
            // Stop has the helper despawn the bricks, so the loop over their list must end here.
            // Clearing the flag lets the next run play its effect.
            Stop(false, true);
            mRebuildEffectPlayed = false;
            return;
        }
        NiPoint3 p;
        if (object == 0 || !GetObjectPosition(object, p))
        {
            continue;
        }
        PhysicsGetHeightMsg ground;
        ground.x = p.x;
        ground.y = p.y;
        ground.z = p.z;
        ground.useRay = true;
        // Without a ground height the brick's own height stands in, which makes it count as low
        // and be thrown up.
        const float h =
            table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE) ? ground.y : p.y;
        GameMsgWrapper<GetLinearVelocity> velocity(object);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &velocity, KYN_MSG_SITE);
        NiPoint3 v = velocity.msg.linVelocity;

        SwirlRecord& swirl = mSwirls[i];
        if (bricks[i].spawnTime == 0.0f)
        {
            bricks[i].spawnTime = Now();
            NiPoint3 offset = p - mStartPosition;
            swirl.radius = offset.Length();
            offset.Unitize();
            swirl.angle = AngleFromZ(offset);
            swirl.angularSpeed = 10.0f + 5.0f * Draw();
        }
        if (phase < kCarryPhase)
        {
            if (p.y < h + kThrowClearance)
            {
                SendVelocity(object, NiPoint3(v.x, 10.0f + 10.0f * Draw(), v.z));
            }
            continue;
        }
        if (phase < kSpiralPhase)
        {
            v.y = p.y > h + kThrowClearance ? v.y + gravity.gravity.y * seconds : 10.0f + 10.0f * Draw();
            // mDuration is above zero here, as the phase would otherwise be 2. With a duration of
            // 6, a target 10 units off gives about 10 units per second for the 0.98 seconds this
            // phase lasts.
            const float carry = kCarryPhase * mDuration;
            v.x = (mTargetPosition.x - mStartPosition.x) / carry;
            v.z = (mTargetPosition.z - mStartPosition.z) / carry;
            SendVelocity(object, v);
            continue;
        }
        if (!mRebuildEffectPlayed)
        {
            BrickMessages::SendTo<PlayFXEffect>(table, mBuildFocusObject,
                                                [](PlayFXEffect& play)
                                                {
                                                    play.effectType = u"rebuild";
                                                    play.priority = 1.07f;
                                                });
            mRebuildEffectPlayed = true;
        }
        // k grows from 0 near the start of the spiral to 1 at its end, speeding up the turn and
        // pulling the radius in. At phase 2/3 k is 0.5 and a radius of 8 has shrunk to 4; the
        // shrinking stops at 1.
        const float k = std::clamp(1.5f * phase - 0.5f, 0.0f, 1.0f);
        if (swirl.height == 0.0f)
        {
            swirl.height = p.y;
        }
        const float step = kPi * seconds * swirl.angularSpeed * k;
        swirl.angle += swirl.clockwise ? step : -step;
        const float radius = std::max(1.0f, (1.0f - k) * swirl.radius);
        SendPosition(object, NiPoint3(mTargetPosition.x + radius * std::sin(swirl.angle), swirl.height,
                                      mTargetPosition.z + radius * std::cos(swirl.angle)));
        // The position is set directly, so leftover speed would carry the brick off its circle
        // between frames.
        SendVelocity(object, NiPoint3::ZERO);
    }
}
