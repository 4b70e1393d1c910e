/*
 * Checks the management window of a property plaque, from the text it is opened with to the
 * messages its callbacks send. Download hands property data to the plaque, OpenPropertyManagement
 * shows the window, and six UI callbacks then lead to updates, moderation actions and log
 * requests, which the fixture collects in three lists. The player's coins, account and missions
 * are answered by the fixture, and the calendar clock is fixed, so the whole window text can be
 * compared. Callbacks exist only while a window is open, so a case opens it before calling one.
 * The window's owner is static state that closing or destruction resets to 0.
 */
#include "PropertyWorld.h"

#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyManagementComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"

#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/OpenPropertyManagement.h"
#include "gamemessages/PropertyModerationAction.h"
#include "gamemessages/PropertyModerationActionResponse.h"
#include "gamemessages/PropertyModerationLogRequest.h"
#include "gamemessages/SendPropertyPlaqueVisUpdate.h"
#include "gamemessages/UpdateProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlaque = 5001;
// Seconds since 1970, falling on a Friday at 08:45 UTC; the dueDate and rentaldate in the expected
// window text are derived from it.
constexpr int64_t kNow = 1262940300;

class PropertyManagementTest : public PropertyWorld
{
protected:
    PropertyManagementTest()
    {
        // The player stands in clone 40 of map 1150, the same clone as in Buyable(), and the map
        // gives the picture name M1150.dds.
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = 1150;
                zone.zoneID.cloneID = 40;
                return true;
            });
        PlayerAnswers<GetCurrency>(
            [this](GetCurrency& currency)
            {
                // Read from the field at each question, so a case can change the player's money
                // between two openings.
                currency.currency = coins;
                return true;
            });
        PlayerAnswers<GetMissionState>(
            [this](GetMissionState& state)
            {
                missionsAsked.push_back(state.missionID);
                // State 8 is expected to count as having the achievement. The id is noted first,
                // so a case can also show that no mission was asked about.
                state.missionState = 8;
                return true;
            });
        PlayerAnswers<GetGMLevel>(
            [](GetGMLevel& gm)
            {
                gm.bIsGM = false;
                return true;
            });
        PlayerAnswers<GetAccountID>(
            [](GetAccountID& account)
            {
                // Differs from owner account 88 in Buyable(), which fits the window's isMine=false
                // and isVisitor=true.
                account.accountID = 77;
                return true;
            });
        PlayerAnswers<GetVotesLeft>(
            [](GetVotesLeft& votes)
            {
                votes.votesLeft = 3;
                return true;
            });
        // Copies what a case compares out of the outgoing messages; other kinds pass without being
        // noted.
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == PropertyModerationAction::kID)
            {
                const auto& action = static_cast<const PropertyModerationAction&>(message);
                actions.push_back({action.action, action.characterID, action.info});
            }
            else if (message.messageID == PropertyModerationLogRequest::kID)
            {
                const auto& request = static_cast<const PropertyModerationLogRequest&>(message);
                logRequests.push_back({request.resultCount, request.startingDate});
            }
            else if (message.messageID == UpdateProperty::kID)
            {
                const auto& update = static_cast<const UpdateProperty&>(message);
                updates.push_back({update.name, update.description, update.renew});
            }
        };
        AddPlaque();
    }

    void AddPlaque()
    {
        auto object = Make(kPlaque, 0, 10);
        // The plaque carries both components. The property one is started first, so it is already
        // on the object when the management one starts.
        auto property = std::make_unique<KYNPropertyComponent>(1, &table, &translator);
        KYNPropertyComponent* p = property.get();
        object->AddComponent(std::move(property));
        object->StartComponent(p);
        auto owned = std::make_unique<KYNPropertyManagementComponent>(4, &table, &translator);
        management = owned.get();
        // Set before the component starts, so that nothing it does from then on depends on the
        // real time.
        management->SetCalendarClock([] { return kNow; });
        object->AddComponent(std::move(owned));
        object->StartComponent(management);
        Enter(std::move(object));
    }

    // A property that another player owns and that this player can just afford: the rent of 500
    // equals the starting coins, so one coin less makes it unbuyable. A case changes single fields
    // of the returned copy before downloading it.
    static PropertyData Buyable()
    {
        PropertyData data;
        data.propertyID = 9;
        data.zoneID.cloneID = 40;
        data.name = u"Hilltop";
        data.templateName = u"Pine Lane";
        data.ownerID = 1234;
        data.ownerAccountID = 88;
        data.rentCost = 500;
        data.rentDuration = 4;
        data.rentDurationType = 1;
        data.dueDate = static_cast<uint64_t>(kNow);
        data.propertyType = 0;
        data.cloneLimit25 = 2;
        data.cloneLimit27 = 3;
        data.requiredAchievement = 12;
        data.reputation = 65;
        data.votesEarned = 4;
        return data;
    }

    std::string Window()
    {
        GameMsgWrapper<OpenPropertyManagement> open(kPlaque);
        // EXPECT and not ASSERT, because a function that returns a value can't use the fatal form.
        EXPECT_TRUE(Send(open));
        const std::vector<std::string> lines = registry.Lines("TogglePropertyManagement");
        // The registry keeps the lines of earlier openings, so the last one belongs to this call.
        // The check for an empty list matters because back() on an empty vector is undefined.
        return lines.empty() ? std::string() : lines.back();
    }

    KYNPropertyManagementComponent* management = nullptr;
    int64_t coins = 500;
    std::vector<int32_t> missionsAsked;
    // Filled with braces in field order by the constructor's handler, as are the two structs
    // below, so a reordering has to be made in both places.
    struct Action
    {
        int32_t action;
        KYNOBJID characterID;
        std::u16string info;
    };
    struct LogRequest
    {
        uint32_t resultCount;
        int64_t startingDate;
    };
    struct Update
    {
        std::u16string name;
        std::u16string description;
        int32_t renew;
    };
    std::vector<Action> actions;
    std::vector<LogRequest> logRequests;
    std::vector<Update> updates;
};

TEST_F(PropertyManagementTest, TheWindowOfABuyableProperty)
{
    Download(kPlaque, Buyable());
    EXPECT_EQ(
        "TogglePropertyManagement{prefix=\"../../textures/ui/property/\",mapName=\"M1150.dds\",isReady=1,"
        "playersMoney=\"500\",imageName=\"thumbnail2\",propertyName=\"Hilltop\",description=\"\",ownerName="
        "\"\",address=\"40 Pine Lane\",templateDescription=\"\",reputation=\"65\",dueDate=\"1/8/2010 08:45\","
        "isMine=false,isVisitor=true,isUnowned=false,renew=0,rent=500,rentDuration=\"1 day\",rentaldate="
        "\"Fri\",repAchievementReq=\"None\",hasAchievement=true,isBuyable=true,isGM=false,canVote=true,"
        "clonesMessage=1,playerVotesLeft=3,propertyVotesEarned=4,moderationStatus=0,propertyType=0,"
        "__UI_OPTIONS__={release_input=true}}",
        Window());
    // Shows that the index is settled without a question to the player, although the window says
    // hasAchievement=true.
    EXPECT_TRUE(missionsAsked.empty()) << "index 12 counts as no requirement";
    EXPECT_EQ(kPlaque, KYNPropertyManagementComponent::GetWindowOwner());
}

TEST_F(PropertyManagementTest, BuyableOnlyWithTheCoinsAndTheAchievement)
{
    PropertyData data = Buyable();
    // Index 2 is a real requirement: it leads to mission 270 and the name Craftsman, where index
    // 12 gave None.
    data.requiredAchievement = 2;
    Download(kPlaque, data);
    EXPECT_NE(std::string::npos,
              Window().find("repAchievementReq=\"Craftsman\",hasAchievement=true,isBuyable=true"));
    EXPECT_EQ(std::vector<int32_t>{270}, missionsAsked);
    // One below the rent of 500. The achievement still holds, so the coins alone decide.
    coins = 499;
    EXPECT_NE(std::string::npos, Window().find("isBuyable=false"));
}

TEST_F(PropertyManagementTest, WithoutTheDataTheWindowWaitsAndFillsItselfLater)
{
    RunFrame(0.1f);
    EXPECT_NE(std::string::npos, Window().find("mapName=\"Wait.dds\",isReady=0,__UI_OPTIONS__"));
    // Opened without data, the window shows the waiting picture and leaves a retry pending, which
    // later sends the full text without a second open message.
    EXPECT_TRUE(management->IsRetryPending());
    Download(kPlaque, Buyable());
    // At most 100 frames of 0.05 seconds, so 5 simulated seconds; a retry that doesn't end fails
    // the check below instead of hanging the run.
    for (int frame = 0; frame < 100 && management->IsRetryPending(); ++frame)
    {
        RunFrame(0.05f);
    }
    EXPECT_FALSE(management->IsRetryPending());
    // Two lines in all, the waiting one and the filled one. The fatal form guards the index 1 used
    // next.
    ASSERT_EQ(2u, registry.Lines("TogglePropertyManagement").size());
    EXPECT_NE(std::string::npos, registry.Lines("TogglePropertyManagement")[1].find("isReady=1"));
}

TEST_F(PropertyManagementTest, ResultsAreChatLinesAndAnUnknownOneFails)
{
    GameMsgWrapper<PropertyModerationActionResponse> response(kPlaque);
    // A result without a text of its own still has to tell the player something, so the general
    // failure line is expected.
    response.msg.result = static_cast<PropertyModerationResult>(20);
    Send(response);
    EXPECT_EQ(std::vector<std::string>{"SendChat{chatChannel=11,chatVal=\"The request failed.\"}"},
              registry.Lines("SendChat"));
    // The left side is a std::u16string, so the texts are compared even where the key comes back
    // as a plain pointer.
    EXPECT_EQ(std::u16string(u"UGG_PROPMOD_Must_edit_first"),
              KYNPropertyManagementComponent::ModerationResultKey(14));
    EXPECT_EQ(std::u16string(u"UGG_PROPMOD_Success"), KYNPropertyManagementComponent::ModerationResultKey(0));
}

TEST_F(PropertyManagementTest, ARequestThatRepeatsTheStateIsNotSent)
{
    PropertyData data = Buyable();
    // Status 1 means that the owner's request is already standing, which makes a further one a
    // repeat.
    data.moderationStatus = 1;
    Download(kPlaque, data);
    Window();
    registry.Call("ModReq", Args({{"Owner", Flag(true)}, {"modText", Text("ignored")}}));
    EXPECT_TRUE(actions.empty()) << "the owner's request is already there";
    registry.Call("ModReq", Args({{"Owner", Flag(false)}, {"modText", Text("looks great")}}));
    // Owner may come as a number, and 0 counts as false. The same request twice gives two actions,
    // so nothing is compared on this path.
    registry.Call("ModReq", Args({{"Owner", Number(0)}, {"modText", Text("again")}}));
    ASSERT_EQ(2u, actions.size()) << "another player's request is always sent";
    EXPECT_EQ(2, actions[0].action);
    EXPECT_EQ(u"looks great", actions[0].info);
    EXPECT_EQ(static_cast<KYNOBJID>(kPlayer), actions[0].characterID);
    // A rejection becomes action 5 and carries its text; SetUnmod below becomes action 0 and needs
    // no arguments.
    registry.Call("GMModResponse", Args({{"approve", Flag(false)}, {"modText", Text("no")}}));
    ASSERT_EQ(3u, actions.size());
    EXPECT_EQ(5, actions[2].action);
    EXPECT_EQ(u"no", actions[2].info);
    registry.Call("SetUnmod", GFxValue());
    ASSERT_EQ(4u, actions.size());
    EXPECT_EQ(0, actions[3].action);
}

// "days" takes the count as seconds back from now, as the request has always carried it.
TEST_F(PropertyManagementTest, TheLogOfDaysReachesThatManySecondsBack)
{
    Download(kPlaque, Buyable());
    Window();
    // The flag decides what the number means: with days set, 7 moves the start to kNow - 7 and the
    // count is 0; without it, 7 is the count and the start is 0.
    registry.Call("ReqModLog", Args({{"numRecords", Number(7)}, {"days", Flag(true)}}));
    registry.Call("ReqModLog", Args({{"numRecords", Number(7)}, {"days", Flag(false)}}));
    // The number 1 counts as true for days. Taken as it stands, -3 would put the start three
    // seconds after now, so it is treated as 0.
    registry.Call("ReqModLog", Args({{"numRecords", Number(-3)}, {"days", Number(1)}}));
    // A number this large doesn't fit the 32-bit count, so it has to be limited before the
    // conversion.
    registry.Call("ReqModLog", Args({{"numRecords", Number(1.0e12)}, {"days", Flag(false)}}));
    // With the clock at 100, going back by so large a number would give a negative start; the
    // result is held at 0.
    management->SetCalendarClock([] { return int64_t{100}; });
    registry.Call("ReqModLog", Args({{"numRecords", Number(1.0e12)}, {"days", Flag(true)}}));
    ASSERT_EQ(5u, logRequests.size());
    EXPECT_EQ(0u, logRequests[0].resultCount);
    EXPECT_EQ(kNow - 7, logRequests[0].startingDate);
    EXPECT_EQ(7u, logRequests[1].resultCount);
    EXPECT_EQ(0, logRequests[1].startingDate);
    EXPECT_EQ(kNow, logRequests[2].startingDate) << "nothing reaches forward";
    EXPECT_EQ(1000000000u, logRequests[3].resultCount) << "a huge count is capped";
    EXPECT_EQ(0, logRequests[4].startingDate) << "never before 1970";
}

// A callback name the movie already holds for someone else must not keep this window's other five away.
TEST_F(PropertyManagementTest, ARefusedCallbackLeavesTheOtherFiveRegistered)
{
    // Takes the name before the window opens, so the window's own registration of it is refused.
    registry.handlers.emplace("PropertyManagementSelected", UIDelegate());
    Download(kPlaque, Buyable());
    Window();
    // The foreign entry and the five that the window could register.
    EXPECT_EQ(6u, registry.handlers.size());
    EXPECT_TRUE(registry.Call("ReqModLog", Args({{"numRecords", Number(7)}, {"days", Flag(false)}})));
    ASSERT_EQ(1u, logRequests.size());
    EXPECT_EQ(kPlaque, KYNPropertyManagementComponent::GetWindowOwner());
    DeleteAllObjects();
    ASSERT_EQ(1u, registry.handlers.size()) << "closing takes back only what this window held";
    EXPECT_TRUE(registry.handlers.at("PropertyManagementSelected").IsNull()) << "the other holder's stays";
}

TEST_F(PropertyManagementTest, OnlyAChangeIsSentWhenTheWindowCloses)
{
    PropertyData data = Buyable();
    Download(kPlaque, data);
    Window();
    // Name and description equal the downloaded ones, so the choice closes the window without
    // sending an update.
    registry.Call("PropertyManagementSelected",
                  Args({{"affirm", Flag(true)}, {"name", Text("Hilltop")}, {"description", Text("")}}));
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(0u, KYNPropertyManagementComponent::GetWindowOwner());
    // The selection callback can't drop out of the registry while it runs; its removal waits in
    // the posts and is carried out here.
    registry.DrainPosts();
    EXPECT_TRUE(registry.handlers.empty()) << "the selection's own removal is posted, the others sent";
    Window();
    // The number 1 counts as true for affirm, and the changed name alone is enough for an update.
    registry.Call("PropertyManagementSelected",
                  Args({{"affirm", Number(1)}, {"name", Text("Lakeside")}, {"description", Text("")}}));
    ASSERT_EQ(1u, updates.size());
    EXPECT_EQ(u"Lakeside", updates[0].name);
}

// The window's own update goes out as it stands, even when it repeats the property's values.
TEST_F(PropertyManagementTest, ALocalUpdateIsSentWithoutComparing)
{
    PropertyData data = Buyable();
    Download(kPlaque, data);
    Window();
    // This callback calls the text desc, where the selection uses description. The first call
    // repeats the downloaded values and is still expected among the updates.
    registry.Call("UpdateLocalPropertyValues",
                  Args({{"name", Text("Hilltop")}, {"desc", Text("")}, {"renew", Number(0)}}));
    registry.Call("UpdateLocalPropertyValues",
                  Args({{"name", Text("Lakeside")}, {"desc", Text("By the lake")}, {"renew", Number(1)}}));
    ASSERT_EQ(2u, updates.size());
    EXPECT_EQ(u"Hilltop", updates[0].name);
    EXPECT_EQ(u"Lakeside", updates[1].name);
    EXPECT_EQ(u"By the lake", updates[1].description);
    EXPECT_EQ(1, updates[1].renew);
}

// A game master's answer that repeats the property's state is not sent; the other one is, without a text.
TEST_F(PropertyManagementTest, AnApprovalOfAnApprovedPropertyIsNotSent)
{
    PropertyData data = Buyable();
    // Status 4 is the approved state, the same number an approval sends as its action, so
    // approving again is a repeat.
    data.moderationStatus = 4;
    Download(kPlaque, data);
    Window();
    registry.Call("GMModResponse", Args({{"approve", Flag(true)}, {"modText", Text("fine")}}));
    EXPECT_TRUE(actions.empty());
    data.moderationStatus = 5;
    // New data reaches the window while it stays open: status 5 takes effect on the next callback
    // without opening it again.
    Download(kPlaque, data);
    registry.Call("GMModResponse", Args({{"approve", Number(1)}, {"modText", Text("fine")}}));
    ASSERT_EQ(1u, actions.size());
    EXPECT_EQ(4, actions[0].action);
    EXPECT_EQ(u"", actions[0].info) << "only a rejection carries its text";
}

TEST_F(PropertyManagementTest, PickTypeFollowsThePlaque)
{
    // A new plaque counts as hidden until a visibility update arrives, so this first question
    // needs no setup. Hidden, it gives no pick type, shown as -1.
    GameMsgWrapper<GetPriorityPickListType> hidden(kPlaque);
    Send(hidden);
    EXPECT_EQ(-1, hidden.msg.ePickType);
    EXPECT_FLOAT_EQ(0.9f, hidden.msg.fCurrentPickTypePriority);
    // The same question is put again after this message, so the changed type and priority can come
    // from the visibility alone.
    GameMsgWrapper<SendPropertyPlaqueVisUpdate> visible(kPlaque);
    visible.msg.visibility = true;
    Send(visible);
    GameMsgWrapper<GetPriorityPickListType> shown(kPlaque);
    Send(shown);
    EXPECT_EQ(19, shown.msg.ePickType);
    EXPECT_FLOAT_EQ(0.25f, shown.msg.fCurrentPickTypePriority);
}

TEST_F(PropertyManagementTest, ACallbackAfterTheComponentIsGoneReachesNothing)
{
    Download(kPlaque, Buyable());
    Window();
    ASSERT_EQ(6u, registry.handlers.size());
    // Copied out of the registry, because the entry is gone once the objects are deleted.
    const UIDelegate log = registry.handlers.at("ReqModLog");
    DeleteAllObjects();
    EXPECT_TRUE(registry.handlers.empty()) << "the destructor removes its handlers at once";
    EXPECT_EQ(0u, KYNPropertyManagementComponent::GetWindowOwner());
    // The kept copy must notice that its component no longer exists: it reports false and, as the
    // next check shows, sends no log request.
    EXPECT_FALSE(log.Invoke(Args({{"numRecords", Number(7)}, {"days", Flag(true)}})));
    EXPECT_TRUE(logRequests.empty());
}
} // namespace
