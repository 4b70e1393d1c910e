#pragma once

#include "kyngame/KYNMissionTask.h"

#include <cstdint>
#include <string>
#include <vector>

// The twenty task types that count up to their row's "targetValue" (the kill task is the telling member):
// one counter whose rule (what the event must name, how much it adds, whether Reset clears it, how the UI
// shows it) is the type's row of one table.
class CountingTask : public MissionTask
{
public:
    struct Rule;

    CountingTask(KYNMission& owner, const TMapTableColumns* row, int32_t type);

    bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                int64_t targetID, MissionTaskValues& updates, const std::u16string& text) override;
    bool IsComplete() const override;
    void Reset() override;
    int32_t GetTaskType() const override;
    void WriteProgress(MissionTaskValues& progress) const override;
    void ReadProgress(MissionTaskValues& progress) override;
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override;

    // Null for a type that is not a counting task.
    static const Rule* FindRule(int32_t type);

    int32_t GetProgress() const { return progress; }
    int32_t GetTargetValue() const { return targetValue; }

private:
    bool Matches(float value, int64_t param, int64_t targetID, const std::u16string& text) const;
    bool Listed(int64_t number) const;
    int32_t Capped(int32_t value) const;

    const Rule& rule;
    int32_t target;
    // The target set or list (per type), each number widened with its sign.
    std::vector<int64_t> targets;
    // The second list of the emote ("taskParam1") and use-skill ("targetGroup") tasks.
    std::vector<int32_t> extra;
    std::vector<std::u16string> names;
    std::u16string kind;
    float timeLimit = -1.0f;
    int32_t targetValue = 0;
    int32_t progress = 0;
    bool done = false;
};

// Each counting type under its own name: the counter with the rule of its type.
template <int32_t Type> class CountingTaskOf final : public CountingTask
{
public:
    CountingTaskOf(KYNMission& owner, const TMapTableColumns* row) : CountingTask(owner, row, Type) {}
};

using KillTask = CountingTaskOf<0>;
using ScriptedTask = CountingTaskOf<1>;
using WinActivityTask = CountingTaskOf<2>;
using AlwaysCompleteTask = CountingTaskOf<4>;
using KYNEmoteTask = CountingTaskOf<5>;
using SmashChainTask = CountingTaskOf<6>;
using BuyTask = CountingTaskOf<7>;
using SellTask = CountingTaskOf<8>;
using UseItemTask = CountingTaskOf<9>;
using UseSkillTask = CountingTaskOf<10>;
using ExploreTask = CountingTaskOf<12>;
using NamedEventTask = CountingTaskOf<14>;
using InteractTask = CountingTaskOf<15>;
using MetaAchievementTask = CountingTaskOf<16>;
using ReputationTask = CountingTaskOf<17>;
using VotingTask = CountingTaskOf<18>;
using ShowcaseTask = CountingTaskOf<19>;
using HealTask = CountingTaskOf<20>;
using ReceiveCastTask = CountingTaskOf<21>;
using TamePetTask = CountingTaskOf<22>;
