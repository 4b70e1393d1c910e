/*
 * Lets a child object be used in place of its parent: checks and requirements for a use are put to
 * the parent and its answers copied back, and a client use is redirected to the parent. Visibility
 * and pick type are handled for the object itself. The parent is looked up for each message, so a
 * change of parent takes effect at once.
 */
#include "kyngame/components/world/KYNGenericActivatorComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"

#include "gamemessages/ActivatorToggle.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/SetVisible.h"

namespace
{
const MessageRegistration<KYNGenericActivatorComponent> kMessages[] = {
    {&MessagePrototype<CheckUseRequirements>, &KYNGenericActivatorComponent::msgCheckUseRequirements},
    {&MessagePrototype<ActivatorToggle>, &KYNGenericActivatorComponent::msgActivatorToggle},
    {&MessagePrototype<ClientUse>, &KYNGenericActivatorComponent::msgClientUse},
    {&MessagePrototype<GetPriorityPickListType>, &KYNGenericActivatorComponent::msgGetPriorityPickListType},
    {&MessagePrototype<GetRequirementsForUse>, &KYNGenericActivatorComponent::msgGetRequirementsForUse},
};
} // namespace

KYNInterfaceTable& KYNGenericActivatorComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNOBJID KYNGenericActivatorComponent::ParentID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetParentID() : 0;
}

bool KYNGenericActivatorComponent::LoadConfigData(const KynNameValue& configData)
{
    // A key that is absent leaves the member as it was, so defaults survive a configuration that
    // sets only one of the two.
    if (configData.HasKey(u"PickType"))
    {
        mPickType = configData.GetInt32(u"PickType");
    }
    if (configData.HasKey(u"pick_priority"))
    {
        mPickPriority = configData.GetFloat(u"pick_priority");
    }
    return true;
}

void KYNGenericActivatorComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // While IsQMActive is true, none of the handlers is registered and the object does not act for
    // its parent.
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kMessages);
    }
}

bool KYNGenericActivatorComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    auto& check = static_cast<CheckUseRequirements&>(message);
    const KYNOBJID parent = ParentID();
    if (parent == 0)
    {
        // Without a parent there is nothing to use, so the answer is a firm no.
        check.bCanUse = false;
        return true;
    }
    GameMsgWrapper<CheckUseRequirements> asked(parent);
    // The question is copied whole, the answer so far included. If nothing at the parent changes
    // bCanUse, the caller gets back the value it sent.
    asked.msg.FailedPreconditionID = check.FailedPreconditionID;
    asked.msg.bCanUse = check.bCanUse;
    asked.msg.eUseResponse = check.eUseResponse;
    asked.msg.itemZIM = check.itemZIM;
    asked.msg.objIDObjectForUse = check.objIDObjectForUse;
    asked.msg.objIDUser = check.objIDUser;
    asked.msg.useType = check.useType;
    SendToGameObjects(&Table(), asked);
    check.bCanUse = asked.msg.bCanUse;
    return true;
}

bool KYNGenericActivatorComponent::msgGetRequirementsForUse(GameMessageBase& message)
{
    const KYNOBJID parent = ParentID();
    if (parent == 0)
    {
        return true;
    }
    auto& ask = static_cast<GetRequirementsForUse&>(message);
    GameMsgWrapper<GetRequirementsForUse> asked(parent);
    SendToGameObjects(&Table(), asked);
    ask.imagination = asked.msg.imagination;
    ask.bricks = asked.msg.bricks;
    return true;
}

bool KYNGenericActivatorComponent::msgClientUse(GameMessageBase& message)
{
    const KYNOBJID parent = ParentID();
    if (parent == 0)
    {
        return false;
    }
    // The message itself is changed, so whoever handles it after this component sees the parent as
    // the target. originalTarget is not touched.
    static_cast<ClientUse&>(message).targetObject = parent;
    return true;
}

bool KYNGenericActivatorComponent::msgActivatorToggle(GameMessageBase& message)
{
    SetVisible visible;
    visible.visible = static_cast<ActivatorToggle&>(message).enabled;
    GetOwner()->iSendMessage(visible);
    return true;
}

bool KYNGenericActivatorComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // Only a higher priority takes over: at 0.5 against 0.5 the earlier answer stands. Raising the
    // message's priority along with the type lets later components compete with this one.
    if (pick.fCurrentPickTypePriority < mPickPriority)
    {
        pick.ePickType = mPickType;
        pick.fCurrentPickTypePriority = mPickPriority;
    }
    return true;
}
