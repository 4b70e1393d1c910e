/*
 * Waits on a flying caster and, when run, casts the action that fits how the flight ended.
 * OnMovementHit stores the last movement report, and run reads it to choose between the hit, enemy
 * and ground actions. The choice is written to a fresh stream and synced under the handle that
 * AirMovementBehavior::cast wrote earlier.
 */
#include "kyngame/AirMovementStatusEffect.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CancelAirMovement.h"
#include "gamemessages/IsEnemy.h"
#include "kyngame/AirMovementBehavior.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

AirMovementStatusEffect::AirMovementStatusEffect(const BehaviorArgs& castArgs, int32_t ground, int32_t hit,
                                                 int32_t hitEnemy, uint32_t handle)
    : KYNStatusEffect(castArgs.casterID, -1, kNoInterval, AirMovementBehavior::kTemplateID, true),
      args(castArgs), skillInstanceID(castArgs.skillInstanceID), groundAction(ground), hitAction(hit),
      hitEnemyAction(hitEnemy), behaviorHandle(handle)
{
}

void AirMovementStatusEffect::end(bool early)
{
    // Only an early end cancels the movement; after a normal end the flight is left as it is.
    if (early)
    {
        GameMsgWrapper<CancelAirMovement> cancel(ownerID);
        SendToObject(cancel);
    }
}

bool AirMovementStatusEffect::run()
{
    args.collectCooldown = false;
    BitStream stream;
    int32_t followUp = 0;
    KYNOBJID target = 0;
    // The enemy action is looked at only inside this branch, so it replaces a nonzero hitAction
    // and never stands alone.
    if (hit && hitObjectID != 0 && hitAction != 0)
    {
        followUp = hitAction;
        if (hitEnemyAction != 0)
        {
            GameMsgWrapper<IsEnemy> enemy(args.casterID);
            enemy.msg.targetID = hitObjectID;
            SendToObject(enemy);
            if (enemy.msg.enemy)
            {
                // Only an enemy hit retargets the follow-up. In the other cases the written target
                // stays 0 and args keeps the target of the original cast.
                args.targetID = hitObjectID;
                target = hitObjectID;
                followUp = hitEnemyAction;
            }
        }
    }
    else if (movementState == MovementHitInfo::kOnGround && groundAction != 0)
    {
        followUp = groundAction;
    }
    // Action and target go first in the stream, ahead of whatever the follow-up writes, because
    // the waiting side was paused without an action.
    stream.Write(followUp);
    stream.Write(target);
    if (followUp == 0)
    {
        // With nothing to cast the sync is still sent, so the handle is answered with action 0.
        BehaviorSyncSkill(&args, &stream, &behaviorHandle);
        return true;
    }
    std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(followUp);
    if (behavior == nullptr)
    {
        GetKynLogger().LogF(4, u"make behavior failed in AirMovementStatusEffect %d", followUp);
        return true;
    }
    CastFollowUpAndSync(*behavior, &args, &stream, behaviorHandle);
    return true;
}

void AirMovementStatusEffect::OnMovementHit(const MovementHitInfo* info)
{
    // A null report leaves the previously stored values in place.
    if (info != nullptr)
    {
        hit = info->hit;
        movementState = info->movementState;
        hitObjectID = info->hitObjectID;
    }
}
