#pragma once

#include "kyngame/KYNMissionTask.h"

#include <cstdint>
#include <set>

// Mission task type 3: counts distinct collectibles of its templates by their positional ids, and shows its
// collectibles while its mission runs (marked not collected) and hides them once it ends.
class CollectionTask : public MissionTask
{
public:
    CollectionTask(KYNMission& owner, const TMapTableColumns* row);

    bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                int64_t targetID, MissionTaskValues& updates, const std::u16string& text) override;
    bool MissionUsesObject(KYNOBJID objectID) override;
    bool IsComplete() const override;
    void Start(KYNOBJID playerID) override;
    void OnMissionCancelled() override;
    void OnMissionComplete() override;
    void OnMissionFailed() override;
    void Reset() override;
    int32_t GetTaskType() const override { return 3; }
    void WriteProgress(MissionTaskValues& progress) const override;
    void ReadProgress(MissionTaskValues& progress) override;
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override;

    // Every collectible of the task's templates marked not collected (enable) or collected; nothing before
    // Start.
    void EnableTaskCollectibles(bool enable);

    const std::set<float>& GetCollected() const { return collected; }

private:
    bool Collect(float positionalID);

    int32_t target;
    std::set<int32_t> targets;
    int32_t targetValue;
    std::set<float> collected;
    KYNOBJID player = 0;
};
