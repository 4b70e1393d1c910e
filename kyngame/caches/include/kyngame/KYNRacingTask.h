#pragma once

#include "kyngame/KYNMissionTask.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Mission task type 23: one of eighteen racing kinds, chosen by the row's "taskParam1", each counting a best
// result, completed missions, a running total or a series of entries each to be met targetValue times.
class RacingTask : public MissionTask
{
public:
    static constexpr int32_t kSubtypeCount = 18;

    RacingTask(KYNMission& owner, const TMapTableColumns* row);

    bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                int64_t targetID, MissionTaskValues& updates, const std::u16string& text) override;
    bool IsComplete() const override;
    void Reset() override { progress = 0; }
    int32_t GetTaskType() const override { return 23; }
    void WriteProgress(MissionTaskValues& values) const override;
    void ReadProgress(MissionTaskValues& values) override;
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override;

    // The event kind of a subtype; null outside 0-17.
    static const std::u16string_view* GetKind(int32_t subtype);

    int32_t GetProgress() const { return progress; }
    int32_t GetSubtype() const { return subtype; }

private:
    enum class Rule
    {
        kNone,
        kBestResult,
        kCompletedMissions,
        kRunningTotal,
        kSeries,
    };
    static Rule RuleOf(int32_t subtype);

    bool Apply(KYNOBJID ownerID, float value, int64_t targetID);
    // The bits of the whole series as the 32-bit progress holds them; false for a series wider than 32 bits
    // or of a negative targetValue, which counts nothing.
    bool SeriesFits() const;
    uint32_t FullSeriesMask() const;
    int64_t SeriesWidth() const;

    int32_t target;
    std::vector<int32_t> targets;
    int32_t targetValue;
    int32_t progress = 0;
    int32_t subtype;
};
