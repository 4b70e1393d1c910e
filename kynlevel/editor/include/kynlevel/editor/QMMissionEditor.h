#pragma once

#include "database/KynNamedValue.h"
#include "database/TMapMappedObjects.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLifetime.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KYNDBConnectionManager;

// One row of a picker list; a task's target keeps only the id.
struct QMGridEntry
{
    int32_t id = 0;
    std::u16string name;
    std::u16string description;
};

struct QMMissionInfo
{
    std::u16string name;
    std::u16string description;
    std::u16string typeText;
    std::u16string subtypeText;
    int32_t timeLimit = 0;
    int32_t missionID = 0;
    int32_t prerequisite = 0;
    bool repeatable = false;
};

struct QMMissionTexts
{
    std::u16string offer, repeatOffer, inProgress, complete, fail, succeed;
};

struct QMMissionGiver
{
    int32_t templateID = -1;
    int32_t icon = 0;
    int32_t offerAnim = 0, progressAnim = 0, completeAnim = 0, turnedInAnim = 0;
    std::u16string beforeAccept, afterAccept, inProgress, readyTurnIn, prereqNotMet, afterTurnIn;
};

struct QMMissionTurnIn
{
    int32_t templateID = -1;
    int32_t readyAnim = 0, afterAnim = 0;
    std::u16string readyText, afterText;
};

struct QMMissionRewards
{
    int32_t currency = 0, repeatCurrency = 0, reputation = 0, score = 0;
    int32_t imagination = 0, health = 0, backpack = 0, model = 0, widget = 0, wallet = 0;
    std::array<int32_t, 4> items = {-1, -1, -1, -1};
    std::array<int32_t, 4> itemCounts = {};
    std::array<int32_t, 4> repeatItems = {-1, -1, -1, -1};
    std::array<int32_t, 4> repeatItemCounts = {};
    std::array<int32_t, 4> emotes = {};
    bool chooseReward = false;
};

struct QMMissionTask
{
    std::u16string description;
    std::u16string params;
    std::u16string iconPath;
    int32_t taskType = -1;
    int32_t targetValue = 0;
    std::vector<QMGridEntry> targets;
    int32_t iconID = 0;
};

// The whole form the mission panel edits.
struct QMMissionModel
{
    QMMissionInfo info;
    QMMissionTexts texts;
    QMMissionGiver giver;
    QMMissionTurnIn turnIn;
    QMMissionRewards rewards;
    std::vector<QMMissionTask> tasks;
};

// The world editor's mission tool: keeps the mission panel's form as its model, checks the required fields,
// writes the mission through the database's "Mission_" procedures in one transaction, reads missions back
// for an edit or a duplicate, deletes them, and fills the panel's picker boxes with objects by task type,
// skills, emotes and missions. It borrows the editor's connection.
class QMMissionEditor
{
public:
    enum Mode : int32_t
    {
        kModeNew = 0,
        kModeEdit = 1,
        kModeDuplicate = 2,
    };
    static constexpr int32_t kTaskTypeCount = 24;
    // A task's keys carry its index as one byte (48 plus the index), so a form names at most this many;
    // a larger "numTasks" reads these.
    static constexpr size_t kMaxTasks = 256 - 48;
    // The picker shows nothing until the panel asks for a list.
    static constexpr int32_t kNoGridData = -4;

    QMMissionEditor();
    ~QMMissionEditor();
    QMMissionEditor(const QMMissionEditor&) = delete;
    QMMissionEditor& operator=(const QMMissionEditor&) = delete;

    // Keeps the first connection given; a null one (the root letting go of it) drops it.
    void SetDBConnection(KYNDBConnectionManager* database);
    KYNDBConnectionManager* GetDBConnection() const { return m_database; }
    // The panel opens: a new, empty mission; the pickers load on the first opening.
    void Init();

    // Panel handlers.
    void HandleSaveMissionMsg(const GFxValue& form, GFxValue& reply);
    void HandleCancelMissionMsg(const GFxValue& answer);
    void HandleEditMissionMsg(const GFxValue& answer);
    void HandleDupeMissionMsg(const GFxValue& answer);
    void HandleDeleteMissionMsg(const GFxValue& answer);
    void HandleOpenGridboxMsg(const GFxValue& request);
    void HandleConfirmMsg(const GFxValue& answer);

    void LoadMission(int32_t missionID);
    void ResetMission();

    // The panel's required keys, the last save's failed keys in the order found, and the lists behind the
    // pickers.
    bool IsRequired(const std::string& key) const { return m_required.count(key) != 0; }
    const std::vector<std::string>& GetErrors() const { return m_errors; }
    const QMMissionModel& GetModel() const { return m_model; }
    int32_t GetMode() const { return m_mode; }
    bool HasObject(int32_t id) const { return m_objects.count(id) != 0; }
    const std::vector<const QMGridEntry*>& GetTaskTypeList(int32_t type) const { return m_taskTypes.at(type); }
    const std::vector<QMGridEntry>& GetSkills() const { return m_skills; }
    const std::vector<QMGridEntry>& GetMissions() const { return m_missions; }
    int32_t GetPendingDataType() const { return m_pendingType; }

    // Form reading: a required key that is empty, not a number or below 0 joins the error list.
    std::u16string GetStringArg(const GFxValue& object, const std::string& key);
    int32_t GetIntArg(const GFxValue& object, const std::string& key);
    static bool GetBoolArg(const GFxValue& object, const std::string& key);

private:
    // One procedure on the connection, in the transaction when one is given: true when it succeeded.
    bool Run(const char16_t* procedure, const std::vector<KynNamedValue>& params, TMapMappedObjects& rows,
             int64_t transaction = -1);
    void ReadForm(const GFxValue& form);
    // The writes of one save in one transaction; false (all undone) at the first failure.
    bool SaveMission();
    bool SaveMissionTexts(int64_t transaction);
    bool RemoveTasks(int64_t transaction);
    bool SaveTask(const QMMissionTask& task, int64_t transaction);
    void SendMissionDataToUI();
    void ShowErrorMsg(const std::u16string& text, const std::u16string& title);
    void ClearErrors();
    void DisplayErrors();
    void AddError(const std::string& key) { m_errors.push_back(key); }
    void AddRequiredField(const std::string& key) { m_required.insert(key); }
    // A mission answer's "ResultData" when its "Result" begins "OK", else -1.
    static int32_t ChosenMission(const GFxValue& answer);
    // An edit or duplicate answer: the chosen mission read into the model in that mode.
    void OpenChosenMission(const GFxValue& answer, Mode mode);
    void CallPanel(const char* service, const GFxValue& arguments);

    // Pickers.
    void LoadObjects();
    void LoadObjectComponents();
    void LoadSkills();
    void LoadEmotes();
    void LoadMissionList();
    void LoadEntries(const char16_t* procedure, const char16_t* idColumn, const char16_t* nameColumn,
                     const char16_t* descriptionColumn, const char16_t* failure, std::vector<QMGridEntry>& list);
    void FileObjectByComponent(const QMGridEntry& entry, int32_t componentType);
    void AddObjectToTaskTypeList(const QMGridEntry& entry, int32_t list);
    void OpenGridbox();

    KYNDBConnectionManager* m_database = nullptr;
    QMMissionModel m_model;
    int32_t m_mode = kModeNew;
    std::vector<std::string> m_errors;
    std::set<std::string> m_required;
    bool m_initialised = false;

    std::map<int32_t, QMGridEntry> m_objects;
    std::array<std::vector<const QMGridEntry*>, kTaskTypeCount> m_taskTypes;
    std::vector<QMGridEntry> m_skills;
    std::vector<QMGridEntry> m_emotes;
    std::vector<QMGridEntry> m_missions;
    int32_t m_pendingType = kNoGridData;
    std::string m_pendingCallName;
    std::string m_pendingCallDest;

    KynLifetime m_lifetime;
};
