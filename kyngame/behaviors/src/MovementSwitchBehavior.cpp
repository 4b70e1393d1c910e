/*
 * Casts one child behavior chosen by the caster's motion state. The writing side asks the caster
 * for the state and puts it into the stream; the reading side takes it from there instead of
 * asking, so that both choose by the same state.
 */
#include "kyngame/MovementSwitchBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetMotionState.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t MovementSwitchBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"MovementSwitchBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    const float ground = GetRequiredParameter(parameters, u"ground_action");
    // An action that is not given falls back to the ground action, so a row with only
    // "ground_action" casts the same child in every state.
    const auto action = [&parameters, ground](const char16_t* name)
    { return ParameterToInt32(GetParameter(parameters, name, ground)); };
    const int32_t groundAction = ParameterToInt32(ground);
    const int32_t jumpAction = action(u"jump_action");
    const int32_t airAction = action(u"air_action");
    const int32_t doubleJumpAction = action(u"double_jump_action");
    const int32_t fallingAction = action(u"falling_action");
    const int32_t jetpackAction = action(u"jetpack_action");

    uint32_t state = 0;
    if (args->writeStream)
    {
        GameMsgWrapper<GetMotionState> motion(args->casterID);
        SendToObject(motion);
        state = static_cast<uint32_t>(motion.msg.state);
        // State 0 counts as 1 and is written as 1; like any state outside 2 to 6, it leads to the
        // ground action.
        state = state == 0 ? 1 : state;
        stream->Write(state);
    }
    else
    {
        stream->Read(state);
        state = state == 0 ? 1 : state;
    }
    int32_t chosen = groundAction;
    switch (state)
    {
    case 2:
        chosen = jumpAction;
        break;
    case 3:
        chosen = airAction;
        break;
    case 4:
        chosen = doubleJumpAction;
        break;
    case 5:
        chosen = fallingAction;
        break;
    case 6:
        chosen = jetpackAction;
        break;
    default:
        break;
    }
    // With serializeOnly the state has already passed through the stream, but no child is cast.
    return args->serializeOnly ? 0 : CastChild(chosen, args, stream);
}
