#pragma once

#include "kyngame/KYNMissionTask.h"

#include <cstdint>

// Mission task type 13: hands the player the item to deliver when the mission starts and warns when the
// server reports it thrown away. It counts as complete once the item is handed over.
class KYNDeliverTask : public MissionTask
{
public:
    KYNDeliverTask(KYNMission& owner, const TMapTableColumns* row);

    bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                int64_t targetID, MissionTaskValues& updates, const std::u16string& text) override;
    bool IsComplete() const override { return started; }
    bool FailsMission() const override { return itemLost; }
    void Start(KYNOBJID playerID) override;
    void Reset() override;
    int32_t GetTaskType() const override { return 13; }
    void WriteProgress(MissionTaskValues&) const override {}
    void ReadProgress(MissionTaskValues&) override {}
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override;

private:
    int32_t target;
    KYNOBJID player = 0;
    bool started = false;
    bool finished = false;
    bool itemLost = false;
};
