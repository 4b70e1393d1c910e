#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMissionTask.h"
#include "kyngame/MissionProgressData.h"
#include "kyngame/MissionTexts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;
class KYNTranslator;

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

// What a mission asks of the mission book that holds it.
class KYNMissionOwner
{
public:
    // How long, in milliseconds, the completion tooltip shows.
    virtual int32_t GetTooltipTimeout() const = 0;

protected:
    ~KYNMissionOwner() = default;
};

// One mission of the game data as the player's mission component keeps it: its row, rewards and tasks, the
// countdown of a timed mission and the one-time notice that all its tasks are done.
class KYNMission
{
public:
    using Tasks = MissionTask::Tasks;
    // Builds the tasks of a mission, whose row is read by then; none given: MissionTask::CreateTasks.
    using TaskFactory = std::function<Tasks(KYNMission& mission)>;

    static constexpr size_t kMaxTasks = MissionTask::kMaxTasks;
    static constexpr size_t kMaxRewards = 4;

    // Null table: the process's, whose UI interface shows the mission notices and whose game-object
    // interface answers the player's questions and the tasks' rows. Null owner: a record built only to read
    // the mission's data, whose completion tooltip would show for no time. Null translator: the process's.
    KYNMission(int32_t missionID, const GameDataReader& reader, const TaskFactory& tasks = nullptr,
               KYNInterfaceTable* table = nullptr, const KYNMissionOwner* owner = nullptr,
               KYNTranslator* translator = nullptr);

    KYNMission(const KYNMission&) = delete;
    KYNMission& operator=(const KYNMission&) = delete;

    int32_t GetState() const;
    bool Run(int32_t timeMs, float frameTime);
    void Start(uint64_t player);
    void Complete();
    void Fail();
    void Clear();
    // The server's task progress: the tasks whose bit (index + 1) the mask sets take their values from the
    // front of the shared list, in task order. Bit 0 selects nothing, so the eighth task never takes any.
    void UpdateTasks(uint8_t taskMask, MissionTaskValues& updates);
    // Every task's progress in task order, as one list; SetTaskProgress takes it back from the front.
    void GetTaskProgress(MissionTaskValues& values) const;
    void SetTaskProgress(MissionTaskValues& values);
    // Whether any task uses the object; asks the tasks in order up to the first that does.
    bool MissionUsesObject(KYNOBJID objectID) const;
    // Whether any task needs items of the template.
    bool NeedsZIM(ZIM itemZIM) const;
    void GetProgressData(MissionProgressData& record) const;
    // Set once a task reports that it made the mission fail.
    bool HasTaskFailed() const { return mTaskFailed; }
    const Tasks& GetTasks() const { return mTasks; }
    KYNInterfaceTable& GetInterfaceTable() const;
    KYNTranslator& GetTranslator() const;

    // The "ToggleTooltip" UI service with a text shown for timeMs.
    static void ShowTooltip(KYNInterfaceTable& table, const std::u16string& text, uint32_t timeMs);
    bool IsAchievement() const;
    int32_t GetRequirementMission() const { return mRequiredMission; }
    // Built once, on the first call: the mission's own row names itself, so the list stays empty.
    const std::vector<int32_t>& GetLinkedMissions();

    // Whether the player may be offered the mission: a delivery task of a mission available to the player
    // needs room for its item in the player's inventory; without room, optionally a tooltip says so.
    static bool IsMissionOfferCriteriaMet(int32_t missionID, bool showTooltip, const GameDataReader& reader,
                                          KYNInterfaceTable* table = nullptr,
                                          KYNTranslator* translator = nullptr);
    // The template of the object that offers the mission; -1 (with a log line when there is no row).
    static int32_t GetMissionOfferer(int32_t missionID, const GameDataReader& reader);

    int32_t GetMissionID() const { return mMissionID; }
    int32_t GetTimeLimit() const { return mTimeLimit; }
    float GetTimeRemaining() const { return mTimeRemaining; }
    int64_t GetCurrency() const { return mCurrency; }
    int64_t GetRepeatCurrency() const { return mRepeatCurrency; }
    const std::vector<MissionReward>& GetRewards() const { return mRewards; }
    const std::vector<MissionReward>& GetRepeatRewards() const { return mRepeatRewards; }
    int32_t GetScore() const { return mScore; }
    int64_t GetReputation() const { return mReputation; }
    bool IsChoiceReward() const { return mChoiceReward; }
    bool IsRepeatable() const { return mRepeatable; }
    int32_t GetOffererTemplate() const { return mOffererTemplate; }
    int32_t GetTargetTemplate() const { return mTargetTemplate; }
    const MissionTexts& GetTexts() const { return mTexts; }
    const std::u16string& GetIconPath() const { return mTexts.iconPath; }
    const std::u16string& GetName() const { return mTexts.name; }
    const KYNMissionOwner* GetOwner() const { return mOwner; }
    // Kept by the mission book: whether the player looked at the mission, and its place in the lists.
    bool IsViewed() const { return mViewed; }
    void SetViewed(bool viewed) { mViewed = viewed; }
    int32_t GetOrder() const { return mOrder; }
    void SetOrder(int32_t order) { mOrder = order; }

private:
    void ReadMissionRow(const TMapTableColumns* row);
    void ReadTexts(const TMapTableColumns* row, KYNTranslator& translator);
    void SendUpdate(const char* status, const char* member, double number, const std::u16string* text);
    static uint32_t Now();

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
    std::vector<int32_t> mLinkedMissions;
    bool mLinkedMissionsBuilt = false;
    bool mRepeatable = false;
    bool mCompletionNoticed = false;
    bool mTaskFailed = false;
    int32_t mOffererTemplate = -1;
    int32_t mTargetTemplate = -1;
    uint32_t mLastUpdate = 0;
    bool mViewed = false;
    int32_t mOrder = 0;
    MissionTexts mTexts;

    GameDataReader mReader;
    KYNInterfaceTable* mTable;
    const KYNMissionOwner* mOwner;
    KYNTranslator* mTranslator;
};
