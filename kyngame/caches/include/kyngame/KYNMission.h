#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMissionTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;

struct MissionReward
{
    enum Kind
    {
        kItem = 0,
        kEmote = 1,
        kMaxImagination = 2,
        kMaxHealth = 3,
        kMaxInventory = 4,
        kMaxModel = 5,
        kMaxWidget = 6,
        kMaxWallet = 7,
    };
    int32_t id = 0;
    int32_t kind = kItem;
    int64_t count = 0;

    bool operator==(const MissionReward&) const = default;
};

// One mission of the game data as the player's mission component keeps it: its row, rewards and tasks, the
// countdown of a timed mission and the one-time notice that all its tasks are done.
class KYNMission
{
public:
    using Tasks = std::vector<std::unique_ptr<KYNMissionTask>>;
    // Builds the tasks of a mission from its task rows.
    using TaskFactory = std::function<Tasks(int32_t missionID)>;

    static constexpr size_t kMaxTasks = 8;
    static constexpr size_t kMaxRewards = 4;

    // Null table: the process's, whose UI interface shows the mission notices.
    KYNMission(int32_t missionID, const GameDataReader& reader, const TaskFactory& tasks,
               KYNInterfaceTable* table = nullptr, uint32_t tooltipTimeMs = 0);

    int32_t GetState() const;
    bool Run(int32_t timeMs, float frameTime);
    void Start(uint64_t player);
    void Complete();
    void Fail();
    void Clear();
    void UpdateTasks(uint8_t taskMask, int64_t id, int32_t amount);
    bool IsAchievement() const;
    int32_t GetRequirementMission() const { return mRequiredMission; }

    int32_t GetMissionID() const { return mMissionID; }
    float GetTimeRemaining() const { return mTimeRemaining; }
    int64_t GetCurrency() const { return mCurrency; }
    int64_t GetRepeatCurrency() const { return mRepeatCurrency; }
    const std::vector<MissionReward>& GetRewards() const { return mRewards; }
    const std::vector<MissionReward>& GetRepeatRewards() const { return mRepeatRewards; }
    bool IsRepeatable() const { return mRepeatable; }
    const std::u16string& GetIconPath() const { return mIconPath; }
    const std::u16string& GetName() const { return mName; }

private:
    void ReadMissionRow(const TMapTableColumns* row);
    void SendUpdate(const char* status, const char* member, double number, const std::u16string* text);

    int32_t mMissionID;
    int32_t mTimeLimit = 0;
    float mTimeRemaining = 0.0f;
    Tasks mTasks;
    int64_t mCurrency = 0;
    int64_t mRepeatCurrency = 0;
    std::vector<MissionReward> mRewards;
    std::vector<MissionReward> mRepeatRewards;
    int32_t mScore = 0;
    int64_t mReputation = 0;
    bool mChoiceReward = false;
    int32_t mRequiredMission = 0;
    bool mRepeatable = false;
    bool mCompletionNoticed = false;
    int32_t mOffererTemplate = -1;
    int32_t mTargetTemplate = -1;
    std::string mDefinedType;
    std::string mDefinedSubtype;
    std::u16string mIconPath;
    std::u16string mName;
    std::u16string mSuccessTip;

    KYNInterfaceTable* mTable;
    uint32_t mTooltipTimeMs;
};
