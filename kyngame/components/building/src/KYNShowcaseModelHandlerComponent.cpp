/*
 * Turns the use of an item on the owner into model submissions to showcase pedestals. Startup
 * registers the handler, and each use then passes through checks on the item's template and on the
 * player's mission before the owner's groups are searched for pedestals. The mission ID is looked
 * up on the first use and kept in mShowcaseMission, which both the mission check and the
 * submission read. All answers come back in the fields of the messages sent, so each step depends
 * on the one before it.
 */
#include "kyngame/components/building/KYNShowcaseModelHandlerComponent.h"

#include "ModelComponentMessages.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/GetMissionIDsList.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsShowcaseDisplayPedestal.h"
#include "gamemessages/UseItemOnClient.h"

namespace
{
constexpr const char16_t* kTasksTable = u"MissionTasks";
constexpr int32_t kActiveStates[] = {2, 10};

using C = KYNShowcaseModelHandlerComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<UseItemOnClient>, &C::onUseItemOnClient},
};
} // namespace

KYNShowcaseModelHandlerComponent::KYNShowcaseModelHandlerComponent(int32_t componentID,
                                                                   KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNShowcaseModelHandlerComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNShowcaseModelHandlerComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    // The check is made once, at startup. If IsQMActive() holds then, this code registers no
    // handler and item uses are not acted on here.
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kMessages);
    }
}

void KYNShowcaseModelHandlerComponent::GetShowcaseMissionIDFromIDVector(const std::vector<int32_t>& missions)
{
    for (const int32_t mission : missions)
    {
        // Reset for each mission, so a row that cannot be read does not keep the target of the one
        // before. The first mission whose target is kShowcaseTemplate wins, and without a match
        // mShowcaseMission stays as it was.
        int32_t target = -1;
        if (GetDBValueInt32(GameDataRow(&Table(), kTasksTable, mission), kTasksTable, u"target", target) &&
            target == kShowcaseTemplate)
        {
            mShowcaseMission = mission;
            return;
        }
    }
}

bool KYNShowcaseModelHandlerComponent::ShowcaseMissionActive(KYNOBJID player)
{
    GetMissionForPlayer mission;
    mission.playerID = player;
    mission.bAlsoCheckCompletedMissions = true;
    ModelComponentMessages::ToOwner(GetOwner(), mission);
    // The owner answers with one mission for the player. Its state counts only if it is the
    // showcase mission; otherwise the answer is no, whatever that state is.
    if (mission.missionID != mShowcaseMission)
    {
        return false;
    }
    for (const int32_t state : kActiveStates)
    {
        if (mission.missionState == state)
        {
            return true;
        }
    }
    return false;
}

bool KYNShowcaseModelHandlerComponent::onUseItemOnClient(GameMessageBase& message)
{
    KYNInterfaceTable& table = Table();
    const KYNOBJID self = ModelComponentMessages::OwnerID(GetOwner());
    if (!mMissionsLookedUp)
    {
        GetMissionIDsList missions;
        ModelComponentMessages::ToObject(table, self, missions);
        GetShowcaseMissionIDFromIDVector(missions.missionIDsList);
        // Set even when no mission matched, so the owner is asked for its list once and later uses
        // rely on that result.
        mMissionsLookedUp = true;
    }
    // The cast holds because kMessages ties this handler to UseItemOnClient and to no other
    // message.
    const KYNOBJID item = static_cast<UseItemOnClient&>(message).itemToUse;
    GetZIM zim;
    ModelComponentMessages::ToObject(table, item, zim);
    if (zim.objtemplate != kShowcaseTemplate)
    {
        return true;
    }
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    // An ID of -1 means no showcase mission is known. The mission check is then skipped, and the
    // submission below carries -1 as its missionID.
    if (mShowcaseMission != -1 && !ShowcaseMissionActive(local.localCharacterID))
    {
        return true;
    }
    std::vector<std::u16string> groups;
    // The group names come as one string, so "a;b" is searched as group a and then group b.
    TokenizeWString(groups, GetOwner() != nullptr ? GetOwner()->GetGroupNames() : std::u16string(), u";");
    for (const std::u16string& group : groups)
    {
        GetObjectsInGroup members;
        members.group = group;
        members.ignoreSelf = true;
        members.ignoreSpawners = true;
        ModelComponentMessages::ToObject(table, self, members);
        for (const KYNOBJID member : members.objects)
        {
            IsShowcaseDisplayPedestal pedestal;
            ModelComponentMessages::ToObject(table, member, pedestal);
            if (!pedestal.isShowcase)
            {
                continue;
            }
            DoNPCShowcaseModelSubmission submit;
            submit.npcObjID = self;
            submit.blueprintObjID = item;
            submit.missionID = mShowcaseMission;
            submit.playerObjID = local.localCharacterID;
            ModelComponentMessages::ToObject(table, member, submit);
        }
    }
    return true;
}
