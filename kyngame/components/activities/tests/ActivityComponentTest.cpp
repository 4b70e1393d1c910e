/*
 * Drives one basic activity through the messages its object receives, and checks both the state it
 * keeps and the messages it sends back. The fixture's probe records timer events, effects and
 * script calls on the same object, and RunFrame moves time forward, so timer tests compare exact
 * event lists. Reward tests switch among activities 70, 71 and 72 and reload the rows after the
 * switch. The replication test writes its own bit streams with ReplicaBits and checks how far the
 * activity reads them.
 */
#include "ActivityWorld.h"

#include "kyngame/LootGenerator.h"
#include "kyngame/components/activities/ActivityComponentCreators.h"

#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityStop.h"
#include "gamemessages/ActivityTimerGet.h"
#include "gamemessages/ActivityTimerModify.h"
#include "gamemessages/ActivityTimerReset.h"
#include "gamemessages/ActivityTimerSet.h"
#include "gamemessages/ActivityTimerStop.h"
#include "gamemessages/ActivityTimerStopAllTimers.h"
#include "gamemessages/ActivityUserExists.h"
#include "gamemessages/AddActivityUser.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/DoCompleteActivityEvents.h"
#include "gamemessages/GetActivityID.h"
#include "gamemessages/GetActivityUserData.h"
#include "gamemessages/GetAllActivityUsers.h"
#include "gamemessages/GetNumActivityUsers.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RemoveActivityUser.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/SetActivityParams.h"
#include "gamemessages/SetActivityUserData.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <cstring>
#include <optional>

namespace
{
// Wraps the common messages so that tests work through the object's message path rather than
// calling the component directly.
class ActivityComponentTest : public ActivityWorldTest
{
protected:
    uint32_t UserCount()
    {
        GetNumActivityUsers count;
        Deliver(count);
        return count.numUsers;
    }
    void AddUser(KYNOBJID id)
    {
        AddActivityUser add;
        add.userID = id;
        Deliver(add);
    }
    // The message carries the maximum unsigned, so -1 travels as 4294967295.
    void SetMaxUsers(int32_t maximum)
    {
        SetActivityParams params;
        params.modifyMaxUsers = true;
        params.maxUsers = static_cast<uint32_t>(maximum);
        Deliver(params);
    }
    // With the default interval of -1 a timer sends no updates, just its done message.
    void SetTimer(const std::u16string& name, float duration, float interval = -1.0f)
    {
        ActivityTimerSet set;
        set.name = name;
        set.duration = duration;
        set.updateInterval = interval;
        Deliver(set);
    }
    // For timer messages that need nothing but a name; the other fields keep their defaults.
    template <typename Message> void Named(const std::u16string& name)
    {
        Message message;
        message.name = name;
        Deliver(message);
    }
};

TEST_F(ActivityComponentTest, ANewActivityStartsEmptyAndInactiveOnTheRunList)
{
    EXPECT_EQ(activity->GetActivityID(), 70);
    EXPECT_EQ(activity->GetMaxUsers(), 1);
    EXPECT_FALSE(activity->IsActivityActive());
    EXPECT_TRUE(activity->GetUsers().empty());
    EXPECT_TRUE(activity->GetTimers().empty());
    // IsActive concerns the component and its run list, IsActivityActive the activity's own flag;
    // a new activity has the first without the second.
    EXPECT_TRUE(activity->IsActive());
    ::GetActivityID id;
    Deliver(id);
    EXPECT_EQ(id.activityID, 70);

    // Start and stop answer whether they changed the flag.
    ActivityStart start;
    EXPECT_TRUE(activity->msgActivityStart(start));
    EXPECT_FALSE(activity->msgActivityStart(start));
    EXPECT_TRUE(activity->IsActivityActive());
    ActivityStop stop;
    EXPECT_TRUE(activity->msgActivityStop(stop));
    EXPECT_FALSE(activity->msgActivityStop(stop));

    // The configuration names the activity; parameters without a modify flag change nothing.
    KynNameValue config;
    config.SetInt32(u"activityID", 12);
    EXPECT_TRUE(activity->LoadConfigData(config));
    SetActivityParams nothing;
    nothing.activityActive = true;
    nothing.maxUsers = 9;
    Deliver(nothing);
    EXPECT_EQ(activity->GetActivityID(), 12);
    EXPECT_EQ(activity->GetMaxUsers(), 1);
    EXPECT_FALSE(activity->IsActivityActive());
    SetActivityParams all;
    all.modifyActivityActive = true;
    all.activityActive = true;
    // The new ID takes effect although the one modify flag set here is for the active state. The
    // message before it left activityID at its default and so kept 12.
    all.activityID = 13;
    Deliver(all);
    EXPECT_EQ(activity->GetActivityID(), 13);
    EXPECT_TRUE(activity->IsActivityActive());
}

TEST_F(ActivityComponentTest, TheMaximumCountsUnsignedSoMinusOneIsUnlimited)
{
    struct Case
    {
        const char* name;
        // No value means the maximum is left alone. That case has to come first, because a maximum
        // set by one case lasts into the next.
        std::optional<int32_t> maximum;
        uint32_t expected;
    };
    const Case cases[] = {
        {"default maximum 1", std::nullopt, 1},
        {"maximum 4", 4, 4},
        {"maximum -1", -1, 6},
        {"maximum 0", 0, 0},
    };
    for (const Case& c : cases)
    {
        // Without a user ID the message removes all users, which gives each case an empty list.
        Deliver(RemoveActivityUser{});
        if (c.maximum)
        {
            SetMaxUsers(*c.maximum);
        }
        for (KYNOBJID id : kUsers)
        {
            AddUser(id);
        }
        // A repeated user and the empty ID must not count. The case of -1 is the one that shows
        // this, since it still has room after the six users: the count stays 6 instead of reaching
        // 8.
        AddUser(kUsers[0]);
        AddUser(0);
        EXPECT_EQ(UserCount(), c.expected) << c.name;
    }
}

TEST_F(ActivityComponentTest, UserValuesQueriesAndRemoval)
{
    SetMaxUsers(-1);
    // Added out of order on purpose: 203, 201, 202 must come back as 201, 202, 203.
    for (KYNOBJID id : {kUsers[2], kUsers[0], kUsers[1]})
    {
        AddUser(id);
    }
    GetAllActivityUsers all;
    // A leftover entry in the message must be gone from the answer, which replaces the list
    // instead of extending it.
    all.objects.push_back(99);
    Deliver(all);
    EXPECT_EQ(std::vector<KYNOBJID>(all.objects.begin(), all.objects.end()),
              (std::vector<KYNOBJID>{kUsers[0], kUsers[1], kUsers[2]}));

    struct Case
    {
        const char* name;
        KYNOBJID user;
        uint32_t index;
        bool stored;
    };
    // A user has ten values, so index 9 is the last that is stored and 10 is refused.
    const Case cases[] = {
        {"index 0", kUsers[0], 0, true}, {"index 9", kUsers[0], 9, true}, {"index 10", kUsers[0], 10, false},
        {"not a user", 999, 3, false},   {"empty id", 0, 3, false},
    };
    for (const Case& c : cases)
    {
        SetActivityUserData set;
        set.userID = c.user;
        set.typeIndex = c.index;
        set.value = 2.5f;
        Deliver(set);
        GetActivityUserData get;
        get.userID = c.user;
        get.typeIndex = c.index;
        // Starts at a value that no case expects, so a failed query has to write the 0 itself.
        get.outValue = 7.0f;
        Deliver(get);
        EXPECT_EQ(get.outValue, c.stored ? 2.5f : 0.0f) << c.name;
    }
    activity->ResetUserValues();
    // Preset to something other than 0, so the check below shows that the reset value was really
    // read.
    float value = 1.0f;
    EXPECT_TRUE(activity->GetUserValue(kUsers[0], 0, value));
    EXPECT_EQ(value, 0.0f);

    // A user whose object is gone is no longer active, and goes with the inactive ones.
    DeleteObjectMsg gone;
    // This removes the user's object from the world, not the user from the activity; the list
    // still has to be cleaned below.
    gone.objectID = kUsers[1];
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    ActivityUserExists exists;
    exists.userID = kUsers[1];
    Deliver(exists);
    EXPECT_FALSE(exists.bExists);
    exists.userID = kUsers[0];
    Deliver(exists);
    EXPECT_TRUE(exists.bExists);
    RemoveActivityUser inactive;
    // Of three users just 202 has lost its object, so two remain.
    inactive.bRemoveOnlyInactive = true;
    Deliver(inactive);
    EXPECT_EQ(UserCount(), 2u);
    RemoveActivityUser one;
    one.userID = kUsers[2];
    Deliver(one);
    EXPECT_EQ(UserCount(), 1u);
    Deliver(RemoveActivityUser{});
    EXPECT_EQ(UserCount(), 0u);
}

// A row applies when the rating is greater than the row's own: a rating of 10 still gets row -1,
// and 15 gets row 10. Of the rows that apply, the highest wins, so 25 gets row 20.
TEST_F(ActivityComponentTest, RewardRowsAreSortedAndChosenStrictlyBelowTheRating)
{
    const std::vector<int32_t> sorted = {-1, 10, 20};
    std::vector<int32_t> ratings;
    for (const ActivityReward& row : activity->GetRewardRows())
    {
        ratings.push_back(row.activityRating);
    }
    EXPECT_EQ(ratings, sorted);

    struct Case
    {
        int32_t activityID;
        int32_t rating;
        std::optional<int32_t> chosen;
    };
    // Activity 71 has no row of -1, so a rating of 5 finds nothing there, while 70 falls back to
    // its default row.
    const Case cases[] = {
        {70, 5, -1},           {70, 10, -1}, {70, 15, 10}, {70, 25, 20},
        {71, 5, std::nullopt}, {71, 15, 10}, {71, 25, 20},
    };
    for (const Case& c : cases)
    {
        SetActivityParams params;
        params.activityID = c.activityID;
        Deliver(params);
        // Loads the rows again after the change of ID, so that the search runs over this case's
        // activity.
        activity->LoadDataFromTemplate(false);
        const std::optional<ActivityReward> row = activity->FindUserReward(c.rating);
        ASSERT_EQ(row.has_value(), c.chosen.has_value()) << c.activityID << " at " << c.rating;
        if (row)
        {
            EXPECT_EQ(row->activityRating, *c.chosen) << c.activityID << " at " << c.rating;
        }
    }
}

TEST_F(ActivityComponentTest, RewardsRollThroughTheGameObjectInterface)
{
    // The default maximum of 1 would turn the second user away.
    SetMaxUsers(-1);
    AddUser(kUsers[0]);
    AddUser(kUsers[1]);

    // The basic activity asks the object's scripts for the rating with the user's first five values.
    activity->SetUserValue(kUsers[0], 0, 1.5f);
    activity->SetUserValue(kUsers[0], 4, 4.5f);
    // The sixth value must not appear in either message, as both carry five.
    activity->SetUserValue(kUsers[0], 5, 9.0f);
    rating = 25;
    EXPECT_EQ(activity->CalculateActivityRating(kUsers[0]), 25);
    ASSERT_EQ(ratingAsked.size(), 1u);
    EXPECT_EQ(ratingAsked[0], (std::vector<float>{1.5f, 0.0f, 0.0f, 0.0f, 4.5f}));
    activity->CompleteActivityEvents(kUsers[0], 1, 2, 3);
    EXPECT_EQ(completed, (std::vector<float>{1.5f, 0.0f, 0.0f, 0.0f, 4.5f}));

    // What the shared roller gives for the row of rating 20 from the kit's seed.
    KynRandom::Get().Seed(kKitRandomSeed);
    // The expected result is rolled first, from the same seed. Both rolls draw from the shared
    // random sequence, so their order matters: currency before loot, as the activity does it.
    LootGenerator reference;
    const int32_t currency = reference.rollCurrency(1, 3);
    const LOOT_RETURN items = reference.rollLoot(5, kUsers[0], -1);
    // Keeps the comparison of items below from passing on two empty lists.
    ASSERT_FALSE(items.empty());

    // Puts the sequence back to where the reference roll began.
    KynRandom::Get().Seed(kKitRandomSeed);
    ratingAsked.clear();
    EXPECT_TRUE(activity->RollRewards(kUsers[0]));
    // Held as a reference, so the checks at the end of the test see what the later rolls did to
    // the same user.
    const ActivityUser& user = *activity->FindUser(kUsers[0]);
    EXPECT_EQ(user.rolledCurrency, currency);
    EXPECT_GE(user.rolledCurrency, 10);
    EXPECT_EQ(user.rolledLootMatrixIndex, 5);
    EXPECT_EQ(user.rolledItems, items);

    // Rating 15 takes the row of 10: loot and no currency.
    rating = 15;
    EXPECT_TRUE(activity->RollRewards(kUsers[1]));
    EXPECT_EQ(activity->FindUser(kUsers[1])->rolledCurrency, 0);
    EXPECT_EQ(activity->FindUser(kUsers[1])->rolledLootMatrixIndex, 5);
    EXPECT_FALSE(activity->FindUser(kUsers[1])->rolledItems.empty());

    // No roll for an empty id or one that is no user, and none without a row.
    EXPECT_FALSE(activity->RollRewards(0));
    EXPECT_FALSE(activity->RollRewards(999));
    SetActivityParams noDefault;
    noDefault.activityID = 71;
    Deliver(noDefault);
    activity->LoadDataFromTemplate(false);
    // Below the lowest row of activity 71, so no row applies.
    rating = 5;
    LogCapture::Get().Clear();
    EXPECT_FALSE(activity->RollRewards(kUsers[0]));
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Could not find appropriate activity reward! Did you forget a default?", 3));

    // A default row of -1 and -1 rolls nothing and clears the last roll.
    SetActivityParams nothing;
    nothing.activityID = 72;
    Deliver(nothing);
    activity->LoadDataFromTemplate(false);
    // The rating is still 5, which is above -1, so the default row is found and the roll succeeds
    // although it gives nothing. The currency and items from the first roll must not remain.
    EXPECT_TRUE(activity->RollRewards(kUsers[0]));
    EXPECT_EQ(user.rolledCurrency, 0);
    EXPECT_EQ(user.rolledLootMatrixIndex, -1);
    EXPECT_TRUE(user.rolledItems.empty());

    // A roll that names an object is still the interface's own: no object answers rolls.
    GameMsgWrapper<RollCurrency> toObject(kUsers[0]);
    toObject.msg.iTable = 1;
    toObject.msg.iLevel = 3;
    EXPECT_TRUE(Send(toObject));
}

TEST_F(ActivityComponentTest, ATimerUpdatesUntilItIsDoneAndThenIsGone)
{
    SetTimer(u"race", 2.0f, 0.5f);
    // The duplicate is logged and dropped; the running timer keeps its 2 s and its interval.
    SetTimer(u"race", 5.0f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Attempt to add a duplicate activity timer race", 3));
    EXPECT_EQ(activity->FindTimer(u"race")->duration, 2.0f);
    // Twelve frames reach 3 s, three beyond the end, to show that nothing follows the last update.
    // Steps of 0.25 s are exact in binary, so a comparison right at a limit is reliable: at 0.5 s
    // the interval has not been exceeded, at 0.75 s it has. In the same way 2.0 s does not end the
    // timer and 2.25 s does.
    for (int frame = 0; frame < 12; ++frame)
    {
        RunFrame(0.25f);
    }
    // Updates come once more than half a second has passed since the last; the frame past 2 s sends the
    // done message, then that frame's update.
    const std::vector<std::string> expected = {"update race 0.75 1.25", "update race 1.5 0.5",
                                               "done race 2.25", "update race 2.25 -0.25"};
    EXPECT_EQ(timerEvents, expected);
    EXPECT_EQ(activity->FindTimer(u"race"), nullptr);
    LogCapture::Get().Clear();
    ActivityTimerGet get;
    get.name = u"race";
    Deliver(get);
    // For a missing timer the answer is 0 elapsed and -1 remaining.
    EXPECT_EQ(get.timeElapsed, 0.0f);
    EXPECT_EQ(get.timeRemaining, -1.0f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Attempt to get non-existent activity timer race", 3));

    // The other operations on a missing timer say so.
    LogCapture::Get().Clear();
    Named<ActivityTimerStop>(u"gone");
    Named<ActivityTimerReset>(u"gone");
    Named<ActivityTimerModify>(u"gone");
    for (const char16_t* text : {u"Attempt to remove non-existent activity timer gone",
                                 u"Attempt to reset non-existent activity timer gone",
                                 u"Attempt to modify non-existent activity timer gone"})
    {
        EXPECT_TRUE(LogCapture::Get().Contains(text, 3))
            << std::string(text, text + std::char_traits<char16_t>::length(text));
    }
}

TEST_F(ActivityComponentTest, ModifyMovesTheStartAndResetRestartsIt)
{
    SetTimer(u"long", 10.0f);
    // A duration of -1 makes a timer that runs on without ending.
    SetTimer(u"open", -1.0f);
    for (int second = 0; second < 9; ++second)
    {
        RunFrame(1.0f);
    }
    ActivityTimerGet get;
    get.name = u"open";
    Deliver(get);
    EXPECT_NEAR(get.timeElapsed, 9.0f, 1e-5f);
    // The remaining time is duration minus elapsed, also for an open timer: -1 - 9 = -10.
    EXPECT_NEAR(get.timeRemaining, -10.0f, 1e-5f);
    // At 9.5 of 10 s three more seconds: the frame of 10.5 s passes, the one of 13.5 s ends it.
    RunFrame(0.5f);
    ActivityTimerModify modify;
    modify.name = u"long";
    // Moves the start 3 s later rather than lengthening the duration. At 13.5 s the timer has
    // therefore run 10.5 s, which is what its done message reports.
    modify.timeToAdd = 3.0f;
    Deliver(modify);
    float doneAt = 0.0f;
    // Stops at the first recorded event, which is expected in the fourth of at most six frames.
    // The open timer sends nothing that could end the loop early.
    for (int frame = 0; frame < 6 && doneAt == 0.0f; ++frame)
    {
        RunFrame(1.0f);
        doneAt = timerEvents.empty() ? 0.0f : clock.NowSeconds();
    }
    EXPECT_NEAR(doneAt, 13.5f, 1e-4f);
    EXPECT_EQ(timerEvents, (std::vector<std::string>{"done long 10.5"}));

    // The reset makes the elapsed time count from now, so it is 0.5 s after the next frame and not
    // 14 s.
    Named<ActivityTimerReset>(u"open");
    RunFrame(0.5f);
    get.name = u"open";
    Deliver(get);
    EXPECT_NEAR(get.timeElapsed, 0.5f, 1e-5f);
}

TEST_F(ActivityComponentTest, AScriptStoppingTimersMidWalkKeepsTheOrder)
{
    SetTimer(u"a", 1.0f);
    SetTimer(u"b", 1.0f);
    SetTimer(u"c", 1.0f, 0.5f);
    // The script of "a" stops every timer and sets a new one; "b" and "c" then send nothing, and the new
    // timer first runs in the next frame.
    onTimerDone = [this](const std::u16string& name)
    {
        if (name == u"a")
        {
            Deliver(ActivityTimerStopAllTimers{});
            SetTimer(u"d", 0.1f);
        }
    };
    // One frame past the end of all three timers, so "b" and "c" would also be due if they were
    // not stopped.
    RunFrame(1.5f);
    EXPECT_EQ(timerEvents, (std::vector<std::string>{"done a 1.5"}));
    ASSERT_NE(activity->FindTimer(u"d"), nullptr);
    onTimerDone = nullptr;
    RunFrame(0.5f);
    // "d" was set during the frame at 1.5 s and reports 0.5 s, counted from that moment.
    EXPECT_EQ(timerEvents, (std::vector<std::string>{"done a 1.5", "done d 0.5"}));
    EXPECT_TRUE(activity->GetTimers().empty());

    // A timer its own done message stops is gone once, without an update.
    SetTimer(u"self", 1.0f, 0.1f);
    onTimerDone = [this](const std::u16string& name) { Named<ActivityTimerStop>(name); };
    LogCapture::Get().Clear();
    RunFrame(2.0f);
    EXPECT_EQ(timerEvents.back(), "done self 2");
    // The script's stop must find the timer still there, and the activity must not complain when
    // it then finishes with it.
    EXPECT_FALSE(LogCapture::Get().Contains(u"non-existent", 3));
}

TEST_F(ActivityComponentTest, ToggledEffectsSendOneMessagePerChange)
{
    // The caller owns the flag and the activity compares and updates it; the second call of each
    // pair finds it already as asked and sends nothing.
    bool state = false;
    activity->ToggleActivityEffect(state, "glow", true, 42);
    activity->ToggleActivityEffect(state, "glow", true, 42);
    EXPECT_TRUE(state);
    activity->ToggleActivityEffect(state, "glow", false, 42);
    activity->ToggleActivityEffect(state, "glow", false, 42);
    EXPECT_EQ(effects, (std::vector<std::string>{"play glow rebuild 42 0.4", "stop glow"}));
}

// The replicated user list as the server writes it: bits most significant first, values little-endian.
class ReplicaBits
{
public:
    // A new byte starts every eighth bit. Bits fill from the top: the first sets 0x80, the third
    // 0x20.
    ReplicaBits& Bit(bool bit)
    {
        if (mBits % 8 == 0)
        {
            mBytes.push_back(0);
        }
        if (bit)
        {
            mBytes.back() |= static_cast<uint8_t>(0x80u >> (mBits % 8));
        }
        ++mBits;
        return *this;
    }
    // The bytes are taken in memory order, which is little-endian on the platforms where this
    // matches the server. Values need no byte boundary: after a single flag bit, a count of 3
    // spreads over five bytes.
    template <typename Field> ReplicaBits& Value(Field value)
    {
        uint8_t bytes[sizeof(Field)];
        std::memcpy(bytes, &value, sizeof(Field));
        for (uint8_t byte : bytes)
        {
            for (int bit = 7; bit >= 0; --bit)
            {
                Bit(((byte >> bit) & 1) != 0);
            }
        }
        return *this;
    }
    // One user takes 384 bits: 64 for the ID and ten floats of 32. Values 1 to 9 equal their
    // index, so a value read into the wrong place shows up.
    ReplicaBits& User(KYNOBJID id, float first)
    {
        Value(id);
        for (int index = 0; index < 10; ++index)
        {
            Value(index == 0 ? first : static_cast<float>(index));
        }
        return *this;
    }
    // The stream holds whole bytes, so a last byte that is partly filled ends in zero bits.
    std::unique_ptr<BitStream> Stream() const
    {
        return std::make_unique<BitStream>(mBytes.data(), static_cast<uint32_t>(mBytes.size()), true);
    }
    uint32_t Bits() const { return mBits; }

private:
    std::vector<uint8_t> mBytes;
    uint32_t mBits = 0;
};

TEST_F(ActivityComponentTest, TheReplicatedUserListReplacesTheUsersAndRefusesHostileCounts)
{
    // Room for two, so the list of three below overflows the activity.
    SetMaxUsers(2);
    AddUser(kUsers[4]);
    struct Case
    {
        const char* name;
        ReplicaBits bits;
        bool accepted;
        std::vector<KYNOBJID> users;
        // The read position expected afterwards, in bits.
        uint32_t consumed;
    };
    // Three users followed by a marker byte. The marker can be read correctly only if the third
    // user is read from the stream although the activity has no room for it.
    const ReplicaBits full = ReplicaBits()
                                 .Bit(true)
                                 .Value(uint32_t{3})
                                 .User(kUsers[0], 0.5f)
                                 .User(kUsers[1], 1.5f)
                                 .User(kUsers[2], 2.5f)
                                 .Value(uint8_t{0xAB});
    // One flag bit says whether a list follows, then come 32 bits of count, which makes 33. A
    // refused list stops there and keeps the old users, so the count is judged before a user is
    // read. With one user short, two users need 768 bits and 391 are left, padding included.
    const Case cases[] = {
        {"unchanged", ReplicaBits().Bit(false), true, {kUsers[4]}, 1},
        {"count 0", ReplicaBits().Bit(true).Value(uint32_t{0}), true, {}, 33},
        {"a full activity still reads every user", full, true, {kUsers[0], kUsers[1]}, 33 + 3 * 384},
        {"a hostile count",
         ReplicaBits().Bit(true).Value(uint32_t{0xFFFFFFFFu}).User(kUsers[0], 0.5f),
         false,
         {kUsers[4]},
         33},
        {"one user short",
         ReplicaBits().Bit(true).Value(uint32_t{2}).User(kUsers[0], 0.5f),
         false,
         {kUsers[4]},
         33},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the same single user, so a list left unchanged can be told from
        // one that was replaced or emptied.
        Deliver(RemoveActivityUser{});
        AddUser(kUsers[4]);
        auto stream = c.bits.Stream();
        LogCapture::Get().Clear();
        EXPECT_EQ(activity->ReadReplicatedUsers(*stream), c.accepted) << c.name;
        EXPECT_EQ(stream->GetReadOffset(), c.consumed) << c.name;
        std::vector<KYNOBJID> users;
        for (const auto& user : activity->GetUsers())
        {
            users.push_back(user.first);
        }
        EXPECT_EQ(users, c.users) << c.name;
        EXPECT_EQ(LogCapture::Get().Contains(u"refused a replicated user count", 3), !c.accepted) << c.name;
    }
    // The values land in index order; the trailing byte is the stream's next content.
    auto stream = full.Stream();
    // This time the list is read through the object, which passes the stream on to the activity.
    owner->Unserialize(*stream, false);
    float value = 0.0f;
    EXPECT_TRUE(activity->GetUserValue(kUsers[1], 0, value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(activity->GetUserValue(kUsers[1], 9, value));
    EXPECT_EQ(value, 9.0f);
    uint8_t marker = 0;
    // Reads at bit 1185, which is 33 + 3 * 384.
    ASSERT_TRUE(stream->Read(marker));
    EXPECT_EQ(marker, 0xAB);
}

TEST_F(ActivityComponentTest, TheEditorGetsTheActivityIDRowInsteadOfTheGameMessages)
{
    // A level interface that answers true makes the component take itself to be in the editor. It
    // has to be registered before the component starts, since the choice of messages is made by
    // then.
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
    auto object = Make(300);
    auto owned = std::make_unique<KYNBasicActivityComponent>(70, &table);
    KYNBasicActivityComponent* edited = owned.get();
    object->AddComponent(std::move(owned));
    object->StartComponent(edited);
    EXPECT_FALSE(edited->IsActive());
    EXPECT_FALSE(edited->IsMessageRegistered(AddActivityUser::kID));
    EXPECT_FALSE(edited->IsMessageRegistered(ActivityTimerSet::kID));
    // The interface is a local of this test, so the table must not keep it. The component stays in
    // its editor form for the rest of the test.
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);

    QMAttributesPush push;
    push.attributes.SetInt32(u"activityID", 77);
    object->iSendMessage(push);
    QMAttributesPull pull;
    object->iSendMessage(pull);
    EXPECT_EQ(pull.attributes.GetInt32(u"activityID"), 77);
    QMControlManager controls;
    QMControlsPull rows;
    rows.controls = &controls;
    object->iSendMessage(rows);
    // Asked twice on the same manager: the row must not be added a second time.
    object->iSendMessage(rows);
    // Asserted, because the at() calls below throw when the group is missing.
    ASSERT_EQ(controls.GetGroups().count(u"Activity"), 1u);
    EXPECT_EQ(controls.GetGroups().at(u"Activity").size(), 1u);
    EXPECT_NE(controls.GetGroups().at(u"Activity")[0].find(u"activityID"), std::u16string::npos);
}

TEST_F(ActivityComponentTest, TheObjectLoaderMakesTheBasicActivityWithItsRegistryID)
{
    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNBasicActivityComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    auto object = Make(301);
    ResMgrLoadObjectMsg request;
    // 71 is the registry ID, which the creator uses both as component ID and as activity ID.
    const ObjectComponentRegistry::Context context{*object, request, 71};
    std::unique_ptr<KYNComponent> made = creators->front()(context);
    // The creator returns the base type, so the cast proves which component was made.
    auto* basic = dynamic_cast<KYNBasicActivityComponent*>(made.get());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetComponentID(), 71);
    EXPECT_EQ(basic->GetActivityID(), 71);
}
} // namespace
