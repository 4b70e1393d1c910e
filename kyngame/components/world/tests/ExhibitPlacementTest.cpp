// Placing a model on an exhibit, confirming a replacement, voting, the information panels, and the Flash
// windows only one exhibit at a time holds.
#include "ExhibitWorld.h"

#include "kyngame/components/world/ExhibitRegistry.h"

#include "gamemessages/ClearUIHookExhibitReplacement.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/ExhibitPlacementResponse.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/ExhibitVoteResponse.h"
#include "gamemessages/OldUseItemOn.h"
#include "gamemessages/OpenExhibitReplaceModelUI.h"
#include "gamemessages/ReplaceShowcaseModel.h"
#include "gamemessages/SetShowcaseMissionNPCVals.h"
#include "gamemessages/UseItemOnClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
// Turns the messages an exhibit sends to the server into short lines in the order of sending, so a
// case can drop an item, answer a window through the UI registry and compare the result as text.
class ExhibitPlacementTest : public ExhibitWorld
{
protected:
    static constexpr KYNOBJID kModel = 300;
    // A second exhibit for the cases about who holds a window and about voting partners.
    static constexpr KYNOBJID kSecond = 720;

    // Only four kinds of message are written down. Others, such as the exhibit's query for its
    // model, leave no line, so an empty list means that no placement, replacement, vote or giver
    // was sent.
    ExhibitPlacementTest()
    {
        onServerMessage = [this](const GameMessageBase& message)
        {
            if (message.messageID == OldUseItemOn::kID)
            {
                const auto& use = static_cast<const OldUseItemOn&>(message);
                sent.push_back("use " + std::to_string(use.itemToUse) + " on " +
                               std::to_string(use.targetObject));
            }
            else if (message.messageID == ReplaceShowcaseModel::kID)
            {
                sent.push_back("replace " +
                               std::to_string(static_cast<const ReplaceShowcaseModel&>(message).itemToUse));
            }
            else if (message.messageID == ExhibitVote::kID)
            {
                const auto& vote = static_cast<const ExhibitVote&>(message);
                std::string losers;
                // Each loser gets a leading space, so a vote without losers would end in "over",
                // and one loser of id 0 reads "over 0".
                for (const KYNOBJID loser : vote.loserIDs)
                {
                    losers += " " + std::to_string(loser);
                }
                sent.push_back("vote " + std::to_string(vote.winnerID) + " over" + losers);
            }
            else if (message.messageID == SetShowcaseMissionNPCVals::kID)
            {
                const auto& values = static_cast<const SetShowcaseMissionNPCVals&>(message);
                sent.push_back("giver " + std::to_string(values.missionGiverID) + " mission " +
                               std::to_string(values.missionID));
            }
        };
    }

    // An item that passes every placement check; cases spoil single fields of a copy.
    Item GoodModel() const
    {
        Item item;
        item.metadata = Model(kModel);
        return item;
    }

    // Returns whether the exhibit handled the drop. True doesn't mean that a window opened: a drop
    // can be handled by ignoring it or by a tooltip.
    bool Drop(KYNOBJID exhibit, KYNOBJID item)
    {
        GameMsgWrapper<UseItemOnClient> use(exhibit);
        use.msg.itemToUse = item;
        return Send(use);
    }

    // Builds the object a movie hands to its callback, with a boolean under the given name. The
    // replacement window answers with a number and is built by hand in its case.
    static GFxValue Answer(const char* member, bool yes)
    {
        GFxValue answer;
        answer.GetOrCreateMember(member).SetBoolean(yes);
        return answer;
    }

    // The "errors" member of the last placement window.
    std::string LastErrors()
    {
        const std::vector<std::string> shown = uiRegistry.Lines("ToggleExhibitPlacement");
        // A marker of its own keeps "no window was shown" apart from "a window without errors",
        // which gives an empty string.
        if (shown.empty())
        {
            return "<none>";
        }
        const std::string& line = shown.back();
        const size_t at = line.find("errors=\"");
        // The searched text is 8 characters long, so the value starts at 8 past its beginning and
        // runs to the next quote: errors="UGG_EP_Purpose" gives UGG_EP_Purpose.
        return at == std::string::npos ? "" : line.substr(at + 8, line.find('"', at + 8) - at - 8);
    }

    std::vector<std::string> sent;
};

// Every dropped model opens the window, errors or not. The checks don't stop at the first failure;
// their messages are joined by a line break tag in the order of the checks.
TEST_F(ExhibitPlacementTest, EachCheckOfADroppedModelAddsItsErrorInOrder)
{
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    struct Case
    {
        const char* what;
        ZIM templateID;
        // The amount the currency question returns, provided moneyAnswered lets it be answered at
        // all.
        int64_t money;
        bool moneyAnswered;
        bool metadataAnswered;
        // Width of the model along x, to be compared with the 8.1 the pedestal allows: 2 fits, 9
        // does not.
        float width;
        const char* errors;
    };
    const Case cases[] = {
        {"a good model", 6662, 1000, true, true, 2.0f, ""},
        {"not a model item", 6661, 1000, true, true, 2.0f, "UGG_EP_Purpose"},
        {"too poor and too wide", 6662, 3, true, true, 9.0f, "UGG_EP_Not_Enough_Coins<br>UGG_EP_Too_Large"},
        {"no answers", 6662, 1000, false, false, 2.0f,
         "Technical difficulties 1<br>Technical difficulties 2"},
    };
    // Each case gets an item id of its own, 300 to 303, so the pending id shows which drop it came
    // from.
    KYNOBJID item = kModel;
    for (const Case& c : cases)
    {
        Item model = GoodModel();
        model.templateID = c.templateID;
        model.answersMetadata = c.metadataAnswered;
        model.metadata.id = item;
        // Only the upper bound is moved, relative to the lower one, so the width is exact wherever
        // the model's bounds begin.
        model.metadata.vBoundsMax.x = model.metadata.vBoundsMin.x + c.width;
        AddItem(item, model);
        currency = c.money;
        answersCurrency = c.moneyAnswered;
        EXPECT_TRUE(Drop(kPedestal, item)) << c.what;
        EXPECT_EQ(LastErrors(), c.errors) << c.what;
        // Only a model without errors becomes the pending placement; with any error the pending id
        // is 0, and that is what a confirmation sends.
        EXPECT_EQ(exhibit.GetPendingPlacementModel(), std::string(c.errors).empty() ? item : 0) << c.what;
        // The replacement candidate is not cleared by a faulty drop, so after the first case it
        // remains 300 throughout.
        EXPECT_EQ(exhibit.GetPendingReplacementModel(), kModel) << c.what << ": kept from the good one";
        // Confirming also lets go of the window, which the next case needs in order to open its
        // own.
        ASSERT_TRUE(uiRegistry.Call("ExhibitPlace", Answer("confirm", true))) << c.what;
        // Handlers are taken out only when the posts are drained; doing it here keeps one case's
        // removal away from the next drop.
        uiRegistry.DrainPosts();
        ++item;
    }
    EXPECT_EQ(sent,
              (std::vector<std::string>{"use 300 on 702", "use 0 on 702", "use 0 on 702", "use 0 on 702"}))
        << "with errors, a confirmation sends an empty model";
    EXPECT_EQ(
        uiRegistry.Lines("ToggleExhibitPlacement").back(),
        "ToggleExhibitPlacement{modelName=\"\",costToDisplay=0,displayTimeInMinutes=1,reputationPerVote=3,"
        "errors=\"Technical difficulties 1<br>Technical difficulties 2\"}");
}

// The exhibit that opened the placement window holds it until it is answered or left, and drops on
// other exhibits do nothing meanwhile. A giver's request shows the window all the same but doesn't
// change the holder.
TEST_F(ExhibitPlacementTest, OneExhibitAtATimeHoldsThePlacementWindowButAGiverAsksAllTheSame)
{
    KYNExhibitComponent& first = AddExhibit(kPedestal, Config(u"battle"));
    AddExhibit(kSecond, Config(u"other"));
    AddItem(kModel, GoodModel());
    Drop(kPedestal, kModel);
    EXPECT_EQ(KYNExhibitComponent::Holders().placement, kPedestal);
    EXPECT_EQ(KYNExhibitComponent::Holders().replacement, kPedestal);
    // One drop registers both callbacks, as the server may answer a placement by asking about a
    // replacement.
    EXPECT_EQ(uiRegistry.handlers.count("ExhibitPlace"), 1u);
    EXPECT_EQ(uiRegistry.handlers.count("ConfirmReplaceModel"), 1u);
    EXPECT_TRUE(Drop(kSecond, kModel));
    EXPECT_EQ(uiRegistry.Lines("ToggleExhibitPlacement").size(), 1u) << "the second exhibit ignores the drop";

    GameMsgWrapper<DoNPCShowcaseModelSubmission> request(kSecond);
    // Neither giver nor mission is named yet, so the request only shows the model and nothing goes
    // to the server.
    request.msg.npcObjID = 0;
    request.msg.blueprintObjID = kModel;
    EXPECT_TRUE(Send(request));
    EXPECT_EQ(uiRegistry.Lines("ToggleExhibitPlacement").size(), 2u) << "a giver's request is not";
    EXPECT_EQ(KYNExhibitComponent::Holders().placement, kPedestal) << "the window stays the first one's";
    // A mission id needs a giver to go with it. The same request succeeds and tells the server
    // about both once the giver is filled in below.
    request.msg.missionID = 8;
    EXPECT_FALSE(Send(request)) << "a mission without its giver";
    request.msg.npcObjID = 900;
    Send(request);
    EXPECT_EQ(sent, std::vector<std::string>{"giver 900 mission 8"});
    // An id of all ones stands for no model. The request is still handled, so the number of
    // windows is compared before and after.
    request.msg.blueprintObjID = static_cast<KYNOBJID>(-1);
    const size_t windows = uiRegistry.Lines("ToggleExhibitPlacement").size();
    EXPECT_TRUE(Send(request));
    EXPECT_EQ(uiRegistry.Lines("ToggleExhibitPlacement").size(), windows) << "no model: nothing";

    playerPosition = NiPoint3(500.0f, 0.0f, 0.0f);
    // The distance is checked in the frame update, and a step of 0 seconds is enough. Both windows
    // are closed and both holders cleared.
    first.Run(0, 0.0f);
    EXPECT_EQ(uiRegistry.Lines("ExhibitPlacementEnd").size(), 1u) << "walking away closes the windows";
    EXPECT_EQ(uiRegistry.Lines("ExhibitReplacementEnd").size(), 1u);
    EXPECT_EQ(KYNExhibitComponent::Holders().placement, 0u);
    EXPECT_FALSE(Drop(kPedestal, kModel)) << "out of reach";

    KynNameValue closed = Config(u"closed");
    closed.SetBool(u"exhibit_accepts_dropped_models", false);
    AddExhibit(730, closed);
    // Back within reach, so that the tooltip comes from the refusal of dropped models and not from
    // the distance.
    playerPosition = NiPoint3(3.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Drop(730, kModel));
    EXPECT_EQ(uiRegistry.Lines("ToggleTooltip").back(),
              "ToggleTooltip{strDialogText=\"UGG_DE_DOESNT_ACCEPT_DROPPED_MODELS\",iTime=5000,bShow=true}");
}

// Sends every code from just below to just above the known range; each known failure must give one
// tooltip, and codes outside must be handled silently.
TEST_F(ExhibitPlacementTest, TheServersPlacementAnswersAndVoteAnswersShowTheirKeys)
{
    AddExhibit(kPedestal, Config(u"battle"));
    // Clears the earlier messages, so the single query found afterwards belongs to the one answer
    // that reports success.
    TakeServer();
    for (int32_t response = -1; response <= 16; ++response)
    {
        GameMsgWrapper<ExhibitPlacementResponse> answer(kPedestal);
        answer.msg.response = response;
        EXPECT_TRUE(Send(answer));
    }
    // Eighteen answers went in, yet the pedestal plays the drop effect just once.
    EXPECT_EQ(pedestals[kPedestal].heard, std::vector<std::string>{"effect 256 dropResponse"});
    EXPECT_FLOAT_EQ(effectPriority, 0.4f);
    EXPECT_EQ(TakeServer(), std::vector<std::string>{"ExhibitQueryCurrentModel"}) << "a success asks again";
    const std::vector<std::string> tips = uiRegistry.Lines("ToggleTooltip");
    ASSERT_EQ(tips.size(), 15u) << "responses 1 to 15; the others are ignored";
    EXPECT_NE(tips.front().find("\"UGG_EP_Queue_Full\""), std::string::npos);
    // Tips begin with response 1, so index 8 is response 9.
    EXPECT_NE(tips[8].find("\"UGG_DE_MODEL_DOES_NOT_CONTAIN_PROPER_BRICKS\""), std::string::npos);
    EXPECT_NE(tips.back().find("\"UGG_DE_INVALID_RESPONSE_RECEIVED\""), std::string::npos);

    for (int32_t code = -1; code <= 7; ++code)
    {
        GameMsgWrapper<ExhibitVoteResponse> answer(kPedestal);
        answer.msg.responseCode = code;
        answer.msg.blueprintVotes = 3;
        // Larger than 32 bits can hold, so the reputation has to travel as a 64-bit number.
        answer.msg.ownerReputation = 5000000000LL;
        EXPECT_TRUE(Send(answer));
    }
    const std::vector<std::string> all = uiRegistry.Lines("ToggleTooltip");
    // Seven vote tips follow the fifteen placement tips, which puts code 0 at index 15 and code 6
    // at index 21.
    ASSERT_EQ(all.size(), 22u) << "codes 0 to 6";
    EXPECT_NE(all[15].find("\"UGG_DE_VOTE_SUMMARY\""), std::string::npos);
    EXPECT_NE(all[21].find("\"UGG_EV_No_Owner_Found\""), std::string::npos);
}

// A no means different things in the two windows: the replacement window still has to answer the
// server, with model 0, while the placement window sends nothing.
TEST_F(ExhibitPlacementTest, TheReplacementWindowShowsWhenTheOldModelWentUpAndANoSendsNothingToPlace)
{
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    AddItem(kModel, GoodModel());
    // The drop has to come first: it sets the pending models and registers the callbacks that are
    // called below.
    Drop(kPedestal, kModel);
    const char* zone = std::getenv("TZ");
    // A copy is needed, as the pointer from getenv may no longer be good once setenv has changed
    // the variable.
    const std::string saved = zone != nullptr ? zone : "";
    // The window shows local time, so the expected text holds only in a fixed zone. The old zone
    // is put back right after the send, before any check can end the case early.
    setenv("TZ", "UTC", 1);
    tzset();
    GameMsgWrapper<OpenExhibitReplaceModelUI> open(kPedestal);
    open.msg.oldModelName = u"Old";
    open.msg.newModelName = u"New";
    open.msg.numVotes = 4;
    // One day in seconds after the start of 1970, which in UTC is midnight on Friday, 2 January.
    open.msg.activeSince = 86400;
    Send(open);
    if (zone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(uiRegistry.Lines("ToggleExhibitReplaceModel"),
              std::vector<std::string>{"ToggleExhibitReplaceModel{oldModelName=\"Old\",newModelName=\"New\","
                                       "oldModelNumVotes=4,oldActivSince=\"Fri Jan  2 00:00:00 1970\"}"});
    GFxValue no;
    // This window's movie answers with a number: 0 is a no, and the 2 used later is a yes.
    no.GetOrCreateMember("confirm").SetNumber(0);
    ASSERT_TRUE(uiRegistry.Call("ConfirmReplaceModel", no));
    EXPECT_EQ(sent, std::vector<std::string>{"replace 0"}) << "a no still answers, with no model";
    EXPECT_EQ(exhibit.GetPendingReplacementModel(), 0u);
    EXPECT_EQ(KYNExhibitComponent::Holders().replacement, 0u);
    EXPECT_EQ(KYNExhibitComponent::Holders().placement, kPedestal) << "the placement window is still open";

    uiRegistry.DrainPosts();
    ASSERT_TRUE(uiRegistry.Call("ExhibitPlace", Answer("confirm", false)));
    EXPECT_EQ(sent.size(), 1u) << "a no to the placement sends nothing";
    uiRegistry.DrainPosts();
    // The first answer cleared the pending replacement and its holder, so a new drop is needed
    // before a yes can name model 300.
    Drop(kPedestal, kModel);
    GFxValue yes;
    yes.GetOrCreateMember("confirm").SetNumber(2);
    ASSERT_TRUE(uiRegistry.Call("ConfirmReplaceModel", yes));
    EXPECT_EQ(sent.back(), "replace 300") << "a number above 0 is a yes";
    // The yes has already released the replacement window, so the message is handled without
    // telling the movie to close it again.
    GameMsgWrapper<ClearUIHookExhibitReplacement> clear(kPedestal);
    EXPECT_TRUE(Send(clear));
    EXPECT_TRUE(uiRegistry.Lines("ExhibitReplacementEnd").empty()) << "already let go";
}

// Walks from an exhibit with nothing to vote on to a sent vote. Losers are taken from the group's
// registry, where a partner without a model counts as 0.
TEST_F(ExhibitPlacementTest, AVoteNamesThePartnersModelsAsLosersEvenWhenTheyShowNothing)
{
    KynNameValue config = Config(u"battle");
    config.SetBool(u"exhibit_voting_allowed", true);
    AddExhibit(kPedestal, config);
    AddExhibit(kSecond, config);
    GameMsgWrapper<ClientUse> use(kPedestal);
    use.msg.originalTarget = kPedestal;
    // No model has arrived yet, so using the exhibit gives a tooltip instead of the voting window.
    Send(use);
    EXPECT_EQ(uiRegistry.Lines("ToggleTooltip"),
              std::vector<std::string>{
                  "ToggleTooltip{strDialogText=\"UGG_DE_THIS_IS_A_SHOWCASE\",iTime=5000,bShow=true}"});
    Respond(kPedestal, {{}, {}, {}, {}, {51}});
    // Set to the account of the model's owner, which is why the window is told sameAccount=true.
    accountID = 77;
    Send(use);
    EXPECT_EQ(uiRegistry.Lines("ToggleExhibitVoting"),
              std::vector<std::string>{"ToggleExhibitVoting{modelName=\"model 51\",category=\"Sculpture\","
                                       "description=\"about it\",owner=\"Owner\",origCreator=\"First\","
                                       "totalVotes=12,votesLeft=4,sameAccount=true,noAccount=false}"});
    EXPECT_EQ(KYNExhibitComponent::Holders().voting, kPedestal);
    GameMsgWrapper<ClientUse> other(kSecond);
    // The second exhibit has no model and would show its own tooltip; the count staying at 1 shows
    // that the held window stops it earlier.
    Send(other);
    EXPECT_EQ(uiRegistry.Lines("ToggleTooltip").size(), 1u) << "the voting window is held";
    ASSERT_TRUE(uiRegistry.Call("ExhibitVote", Answer("vote", true)));
    EXPECT_EQ(sent, std::vector<std::string>{"vote 51 over 0"});
    // Casting the vote ends the hold, so another exhibit could open the window next.
    EXPECT_EQ(KYNExhibitComponent::Holders().voting, 0u);
}

// Entries are separated by colons, and a dash gives a count, 1 when absent. The list is expanded
// to one id per brick and cut at 1000, however large the count written in the configuration.
TEST_F(ExhibitPlacementTest, TheShowcasePanelListsTheRequiredBricksWithTheirIconsWithinItsBound)
{
    struct Case
    {
        const char16_t* bricks;
        // Length of the expanded list, not the number of entries: 710:711-2 makes one of 710 and
        // two of 711, together 3.
        int count;
        // Null skips the panel for this case and checks only the parsing.
        const char* icons;
    };
    // The third text has an entry with two counts and one with a count of 0, and neither yields a
    // brick. The last count is too big for a signed 32-bit number; it fills the bound, leaving no
    // room for 711.
    const Case cases[] = {
        {u"710:711-2", 3, "icons\\brick_a.dds|icons\\brick_b.dds|icons\\brick_b.dds|"},
        {u"712:713", 2, "..\\..\\textures\\ui\\inventory\\model_icon.dds|"},
        {u"710-1-2:710-0", 0, nullptr},
        {u"710-2000000000", 1000, nullptr},
        {u"710-3000000000:711", 1000, nullptr},
    };
    // Exhibits are numbered from 740 in the order of the cases, which the check after the loop
    // relies on.
    KYNOBJID id = 740;
    for (const Case& c : cases)
    {
        KynNameValue config = Config(u"info");
        config.SetWString(u"exhibit_must_use_brick_zims", c.bricks);
        KYNExhibitComponent& exhibit = AddExhibit(id, config);
        EXPECT_EQ(KYNExhibitComponent::ParseRequiredBricks(exhibit.GetRequiredBricks()).size(),
                  static_cast<size_t>(c.count));
        if (c.icons != nullptr)
        {
            GameMsgWrapper<ClientUse> use(id);
            use.msg.originalTarget = id;
            Send(use);
            const std::string line = uiRegistry.Lines("ToggleShowcaseInfo").back();
            EXPECT_NE(line.find("numBricks=" + std::to_string(c.count)), std::string::npos) << line;
            EXPECT_NE(line.find("brickIcons=\"" + std::string(c.icons) + "\""), std::string::npos) << line;
            EXPECT_NE(line.find("The description field in Quillmarks Dynamic UI needs to be updated"),
                      std::string::npos);
        }
        ++id;
    }
    // Number 742 is the third case, whose list came out empty: the panel still opens, says there
    // are no required bricks and leaves out the icon member.
    GameMsgWrapper<ClientUse> none(742);
    none.msg.originalTarget = 742;
    Send(none);
    const std::string line = uiRegistry.Lines("ToggleShowcaseInfo").back();
    EXPECT_NE(line.find("numBricks=0"), std::string::npos) << line;
    EXPECT_NE(line.find("hasRequiredBricks=false"), std::string::npos) << line;
    EXPECT_EQ(line.find("brickIcons"), std::string::npos) << line;
}
// A callback can outlive its exhibit, because the registry drops handlers only when its posts are
// drained. A call in that gap must fail without reaching the deleted component or sending a vote.
TEST_F(ExhibitPlacementTest, AMovieCallAfterTheExhibitIsGoneDoesNothing)
{
    KynNameValue config = Config(u"battle");
    config.SetBool(u"exhibit_voting_allowed", true);
    AddExhibit(kPedestal, config);
    Respond(kPedestal, {{}, {}, {}, {}, {51}});
    GameMsgWrapper<ClientUse> use(kPedestal);
    Send(use);
    ASSERT_EQ(KYNExhibitComponent::Holders().voting, kPedestal);
    // Deleted by message while its voting window is open, so giving up the hold and closing the
    // movie have to happen as the exhibit goes.
    DeleteObjectMsg gone;
    gone.objectID = kPedestal;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    EXPECT_EQ(KYNExhibitComponent::Holders().voting, 0u) << "the window closes with the exhibit";
    EXPECT_EQ(uiRegistry.Lines("ExhibitVoteEnd").size(), 1u);
    ASSERT_EQ(uiRegistry.handlers.count("ExhibitVote"), 1u) << "removed only when the UI drains its posts";
    // The handler is still registered but reports the call as not handled, and the list of sent
    // messages stays empty.
    EXPECT_FALSE(uiRegistry.Call("ExhibitVote", Answer("vote", true)));
    EXPECT_TRUE(sent.empty());
    uiRegistry.DrainPosts();
    EXPECT_EQ(uiRegistry.handlers.count("ExhibitVote"), 0u);
}
} // namespace
