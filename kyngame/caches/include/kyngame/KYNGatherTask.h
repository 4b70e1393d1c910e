#pragma once

#include "kyngame/KYNMissionTask.h"

#include <cstdint>
#include <set>

// Mission task type 11: counts the items of its templates that the player holds, from what the inventory
// already holds when the mission starts.
class KYNGatherTask : public MissionTask
{
public:
    KYNGatherTask(KYNMission& owner, const TMapTableColumns* row);

    bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                int64_t targetID, MissionTaskValues& updates, const std::u16string& text) override;
    bool MissionNeedsZIM(ZIM zim) override;
    bool IsComplete() const override { return progress >= targetValue; }
    void Start(KYNOBJID playerID) override;
    int32_t GetTaskType() const override { return 11; }
    void WriteProgress(MissionTaskValues& values) const override;
    void ReadProgress(MissionTaskValues& values) override;
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override;

    // The player's items of the task's templates over every inventory.
    int32_t getItemCount() const;

    int32_t GetProgress() const { return progress; }
    bool KeepsItems() const { return keepItems; }

private:
    int32_t target;
    std::set<int32_t> targets;
    KYNOBJID player = 0;
    int32_t targetValue;
    int32_t progress = 0;
    bool keepItems = false;
};
