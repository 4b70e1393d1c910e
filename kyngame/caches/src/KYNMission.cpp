#include "kyngame/KYNMission.h"

#include "client/UISendMessage.h"
#include "database/KYNDBRowAccessors.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <string>

namespace
{

constexpr const char16_t* kMissions = u"Missions";

struct CapacityColumn
{
    const char16_t* column;
    int32_t kind;
};

const CapacityColumn kCapacityColumns[] = {
    {u"reward_maxinventory", MissionReward::kMaxInventory},
    {u"reward_maxmodel", MissionReward::kMaxModel},
    {u"reward_maxwidget", MissionReward::kMaxWidget},
    {u"reward_maxwallet", MissionReward::kMaxWallet},
    {u"reward_maximagination", MissionReward::kMaxImagination},
    {u"reward_maxhealth", MissionReward::kMaxHealth},
};

void ReadItems(const TMapTableColumns* row, const char16_t* suffix, const char16_t* countSuffix,
               std::vector<MissionReward>& out)
{
    for (int n = 1; n <= 4; ++n)
    {
        const std::u16string number(1, static_cast<char16_t>(u'0' + n));
        int32_t item = -1;
        GetDBValueInt32(row, kMissions, (u"reward_item" + number + suffix).c_str(), item);
        if (item == -1)
        {
            continue;
        }
        int32_t count = 1;
        GetDBValueInt32(row, kMissions, (u"reward_item" + number + countSuffix).c_str(), count);
        out.push_back({item, MissionReward::kItem, count < 1 ? 1 : count});
    }
}

} // namespace

KYNMission::KYNMission(int32_t missionID, const GameDataReader& reader, const TaskFactory& tasks,
                       KYNInterfaceTable* table, uint32_t tooltipTimeMs)
    : mMissionID(missionID), mTable(table), mTooltipTimeMs(tooltipTimeMs)
{
    if (tasks)
    {
        mTasks = tasks(missionID);
        if (mTasks.size() > kMaxTasks)
        {
            mTasks.resize(kMaxTasks);
        }
    }
    const auto row = reader.ReadRow(kMissions, u"id", missionID);
    if (row == nullptr)
    {
        GetKynLogger().LogF(3, u"No data found for mission ID (%d)", missionID);
    }
    else
    {
        ReadMissionRow(row.get());
        int32_t iconID = 0;
        GetDBValueInt32(row.get(), kMissions, u"missionIconID", iconID);
        const auto icon = reader.ReadRow(u"Icons", u"IconID", iconID);
        GetDBValueWString(icon.get(), u"Icons", u"IconPath", mIconPath);
    }
    const auto text = reader.ReadRow(u"MissionText", u"id", missionID);
    GetDBValueWString(text.get(), u"MissionText", u"completion_succeed_tip", mSuccessTip);
}

void KYNMission::ReadMissionRow(const TMapTableColumns* row)
{
    GetDBValueInt64(row, kMissions, u"reward_currency", mCurrency);
    GetDBValueInt64(row, kMissions, u"reward_currency_repeatable", mRepeatCurrency);
    GetDBValueBool(row, kMissions, u"repeatable", mRepeatable);
    GetDBValueInt32(row, kMissions, u"offer_objectID", mOffererTemplate);
    GetDBValueInt32(row, kMissions, u"target_objectID", mTargetTemplate);
    GetDBValueInt32(row, kMissions, u"requirement_mission", mRequiredMission);
    GetDBValueInt32(row, kMissions, u"time_limit", mTimeLimit);
    GetDBValueInt32(row, kMissions, u"BrikScore", mScore);
    GetDBValueInt64(row, kMissions, u"reward_reputation", mReputation);
    GetDBValueBool(row, kMissions, u"isChoiceReward", mChoiceReward);
    GetDBValueWString(row, kMissions, u"name", mName);

    ReadItems(row, u"", u"_count", mRewards);
    ReadItems(row, u"_repeatable", u"_repeat_count", mRepeatRewards);
    for (const char16_t* column : {u"reward_emote", u"reward_emote2", u"reward_emote3", u"reward_emote4"})
    {
        int32_t emote = -1;
        GetDBValueInt32(row, kMissions, column, emote);
        if (emote != -1)
        {
            mRewards.push_back({emote, MissionReward::kEmote, 1});
        }
    }
    for (const CapacityColumn& capacity : kCapacityColumns)
    {
        int64_t amount = 0;
        if (capacity.kind == MissionReward::kMaxWallet)
        {
            GetDBValueInt64(row, kMissions, capacity.column, amount);
        }
        else
        {
            int32_t narrow = 0;
            GetDBValueInt32(row, kMissions, capacity.column, narrow);
            amount = narrow;
        }
        if (amount > 0)
        {
            mRewards.push_back({0, capacity.kind, amount});
        }
    }
    if (mRewards.size() > kMaxRewards)
    {
        mRewards.resize(kMaxRewards);
    }
    GetDBValueString(row, kMissions, u"defined_type", mDefinedType);
    GetDBValueString(row, kMissions, u"defined_subtype", mDefinedSubtype);
}

int32_t KYNMission::GetState() const
{
    if (mTasks.empty())
    {
        return 0;
    }
    for (const auto& task : mTasks)
    {
        if (!task->IsComplete())
        {
            return 2;
        }
    }
    return 4;
}

bool KYNMission::IsAchievement() const
{
    return (mOffererTemplate == -1 || mOffererTemplate == 0) &&
           (mTargetTemplate == -1 || mTargetTemplate == 0);
}

void KYNMission::SendUpdate(const char* status, const char* member, double number, const std::u16string* text)
{
    UISendMessage update;
    update.name.SetString(IsAchievement() ? "UpdateAchievement" : "UpdateMission");
    update.parameters.GetOrCreateMember("id").SetNumber(mMissionID);
    update.parameters.GetOrCreateMember("status").SetString(status);
    if (text != nullptr)
    {
        update.parameters.GetOrCreateMember(member).SetStringW(text->c_str());
    }
    else
    {
        update.parameters.GetOrCreateMember(member).SetNumber(number);
    }
    KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &update, KYN_MSG_SITE);
}

bool KYNMission::Run(int32_t, float frameTime)
{
    const int32_t state = GetState();
    if (mTimeLimit > 0 && state != 0)
    {
        if (mTimeRemaining <= 0.0f)
        {
            return false;
        }
        mTimeRemaining -= frameTime;
        SendUpdate("time_updated", "timeRemaining", mTimeRemaining, nullptr);
    }
    if (state == 4 && !mCompletionNoticed)
    {
        mCompletionNoticed = true;
        SendUpdate("complete", "text", 0.0, &mSuccessTip);
        UISendMessage tooltip;
        tooltip.name.SetString("ToggleTooltip");
        tooltip.parameters.GetOrCreateMember("strDialogText").SetStringW(mSuccessTip.c_str());
        tooltip.parameters.GetOrCreateMember("iTime").SetNumber(mTooltipTimeMs);
        tooltip.parameters.GetOrCreateMember("bShow").SetBoolean(true);
        KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
        table.SendInterfaceMessage(KYN_INTERFACE_UI, &tooltip, KYN_MSG_SITE);
    }
    return true;
}

void KYNMission::Start(uint64_t player)
{
    mTimeRemaining = mTimeLimit > 0 ? static_cast<float>(mTimeLimit) : 0.0f;
    for (const auto& task : mTasks)
    {
        task->Start(player);
    }
    mCompletionNoticed = GetState() == 4 && IsAchievement();
}

void KYNMission::Complete()
{
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnComplete();
    }
    if (IsAchievement() && mRepeatable)
    {
        for (const auto& task : mTasks)
        {
            task->ResetProgress();
        }
    }
}

void KYNMission::Fail()
{
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnFail();
    }
}

void KYNMission::Clear()
{
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnCancel();
    }
}

void KYNMission::UpdateTasks(uint8_t taskMask, int64_t id, int32_t amount)
{
    // Bit 0 selects nothing, so an eight-bit mask reaches the first seven tasks only.
    for (size_t i = 0; i < mTasks.size(); ++i)
    {
        const bool selected = i + 1 < 8 && (taskMask & (1u << (i + 1))) != 0;
        mTasks[i]->Update(selected ? id : 0, selected ? amount : 0);
    }
}
