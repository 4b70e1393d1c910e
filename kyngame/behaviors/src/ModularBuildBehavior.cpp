/*
 * Picks up or puts down a model or a module, depending on the caster's build type and on whether
 * it holds anything. The cast looks for an item in slot Extra_1, asks the object concerned whether
 * it accepts the build type, and then hands over to one of four helpers. Each helper ends by
 * sending one message to the caster; the two for picking up first check the state of the client
 * and may refuse.
 */
#include "kyngame/ModularBuildBehavior.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/ModuleDropped.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/PlacePropertyModel.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

constexpr int32_t kModelBuildType = 1;
constexpr int32_t kFirstModuleBuildType = 2;
constexpr int32_t kLastModuleBuildType = 6;

int32_t ClientState()
{
    // dynamic_cast of a null pointer is null, so an absent machine and one of another class both
    // end as -1.
    const auto* machine = dynamic_cast<const KYNMainStateMachine*>(GetKYNMainStateMachine().get());
    return machine != nullptr ? machine->GetCurrentState() : -1;
}

} // namespace

int32_t ModularBuildBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ModularBuildBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const KYNOBJID caster = args->casterID;
    // Goes into the second argument of SendToObject for drops and for model pickups, so these are
    // sent differently when the cast is not the caster's own. A module pickup passes false either
    // way.
    const bool replaying = !args->isCaster;
    GameMsgWrapper<GetEquippedItems> equipped(caster);
    SendToObject(equipped, false);
    const auto held = equipped.msg.equippedList.find(u"Extra_1");
    const bool holding = held != equipped.msg.equippedList.end();
    // The object the build check is put to: the held item if there is one, else the target.
    const KYNOBJID handled = holding ? held->second.id : args->targetID;
    GameMsgWrapper<GetBuildType> buildType(caster);
    SendToObject(buildType, false);
    GameMsgWrapper<CheckBuildType> check(handled);
    check.msg.buildType = buildType.msg.buildType;
    // A refusal returns 1, as does a build type outside 1 to 6. Only a pickup barred by the client
    // state returns 0.
    if (!SendToObject(check, false))
    {
        return 1;
    }
    const int32_t type = buildType.msg.buildType;
    if (type == kModelBuildType)
    {
        return holding ? dropModel(caster, replaying) : pickupModel(caster, args->targetID, replaying);
    }
    if (type >= kFirstModuleBuildType && type <= kLastModuleBuildType)
    {
        return holding ? dropModule(caster, handled, replaying) : pickupModule(caster, args->targetID);
    }
    return 1;
}

int32_t ModularBuildBehavior::dropModule(KYNOBJID casterID, KYNOBJID moduleID, bool replaying)
{
    // The module itself is asked for its template, part code and build type; the caster then gets
    // all three together with the module's id.
    GameMsgWrapper<GetZIM> templ(moduleID);
    SendToObject(templ, false);
    GameMsgWrapper<ModuleInfo> info(moduleID);
    SendToObject(info, false);
    GameMsgWrapper<ModuleDropped> dropped(casterID);
    dropped.msg.iPartCode = info.msg.iPartCode;
    dropped.msg.iBuildType = info.msg.iBuildType;
    dropped.msg.templateID = templ.msg.objtemplate;
    dropped.msg.placedPartID = moduleID;
    SendToObject(dropped, replaying);
    return 1;
}

int32_t ModularBuildBehavior::pickupModule(KYNOBJID casterID, KYNOBJID moduleID)
{
    if (ClientState() == kNoModulePickupState)
    {
        return 0;
    }
    GameMsgWrapper<ModulePickedUp> picked(casterID);
    picked.msg.moduleID = moduleID;
    SendToObject(picked, false);
    return 1;
}

int32_t ModularBuildBehavior::dropModel(KYNOBJID casterID, bool replaying)
{
    GameMsgWrapper<PlacePropertyModel> place(casterID);
    SendToObject(place, replaying);
    return 1;
}

int32_t ModularBuildBehavior::pickupModel(KYNOBJID casterID, KYNOBJID modelID, bool replaying)
{
    if (ClientState() == kNoModelPickupState)
    {
        return 0;
    }
    GameMsgWrapper<DeleteModelFromClient> remove(casterID);
    remove.msg.modelID = modelID;
    SendToObject(remove, replaying);
    return 1;
}
