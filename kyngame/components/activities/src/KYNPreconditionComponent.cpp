#include "kyngame/components/activities/KYNPreconditionComponent.h"

#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5033.h"

#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckWithinBounds.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPreconditionInfo.h"
#include "gamemessages/GetRacingLicenseLevel.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr const char16_t* kTable = u"Preconditions";
constexpr const char16_t* kListSeparators = u",;:";

// Mission state bits.
constexpr int32_t kAvailable = 1 << 0;
constexpr int32_t kActive = 1 << 1;
constexpr int32_t kReadyToComplete = 1 << 2;
constexpr int32_t kCompleted = 1 << 3;

bool AnyOf(const std::vector<int32_t>& first, const std::vector<int32_t>& second,
           const std::function<bool(int32_t)>& passes)
{
    return std::any_of(first.begin(), first.end(), passes) || std::any_of(second.begin(), second.end(), passes);
}
} // namespace

KYNPreconditionComponent::KYNPreconditionComponent(KYNInterfaceTable* table, KYNTranslator* translator)
    : KYNComponent(-1), mTable(table), mTranslator(translator)
{
}

KYNInterfaceTable& KYNPreconditionComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& KYNPreconditionComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

void KYNPreconditionComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const CheckPrecondition check;
    static const CheckAllPreconditions checkAll;
    static const GetPreconditionInfo info;
    static const NotifyClientFailedPrecondition notify;
    RegisterMessage(&check, nullptr);
    RegisterMessage(checkAll, &KYNPreconditionComponent::msgCheckAllPreconditions);
    RegisterMessage(&info, nullptr);
    RegisterMessage(&notify, nullptr);
}

std::vector<int32_t> KYNPreconditionComponent::ReadTargets(const std::u16string& text)
{
    std::vector<std::u16string> pieces;
    TokenizeWString(pieces, text, kListSeparators);
    std::vector<int32_t> numbers;
    numbers.reserve(pieces.size());
    for (const std::u16string& piece : pieces)
    {
        numbers.push_back(TouchFactions::ParseInt(piece));
    }
    return numbers;
}

PreconditionRecord KYNPreconditionComponent::GetPrecondition(int32_t id)
{
    PreconditionRecord record;
    const TMapTableColumns* row = GameDataRow(&Table(), kTable, id);
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Could not find precondition %d in the database\n", id);
        return record;
    }
    record.id = id;
    record.type = 0;
    GetDBValueInt32(row, kTable, u"type", record.type);
    GetDBValueWString(row, kTable, u"targetZIM", record.targetTemplates);
    GetDBValueWString(row, kTable, u"targetGroup", record.targetGroup);
    GetDBValueInt32(row, kTable, u"targetCount", record.targetCount);
    // The row's own text, or the locale's when game-data texts are localised.
    KynNameValue columns;
    if (const auto found = row->find(kTable); found != row->end())
    {
        for (const auto& [column, value] : found->second)
        {
            columns.SetValue(column, value);
        }
    }
    Translator().LocalizeOrEmpty(kTable, u"FailureReason", id, record.failureReason, &columns);
    return record;
}

bool KYNPreconditionComponent::EvaluatePrecondition(int32_t id, std::u16string& reason, int32_t& type,
                                                    KYNOBJID requestingID)
{
    const PreconditionRecord record = GetPrecondition(id);
    if (record.id == -1)
    {
        return false;
    }
    reason = record.failureReason;
    type = record.type;
    return Decide(record, reason, requestingID);
}

bool KYNPreconditionComponent::Decide(const PreconditionRecord& record, std::u16string& reason,
                                      KYNOBJID requestingID)
{
    KYNInterfaceTable& table = Table();
    const KYNOBJID player = GetOwner()->GetObjectID();
    const std::vector<int32_t> templates = ReadTargets(record.targetTemplates);
    const std::vector<int32_t> group = ReadTargets(record.targetGroup);
    const auto equipped = [&](int32_t templateID)
    {
        GameMsgWrapper<GetIsItemEquippedByZIM> ask(player);
        ask.msg.ItemID = templateID;
        SendToGameObjects(&table, ask);
        return ask.msg.bEquipped;
    };
    const auto carried = [&](int32_t templateID)
    {
        GameMsgWrapper<GetInvItemCount> ask(player);
        ask.msg.eInvType = 12;
        ask.msg.iObjTemplate = templateID;
        SendToGameObjects(&table, ask);
        return ask.msg.itemCount >= static_cast<uint32_t>(record.targetCount);
    };
    const auto missionState = [&](int32_t bits)
    {
        return [&table, player, bits](int32_t missionID)
        {
            GameMsgWrapper<GetMissionState> ask(player);
            ask.msg.missionID = missionID;
            SendToGameObjects(&table, ask);
            return (ask.msg.missionState & bits) != 0;
        };
    };
    const auto faction = [&]()
    {
        GameMsgWrapper<GetFaction> ask(player);
        SendToGameObjects(&table, ask);
        return AnyOf(templates, group, [&ask](int32_t listed) { return ask.msg.faction == listed; });
    };
    const auto licence = [&]()
    {
        GameMsgWrapper<GetRacingLicenseLevel> ask(player);
        SendToGameObjects(&table, ask);
        return AnyOf(templates, group, [&ask](int32_t listed) { return ask.msg.licenseLevel >= listed; });
    };
    switch (record.type)
    {
    case 0:
        return AnyOf(templates, group, equipped);
    case 1:
        return !AnyOf(templates, group, equipped);
    case 2:
        return AnyOf(templates, group, carried);
    case 3:
        return !AnyOf(templates, group, carried);
    case 4:
    case 7:
        return AnyOf(templates, group, missionState(kCompleted));
    case 5:
        return AnyOf(templates, group, missionState(kAvailable));
    case 6:
        return AnyOf(templates, group, missionState(kActive | kReadyToComplete));
    case 8:
    {
        GameMsgWrapper<GetActivePetObjID> ask(player);
        SendToGameObjects(&table, ask);
        return ask.msg.petObjID != 0;
    }
    case 9:
        return AnyOf(templates, group,
                     [&](int32_t flagID)
                     {
                         GameMsgWrapper<GetFlag> ask(player);
                         ask.msg.iFlagID = flagID;
                         SendToGameObjects(&table, ask);
                         return ask.msg.bFlag;
                     });
    case 10:
        return CheckPlayerWithinShape(templates, reason, requestingID);
    case 11:
        return CheckWhatHatSays(templates, requestingID);
    case 12:
        return CheckMinigameTeam(templates);
    case 13:
    {
        GameMsgWrapper<GetPetTamingMinigameActive> ask(player);
        SendToGameObjects(&table, ask);
        return ask.msg.bActive;
    }
    case 14:
        return faction();
    case 15:
        return !faction();
    case 16:
        return licence();
    case 17:
        return !licence();
    default:
        GetKynLogger().LogF(4, u"Received bad type %d for precondition id: %d\n", record.type, record.id);
        return false;
    }
}

bool KYNPreconditionComponent::CheckPlayerWithinShape(const std::vector<int32_t>& templates,
                                                      std::u16string& reason, KYNOBJID requestingID)
{
    KYNInterfaceTable& table = Table();
    GameMsgWrapper<GetPosition> own(GetOwner()->GetObjectID());
    SendToGameObjects(&table, own);
    float best = std::numeric_limits<float>::max();
    for (const int32_t templateID : templates)
    {
        KYNMsg5033 objects;
        objects.templateID = templateID;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &objects, KYN_MSG_SITE);
        for (const KYNOBJID objectID : objects.objectIDs)
        {
            GameMsgWrapper<GetPosition> where(objectID);
            SendToGameObjects(&table, where);
            GameMsgWrapper<CheckWithinBounds> bounds(objectID);
            bounds.msg.point = own.msg.pos;
            bounds.msg.requestingObj = requestingID;
            if (SendToGameObjects(&table, bounds) && bounds.msg.bInBounds)
            {
                return true;
            }
            const float dx = own.msg.pos.x - where.msg.pos.x;
            const float dy = own.msg.pos.y - where.msg.pos.y;
            const float dz = own.msg.pos.z - where.msg.pos.z;
            const float distance = std::trunc(dx * dx + dy * dy + dz * dz);
            if (distance < best)
            {
                best = distance;
                reason = bounds.msg.altMessage;
            }
        }
    }
    return false;
}

bool KYNPreconditionComponent::CheckWhatHatSays(const std::vector<int32_t>& templates, KYNOBJID requestingID)
{
    KYNInterfaceTable& table = Table();
    GameMsgWrapper<GetEquippedItems> items(GetOwner()->GetObjectID());
    SendToGameObjects(&table, items);
    const auto hair = items.msg.equippedList.find(u"hair");
    if (hair == items.msg.equippedList.end())
    {
        return false;
    }
    GameMsgWrapper<GetZIM> hat(hair->second.id);
    SendToGameObjects(&table, hat);
    if (std::find(templates.begin(), templates.end(), hat.msg.objtemplate) == templates.end())
    {
        return false;
    }
    GameMsgWrapper<GetBuildType> build(GetOwner()->GetObjectID());
    SendToGameObjects(&table, build);
    GameMsgWrapper<CheckBuildType> check(requestingID);
    check.msg.buildType = build.msg.buildType;
    return SendToGameObjects(&table, check);
}

bool KYNPreconditionComponent::CheckMinigameTeam(const std::vector<int32_t>& templates)
{
    GameMsgWrapper<MiniGameGetTeam> team(kZoneControlID);
    team.msg.playerID = GetOwner()->GetObjectID();
    if (!SendToGameObjects(&Table(), team) || team.msg.teamID == 0)
    {
        return false;
    }
    return std::any_of(templates.begin(), templates.end(),
                       [&team](int32_t listed) { return team.msg.teamID == static_cast<uint32_t>(listed); });
}

bool KYNPreconditionComponent::msgCheckAllPreconditions(GameMessageBase& message)
{
    auto& check = static_cast<CheckAllPreconditions&>(message);
    check.bPass = true;
    std::vector<std::u16string> terms;
    TokenizeWString(terms, check.PreconditionsToCheck, kListSeparators);
    for (const std::u16string& term : terms)
    {
        std::vector<std::u16string> alternatives;
        TokenizeWString(alternatives, term, u"|");
        bool holds = false;
        for (const std::u16string& alternative : alternatives)
        {
            const int32_t id = TouchFactions::ParseInt(alternative);
            int32_t type = 0;
            if (EvaluatePrecondition(id, check.FailedReason, type, check.requestingID))
            {
                holds = true;
                break;
            }
            check.iFailedPreconditionIDs.push_back(id);
        }
        if (!holds)
        {
            check.bPass = false;
        }
    }
    return true;
}

void KYNPreconditionComponent::ShowRefusal(GameMessageBase& message)
{
    const auto& notify = static_cast<NotifyClientFailedPrecondition&>(message);
    const PreconditionRecord record = GetPrecondition(notify.PreconditionID);
    if (record.id != -1 && !record.failureReason.empty())
    {
        KYNMission::ShowTooltip(Table(), Translator().Translate(record.failureReason.c_str()), kTooltipMs);
    }
    else if (!notify.FailedReason.empty())
    {
        KYNMission::ShowTooltip(Table(), notify.FailedReason, kTooltipMs);
    }
}

bool KYNPreconditionComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case CheckPrecondition::kID:
    {
        auto& check = static_cast<CheckPrecondition&>(message);
        check.bPass =
            EvaluatePrecondition(check.PreconditionID, check.FailedReason, check.iPreconditionType, check.requestingID);
        return true;
    }
    case GetPreconditionInfo::kID:
    {
        auto& info = static_cast<GetPreconditionInfo&>(message);
        const PreconditionRecord record = GetPrecondition(info.iPreconditionID);
        info.iPreconditionID = record.id;
        info.iPreconditionType = record.type;
        const std::vector<int32_t> templates = ReadTargets(record.targetTemplates);
        info.TargetZimList.assign(templates.begin(), templates.end());
        std::vector<std::u16string> group;
        TokenizeWString(group, record.targetGroup, kListSeparators);
        info.TargetGroupList.assign(group.begin(), group.end());
        info.iTargetCount = record.targetCount;
        return true;
    }
    case NotifyClientFailedPrecondition::kID:
        ShowRefusal(message);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}
