#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;
class KYNMission;

// The values a task update or a saved progress carries: floats taken from the front and appended at the back.
using MissionTaskValues = std::deque<float>;

// What one task shows in the mission UI.
struct MissionTaskUIData
{
    std::u16string iconPath;
    std::u16string largeIconPath;
    std::u16string description;
    float fraction = 0.0f;
    int32_t numDone = 0;
    int32_t numTotal = 0;
    int32_t taskType = 0;
};

// One task of a mission, built from its MissionTasks row. The server counts progress and replays it into the
// task (Update with an empty event kind); the event form makes the same decision where an event happens and
// appends exactly the values the replay takes.
class MissionTask
{
public:
    using Tasks = std::vector<std::unique_ptr<MissionTask>>;
    using Factory = std::unique_ptr<MissionTask> (*)(KYNMission& mission, const TMapTableColumns* row,
                                                     int32_t type);

    // One row of the task-type table: the class of a "taskType" and the event kind its event form takes
    // (null where the class has none, or where the row chooses it).
    struct TypeInfo
    {
        int32_t type;
        const char* className;
        const char16_t* eventKind;
        Factory make;
    };

    static constexpr size_t kMaxTasks = 8;
    static constexpr int32_t kTypeCount = 24;

    // The tasks of the mission's MissionTasks rows, in the rows' order: the first eight of a known type.
    static Tasks CreateTasks(KYNMission& mission);
    // Null for a type outside 0-23.
    static const TypeInfo* FindType(int32_t type);

    MissionTask(KYNMission& owner, const TMapTableColumns* row);
    virtual ~MissionTask() = default;

    MissionTask(const MissionTask&) = delete;
    MissionTask& operator=(const MissionTask&) = delete;

    // ownerID is the player whose mission it is; only the racing task asks it anything.
    virtual bool Update(KYNOBJID ownerID, const std::u16string& eventKind, float value, int64_t param,
                        int64_t targetID, MissionTaskValues& updates, const std::u16string& text) = 0;
    virtual bool MissionUsesObject(KYNOBJID /*objectID*/) { return false; }
    virtual bool MissionNeedsZIM(ZIM /*zim*/) { return false; }
    virtual bool IsComplete() const = 0;
    // Whether the task has made its mission fail.
    virtual bool FailsMission() const { return false; }
    virtual void Start(KYNOBJID /*playerID*/) {}
    virtual void OnMissionCancelled() {}
    virtual void OnMissionComplete() {}
    virtual void OnMissionFailed() {}
    virtual void Reset() {}
    virtual int32_t GetTaskType() const = 0;
    virtual void WriteProgress(MissionTaskValues& progress) const = 0;
    virtual void ReadProgress(MissionTaskValues& progress) = 0;
    virtual MissionTaskUIData& GetUIData(MissionTaskUIData& data) const = 0;

    // The replay form: the server's values for this task, every other argument empty.
    bool Replay(MissionTaskValues& updates);

    const std::u16string& GetIconPath() const { return iconPath; }
    const std::u16string& GetLargeIconPath() const { return largeIconPath; }
    const std::u16string& GetDescription() const { return description; }

    // The integers of a list column: every piece that ends at a comma (an empty one reads 0), and the piece
    // after the last comma when it is not empty.
    static std::vector<int32_t> ReadListColumn(const TMapTableColumns* row, const char16_t* column);
    // A float of the update or progress list as an integer: toward zero, saturating, NaN as 0.
    static int32_t TruncateValue(float value);
    // The front value, taken off the list; false when the list is empty.
    static bool TakeFront(MissionTaskValues& values, float& value);
    // The standard counter's read of a replay or a saved progress: the front value, truncated, into counter;
    // an empty list leaves it.
    static void TakeCounter(MissionTaskValues& values, int32_t& counter);
    // done / total; a total that is not above 0 would divide by zero, so it reads as all or nothing.
    static float Fraction(int32_t done, int32_t total, bool complete);

protected:
    static int32_t ReadInt(const TMapTableColumns* row, const char16_t* column, int32_t fallback);
    static std::u16string ReadText(const TMapTableColumns* row, const char16_t* column);

    KYNInterfaceTable& Table() const;
    // The template of a game object; -1 when it does not answer.
    ZIM GetObjectZIM(KYNOBJID objectID) const;
    // The paths and description of the task into a UI record, with its numbers.
    MissionTaskUIData& FillUIData(MissionTaskUIData& data, float fraction, int32_t numDone,
                                  int32_t numTotal) const;

    KYNMission* mission;
    std::u16string iconPath;
    std::u16string largeIconPath;
    std::u16string description;

private:
    std::u16string IconPath(int32_t iconID) const;
};
