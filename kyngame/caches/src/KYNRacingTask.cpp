/*
 * Tracks one racing objective in a single 32-bit number whose meaning depends on the task's
 * subtype. The subtype selects both the event kind to listen for and a rule: a best result, a
 * count of completed missions, a running total or a bit pattern for a series. Update filters an
 * event, lets Apply change the number by that rule and reports the new value to the caller.
 * IsComplete and GetUIData have to read the number by the same rule, so a change to one of them
 * concerns the others too.
 */
#include "kyngame/KYNRacingTask.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMissionState.h"
#include "kyngame/CacheText.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <array>
#include <bit>

namespace
{

// A mask, not a bit position: a mission state of 9 has it set, a state of 4 does not.
constexpr int32_t kCompletedBit = 8;
constexpr int64_t kProgressBits = 32;

// The racing event kinds by subtype.
constexpr std::array<std::u16string_view, RacingTask::kSubtypeCount> kKinds = {
    u"racing_invalid_achievement", u"racing_position",      u"racing_lap_time",
    u"racing_race_time",           u"racing_achievement",   u"racing_set_achievement",
    u"racing_customize_car",       u"racing_invite_friend", u"racing_friends_in_race",
    u"racing_friends_on_podium",   u"racing_clean_race",    u"racing_smash_count",
    u"racing_imagination_count",   u"racing_race_count",    u"racing_race_wins",
    u"racing_race_series",         u"racing_race_losses",   u"racing_max_achievement",
};

} // namespace

// The position in kKinds is the subtype, so inserting or reordering names would change which
// events existing rows react to.
const std::u16string_view* RacingTask::GetKind(int32_t subtype)
{
    return subtype >= 0 && subtype < kSubtypeCount ? &kKinds[subtype] : nullptr;
}

// Subtypes 0 and 17, and numbers outside the table, have no rule. The mapping must be kept in step
// with the order of kKinds, since both are keyed by the same number.
RacingTask::Rule RacingTask::RuleOf(int32_t subtype)
{
    if (subtype >= 1 && subtype <= 3)
    {
        return Rule::kBestResult;
    }
    if (subtype == 4 || subtype == 5)
    {
        return Rule::kCompletedMissions;
    }
    if (subtype == 15)
    {
        return Rule::kSeries;
    }
    if ((subtype >= 6 && subtype <= 14) || subtype == 16)
    {
        return Rule::kRunningTotal;
    }
    return Rule::kNone;
}

RacingTask::RacingTask(KYNMission& owner, const TMapTableColumns* row)
    : MissionTask(owner, row), target(ReadInt(row, u"target", -1)),
      targets(ReadListColumn(row, u"targetGroup")), targetValue(ReadInt(row, u"targetValue", 0)),
      subtype(WideTextToInt32(ReadText(row, u"taskParam1")))
{
    // 0 names no target, as -1 does.
    if (target == 0)
    {
        target = -1;
    }
    if (RuleOf(subtype) == Rule::kSeries && !SeriesFits())
    {
        GetKynLogger().LogF(
            3,
            u"Racing series of %d entries with target value %d does not fit in 32 bits; it counts "
            u"nothing",
            static_cast<int32_t>(targets.size()), targetValue);
    }
}

// The series gives each entry targetValue bits, so 3 entries with a value of 2 need 6. The product
// is taken in 64 bits because large table values could overflow 32.
int64_t RacingTask::SeriesWidth() const
{
    return static_cast<int64_t>(targets.size()) * targetValue;
}

// A negative value needs its own test, as its product would pass the width limit. 4 entries of 8
// bits just fit; 5 entries of 7 need 35 and do not.
bool RacingTask::SeriesFits() const
{
    return targetValue >= 0 && SeriesWidth() <= kProgressBits;
}

// Sets the lowest bits up to the series width: a width of 6 gives 63, a width of 32 gives all
// ones. An empty series gives 0, which equals untouched progress and so counts as complete.
uint32_t RacingTask::FullSeriesMask() const
{
    const int64_t width = std::clamp<int64_t>(SeriesWidth(), 0, 64);
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
    const uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
    return static_cast<uint32_t>(mask);
}

bool RacingTask::IsComplete() const
{
    switch (RuleOf(subtype))
    {
    case Rule::kBestResult:
        // Zero stands for no result and must not pass as a very good one. With a target of 90,
        // progress 85 is complete, while 95 and 0 are not.
        return progress != 0 && progress <= targetValue;
    case Rule::kSeries:
        // Compared unsigned because a 32-bit series uses the sign bit, which makes the finished
        // number -1 when read as signed.
        return static_cast<uint32_t>(progress) == FullSeriesMask();
    default:
        return progress >= targetValue;
    }
}

// Returns true only when a value was added to updates.
bool RacingTask::Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t,
                        int64_t targetID, MissionTaskValues& updates, const std::u16string&)
{
    // This has to come before the target test: Replay passes target 0, which a task with a fixed
    // target would turn away without restoring its progress.
    if (eventKind.empty())
    {
        TakeCounter(updates, progress);
        return false;
    }
    if (target != -1 && targetID != target)
    {
        return false;
    }
    const std::u16string_view* kind = GetKind(subtype);
    // A finished task ignores further events, so Apply can rely on the progress not being complete
    // yet.
    if (kind == nullptr || eventKind != *kind || IsComplete())
    {
        return false;
    }
    GetKynLogger().LogF(1, u"Updating %s for target %d", eventKind.c_str(),
                        static_cast<int32_t>(static_cast<uint32_t>(targetID)));
    if (!Apply(ownerID, value, targetID))
    {
        return false;
    }
    // Reports the new total, not the difference, so the receiver can overwrite its counter.
    updates.push_back(static_cast<float>(progress));
    return true;
}

bool RacingTask::Apply(KYNOBJID ownerID, float value, int64_t targetID)
{
    switch (RuleOf(subtype))
    {
    case Rule::kNone:
        return true;
    case Rule::kBestResult:
        // Lower is better; 0 is no result yet.
        if (value <= static_cast<float>(targetValue) &&
            (value < static_cast<float>(progress) || progress == 0))
        {
            // With a target of 90 and no result yet, 85.7 is kept as 85. That completes the task,
            // so Update turns later events away.
            progress = TruncateValue(value);
            return true;
        }
        return false;
    // Counts afresh on each event by asking the owner for the state of each listed mission. The
    // event's value and target do not enter the count.
    case Rule::kCompletedMissions:
    {
        int32_t count = 0;
        for (int32_t missionID : targets)
        {
            GameMsgWrapper<GetMissionState> state(ownerID);
            state.msg.flags |= GameMessageBase::kKeepLocal;
            state.msg.missionID = missionID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &state, KYN_MSG_SITE);
            count += (state.msg.missionState & kCompletedBit) != 0 ? 1 : 0;
        }
        // Progress never falls here, even if fewer missions now report as completed.
        if (count <= progress)
        {
            return false;
        }
        progress = count;
        return true;
    }
    case Rule::kRunningTotal:
    {
        const bool counts =
            targets.empty() || std::find(targets.begin(), targets.end(), targetID) != targets.end();
        // An empty list accepts any target. The sum stops at the target value: progress 3 plus 4
        // with a target of 5 gives 5. An event that does not count leaves the number unchanged and
        // is not reported.
        const int32_t next =
            std::min(counts ? TruncateValue(static_cast<float>(progress) + value) : progress, targetValue);
        if (next == progress)
        {
            return false;
        }
        progress = next;
        return true;
    }
    case Rule::kSeries:
    {
        if (!SeriesFits())
        {
            return false;
        }
        const auto entry = std::find(targets.begin(), targets.end(), targetID);
        if (entry == targets.end())
        {
            return false;
        }
        // Each entry owns the bits from its index times targetValue. With entries 10, 20, 30 and a
        // value of 2, entry 20 owns bits 2 and 3.
        const int64_t first = (entry - targets.begin()) * static_cast<int64_t>(targetValue);
        auto bits = static_cast<uint32_t>(progress);
        // One event sets one bit, the lowest free one of its entry. In that example two events for
        // 20 turn progress 1 into 5 and then 13; a third finds no free bit and changes nothing.
        // SeriesFits above keeps the shift below 32.
        for (int64_t bit = first; bit < first + targetValue; ++bit)
        {
            const uint32_t mask = 1u << bit;
            if ((bits & mask) == 0)
            {
                bits |= mask;
                break;
            }
        }
        if (bits == static_cast<uint32_t>(progress))
        {
            return false;
        }
        progress = static_cast<int32_t>(bits);
        return true;
    }
    }
    return false;
}

void RacingTask::WriteProgress(MissionTaskValues& values) const
{
    values.push_back(static_cast<float>(progress));
}

void RacingTask::ReadProgress(MissionTaskValues& values)
{
    TakeCounter(values, progress);
}

MissionTaskUIData& RacingTask::GetUIData(MissionTaskUIData& data) const
{
    const bool complete = IsComplete();
    switch (RuleOf(subtype))
    {
    case Rule::kBestResult:
        // A best result has no partial progress, so it shows as 0 or 1 of 1 rather than as the
        // stored number.
        return FillUIData(data, complete ? 1.0f : 0.0f, complete ? 1 : 0, 1);
    case Rule::kSeries:
    {
        // Only a positive pattern counts its bits: a series as wide as the whole 32 bits shows none done once
        // its top bit is set.
        const int32_t numDone = progress > 0 ? std::popcount(static_cast<uint32_t>(progress)) : 0;
        // The clamp keeps the cast in range for a series too wide to be counted.
        const auto numTotal = static_cast<int32_t>(std::clamp<int64_t>(SeriesWidth(), 0, INT32_MAX));
        return FillUIData(data, Fraction(numDone, numTotal, complete), numDone, numTotal);
    }
    default:
        return FillUIData(data, Fraction(progress, targetValue, complete), progress, targetValue);
    }
}
