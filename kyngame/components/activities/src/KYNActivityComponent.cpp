/*
 * Keeps what activities have in common: the users with their ten values, the reward rows for the
 * activity id, an active flag and a set of named timers. Startup loads the rewards and registers
 * the messages; simple user and parameter messages are answered in iSendMessage, while start, stop
 * and timers go to handlers of their own. Run drives the timers, whose messages may come back into
 * this component and change the timer map, so removal goes through RetireTimer. Replicated user
 * lists replace the local one as a whole.
 */
#include "kyngame/components/activities/KYNActivityComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityStop.h"
#include "gamemessages/ActivityTimerDone.h"
#include "gamemessages/ActivityTimerGet.h"
#include "gamemessages/ActivityTimerModify.h"
#include "gamemessages/ActivityTimerReset.h"
#include "gamemessages/ActivityTimerSet.h"
#include "gamemessages/ActivityTimerStop.h"
#include "gamemessages/ActivityTimerStopAllTimers.h"
#include "gamemessages/ActivityTimerUpdate.h"
#include "gamemessages/ActivityUserExists.h"
#include "gamemessages/AddActivityUser.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetActivityID.h"
#include "gamemessages/GetActivityUserData.h"
#include "gamemessages/GetAllActivityUsers.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetNumActivityUsers.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RemoveActivityUser.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "gamemessages/SetActivityParams.h"
#include "gamemessages/SetActivityUserData.h"
#include "gamemessages/StopFXEffect.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kActivityIDKey = u"activityID";
constexpr const char16_t* kRewardsTable = u"ActivityRewards";
constexpr const char16_t* kEditorGroup = u"Activity";

// Start times and elapsed times must come from this one clock, since timers store the moment and
// subtract later.
float Now()
{
    return GetKynFrameTimer().GetTimeSeconds();
}
} // namespace

// The proxy is what tells whether the user's object is still there: IsUserActive asks it for its
// current id.
ActivityUser::ActivityUser(KYNOBJID id, KYNInterfaceTable* table)
    : objectHandle(std::make_unique<KYNGameObjProxy>(id, nullptr, table))
{
}

ActivityUser::~ActivityUser() = default;

// The last update counts as made now, so the first update message comes after a full interval, not
// at once. A duration or interval of -1 means there is none.
KYNActivityComponent::ActivityTimer::ActivityTimer(const std::u16string& timerName, float interval,
                                                   float timerDuration, KYNOBJID owner, float now)
    : name(timerName), startTime(now), updateInterval(interval), lastUpdateTime(now), duration(timerDuration),
      ownerID(owner)
{
}

float KYNActivityComponent::ActivityTimer::Elapsed() const
{
    return Now() - startTime;
}

// Returns true while the timer should go on. Both comparisons are strict: a timer of 10 seconds
// set at 100 is still running at 110.0 and is done at 110.1 with 10.1 elapsed. The time is read
// once, so the two messages report the same elapsed value.
bool KYNActivityComponent::ActivityTimer::Update(KYNInterfaceTable& table)
{
    const float now = Now();
    const float elapsed = now - startTime;
    bool finished = false;
    if (duration != -1.0f && elapsed > duration)
    {
        GameMsgWrapper<ActivityTimerDone> done(ownerID);
        done.msg.name = name;
        done.msg.timeElapsed = elapsed;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &done, KYN_MSG_SITE);
        finished = true;
    }
    // The done message may have stopped this very timer, which sets retired; no update may follow
    // then. A timer that merely ran out can still send a last update here.
    if (!retired && updateInterval != -1.0f && now - lastUpdateTime > updateInterval)
    {
        GameMsgWrapper<ActivityTimerUpdate> update(ownerID);
        update.msg.name = name;
        update.msg.timeElapsed = elapsed;
        if (duration != -1.0f)
        {
            update.msg.timeRemaining = duration - elapsed;
        }
        // Stored before sending, so that a nested Run set off by the message does not send the
        // same update again. It takes the present time, not the time the update was due: with an
        // interval of 1 and frames of 0.3 the updates come at 1.2 and 2.4, and a long frame gives
        // one update, not several.
        lastUpdateTime = now;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &update, KYN_MSG_SITE);
    }
    return !finished;
}

KYNActivityComponent::KYNActivityComponent(KYNInterfaceTable* table) : mTable(table)
{
    if (!KYNLevel::IsQMActive())
    {
        Activate();
    }
}

KYNActivityComponent::KYNActivityComponent(int32_t componentID, int32_t activityID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mActivityID(activityID)
{
    if (!KYNLevel::IsQMActive())
    {
        Activate();
    }
}

// Timers and users go silently; no done message is sent for a timer still running.
KYNActivityComponent::~KYNActivityComponent()
{
    RemoveAllUsers(false);
    mTimers.clear();
}

KYNInterfaceTable& KYNActivityComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

bool KYNActivityComponent::SendWrapped(BaseMessage& wrapper) const
{
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

void KYNActivityComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    // In this mode only the three attribute and control messages are registered, so timers, users,
    // start and stop are not reachable through registration.
    if (KYNLevel::IsQMActive())
    {
        static const QMAttributesPush push;
        static const QMAttributesPull pull;
        static const QMControlsPull controls;
        RegisterMessage(push, &KYNActivityComponent::msgQMAttributesPush);
        RegisterMessage(pull, &KYNActivityComponent::msgQMAttributesPull);
        RegisterMessage(controls, &KYNActivityComponent::msgQMControlsPull);
        return;
    }
    static const AddActivityUser addUser;
    static const RemoveActivityUser removeUser;
    static const GetNumActivityUsers numUsers;
    static const GetAllActivityUsers allUsers;
    static const ActivityUserExists userExists;
    static const SetActivityParams params;
    static const SetActivityUserData setData;
    static const GetActivityUserData getData;
    static const ::GetActivityID activityID;
    // These nine have no handler: they are the cases of the switch in iSendMessage. A message
    // added to one place needs its entry in the other.
    for (const GameMessageBase* answered :
         std::initializer_list<const GameMessageBase*>{&addUser, &removeUser, &numUsers, &allUsers,
                                                       &userExists, &params, &setData, &getData, &activityID})
    {
        RegisterMessage(answered, nullptr);
    }
    static const ActivityStart start;
    static const ActivityStop stop;
    static const ActivityTimerSet timerSet;
    static const ActivityTimerGet timerGet;
    static const ActivityTimerModify timerModify;
    static const ActivityTimerReset timerReset;
    static const ActivityTimerStopAllTimers stopAll;
    static const ActivityTimerStop timerStop;
    // A pointer to a virtual method still calls the override, so a derived activity that overrides
    // msgActivityStart or msgActivityStop is reached without registering again.
    RegisterMessage(start, &KYNActivityComponent::msgActivityStart);
    RegisterMessage(stop, &KYNActivityComponent::msgActivityStop);
    RegisterMessage(timerSet, &KYNActivityComponent::OnActivityTimerSet);
    RegisterMessage(timerGet, &KYNActivityComponent::OnActivityTimerGet);
    RegisterMessage(timerModify, &KYNActivityComponent::OnActivityTimerModify);
    RegisterMessage(timerReset, &KYNActivityComponent::OnActivityTimerReset);
    RegisterMessage(stopAll, &KYNActivityComponent::msgActivityTimerStopAllTimers);
    RegisterMessage(timerStop, &KYNActivityComponent::OnActivityTimerStop);
}

bool KYNActivityComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddActivityUser::kID:
    {
        // Id 0 stands for no user and is ignored. The message counts as answered even if AddUser
        // turns the user away.
        const KYNOBJID id = static_cast<AddActivityUser&>(message).userID;
        if (id != 0)
        {
            AddUser(id);
        }
        return true;
    }
    case RemoveActivityUser::kID:
    {
        // Id 0 means everybody here, and only then does bRemoveOnlyInactive matter; a named user
        // is removed whether active or not.
        auto& remove = static_cast<RemoveActivityUser&>(message);
        if (remove.userID == 0)
        {
            RemoveAllUsers(remove.bRemoveOnlyInactive);
        }
        else
        {
            RemoveUser(remove.userID);
        }
        return true;
    }
    case GetNumActivityUsers::kID:
        static_cast<GetNumActivityUsers&>(message).numUsers = static_cast<uint32_t>(mUsers.size());
        return true;
    case GetAllActivityUsers::kID:
    {
        auto& all = static_cast<GetAllActivityUsers&>(message);
        all.objects.clear();
        for (const auto& user : mUsers)
        {
            // A replicated list can bring in a user with id 0. It is left out here but counted by
            // GetNumActivityUsers, so the two answers may differ.
            if (user.first != 0)
            {
                all.objects.push_back(user.first);
            }
        }
        return true;
    }
    case ActivityUserExists::kID:
    {
        auto& exists = static_cast<ActivityUserExists&>(message);
        exists.bExists = IsUserActive(exists.userID);
        return true;
    }
    case SetActivityParams::kID:
    {
        auto& params = static_cast<SetActivityParams&>(message);
        if (params.modifyMaxUsers)
        {
            // A lower maximum removes nobody already inside; it only stops AddUser from taking
            // more.
            mMaxUsers = static_cast<int32_t>(params.maxUsers);
        }
        if (params.modifyActivityActive)
        {
            mActivityActive = params.activityActive;
        }
        // -1 leaves the id as it is, so this message cannot set the id to -1.
        if (params.activityID != -1)
        {
            mActivityID = params.activityID;
        }
        return true;
    }
    case SetActivityUserData::kID:
    {
        auto& data = static_cast<SetActivityUserData&>(message);
        SetUserValue(data.userID, data.typeIndex, data.value);
        return true;
    }
    case GetActivityUserData::kID:
    {
        auto& data = static_cast<GetActivityUserData&>(message);
        GetUserValue(data.userID, data.typeIndex, data.outValue);
        return true;
    }
    case ::GetActivityID::kID:
        static_cast<::GetActivityID&>(message).activityID = mActivityID;
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Has to run before Startup for the id to decide which reward rows are loaded, as Startup reads
// them by mActivityID.
bool KYNActivityComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(kActivityIDKey))
    {
        mActivityID = configData.GetInt32(kActivityIDKey);
    }
    return true;
}

// Cleared first, so that loading again replaces the rows instead of doubling them. The rows asked
// for are those whose objectTemplate equals the activity id.
bool KYNActivityComponent::LoadDataFromTemplate(bool)
{
    mRewards.clear();
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kRewardsTable;
    rows.msg.keyname = u"objectTemplate";
    rows.msg.key = mActivityID;
    SendWrapped(rows);
    for (const auto& row : rows.msg.objects)
    {
        ActivityReward reward;
        const TMapTableColumns* columns = row.second.get();
        GetDBValueInt32(columns, kRewardsTable, u"activityRating", reward.activityRating);
        GetDBValueInt32(columns, kRewardsTable, u"LootMatrixIndex", reward.LootMatrixIndex);
        GetDBValueInt32(columns, kRewardsTable, u"CurrencyIndex", reward.CurrencyIndex);
        GetDBValueInt32(columns, kRewardsTable, u"ChallengeRating", reward.ChallengeRating);
        mRewards.push_back(reward);
    }
    // Stable, so rows of equal rating keep the order they came in, and FindUserReward takes the
    // first of them.
    std::stable_sort(mRewards.begin(), mRewards.end(),
                     [](const ActivityReward& a, const ActivityReward& b)
                     { return a.activityRating < b.activityRating; });
    return true;
}

void KYNActivityComponent::Unserialize(BitStream& stream, bool)
{
    ReadReplicatedUsers(stream);
}

// The stream holds a changed bit, then a count, then each user's id and values. Without the
// changed bit, or if it cannot be read, the present users stay and the result is true. False means
// that a started list was refused or cut.
bool KYNActivityComponent::ReadReplicatedUsers(BitStream& stream)
{
    bool changed = false;
    if (!stream.ReadBool(changed) || !changed)
    {
        return true;
    }
    // The check below divides the bits left instead of multiplying the count, because a huge count
    // times the bits per user could wrap round and look small.
    uint32_t count = 0;
    if (!stream.Read(count))
    {
        GetKynLogger().LogF(3, u"Activity %d: replicated user list cut before its count", mActivityID);
        return false;
    }
    // Each user takes its id and ten values; a count the stream cannot hold is refused before anything
    // changes, so that a damaged count neither empties the activity nor runs for billions of users.
    if (count > stream.GetNumberOfUnreadBits() / kReplicatedUserBits)
    {
        GetKynLogger().LogF(3, u"Activity %d: refused a replicated user count of %u with %u bits left",
                            mActivityID, count, stream.GetNumberOfUnreadBits());
        return false;
    }
    // From here on the old users are gone. If the stream ends at user i, the users before it
    // remain and false is returned.
    RemoveAllUsers(false);
    for (uint32_t i = 0; i < count; ++i)
    {
        KYNOBJID id = 0;
        std::array<float, ActivityUser::kValueCount> values{};
        // A user is read completely before it is added, so one cut halfway never enters with part
        // of its values.
        bool read = stream.Read(id);
        for (uint32_t index = 0; read && index < ActivityUser::kValueCount; ++index)
        {
            read = stream.Read(values[index]);
        }
        if (!read)
        {
            GetKynLogger().LogF(3, u"Activity %d: replicated user list cut at user %u of %u", mActivityID, i,
                                count);
            return false;
        }
        // A user the activity has no room for still took its bits; its values are dropped.
        if (AddUser(id))
        {
            for (uint32_t index = 0; index < ActivityUser::kValueCount; ++index)
            {
                SetUserValue(id, index, values[index]);
            }
        }
    }
    return true;
}

ActivityUser* KYNActivityComponent::FindUser(KYNOBJID id) const
{
    auto found = mUsers.find(id);
    return found != mUsers.end() ? found->second.get() : nullptr;
}

// False when the activity is full or the user is already inside; an existing user keeps its
// values. A maximum of 0 admits nobody, and -1 becomes 4294967295 in the comparison.
bool KYNActivityComponent::AddUser(KYNOBJID id)
{
    // Compared unsigned, so that a negative maximum sets no limit.
    if (mUsers.size() >= static_cast<uint32_t>(mMaxUsers) || mUsers.count(id) != 0)
    {
        return false;
    }
    mUsers.emplace(id, std::make_unique<ActivityUser>(id, &Table()));
    return true;
}

bool KYNActivityComponent::RemoveUser(KYNOBJID id)
{
    return mUsers.erase(id) != 0;
}

void KYNActivityComponent::RemoveAllUsers(bool onlyInactive)
{
    if (!onlyInactive)
    {
        mUsers.clear();
        return;
    }
    for (auto user = mUsers.begin(); user != mUsers.end();)
    {
        // The next position is taken from std::next or from erase itself, since erasing makes the
        // current iterator invalid.
        user = IsUserActive(user->first) ? std::next(user) : mUsers.erase(user);
    }
}

// Valid indices run from 0 to kValueCount - 1. A stored value marks the user as changed even when
// it equals the old one.
bool KYNActivityComponent::SetUserValue(KYNOBJID id, uint32_t index, float value)
{
    ActivityUser* user = FindUser(id);
    if (index >= ActivityUser::kValueCount || user == nullptr)
    {
        return false;
    }
    user->values[index] = value;
    user->changed = true;
    return true;
}

bool KYNActivityComponent::GetUserValue(KYNOBJID id, uint32_t index, float& out) const
{
    const ActivityUser* user = FindUser(id);
    if (index >= ActivityUser::kValueCount || user == nullptr)
    {
        // The output is set on failure too, so a caller that ignores the result reads 0 and not an
        // old value.
        out = 0.0f;
        return false;
    }
    out = user->values[index];
    return true;
}

// Being in the map is not enough: the user's proxy must still give a nonzero id. This is the test
// that RemoveAllUsers uses to pick out inactive users.
bool KYNActivityComponent::IsUserActive(KYNOBJID id) const
{
    const ActivityUser* user = FindUser(id);
    return user != nullptr && user->objectHandle != nullptr && user->objectHandle->GetCurrentID() != 0;
}

void KYNActivityComponent::ResetUserValues()
{
    for (auto& user : mUsers)
    {
        user.second->values.fill(0.0f);
        user.second->changed = true;
    }
}

// Picks the row with the highest rating strictly below the given one, or else the default row
// marked -1. With rows -1, 0, 100 and 200, a rating of 150 gives the row of 100, a rating of 100
// gives that of 0, and a rating of 0 gives the default. With no match and no default the result is
// empty.
std::optional<ActivityReward> KYNActivityComponent::FindUserReward(int32_t rating) const
{
    const ActivityReward* fallback = nullptr;
    const ActivityReward* candidate = nullptr;
    for (const ActivityReward& row : mRewards)
    {
        if (row.activityRating == -1)
        {
            fallback = &row;
        }
        else if (row.activityRating < rating &&
                 (candidate == nullptr || row.activityRating > candidate->activityRating))
        {
            candidate = &row;
        }
    }
    if (candidate != nullptr)
    {
        return *candidate;
    }
    if (fallback != nullptr)
    {
        return *fallback;
    }
    return std::nullopt;
}

void KYNActivityComponent::CompleteActivityEvents(KYNOBJID, uint32_t, uint32_t, uint32_t) {}

// Rates the user, finds the reward row and rolls currency and loot, then leaves the results on the
// user; nothing is handed out here. False means that the user was unknown, vanished during the
// rating, or had no row.
bool KYNActivityComponent::RollRewards(KYNOBJID userID)
{
    if (userID == 0 || FindUser(userID) == nullptr)
    {
        return false;
    }
    // The row is held as a copy, so it stays valid if a message sent below leads to the reward
    // rows being loaded again.
    const std::optional<ActivityReward> row = FindUserReward(CalculateActivityRating(userID));
    if (!row)
    {
        GetKynLogger().LogF(3, u"Could not find appropriate activity reward! Did you forget a default?");
        return false;
    }
    // The rating may have run scripts: the user is looked up again.
    ActivityUser* user = FindUser(userID);
    if (user == nullptr)
    {
        return false;
    }
    // An index of -1 in the row means no roll of that kind, leaving the currency at 0 or the items
    // empty.
    int32_t currency = 0;
    if (row->CurrencyIndex != -1)
    {
        GameMsgWrapper<RollCurrency> roll(0);
        roll.msg.iTable = row->CurrencyIndex;
        roll.msg.iLevel = row->ChallengeRating;
        SendWrapped(roll);
        currency = roll.msg.iCurrency;
    }
    LOOT_RETURN items;
    if (row->LootMatrixIndex != -1)
    {
        GameMsgWrapper<RollLoot> roll(0);
        roll.msg.table = row->LootMatrixIndex;
        roll.msg.looterID = userID;
        SendWrapped(roll);
        items = roll.msg.items;
    }
    // The rolls sent messages as well, so the earlier pointer may be dangling by now. If the user
    // has gone, the results are dropped and the call still returns true.
    user = FindUser(userID);
    if (user != nullptr)
    {
        user->rolledCurrency = currency;
        user->rolledLootMatrixIndex = row->LootMatrixIndex;
        user->rolledItems = std::move(items);
    }
    return true;
}

// Returns true only when the flag changes, so a second start without a stop between them gives
// false. msgActivityStop mirrors this.
bool KYNActivityComponent::msgActivityStart(GameMessageBase&)
{
    if (mActivityActive)
    {
        return false;
    }
    mActivityActive = true;
    return true;
}

bool KYNActivityComponent::msgActivityStop(GameMessageBase&)
{
    if (!mActivityActive)
    {
        return false;
    }
    mActivityActive = false;
    return true;
}

const KYNActivityComponent::ActivityTimer* KYNActivityComponent::FindTimer(const std::u16string& name) const
{
    auto found = mTimers.find(name);
    return found != mTimers.end() ? found->second.get() : nullptr;
}

// A name already in use is logged and the running timer is left untouched, with its old duration
// and interval. To start it over, reset it, or stop it and set it again.
bool KYNActivityComponent::msgActivityTimerSet(ActivityTimerSet& message)
{
    if (mTimers.count(message.name) != 0)
    {
        GetKynLogger().LogF(3, u"Attempt to add a duplicate activity timer %s", message.name.c_str());
        return true;
    }
    const KYNOBJID owner = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    mTimers.emplace(message.name, std::make_unique<ActivityTimer>(message.name, message.updateInterval,
                                                                  message.duration, owner, Now()));
    return true;
}

// An unknown name leaves the message's fields as the caller set them, although the result is true.
// A timer of 10 seconds asked after 4 reports 4 elapsed and 6 remaining.
bool KYNActivityComponent::msgActivityTimerGet(ActivityTimerGet& message)
{
    const ActivityTimer* timer = FindTimer(message.name);
    if (timer == nullptr)
    {
        GetKynLogger().LogF(3, u"Attempt to get non-existent activity timer %s", message.name.c_str());
        return true;
    }
    message.timeElapsed = timer->Elapsed();
    message.timeRemaining = timer->duration - message.timeElapsed;
    return true;
}

// Stopping sends no done message; that comes only from a timer that ran out in Update.
bool KYNActivityComponent::msgActivityTimerStop(ActivityTimerStop& message)
{
    auto found = mTimers.find(message.name);
    if (found == mTimers.end())
    {
        GetKynLogger().LogF(3, u"Attempt to remove non-existent activity timer %s", message.name.c_str());
        return true;
    }
    RetireTimer(found);
    return true;
}

bool KYNActivityComponent::msgActivityTimerModify(ActivityTimerModify& message)
{
    auto found = mTimers.find(message.name);
    if (found == mTimers.end())
    {
        GetKynLogger().LogF(3, u"Attempt to modify non-existent activity timer %s", message.name.c_str());
        return true;
    }
    // Moving the start later lowers the elapsed time and so lengthens the timer: with a duration
    // of 30 and 20 elapsed, adding 10 gives 10 elapsed and 20 remaining. A negative value shortens
    // it.
    found->second->startTime += message.timeToAdd;
    return true;
}

bool KYNActivityComponent::msgActivityTimerReset(ActivityTimerReset& message)
{
    auto found = mTimers.find(message.name);
    if (found == mTimers.end())
    {
        GetKynLogger().LogF(3, u"Attempt to reset non-existent activity timer %s", message.name.c_str());
        return true;
    }
    // Only the start moves; the time of the last update stays, so the update rhythm carries on. A
    // reset sent from within the timer's own done message does not save it, because Update has
    // already decided that it is finished.
    found->second->startTime = Now();
    return true;
}

bool KYNActivityComponent::msgActivityTimerStopAllTimers(GameMessageBase&)
{
    while (!mTimers.empty())
    {
        RetireTimer(mTimers.begin());
    }
    return true;
}

// While a walk is under way, mTimerWalk holds raw pointers and the timer's own Update may still be
// on the call stack, so the object is parked in mRetiredTimers instead of destroyed. The flag must
// be set before the move, which empties the map's pointer. The map entry goes at once in either
// case, so a new timer may take the name immediately.
void KYNActivityComponent::RetireTimer(TimerMap::iterator timer)
{
    if (mTimerWalkDepth > 0)
    {
        timer->second->retired = true;
        mRetiredTimers.push_back(std::move(timer->second));
    }
    mTimers.erase(timer);
}

void KYNActivityComponent::Run(uint32_t, float)
{
    // The done and update messages run scripts that may set, stop or change timers: the walk visits the
    // timers there were when it began, in name order, and a timer set meanwhile first runs next frame.
    if (mTimers.empty())
    {
        return;
    }
    // A message may lead to Run being entered again, so walks share mTimerWalk as a stack, each
    // with its own range. If the outer walk holds entries 0 to 2, a nested one appends from 3 and
    // cuts back to 3 at its end. Indices are used because appending may move the vector's storage.
    const size_t walkStart = mTimerWalk.size();
    for (const auto& timer : mTimers)
    {
        mTimerWalk.push_back(timer.second.get());
    }
    const size_t walkEnd = mTimerWalk.size();
    ++mTimerWalkDepth;
    KYNInterfaceTable& table = Table();
    for (size_t i = walkStart; i < walkEnd; ++i)
    {
        ActivityTimer* timer = mTimerWalk[i];
        // Three reasons to leave a timer alone: it was stopped earlier in this walk, it is still
        // running, or it was stopped by its own messages. The first test must come before Update,
        // so that a stopped timer sends nothing more.
        if (timer->retired || timer->Update(table) || timer->retired)
        {
            continue;
        }
        // Compares the object as well as the name, so that only the timer that finished is removed
        // and never another one registered under its name.
        auto found = mTimers.find(timer->name);
        if (found != mTimers.end() && found->second.get() == timer)
        {
            RetireTimer(found);
        }
    }
    mTimerWalk.resize(walkStart);
    // Only the outermost walk frees the retired timers, since an outer one may still hold pointers
    // to those retired in a nested one.
    if (--mTimerWalkDepth == 0)
    {
        mRetiredTimers.clear();
    }
}

// The caller keeps the state, and a message goes out only when it changes, so this may be called
// every frame. The state is updated even without an owner, in which case that change plays or
// stops nothing. Stopping goes by name alone, so effectName must be the one it was played with.
void KYNActivityComponent::ToggleActivityEffect(bool& state, const std::string& effectName, bool on,
                                                int32_t effectID)
{
    if (state == on)
    {
        return;
    }
    state = on;
    if (GetOwner() == nullptr)
    {
        return;
    }
    if (on)
    {
        PlayFXEffect play;
        play.name = effectName;
        play.effectID = effectID;
        play.effectType = u"rebuild";
        play.priority = 0.4f;
        play.secondary = 0;
        GetOwner()->iSendMessage(play);
    }
    else
    {
        StopFXEffect stop;
        stop.name = effectName;
        GetOwner()->iSendMessage(stop);
    }
}

// Registered handlers receive the base message type; this and the next four narrow it for the
// typed handlers. The cast is unchecked, so each must stay registered for its own message only.
bool KYNActivityComponent::OnActivityTimerSet(GameMessageBase& message)
{
    return msgActivityTimerSet(static_cast<ActivityTimerSet&>(message));
}

bool KYNActivityComponent::OnActivityTimerGet(GameMessageBase& message)
{
    return msgActivityTimerGet(static_cast<ActivityTimerGet&>(message));
}

bool KYNActivityComponent::OnActivityTimerStop(GameMessageBase& message)
{
    return msgActivityTimerStop(static_cast<ActivityTimerStop&>(message));
}

bool KYNActivityComponent::OnActivityTimerModify(GameMessageBase& message)
{
    return msgActivityTimerModify(static_cast<ActivityTimerModify&>(message));
}

bool KYNActivityComponent::OnActivityTimerReset(GameMessageBase& message)
{
    return msgActivityTimerReset(static_cast<ActivityTimerReset&>(message));
}

bool KYNActivityComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    // Without the key the id stays as it was, so attributes meant for other components do no harm
    // here.
    if (attributes.HasKey(kActivityIDKey))
    {
        mActivityID = attributes.GetInt32(kActivityIDKey);
    }
    return true;
}

bool KYNActivityComponent::msgQMAttributesPull(GameMessageBase& message)
{
    static_cast<QMAttributesPull&>(message).attributes.SetInt32(kActivityIDKey, mActivityID);
    return true;
}

bool KYNActivityComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    // The group is tested first so that asking again for the same controls does not add the field
    // twice.
    if (controls != nullptr && !controls->HasControlGroup(kEditorGroup))
    {
        controls->AddIntControl(kEditorGroup, kActivityIDKey, u"Activity ID", false, 0, false, 0);
    }
    return true;
}
