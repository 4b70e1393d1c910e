/*
 * Keeps the settings that decide how a switch is activated: by collision, pressure, hit or click,
 * by which factions and by how many users. LoadConfigData fills the fields, and Startup then
 * registers handlers according to them, so the configuration must be loaded first. In the editor,
 * messages read and change the same fields and list the controls for them. Outside it, a clickable
 * switch also bids for the pick type. The activation itself does not happen here; this code only
 * stores and reports the rules.
 */
#include "kyngame/components/world/KYNSwitchComponent.h"

#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

// Shared by loading and by editor pushes, so both keep the same rule: the maximum is never left
// below the number required. A missing key keeps the earlier value, which still takes part in the
// comparison.
void KYNSwitchComponent::ReadUsers(const KynNameValue& values)
{
    if (values.HasKey(u"switch_users_max"))
    {
        mUsersMaximum = values.GetInt32(u"switch_users_max");
        // Zero stands for no limit. It is translated before the comparison below; otherwise a
        // maximum of 0 with 3 required would end up as 3 instead of unlimited.
        if (mUsersMaximum == 0)
        {
            mUsersMaximum = kUnlimitedUsers;
        }
    }
    if (values.HasKey(u"switch_users_required"))
    {
        mUsersRequired = values.GetInt32(u"switch_users_required");
    }
    // Runs even when just one of the keys came in. With a maximum of 2, pushing a requirement of 5
    // lifts the maximum to 5; lowering the maximum under the requirement has no lasting effect
    // either.
    if (mUsersMaximum < mUsersRequired)
    {
        mUsersMaximum = mUsersRequired;
    }
}

bool KYNSwitchComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"uses_group_name"))
    {
        mUsesGroupName = configData.GetBool(u"uses_group_name");
    }
    if (configData.HasKey(u"grp_name"))
    {
        mGroupName = configData.GetWString(u"grp_name");
    }
    if (configData.HasKey(u"respond_to_faction"))
    {
        const std::set<int32_t> factions = TouchFactions::Parse(configData.GetWString(u"respond_to_faction"));
        // Loading adds to the factions already in the set, while an editor push replaces the whole
        // set.
        mFactions.insert(factions.begin(), factions.end());
    }
    else
    {
        // Faction 1 is the default only when the key is absent. A key that is present decides
        // alone, whatever Parse makes of it.
        mFactions.insert(1);
    }
    if (configData.HasKey(u"ignore_collision"))
    {
        mActivatesOnCollision = configData.GetBool(u"ignore_collision");
    }
    if (configData.HasKey(u"is_hit_switch"))
    {
        mActivatesOnHit = configData.GetBool(u"is_hit_switch");
    }
    ReadUsers(configData);
    // Has to follow ignore_collision, because it may override it: with ignore_collision false and
    // is_pressure_switch true, the switch ends up activating on collision.
    if (configData.HasKey(u"is_pressure_switch"))
    {
        mActivatesByPressure = configData.GetBool(u"is_pressure_switch");
        // A pressure plate is stepped on, so it always hears collisions.
        if (mActivatesByPressure)
        {
            mActivatesOnCollision = true;
        }
    }
    if (configData.HasKey(u"is_timed_switch"))
    {
        mDeactivatesWithTimer = configData.GetBool(u"is_timed_switch");
        // The reset time counts only for a timed switch; without the timer the key is passed over
        // and mResetTime keeps its value.
        if (mDeactivatesWithTimer && configData.HasKey(u"switch_reset_time"))
        {
            mResetTime = static_cast<float>(configData.GetInt32(u"switch_reset_time"));
        }
    }
    if (configData.HasKey(u"isPickable"))
    {
        mActivatesByClick = configData.GetBool(u"isPickable");
    }
    return true;
}

// Chooses the handlers once, from the state at this moment. A later change to mActivatesByClick
// does not add or remove the pick handler.
void KYNSwitchComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(&MessagePrototype<HasComponentType>(), nullptr);
    RegisterMessage(MessagePrototype<GetObjectReportInfo>(), &KYNSwitchComponent::msgGetObjectReportInfo);
    // Editing and picking exclude each other here: in the editor the switch makes no bid for the
    // pick type, even if it is clickable.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(MessagePrototype<QMAttributesPush>(), &KYNSwitchComponent::msgQMAttributesPush);
        RegisterMessage(MessagePrototype<QMAttributesPull>(), &KYNSwitchComponent::msgQMAttributesPull);
        RegisterMessage(MessagePrototype<QMControlsPull>(), &KYNSwitchComponent::msgQMControlsPull);
    }
    else if (mActivatesByClick)
    {
        RegisterMessage(MessagePrototype<GetPriorityPickListType>(),
                        &KYNSwitchComponent::msgGetPriorityPickListType);
    }
}

bool KYNSwitchComponent::iSendMessage(GameMessageBase& message)
{
    // Registered in Startup without a handler, so it is answered here; everything else goes to the
    // base class.
    if (message.messageID == HasComponentType::kID)
    {
        AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
        return true;
    }
    return KYNComponent::iSendMessage(message);
}

bool KYNSwitchComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Switch");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Responds to Click").SetBoolean(mActivatesByClick);
    return true;
}

bool KYNSwitchComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // Only a strictly higher priority takes over, so on a tie the earlier claim stands. Type and
    // priority are written together, so that the next component to answer compares against the
    // claim that really holds.
    if (kPickPriority > pick.fCurrentPickTypePriority)
    {
        pick.ePickType = kPickType;
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}

// Each key is tested on its own, so one push may change several settings. A refresh is requested
// for the three flags that show or hide another control: collision for pressure, the timer for its
// duration, and the group option for the group name.
bool KYNSwitchComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"respond_to_faction"))
    {
        // Assigned rather than merged, so that a faction deleted in the editor really leaves the
        // set.
        mFactions = TouchFactions::Parse(attributes.GetWString(u"respond_to_faction"));
    }
    if (attributes.HasKey(u"ignore_collision"))
    {
        mActivatesOnCollision = attributes.GetBool(u"ignore_collision");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"is_hit_switch"))
    {
        mActivatesOnHit = attributes.GetBool(u"is_hit_switch");
    }
    // May adjust the maximum as well as the value pushed, so what msgQMAttributesPull reports next
    // can differ from what was entered.
    ReadUsers(attributes);
    if (attributes.HasKey(u"is_pressure_switch"))
    {
        mActivatesByPressure = attributes.GetBool(u"is_pressure_switch");
    }
    if (attributes.HasKey(u"is_timed_switch"))
    {
        mDeactivatesWithTimer = attributes.GetBool(u"is_timed_switch");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"switch_reset_time"))
    {
        // Taken even while the timer is off, unlike at load, so the duration is already there if
        // the timer is switched on later.
        mResetTime = static_cast<float>(attributes.GetInt32(u"switch_reset_time"));
    }
    if (attributes.HasKey(u"isPickable"))
    {
        mActivatesByClick = attributes.GetBool(u"isPickable");
    }
    if (attributes.HasKey(u"uses_group_name"))
    {
        mUsesGroupName = attributes.GetBool(u"uses_group_name");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"grp_name"))
    {
        mGroupName = attributes.GetWString(u"grp_name");
    }
    return true;
}

// The counterpart of msgQMAttributesPush, with the same keys. All settings are reported, including
// those whose controls are hidden at the moment.
bool KYNSwitchComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    // The set is joined back into the text form that Parse reads, so the editor shows it in the
    // set's ascending order and without duplicates.
    attributes.SetWString(u"respond_to_faction", TouchFactions::Join(mFactions));
    attributes.SetBool(u"ignore_collision", mActivatesOnCollision);
    attributes.SetBool(u"is_hit_switch", mActivatesOnHit);
    attributes.SetUInt32(u"switch_users_max", static_cast<uint32_t>(mUsersMaximum));
    attributes.SetUInt32(u"switch_users_required", static_cast<uint32_t>(mUsersRequired));
    attributes.SetBool(u"is_pressure_switch", mActivatesByPressure);
    attributes.SetBool(u"is_timed_switch", mDeactivatesWithTimer);
    attributes.SetInt32(u"switch_reset_time", static_cast<int32_t>(mResetTime));
    attributes.SetBool(u"isPickable", mActivatesByClick);
    attributes.SetBool(u"uses_group_name", mUsesGroupName);
    attributes.SetWString(u"grp_name", mGroupName);
    return true;
}

// Builds the control list from the current flags, which is why a push that changes one of them
// asks for a refresh.
bool KYNSwitchComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = u"Switch";
    // Removing the old group first keeps a refresh from listing controls twice and clears those
    // that no longer apply.
    if (controls->HasControlGroup(group))
    {
        controls->RemoveControlGroup(group);
    }
    controls->AddBoolControl(group, u"ignore_collision", u"Activates on collision");
    // Pressure is offered only while collisions activate the switch, in line with LoadConfigData,
    // where a pressure switch always turns collisions on.
    if (mActivatesOnCollision)
    {
        controls->AddBoolControl(group, u"is_pressure_switch", u"Activates by pressure");
    }
    controls->AddIntControl(group, u"switch_users_required", u"Users required to activate", true, 1, true,
                            kUnlimitedUsers);
    controls->AddIntControl(group, u"switch_users_max", u"Max amount of users", true, 1, true,
                            kUnlimitedUsers);
    controls->AddBoolControl(group, u"is_timed_switch", u"Deactivates with a timer?");
    if (mDeactivatesWithTimer)
    {
        controls->AddIntControl(group, u"switch_reset_time", u"Timer duration (seconds)", true, 1, true, 600);
    }
    controls->AddBoolControl(group, u"isPickable", u"Activates by click");
    controls->AddBoolControl(group, u"is_hit_switch", u"Activates on hit");
    controls->AddStringControl(group, u"respond_to_faction", u"Factions to respond to (colon delimited ':')",
                               255);
    controls->AddBoolControl(group, u"uses_group_name", u"Use group name for interactions");
    // The name has a field only while the group option is on. Hiding it does not clear mGroupName,
    // so the old name is back when the option is turned on again.
    if (mUsesGroupName)
    {
        controls->AddStringControl(group, u"grp_name", u"Group name", 255);
    }
    return true;
}
