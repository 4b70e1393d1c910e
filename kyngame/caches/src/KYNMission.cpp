/*
 * Models a single mission: its texts, rewards, tasks, time limit and progress. The constructor
 * reads the mission row, then the texts, and builds the tasks last because they look back at the
 * mission. Start then arms the timer and the tasks, UpdateTasks and SetTaskProgress hand values to
 * the tasks, and Run counts the time down and announces completion to the UI. The state is not
 * stored: GetState derives it from the tasks at each call. The last two functions work from a
 * mission ID and the database, without a mission's own fields.
 */
#include "kyngame/KYNMission.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMissionState.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <string>

namespace
{

constexpr const char16_t* kMissions = u"Missions";
constexpr const char16_t* kMissionText = u"MissionText";
constexpr int32_t kDeliveryTask = 13;
// A mask for missionState, tested with a bitwise and, not a value to compare with.
constexpr int32_t kAvailableBit = 1;
constexpr uint32_t kNoRoomTooltipMs = 3000;

// Pairs a column of the mission row with the kind of reward that its amount becomes.
struct CapacityColumn
{
    const char16_t* column;
    int32_t kind;
};

// The order here is the order of the rewards in mRewards, and so decides which of them go first
// when the list is cut at kMaxRewards.
const CapacityColumn kCapacityColumns[] = {
    {u"reward_maxinventory", MissionReward::kMaxInventory},
    {u"reward_maxmodel", MissionReward::kMaxModel},
    {u"reward_maxwidget", MissionReward::kMaxWidget},
    {u"reward_maxwallet", MissionReward::kMaxWallet},
    {u"reward_maximagination", MissionReward::kMaxImagination},
    {u"reward_maxhealth", MissionReward::kMaxHealth},
};

// Builds the column names from a number and the two suffixes. For n = 2 with "_repeatable" and
// "_repeat_count" it reads reward_item2_repeatable and reward_item2_repeat_count. Adding n to the
// character 0 works for single digits only.
void ReadItems(const TMapTableColumns* row, const char16_t* suffix, const char16_t* countSuffix,
               std::vector<MissionReward>& out)
{
    for (int n = 1; n <= 4; ++n)
    {
        const std::u16string number(1, static_cast<char16_t>(u'0' + n));
        int32_t item = -1;
        GetDBValueInt32(row, kMissions, (u"reward_item" + number + suffix).c_str(), item);
        // An unused slot is skipped, not taken as the end, so item 3 is still found when item 2 is
        // missing.
        if (item == -1)
        {
            continue;
        }
        int32_t count = 1;
        GetDBValueInt32(row, kMissions, (u"reward_item" + number + countSuffix).c_str(), count);
        // A count below 1 is raised to 1, so a named item is granted at least once.
        out.push_back({item, MissionReward::kItem, count < 1 ? 1 : count});
    }
}

} // namespace

KYNMission::KYNMission(int32_t missionID, const GameDataReader& reader, const TaskFactory& tasks,
                       KYNInterfaceTable* table, const KYNMissionOwner* owner, KYNTranslator* translator)
    : mMissionID(missionID), mReader(reader), mTable(table), mOwner(owner), mTranslator(translator)
{
    // The tasks read the mission's name and repeatable flag while they are built.
    const auto row = reader.ReadRow(kMissions, u"id", missionID);
    // A mission without a row is logged but still built: its texts are looked up and its tasks
    // created as usual.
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
        GetDBValueWString(icon.get(), u"Icons", u"IconPath", mTexts.iconPath);
    }
    const auto text = reader.ReadRow(kMissionText, u"id", missionID);
    if (text != nullptr)
    {
        ReadTexts(text.get(), GetTranslator());
    }
    // A caller can supply its own way of building the tasks; an empty factory falls back to
    // MissionTask::CreateTasks. Both receive a mission whose constructor has not finished, so they
    // can rely only on what was read above.
    mTasks = tasks ? tasks(*this) : MissionTask::CreateTasks(*this);
    // Surplus tasks are dropped from the end, which leaves the positions of the others unchanged
    // for UpdateTasks.
    if (mTasks.size() > kMaxTasks)
    {
        mTasks.resize(kMaxTasks);
    }
    mLastUpdate = Now();
}

// The shared table is fetched at each use instead of being stored in the constructor, so building
// a mission does not ask for it here. GetTranslator works the same way.
KYNInterfaceTable& KYNMission::GetInterfaceTable() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

KYNTranslator& KYNMission::GetTranslator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

// The message lives on the stack, so a receiver must be done with it when the send returns.
void KYNMission::ShowTooltip(KYNInterfaceTable& table, const std::u16string& text, uint32_t timeMs)
{
    UISendMessage tooltip;
    tooltip.FromServiceName("ToggleTooltip");
    tooltip.args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    tooltip.args.GetOrCreateMember("iTime").SetNumber(timeMs);
    tooltip.args.GetOrCreateMember("bShow").SetBoolean(true);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &tooltip, KYN_MSG_SITE);
}

uint32_t KYNMission::Now()
{
    // Keeping 32 bits makes the count wrap after about 49.7 days, so two such times are best
    // compared by unsigned subtraction.
    return static_cast<uint32_t>(SystemClock::Default().ReadMilliseconds());
}

void KYNMission::ReadTexts(const TMapTableColumns* row, KYNTranslator& translator)
{
    // The translator reads the row's own texts when game-data texts are not localised.
    KynNameValue columns;
    // The row is grouped by table name. Without a MissionText group, the translator gets an empty
    // set of columns.
    const auto found = row->find(kMissionText);
    if (found != row->end())
    {
        for (const auto& [column, value] : found->second)
        {
            columns.SetValue(column, value);
        }
    }
    // Texts for the player and the animation names go through the translator under this mission's
    // ID. Icons and audio events are read straight from the row.
    const auto localised = [&](const char16_t* column, std::u16string& out)
    { translator.LocalizeOrEmpty(kMissionText, column, mMissionID, out, &columns); };
    localised(u"description", mTexts.description);
    GetDBValueWString(row, kMissionText, u"story_icon", mTexts.storyIcon);
    localised(u"offer", mTexts.offer);
    localised(u"offer_repeatable", mTexts.repeatOffer);
    localised(u"in_progress", mTexts.inProgress);
    localised(u"ready_to_complete", mTexts.readyToComplete);
    localised(u"completion_fail_tip", mTexts.failureTip);
    localised(u"completion_succeed_tip", mTexts.successTip);
    GetDBValueWString(row, kMissionText, u"offerNPCIcon", mTexts.offererIcon);
    localised(u"accept_chat_bubble", mTexts.acceptChatBubble);
    const char16_t* chat[] = {u"chat_state_1", u"chat_state_2", u"chat_state_3", u"chat_state_4"};
    // The bound is the size of the member array, so the list of column names must have at least as
    // many entries. The same holds for the animations and audio events below.
    for (size_t i = 0; i < mTexts.chat.size(); ++i)
    {
        localised(chat[i], mTexts.chat[i]);
    }
    localised(u"chat_state_3_turnin", mTexts.turnInChat3);
    localised(u"chat_state_4_turnin", mTexts.turnInChat4);
    const char16_t* animations[] = {u"state_1_anim", u"state_2_anim",        u"state_3_anim",
                                    u"state_4_anim", u"state_3_turnin_anim", u"state_4_turnin_anim"};
    for (size_t i = 0; i < mTexts.animations.size(); ++i)
    {
        localised(animations[i], mTexts.animations[i]);
    }
    const char16_t* audio[] = {u"AudioEventGUID_Interact",  u"AudioEventGUID_OfferAccept",
                               u"AudioEventGUID_OfferDeny", u"AudioEventGUID_Progress",
                               u"AudioEventGUID_Completed", u"AudioEventGUID_Failed",
                               u"AudioEventGUID_TurnIn"};
    for (size_t i = 0; i < mTexts.audioEvents.size(); ++i)
    {
        GetDBValueString(row, kMissionText, audio[i], mTexts.audioEvents[i]);
    }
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
    GetDBValueWString(row, kMissions, u"name", mTexts.name);

    // Items come first, then emotes, then capacity gains, and the cut at kMaxRewards takes from
    // the end. Moving these blocks would change which rewards survive it. The rewards for
    // repeating hold at most four items and are not cut.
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
        // The wallet amount is the one capacity read as 64 bits; the others are read as 32 bits
        // and widened.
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
        // Zero and negative amounts add no reward. The item field stays 0, since the kind alone
        // says what grows.
        if (amount > 0)
        {
            mRewards.push_back({0, capacity.kind, amount});
        }
    }
    if (mRewards.size() > kMaxRewards)
    {
        mRewards.resize(kMaxRewards);
    }
    GetDBValueString(row, kMissions, u"defined_type", mTexts.definedType);
    GetDBValueString(row, kMissions, u"defined_subtype", mTexts.definedSubtype);
}

int32_t KYNMission::GetState() const
{
    // Without this test a mission that has no tasks would fall through the loop and count as
    // complete.
    if (mTasks.empty())
    {
        return 0;
    }
    // One unfinished task is enough for state 2; state 4 needs all of them complete. With progress
    // 5 of 5 and 2 of 3 the answer is 2.
    for (const auto& task : mTasks)
    {
        if (!task->IsComplete())
        {
            return 2;
        }
    }
    return 4;
}

// A mission counts as an achievement when nobody offers it and nobody takes it back; both -1 and 0
// stand for nobody.
bool KYNMission::IsAchievement() const
{
    return (mOffererTemplate == -1 || mOffererTemplate == 0) &&
           (mTargetTemplate == -1 || mTargetTemplate == 0);
}

void KYNMission::SendUpdate(const char* status, const char* member, double number, const std::u16string* text)
{
    UISendMessage update;
    update.name.SetString(IsAchievement() ? "UpdateAchievement" : "UpdateMission");
    update.args.GetOrCreateMember("id").SetNumber(mMissionID);
    update.args.GetOrCreateMember("status").SetString(status);
    // The text wins when there is one, and the number is then ignored; a null pointer selects the
    // number.
    if (text != nullptr)
    {
        update.args.GetOrCreateMember(member).SetStringW(text->c_str());
    }
    else
    {
        update.args.GetOrCreateMember(member).SetNumber(number);
    }
    GetInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &update, KYN_MSG_SITE);
}

bool KYNMission::Run(int32_t, float frameTime)
{
    const int32_t state = GetState();
    // Only a mission with a time limit and at least one task is timed.
    if (mTimeLimit > 0 && state != 0)
    {
        // The end of the time is reported one call late. With 0.02 left and a frame of 0.05, this
        // call sends -0.03 and goes on; the next one returns false. That return also skips the
        // completion notice below.
        if (mTimeRemaining <= 0.0f)
        {
            return false;
        }
        mTimeRemaining -= frameTime;
        SendUpdate("time_updated", "timeRemaining", mTimeRemaining, nullptr);
    }
    // The flag keeps the notice to a single one, although the state stays 4 in later calls. Start
    // sets it anew.
    if (state == 4 && !mCompletionNoticed)
    {
        mCompletionNoticed = true;
        SendUpdate("complete", "text", 0.0, &mTexts.successTip);
        // Read now: the book learns its time-out from the world's settings after it built its achievements.
        const int32_t timeout = mOwner != nullptr ? mOwner->GetTooltipTimeout() : 0;
        ShowTooltip(GetInterfaceTable(), mTexts.successTip, timeout > 0 ? static_cast<uint32_t>(timeout) : 0u);
    }
    return true;
}

void KYNMission::Start(uint64_t player)
{
    // The limit is counted down by frameTime, so both must be in the same unit.
    mTimeRemaining = mTimeLimit > 0 ? static_cast<float>(mTimeLimit) : 0.0f;
    for (const auto& task : mTasks)
    {
        task->Start(player);
    }
    // Asked only after the tasks have started, since the state comes from them. An achievement
    // that is already complete counts as announced and stays silent, while an ordinary mission in
    // that state is announced by the next Run.
    mCompletionNoticed = GetState() == 4 && IsAchievement();
    mLastUpdate = Now();
}

void KYNMission::Complete()
{
    // Clearing the remaining time makes Run return false for a timed mission that still has tasks.
    // Fail and Clear do the same.
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnMissionComplete();
    }
    // The reset follows the completion calls, so that the tasks still hold their final progress
    // during them. A counting task may keep its counter even here, as its rule decides whether
    // Reset does anything.
    if (IsAchievement() && mRepeatable)
    {
        for (const auto& task : mTasks)
        {
            task->Reset();
        }
    }
}

// Tells the tasks about the failure but leaves mTaskFailed alone, which only UpdateTasks sets.
void KYNMission::Fail()
{
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnMissionFailed();
    }
}

// Cancels the mission without discarding its tasks, so the same object can be started again.
void KYNMission::Clear()
{
    if (mTimeLimit > 0)
    {
        mTimeRemaining = 0.0f;
    }
    for (const auto& task : mTasks)
    {
        task->OnMissionCancelled();
    }
}

void KYNMission::UpdateTasks(uint8_t taskMask, MissionTaskValues& updates)
{
    for (size_t i = 0; i < mTasks.size(); ++i)
    {
        // The task at position i answers to bit i + 1, and bit 0 selects no task. A mask of 6 has
        // bits 1 and 2 set and updates the tasks at positions 0 and 1. The eight bits reach
        // positions 0 to 6.
        if (i + 1 >= 8 || (taskMask & (1u << (i + 1))) == 0)
        {
            continue;
        }
        MissionTask& task = *mTasks[i];
        // The selected tasks share one list of values and are served in task order, so the sender
        // has to write them in that order.
        if (task.Replay(updates))
        {
            mLastUpdate = Now();
        }
        if (task.FailsMission())
        {
            // Set but never cleared here: a later update without a failure does not undo it.
            mTaskFailed = true;
        }
    }
}

// Writes the values one task after the other without separators. A counter gives one number, a
// done flag 1 or 0, and a task that keeps nothing gives none, so a counter at 3 beside a finished
// flag yields 3, 1.
void KYNMission::GetTaskProgress(MissionTaskValues& values) const
{
    for (const auto& task : mTasks)
    {
        task->WriteProgress(values);
    }
}

// Reads what GetTaskProgress wrote. Counting tasks take their value from the front of the list, so
// the tasks must be the same and in the same order, or values end up with the wrong task. The
// caller's list is used up on the way.
void KYNMission::SetTaskProgress(MissionTaskValues& values)
{
    for (const auto& task : mTasks)
    {
        task->ReadProgress(values);
    }
}

// Stops at the first task that says yes; a mission without tasks uses nothing.
bool KYNMission::MissionUsesObject(KYNOBJID objectID) const
{
    for (const auto& task : mTasks)
    {
        if (task->MissionUsesObject(objectID))
        {
            return true;
        }
    }
    return false;
}

bool KYNMission::NeedsZIM(ZIM itemZIM) const
{
    for (const auto& task : mTasks)
    {
        if (task->MissionNeedsZIM(itemZIM))
        {
            return true;
        }
    }
    return false;
}

void KYNMission::GetProgressData(MissionProgressData& record) const
{
    record.description = mTexts.description;
    record.achievement = IsAchievement();
    for (const auto& task : mTasks)
    {
        MissionTaskUIData data;
        // Tasks are appended while the other fields are overwritten, so a record used twice would
        // still hold the tasks of the first call.
        record.tasks.push_back(task->GetUIData(data));
    }
}

const std::vector<int32_t>& KYNMission::GetLinkedMissions()
{
    // The flag is needed beside the list, because an empty list is a valid result and would
    // otherwise lead to a new database read at each call.
    if (!mLinkedMissions.empty() || mLinkedMissionsBuilt)
    {
        return mLinkedMissions;
    }
    const auto row = mReader.ReadRow(kMissions, u"id", mMissionID);
    int32_t required = 0;
    GetDBValueInt32(row.get(), kMissions, u"requirement_mission", required);
    if (required != 0)
    {
        int32_t linked = 0;
        GetDBValueInt32(row.get(), kMissions, u"id", linked);
        if (linked != 0 && linked != mMissionID &&
            std::find(mLinkedMissions.begin(), mLinkedMissions.end(), linked) == mLinkedMissions.end())
        {
            mLinkedMissions.push_back(linked);
        }
    }
    mLinkedMissionsBuilt = true;
    return mLinkedMissions;
}

// Says whether the player has room for what a mission's delivery tasks hand out. Rows of other
// task types are passed over, so a mission without delivery tasks meets the criteria. The first
// item without room decides the answer, so at most one tooltip appears.
bool KYNMission::IsMissionOfferCriteriaMet(int32_t missionID, bool showTooltip, const GameDataReader& reader,
                                           KYNInterfaceTable* table, KYNTranslator* translator)
{
    TMapMappedObjects rows;
    reader.ReadRows(u"MissionTasks", u"id", missionID, rows);
    KYNInterfaceTable& interfaces = table != nullptr ? *table : GetKYNInterfaceTable();
    for (const auto& [key, row] : rows)
    {
        int32_t type = -1;
        GetDBValueInt32(row.get(), u"MissionTasks", u"taskType", type);
        if (type != kDeliveryTask)
        {
            continue;
        }
        // The receiver fills in the local character's ID, which the two messages after it need as
        // their target.
        KYNMsg5004 player;
        interfaces.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        GameMsgWrapper<GetMissionState> state(player.localCharacterID);
        state.msg.missionID = missionID;
        interfaces.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &state, KYN_MSG_SITE);
        // Room matters only while the mission is available to the player; in other states the row
        // is passed over.
        if ((state.msg.missionState & kAvailableBit) == 0)
        {
            continue;
        }
        int32_t item = -1;
        GetDBValueInt32(row.get(), u"MissionTasks", u"target", item);
        GameMsgWrapper<CanPickup> pickup(player.localCharacterID);
        pickup.msg.items.push_back(ItemReward{item, 1});
        // The result of the send is the answer: anything but zero means that one piece of the item
        // can be picked up.
        if (interfaces.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &pickup, KYN_MSG_SITE))
        {
            continue;
        }
        if (showTooltip)
        {
            KYNTranslator& phrases = translator != nullptr ? *translator : GetKYNTranslator();
            ShowTooltip(interfaces, phrases.Translate(u"TOOLTIP_INV_NOT_ENOUGH_ROOM_FOR_MISSION_ITEM"),
                        kNoRoomTooltipMs);
        }
        return false;
    }
    return true;
}

// Reads the offerer directly, without building a mission with its texts and tasks. A missing row
// is logged and gives -1, which IsAchievement also takes as no offerer.
int32_t KYNMission::GetMissionOfferer(int32_t missionID, const GameDataReader& reader)
{
    const auto row = reader.ReadRow(kMissions, u"id", missionID);
    if (row == nullptr)
    {
        GetKynLogger().LogF(3, u"No data found for mission ID (%d)", missionID);
        return -1;
    }
    int32_t offerer = -1;
    GetDBValueInt32(row.get(), kMissions, u"offer_objectID", offerer);
    return offerer;
}
