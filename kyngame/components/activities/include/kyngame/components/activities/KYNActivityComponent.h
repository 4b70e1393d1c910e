#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/LOOT_RETURN.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActivityTimerGet;
class ActivityTimerModify;
class ActivityTimerReset;
class ActivityTimerSet;
class ActivityTimerStop;
class BaseMessage;
class BitStream;
class KYNGameObjProxy;
class KYNInterfaceTable;

// One user of an activity: whether its object still exists, its ten activity values and its last reward roll.
struct ActivityUser
{
    static constexpr uint32_t kValueCount = 10;

    ActivityUser(KYNOBJID id, KYNInterfaceTable* table);
    ~ActivityUser();
    ActivityUser(const ActivityUser&) = delete;
    ActivityUser& operator=(const ActivityUser&) = delete;

    std::unique_ptr<KYNGameObjProxy> objectHandle;
    std::array<float, kValueCount> values{};
    bool changed = true;
    int32_t rolledCurrency = 0;
    int32_t rolledLootMatrixIndex = -1;
    LOOT_RETURN rolledItems;
};

// One ActivityRewards row as the activity keeps it; an activityRating of -1 marks the default row.
struct ActivityReward
{
    int32_t CurrencyIndex = 0;
    int32_t LootMatrixIndex = 0;
    int32_t ChallengeRating = 0;
    int32_t activityRating = 0;
};

// The client side of an activity that players take part in together (a minigame, a gallery, a race, a quick
// build): its users with ten values each, named timers that report their progress to the object, and the
// activity's reward rows with the roll of a user's reward. The concrete activities derive from it.
class KYNActivityComponent : public KYNComponent
{
public:
    // The bits one replicated user takes: its id and ten values.
    static constexpr uint32_t kReplicatedUserBits = 64 + 32 * ActivityUser::kValueCount;

    // A named timer of the activity; its messages go to the owner id.
    class ActivityTimer
    {
    public:
        ActivityTimer(const std::u16string& name, float updateInterval, float duration, KYNOBJID ownerID,
                      float now);

        // Sends the done and update messages that are due through the table, the done message first; false
        // once the timer is finished. A timer retired by a handler of its done message sends no update.
        bool Update(KYNInterfaceTable& table);
        float Elapsed() const;

        std::u16string name;
        float startTime;
        float updateInterval;
        float lastUpdateTime;
        float duration;
        KYNOBJID ownerID;
        // Set when the timer left the map while a walk over the timers may still reach it.
        bool retired = false;
    };

    using UserMap = std::map<KYNOBJID, std::unique_ptr<ActivityUser>>;
    using TimerMap = std::map<std::u16string, std::unique_ptr<ActivityTimer>>;

    // Null table: the owner's, or the process's before the component has an owner.
    explicit KYNActivityComponent(KYNInterfaceTable* table = nullptr);
    KYNActivityComponent(int32_t componentID, int32_t activityID, KYNInterfaceTable* table = nullptr);
    ~KYNActivityComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    virtual int32_t CalculateActivityRating(KYNOBJID userID) = 0;
    virtual void CompleteActivityEvents(KYNOBJID userID, uint32_t value1, uint32_t value2, uint32_t value3);
    virtual bool RollRewards(KYNOBJID userID);
    virtual bool msgActivityStart(GameMessageBase& message);
    virtual bool msgActivityStop(GameMessageBase& message);
    virtual bool msgActivityTimerSet(ActivityTimerSet& message);
    virtual bool msgActivityTimerGet(ActivityTimerGet& message);
    virtual bool msgActivityTimerStop(ActivityTimerStop& message);
    virtual bool msgActivityTimerModify(ActivityTimerModify& message);
    virtual bool msgActivityTimerReset(ActivityTimerReset& message);
    virtual bool msgActivityTimerStopAllTimers(GameMessageBase& message);
    virtual void ToggleActivityEffect(bool& state, const std::string& effectName, bool on, int32_t effectID);

    // Reads the replicated user list; false when the stream was refused or cut short (the users then stay
    // as they were, or as far as the stream went).
    bool ReadReplicatedUsers(BitStream& stream);
    // The row whose rating is the highest below the given one, else the default row, else none.
    std::optional<ActivityReward> FindUserReward(int32_t rating) const;

    bool AddUser(KYNOBJID id);
    bool RemoveUser(KYNOBJID id);
    void RemoveAllUsers(bool onlyInactive);
    bool SetUserValue(KYNOBJID id, uint32_t index, float value);
    bool GetUserValue(KYNOBJID id, uint32_t index, float& out) const;
    bool IsUserActive(KYNOBJID id) const;
    void ResetUserValues();

    const UserMap& GetUsers() const { return mUsers; }
    ActivityUser* FindUser(KYNOBJID id) const;
    const TimerMap& GetTimers() const { return mTimers; }
    const ActivityTimer* FindTimer(const std::u16string& name) const;
    const std::vector<ActivityReward>& GetRewardRows() const { return mRewards; }
    int32_t GetMaxUsers() const { return mMaxUsers; }
    void SetMaxUsers(int32_t maxUsers) { mMaxUsers = maxUsers; }
    int32_t GetActivityID() const { return mActivityID; }
    bool IsActivityActive() const { return mActivityActive; }

protected:
    KYNInterfaceTable& Table() const;
    // Sends a wrapped game message to the game-object interface: to its target object, or, with the empty
    // target id, to the interface itself.
    bool SendWrapped(BaseMessage& wrapper) const;
    void SetActivityID(int32_t activityID) { mActivityID = activityID; }
    // The editor's activity id row; a derived activity that adds rows of its own answers these first.
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

private:
    bool OnActivityTimerSet(GameMessageBase& message);
    bool OnActivityTimerGet(GameMessageBase& message);
    bool OnActivityTimerStop(GameMessageBase& message);
    bool OnActivityTimerModify(GameMessageBase& message);
    bool OnActivityTimerReset(GameMessageBase& message);
    // Takes the timer out of the map; while a walk runs it is kept alive until the walk ends.
    void RetireTimer(TimerMap::iterator timer);

    KYNInterfaceTable* mTable;
    TimerMap mTimers;
    UserMap mUsers;
    int32_t mMaxUsers = 1;
    int32_t mActivityID = -1;
    bool mActivityActive = false;
    std::vector<ActivityReward> mRewards;
    // The walk of Run: the timers it visits, and those retired meanwhile.
    std::vector<ActivityTimer*> mTimerWalk;
    std::vector<std::unique_ptr<ActivityTimer>> mRetiredTimers;
    int32_t mTimerWalkDepth = 0;
};
