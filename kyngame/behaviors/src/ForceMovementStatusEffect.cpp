/*
 * Waits on a moving object and settles what follows when it hits something or its time runs out.
 * OnMovementHit only stores the report; run then picks an action from it through ChooseAction,
 * casts that action and syncs it to the peers under the handle agreed at cast time. If a hit
 * triggers nothing, the effect rearms itself for the time left.
 */
#include "kyngame/ForceMovementStatusEffect.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CancelForceMovement.h"
#include "gamemessages/IsEnemy.h"
#include "kyngame/ForceMovementBehavior.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <memory>

namespace
{

void CancelMovement(KYNOBJID objectID)
{
    GameMsgWrapper<CancelForceMovement> cancel(objectID);
    SendToObject(cancel);
}

} // namespace

// Copies the cast's arguments, which run later changes.
ForceMovementStatusEffect::ForceMovementStatusEffect(KYNOBJID moved, uint32_t durationMS,
                                                     const BehaviorArgs& castArgs,
                                                     const ForceMovementBehavior& behavior, uint32_t handle)
    : KYNStatusEffect(moved, -1, durationMS, ForceMovementBehavior::kTemplateID, true), args(castArgs),
      skillInstanceID(castArgs.skillInstanceID), hitAction(behavior.hitAction),
      hitActionEnemy(behavior.hitActionEnemy), hitActionFaction(behavior.hitActionFaction),
      collideWithFaction(behavior.collideWithFaction), timeoutAction(behavior.timeoutAction),
      behaviorHandle(handle)
{
}

void ForceMovementStatusEffect::end(bool early)
{
    if (early)
    {
        CancelMovement(ownerID);
    }
}

// Returns the behavior to cast, or 0 for none. Without a hit it is the timeout action, and only
// once no time remains; a hit on something that is no object gives hitAction.
int32_t ForceMovementStatusEffect::ChooseAction() const
{
    if (!hit)
    {
        return remainingMS == 0 ? timeoutAction : 0;
    }
    if (hitObjectID == 0)
    {
        return hitAction;
    }
    const bool byFaction = collideWithFaction != ForceMovementBehavior::kNoFaction;
    // Skips the enemy query when no action could come of it.
    if (hitActionEnemy == 0 && !(hitActionFaction != 0 && byFaction))
    {
        return 0;
    }
    GameMsgWrapper<IsEnemy> enemy(ownerID);
    enemy.msg.targetID = hitObjectID;
    SendToObject(enemy);
    // Faction is checked before enmity. With collideWithFaction 4, hitActionFaction 20 and
    // hitActionEnemy 10, an enemy of faction 4 gives 20 and an enemy of any other faction gives
    // 10.
    if (byFaction && enemy.msg.targetsFaction == collideWithFaction)
    {
        return hitActionFaction;
    }
    return enemy.msg.enemy ? hitActionEnemy : 0;
}

bool ForceMovementStatusEffect::run()
{
    args.collectCooldown = false;
    const int32_t action = ChooseAction();
    BitStream stream;
    if (action != 0)
    {
        args.targetID = hitObjectID;
        // The action comes before the target in the stream, the same layout as the empty result at
        // the end of run.
        stream.Write(action);
        stream.Write(hitObjectID);
        CancelMovement(ownerID);
        std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(action);
        if (behavior != nullptr)
        {
            CastFollowUpAndSync(*behavior, &args, &stream, behaviorHandle);
            return true;
        }
        // The paused peers still learn the movement is over.
        GetKynLogger().LogF(4, u"make behavior failed in ForceMovementStatusEffect %d", action);
        BehaviorSyncSkill(&args, &stream, &behaviorHandle);
        return true;
    }
    if (remainingMS != 0)
    {
        // A hit that triggered nothing: the movement goes on for the time it had left.
        intervalMS = remainingMS > 0 ? static_cast<uint32_t>(remainingMS) : 0;
        // The report is cleared so that, without another hit, the next run sees no time remaining
        // and takes the timeout path. A report with 300 ms left gives an interval of 300; a
        // negative one gives 0.
        hit = false;
        remainingMS = 0;
        hitObjectID = 0;
        return false;
    }
    // Even with nothing to cast, zeros are sent under the handle so that the paused side gets its
    // answer.
    const int32_t noAction = 0;
    const KYNOBJID noTarget = 0;
    stream.Write(noAction);
    stream.Write(noTarget);
    BehaviorSyncSkill(&args, &stream, &behaviorHandle);
    return true;
}

void ForceMovementStatusEffect::OnMovementHit(const MovementHitInfo* info)
{
    if (info != nullptr)
    {
        hit = info->hit;
        movementState = info->movementState;
        hitObjectID = info->hitObjectID;
        remainingMS = info->remainingMS;
    }
}
