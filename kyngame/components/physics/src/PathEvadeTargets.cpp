/*
 * Walks the owner away from a set of threats. Add stores a record for a target that answers with
 * its position, and Run asks the threats for their state again, drops one that is dead, gone or
 * outrun, and turns the rest into a single flight point. FleeTo hands that point to the nested
 * mGoTo, which does the steering, so the movement inputs are read from mGoTo and not from this
 * command.
 */
#include "kyngame/components/physics/PathEvadeTargets.h"

#include "gamemessages/EvadeTarget.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/IsDead.h"

PathEvadeTargets::PathEvadeTargets(KYNGameObject* owner, PeLookAhead* probe, bool instant)
    : PathMovement(owner, probe, instant), mGoTo(owner, probe, instant)
{
}

PathEvadeTargets::~PathEvadeTargets() = default;

bool PathEvadeTargets::HandleMessage(GameMessageBase& message)
{
    if (message.messageID == GetMovementInputValues::kID)
    {
        return mGoTo.HandleMessage(message);
    }
    return PathMovement::HandleMessage(message);
}

bool PathEvadeTargets::Add(const EvadeTarget& target)
{
    // Runs before the target is checked, so even a refused target can raise the speed; the fastest
    // request wins and nothing here lowers it.
    if (target.speed > GetSpeedFactor())
    {
        SetSpeedFactor(target.speed);
    }
    if (target.targetID == 0)
    {
        return false;
    }
    GameMsgWrapper<GetPosition> position(target.targetID);
    if (!SendToObject(position))
    {
        return false;
    }
    EvadeRecord record;
    record.point = position.msg.pos;
    record.moveDistance = target.move_dist;
    record.radius = target.radius;
    record.speed = target.speed;
    mTargets.emplace(target.targetID, record);
    return true;
}

void PathEvadeTargets::FleeTo(const NiPoint3& point, uint32_t timeMs, float frameTime)
{
    GoTo goTo;
    goTo.target = point;
    goTo.speed = GetSpeedFactor();
    SetGoal(point);
    mGoTo.Startup(goTo);
    mGoTo.Run(timeMs, frameTime);
}

int32_t PathEvadeTargets::Run(uint32_t timeMs, float frameTime)
{
    if (mTargets.empty())
    {
        // Nothing entered (every Add refused) is nothing to flee from, not a walk to the origin.
        return kFailed;
    }
    NiPoint3 position;
    OwnerPosition(position);
    for (auto entry = mTargets.begin(); entry != mTargets.end(); ++entry)
    {
        GameMsgWrapper<IsDead> dead(entry->first);
        GameMsgWrapper<GetPosition> where(entry->first);
        if (!SendToObject(dead) || dead.msg.bDead || !SendToObject(where))
        {
            // Erasing invalidates the iterator, so the step ends here and the remaining threats
            // are handled on the next one.
            mTargets.erase(entry);
            return mTargets.empty() ? kFailed : kRunningTethered;
        }
        EvadeRecord& record = entry->second;
        const NiPoint3& target = where.msg.pos;
        const float dx = position.x - target.x;
        const float dz = position.z - target.z;
        if (dx * dx + dz * dz >= record.radius * record.radius)
        {
            mTargets.erase(entry);
            return mTargets.empty() ? kStoppedEvading : kRunningTethered;
        }
        // Each axis moves away separately, ties going positive: owner x 10, threat x 7 and
        // moveDistance 5 give 15, while a threat at x 12 gives 5.
        NiPoint3 flight(
            target.x <= position.x ? position.x + record.moveDistance : position.x - record.moveDistance,
            position.y,
            target.z <= position.z ? position.z + record.moveDistance : position.z - record.moveDistance);
        if (mTargets.size() == 1)
        {
            FleeTo(flight, timeMs, frameTime);
            return kRunningTethered;
        }
        record.point = flight;
    }
    // Reached only when the loop erased nothing, so every record holds a point from this step;
    // flight points at x 15 and 19 average to 17.
    NiPoint3 average(0.0f, position.y, 0.0f);
    for (const auto& [id, record] : mTargets)
    {
        average.x += record.point.x;
        average.z += record.point.z;
    }
    average.x /= static_cast<float>(mTargets.size());
    average.z /= static_cast<float>(mTargets.size());
    FleeTo(average, timeMs, frameTime);
    return kRunningTethered;
}
