/*
 * Picks one of two child behaviors by a single test and casts it. The tests are tried in a fixed
 * order, distance, then imagination, then enemy faction, and only the first one configured counts.
 * For the first two the deciding client writes its answer as one bit and a replaying client reads
 * it, so both take the same branch before the child uses the stream.
 */
#include "kyngame/SwitchBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsEnemy.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

constexpr int32_t kSphere = 1;

// The decision of a test whose outcome only the deciding client knows.
bool DecideOrRead(BehaviorArgs* args, BitStream* stream, bool decided)
{
    // decided counts only when writing; a replaying client takes the bit from the stream, whatever
    // it worked out itself.
    if (args->writeStream)
    {
        stream->Write(decided);
        return decided;
    }
    return stream->ReadBit();
}

} // namespace

int32_t SwitchBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"SwitchBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    const float distance = GetParameter(parameters, u"distance", -1.0f);
    const int32_t imagination = ParameterToInt32(GetParameter(parameters, u"imagination", 0.0f));
    const bool isEnemyFaction = GetParameter(parameters, u"isEnemyFaction", 0.0f) == 1.0f;
    const int32_t actionTrue = ParameterToInt32(GetParameter(parameters, u"action_true", 0.0f));
    const int32_t actionFalse = ParameterToInt32(GetParameter(parameters, u"action_false", 0.0f));

    GameMsgWrapper<GetPosition> position(args->casterID);
    SendToObject(position);
    int32_t chosen = 0;
    if (distance > -1.0f)
    {
        // The area query is skipped when replaying, since DecideOrRead would ignore its answer.
        const bool near = args->writeStream && isLessThanDistance(args->targetID, position.msg.pos, distance);
        chosen = DecideOrRead(args, stream, near) ? actionTrue : actionFalse;
    }
    else if (imagination > 0)
    {
        GameMsgWrapper<GetImagination> current(args->casterID);
        SendToObject(current);
        chosen =
            DecideOrRead(args, stream, current.msg.imagination >= imagination) ? actionTrue : actionFalse;
    }
    else if (isEnemyFaction)
    {
        // Every client asks its own copy of the objects; nothing travels.
        GameMsgWrapper<IsEnemy> enemy(args->originatorID);
        enemy.msg.targetID = args->targetID;
        SendToObject(enemy);
        chosen = enemy.msg.enemy ? actionTrue : actionFalse;
    }
    // With no test configured chosen stays 0, and an action of 0 or less casts nothing.
    return chosen > 0 ? CastChild(chosen, args, stream) : 0;
}

bool SwitchBehavior::isLessThanDistance(KYNOBJID target, const NiPoint3& centre, float distance)
{
    return ObjectsInArea(centre, distance, kSphere).count(target) != 0;
}
