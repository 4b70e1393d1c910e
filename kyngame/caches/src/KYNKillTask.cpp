#include "kyngame/KYNKillTask.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMission.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// Which numbers of the row the event is compared with.
enum class Targets
{
    kNone,
    // "target" (its default when missing) and every "targetGroup" integer.
    kTargetAndGroup,
    // "target" only when it is not 0, then the "targetGroup" integers that differ from it.
    kGroupBesideTarget,
    // "target" alone.
    kTargetOnly,
    // "target" alone, and the skills of "targetGroup" beside it.
    kTargetAndSkills,
    // "target" and "targetGroup", and the emotes of "taskParam1" beside them.
    kTargetGroupAndEmotes,
    // The pieces of "targetGroup" as texts.
    kNames,
};

// What of the event must be among the targets.
enum class Match
{
    kNever,
    kAlways,
    kObjectTemplate,     // the template of object targetID (GetZIM)
    kEmoteAndTemplate,   // the emote (value) among the emotes, then the template of object targetID
    kMissionAndTemplate, // value is the mission's id; then target 0, or the template of object targetID
    kParam,              // param
    kLowTargetID,        // the low 32 bits of targetID
    kTargetID,           // targetID is "target"
    kTargetIDAndSkill,   // targetID is "target", and the low 32 bits of param a skill (when there are skills)
    kTargetIDListed,     // targetID
    kLowParam,           // the low 32 bits of param
    kLowParamInTime,     // the low 32 bits of param, and value below the time limit (when there is one)
    kName,               // text, whatever its letter case
    kNamedEvent,         // param is "target" and value reaches targetValue
};

// The new progress of an event that counts.
enum class Step
{
    kAdd,      // progress + value
    kAddOne,   // progress + 1
    kLarger,   // the larger of progress and value
    kSet,      // value
    kComplete, // targetValue
    kScripted, // targetValue for target 0, else progress + param
    kDone,     // the done flag; nothing appended
};

// What the task keeps of its progress.
enum class Kept
{
    kCounter,
    kDoneFlag,
    kNothing,
};

// How the UI shows it.
enum class View
{
    kStandard,
    kQuotient,   // the whole-number quotient as the fraction
    kNoCounts,   // the fraction alone
    kDoneOrNot,  // all or nothing of targetValue
    kAlwaysDone, // complete, without counts
};

} // namespace

struct CountingTask::Rule
{
    int32_t type;
    Targets targets;
    int32_t targetDefault;
    Match match;
    Step step;
    bool capped;
    bool resets;
    Kept kept = Kept::kCounter;
    View view = View::kStandard;
    int32_t targetValueDefault = 0;
    int32_t targetValueMinimum = INT32_MIN;
    bool ownLargeIcon = false;
};

namespace
{

using Rule = CountingTask::Rule;

const Rule kRules[] = {
    {0, Targets::kTargetAndGroup, -1, Match::kObjectTemplate, Step::kAdd, true, false},
    {1, Targets::kTargetAndGroup, -1, Match::kMissionAndTemplate, Step::kScripted, true, false,
     Kept::kCounter, View::kQuotient, 0, 1},
    {2, Targets::kGroupBesideTarget, 0, Match::kParam, Step::kAdd, true, true},
    {4, Targets::kTargetOnly, -1, Match::kNever, Step::kAdd, false, false, Kept::kNothing, View::kAlwaysDone},
    {5, Targets::kTargetGroupAndEmotes, 0, Match::kEmoteAndTemplate, Step::kAddOne, true, true},
    {6, Targets::kTargetAndGroup, -1, Match::kLowTargetID, Step::kLarger, true, false},
    {7, Targets::kTargetOnly, -1, Match::kTargetID, Step::kAdd, true, true},
    {8, Targets::kTargetOnly, -1, Match::kTargetID, Step::kAdd, true, true},
    {9, Targets::kTargetOnly, -1, Match::kTargetID, Step::kAdd, true, true},
    {10, Targets::kTargetAndSkills, -1, Match::kTargetIDAndSkill, Step::kAdd, true, true},
    {12, Targets::kNames, 0, Match::kName, Step::kAddOne, false, true},
    {14, Targets::kTargetOnly, 0, Match::kNamedEvent, Step::kDone, false, false, Kept::kDoneFlag,
     View::kDoneOrNot},
    {15, Targets::kTargetAndGroup, 0, Match::kObjectTemplate, Step::kAddOne, false, false},
    {16, Targets::kTargetAndGroup, 0, Match::kTargetIDListed, Step::kAddOne, false, false, Kept::kCounter,
     View::kStandard, 0, INT32_MIN, true},
    {17, Targets::kNone, 0, Match::kAlways, Step::kSet, true, true},
    {18, Targets::kNone, 0, Match::kAlways, Step::kAdd, true, true},
    {19, Targets::kTargetOnly, -1, Match::kAlways, Step::kComplete, false, true, Kept::kCounter,
     View::kNoCounts, 1},
    {20, Targets::kNone, 0, Match::kAlways, Step::kAdd, true, false},
    {21, Targets::kTargetAndGroup, 0, Match::kLowParam, Step::kAdd, true, false},
    {22, Targets::kTargetAndGroup, -1, Match::kLowParamInTime, Step::kAddOne, true, false},
};

// A decimal number at the start of a text as the platform's wide-text reader takes it; 0 without one.
float ReadDecimal(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
    {
        if (c == 0 || c > 0x7F)
        {
            break;
        }
        narrow.push_back(static_cast<char>(c));
    }
    return std::strtof(narrow.c_str(), nullptr);
}

int64_t Low32(int64_t number)
{
    return static_cast<int32_t>(static_cast<uint32_t>(number));
}

} // namespace

const CountingTask::Rule* CountingTask::FindRule(int32_t type)
{
    for (const Rule& candidate : kRules)
    {
        if (candidate.type == type)
        {
            return &candidate;
        }
    }
    return nullptr;
}

CountingTask::CountingTask(KYNMission& owner, const TMapTableColumns* row, int32_t type)
    : MissionTask(owner, row), rule(*FindRule(type))
{
    target = ReadInt(row, u"target", rule.targetDefault);
    targetValue = std::max(ReadInt(row, u"targetValue", rule.targetValueDefault), rule.targetValueMinimum);
    const std::vector<int32_t> group = ReadListColumn(row, u"targetGroup");
    switch (rule.targets)
    {
    case Targets::kNone:
    case Targets::kTargetOnly:
    case Targets::kNames:
        break;
    case Targets::kTargetAndGroup:
    case Targets::kTargetGroupAndEmotes:
        targets.push_back(target);
        targets.insert(targets.end(), group.begin(), group.end());
        break;
    case Targets::kGroupBesideTarget:
        if (target != 0)
        {
            targets.push_back(target);
        }
        for (int32_t number : group)
        {
            if (number != target)
            {
                targets.push_back(number);
            }
        }
        break;
    case Targets::kTargetAndSkills:
        extra = group;
        break;
    }
    if (rule.targets == Targets::kTargetGroupAndEmotes)
    {
        extra = ReadListColumn(row, u"taskParam1");
    }
    if (rule.targets == Targets::kNames)
    {
        TokenizeWString(names, ReadText(row, u"targetGroup"), u",");
        for (std::u16string& name : names)
        {
            name = ToLowerAsciiW(name);
        }
    }
    if (rule.match == Match::kLowParamInTime)
    {
        const std::u16string limit = ReadText(row, u"taskParam1");
        if (!limit.empty())
        {
            timeLimit = ReadDecimal(limit);
        }
    }
    if (rule.ownLargeIcon)
    {
        GetDBValueWString(row, u"MissionTasks", u"largeTaskIcon", largeIconPath);
    }
    if (rule.kept == Kept::kDoneFlag)
    {
        kind = ReadText(row, u"targetGroup");
    }
    else if (const char16_t* typeKind = FindType(type)->eventKind)
    {
        kind = typeKind;
    }
}

bool CountingTask::Listed(int64_t number) const
{
    return std::find(targets.begin(), targets.end(), number) != targets.end();
}

int32_t CountingTask::Capped(int32_t value) const
{
    return rule.capped ? std::min(value, targetValue) : value;
}

bool CountingTask::Matches(float value, int64_t param, int64_t targetID, const std::u16string& text) const
{
    switch (rule.match)
    {
    case Match::kNever:
        return false;
    case Match::kAlways:
        return true;
    case Match::kObjectTemplate:
    case Match::kEmoteAndTemplate:
        return Listed(GetObjectZIM(targetID));
    case Match::kMissionAndTemplate:
        if (TruncateValue(value) != mission->GetMissionID())
        {
            return false;
        }
        return target == 0 || Listed(GetObjectZIM(targetID));
    case Match::kParam:
        return Listed(param);
    case Match::kLowTargetID:
        return Listed(Low32(targetID));
    case Match::kTargetID:
        return targetID == target;
    case Match::kTargetIDAndSkill:
        return targetID == target &&
               (extra.empty() ||
                std::find(extra.begin(), extra.end(), static_cast<int32_t>(Low32(param))) != extra.end());
    case Match::kTargetIDListed:
        return Listed(targetID);
    case Match::kLowParam:
        return Listed(Low32(param));
    case Match::kLowParamInTime:
        return Listed(Low32(param)) && (timeLimit == -1.0f || value < timeLimit);
    case Match::kName:
        return std::find(names.begin(), names.end(), ToLowerAsciiW(text)) != names.end();
    case Match::kNamedEvent:
        return param == target && value >= static_cast<float>(targetValue);
    }
    return false;
}

bool CountingTask::Update(KYNOBJID, const std::u16string& eventKind, float value, int64_t param,
                          int64_t targetID, MissionTaskValues& updates, const std::u16string& text)
{
    if (rule.kept == Kept::kNothing)
    {
        return false;
    }
    if (eventKind.empty())
    {
        if (rule.kept == Kept::kDoneFlag)
        {
            done = true;
        }
        else
        {
            TakeCounter(updates, progress);
        }
        return false;
    }
    // The emote task decides on the emote before it asks whether it is complete.
    const bool emoteListed = rule.match != Match::kEmoteAndTemplate ||
                             std::find(extra.begin(), extra.end(), TruncateValue(value)) != extra.end();
    if (IsComplete() || eventKind != kind || !emoteListed || !Matches(value, param, targetID, text))
    {
        return false;
    }
    switch (rule.step)
    {
    case Step::kAdd:
        progress = Capped(TruncateValue(static_cast<float>(progress) + value));
        break;
    case Step::kAddOne:
        // Not complete, so progress is below targetValue and one more cannot overflow.
        progress = Capped(progress + 1);
        break;
    case Step::kLarger:
        progress = Capped(std::max(progress, TruncateValue(value)));
        break;
    case Step::kSet:
        progress = Capped(TruncateValue(value));
        break;
    case Step::kComplete:
        progress = targetValue;
        break;
    case Step::kScripted:
    {
        const int64_t sum = target == 0 ? targetValue : static_cast<int64_t>(progress) + Low32(param);
        progress = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, targetValue));
        break;
    }
    case Step::kDone:
        done = true;
        return true;
    }
    updates.push_back(static_cast<float>(progress));
    return true;
}

bool CountingTask::IsComplete() const
{
    switch (rule.kept)
    {
    case Kept::kCounter:
        return progress >= targetValue;
    case Kept::kDoneFlag:
        return done;
    case Kept::kNothing:
        return true;
    }
    return false;
}

void CountingTask::Reset()
{
    if (rule.resets)
    {
        progress = 0;
    }
}

int32_t CountingTask::GetTaskType() const
{
    return rule.type;
}

void CountingTask::WriteProgress(MissionTaskValues& values) const
{
    switch (rule.kept)
    {
    case Kept::kCounter:
        values.push_back(static_cast<float>(progress));
        break;
    case Kept::kDoneFlag:
        values.push_back(done ? 1.0f : 0.0f);
        break;
    case Kept::kNothing:
        break;
    }
}

void CountingTask::ReadProgress(MissionTaskValues& values)
{
    float value = 0.0f;
    if (rule.kept == Kept::kNothing || !TakeFront(values, value))
    {
        return;
    }
    if (rule.kept == Kept::kDoneFlag)
    {
        done = value == 1.0f;
    }
    else
    {
        progress = TruncateValue(value);
    }
}

MissionTaskUIData& CountingTask::GetUIData(MissionTaskUIData& data) const
{
    const bool complete = IsComplete();
    switch (rule.view)
    {
    case View::kStandard:
        break;
    case View::kQuotient:
        // targetValue is at least 1 here.
        return FillUIData(data, static_cast<float>(progress / targetValue), progress, targetValue);
    case View::kNoCounts:
        return FillUIData(data, Fraction(progress, targetValue, complete), 0, 0);
    case View::kDoneOrNot:
        return FillUIData(data, done ? 1.0f : 0.0f, done ? targetValue : 0, targetValue);
    case View::kAlwaysDone:
        return FillUIData(data, 1.0f, 0, 0);
    }
    return FillUIData(data, Fraction(progress, targetValue, complete), progress, targetValue);
}
