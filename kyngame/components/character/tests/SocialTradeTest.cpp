/*
 * Drives a trade component with the server's messages and with calls from the Flash window, and
 * checks the lines it gives. The fixture writes messages bound for the server into the list that
 * already holds the window's lines, so a case can check which came first. The main test is one
 * table whose trade state carries over from case to case, with only the lines cleared between
 * them. The others look at how an offer is read, how the partner's items are shown and what a
 * shutdown sends.
 */
#include "SocialWorld.h"

#include "kyngame/components/character/InventoryItemDetails.h"
#include "kyngame/components/character/KYNTradeComponent.h"

#include "gamemessages/ClientTradeAccept.h"
#include "gamemessages/ClientTradeCancel.h"
#include "gamemessages/ClientTradeReply.h"
#include "gamemessages/ClientTradeRequest.h"
#include "gamemessages/ClientTradeUpdate.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/ServerTradeAccept.h"
#include "gamemessages/ServerTradeCancel.h"
#include "gamemessages/ServerTradeFinalReply.h"
#include "gamemessages/ServerTradeInitialReply.h"
#include "gamemessages/ServerTradeInvite.h"
#include "gamemessages/ServerTradeUpdate.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The local player (1) with its trade component; what it sends the server is kept as one line per message,
// after the window's lines in the one list they share.
class SocialTradeTest : public SocialWorld
{
public:
    SocialTradeTest()
    {
        // The message is turned into text inside the handler, while the pointer to it is known to
        // be good.
        network.Answer<NetworkSendGameMessageMsg>(
            [this](NetworkSendGameMessageMsg& send)
            {
                // The box's answer also goes to the server by its own routing; it is the case's, not the
                // trade's.
                if (send.message->messageID != MessageBoxRespond::kID)
                {
                    uiLines.push_back(ToServer(*send.message));
                }
                return true;
            });
        auto player = MakePlayer();
        trade = &Give(std::make_unique<KYNTradeComponent>(&table), player.get());
        Enter(std::move(player));
    }
    // Install is static, so what a test puts in would outlast its fixture. This keeps the item
    // details test's writer from reaching the tests that run after it.
    ~SocialTradeTest() override { InventoryItemDetails::Install(nullptr); }

    // Each cast relies on the case label naming the same type, so the two have to be changed
    // together. An unexpected message becomes "server ?" and fails the comparison instead of
    // passing unseen.
    static std::string ToServer(const GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case ClientTradeRequest::kID:
        {
            const auto& request = static_cast<const ClientTradeRequest&>(message);
            return "server request " + std::to_string(request.i64Invitee) +
                   (request.bNeedInvitePopUp ? " popup" : "");
        }
        case ClientTradeReply::kID:
        {
            const auto& reply = static_cast<const ClientTradeReply&>(message);
            return "server reply " + WStringToUTF8(reply.wsName) + (reply.bResult ? " yes" : " no");
        }
        case ClientTradeUpdate::kID:
        {
            const auto& update = static_cast<const ClientTradeUpdate&>(message);
            std::string line = "server update " + std::to_string(update.i64Currency);
            for (const auto& [id, item] : update.inventoryMap)
            {
                // An item reads id@slotxcount, so "8@1x1" is one piece of item 8 in slot 1. The
                // cast prints the id as a signed number, which is how an id read from "-12" shows
                // as -12 although it comes last in the map.
                line += " " + std::to_string(static_cast<int64_t>(id)) + "@" + std::to_string(item.slot) +
                        "x" + std::to_string(item.count);
            }
            return line;
        }
        case ClientTradeAccept::kID:
            return "server accept";
        case ClientTradeCancel::kID:
            return "server cancel";
        default:
            return "server ?";
        }
    }

    // Takes the player through an invitation from 42 and its acceptance. Together the two messages
    // give the window's ToggleTrade and "server reply Hero yes"; the reply carries the player's
    // own name, not the inviter's.
    void Invited()
    {
        To<ServerTradeInvite>(
            [](ServerTradeInvite& invite)
            {
                invite.i64Requestor = 42;
                invite.wsName = u"Ann";
                invite.bNeedInvitePopUp = true;
            });
        To<MessageBoxRespond>(
            [](MessageBoxRespond& box)
            {
                box.identifier = u"Trade_Invite";
                box.iButton = 1;
            });
    }
    // Builds the argument the window passes with an offer: {items=[{id=...},...],currency=...}.
    // The values go in as they are given, so a case can pass a number or a text where the other is
    // expected.
    static GFxValue Offer(const std::vector<GFxValue>& ids, const GFxValue& currency)
    {
        GFxValue arguments;
        GFxValue& items = arguments.GetOrCreateMember("items");
        // Made an array before the loop, so that an offer without items still carries an empty
        // list.
        items.SetArray();
        for (uint32_t i = 0; i < ids.size(); ++i)
        {
            items.GetOrCreateElement(i).GetOrCreateMember("id") = ids[i];
        }
        arguments.GetOrCreateMember("currency") = currency;
        return arguments;
    }

    KYNTradeComponent* trade = nullptr;
};

// The script side's answers for the object words the movies may send instead of an id.
class NamingBridge : public GameMessageScriptBridge
{
public:
    // Knows just the two words the case uses; any other name gives 0.
    KYNOBJID ResolveObjectName(const char* name) const override
    {
        return std::string(name) == "localCharacter" ? 1
               : std::string(name) == "zoneControl"  ? 70368744177662
                                                     : 0;
    }
};

TEST_F(SocialTradeTest, TheWindowOpensOnAnInvitationAndClosesAtTheSecondAcceptance)
{
    // The listeners were added while the component started in the fixture; the shutdown test
    // expects the same number of removals.
    EXPECT_EQ(listeners.size(), 6u);
    struct Case
    {
        const char* what;
        std::function<void(SocialTradeTest&)> step;
        std::vector<std::string> lines;
    };
    // The cases share one trade, so their order matters: the cancel, for instance, ends the trade
    // that the offer case leaves open.
    const Case cases[] = {
        {"start before any invitation asks the trade of id 0",
         [](SocialTradeTest& t) { t.Call("StartTrade"); },
         {"server request 0"}},
        {"an invitation and its answer",
         [](SocialTradeTest& t) { t.Invited(); },
         {"ToggleTrade{trader=\"Ann\",invite=true}", "server reply Hero yes"}},
        {"the partner accepts, then the local player: the window closes first",
         [](SocialTradeTest& t)
         {
             // The partner's acceptance leaves no line of its own. The local one completes the
             // pair, and the window is closed before the acceptance goes to the server.
             t.To<ServerTradeAccept>();
             t.Call("TradeAccept");
         },
         {"ToggleTrade{visible=false}", "server accept"}},
        {"a new offer clears the local acceptance",
         [](SocialTradeTest& t)
         {
             t.Invited();
             // Sends "server accept" and marks the local side as accepted, the mark that the offer
             // on the next line has to remove.
             t.Call("SetTradeConfirm");
             t.To<ServerTradeUpdate>([](ServerTradeUpdate& u) { u.i64Currency = 5; });
             // Had the local acceptance survived the new offer, this would be the second one and
             // would close the window. That no closing line is expected is the proof that it was
             // cleared.
             t.To<ServerTradeAccept>();
         },
         {"ToggleTrade{trader=\"Ann\",invite=true}", "server reply Hero yes", "server accept",
          "SetTradeItems{currency=\"5\",items=[]}"}},
        {"the server's cancel ends it",
         [](SocialTradeTest& t) { t.To<ServerTradeCancel>(); },
         {"ToggleTrade{visible=false}"}},
        {"a refused invitation answers no and leaves the window",
         [](SocialTradeTest& t)
         {
             // No invitation is sent first; the box's answer alone brings the reply, and the
             // window gets no line.
             t.To<MessageBoxRespond>(
                 [](MessageBoxRespond& box)
                 {
                     box.identifier = u"Trade_Invite";
                     box.iButton = 0;
                 });
         },
         {"server reply Hero no"}},
        {"a declined final reply ends the trade; an accepted one does nothing",
         [](SocialTradeTest& t)
         {
             // The two replies differ only in bResult, and the single closing line belongs to the
             // false one.
             t.To<ServerTradeFinalReply>([](ServerTradeFinalReply& f) { f.bResult = true; });
             t.To<ServerTradeFinalReply>([](ServerTradeFinalReply& f) { f.bResult = false; });
         },
         {"ToggleTrade{visible=false}"}},
        {"a request by id text",
         [](SocialTradeTest& t)
         {
             GFxValue to;
             to.GetOrCreateMember("toID").SetString("77");
             t.Call("RequestTrade", to);
             // The same id as a number sends nothing, so only one request is expected for the two
             // calls. The id has to arrive as text.
             to.GetOrCreateMember("toID").SetNumber(77);
             t.Call("RequestTrade", to);
         },
         {"server request 77 popup"}},
        {"a request by the two object words, as the script side names them",
         [](SocialTradeTest& t)
         {
             // The bridge is installed for the whole process, so the step puts a plain one back at
             // its end; otherwise the two words would go on resolving in later tests.
             GameMessageScriptBridge::Install(std::make_unique<NamingBridge>());
             GFxValue to;
             to.GetOrCreateMember("toID").SetString("localCharacter");
             t.Call("RequestTrade", to);
             to.GetOrCreateMember("toID").SetString("zoneControl");
             t.Call("RequestTrade", to);
             GameMessageScriptBridge::Install(std::make_unique<GameMessageScriptBridge>());
         },
         {"server request 1 popup", "server request 70368744177662 popup"}},
    };
    for (const Case& c : cases)
    {
        Clear();
        c.step(*this);
        EXPECT_EQ(uiLines, c.lines) << c.what;
    }
    // The requests to 77 and to the two named objects came after the invitations, yet the
    // requestor is still the 42 who invited.
    EXPECT_EQ(trade->GetRequestor(), 42u);
}

// The currency is cut towards zero, so 250.7 gives 250 and -3.9 gives -3; NaN gives 0, and a value
// too large stops at the highest 64-bit number.
TEST_F(SocialTradeTest, TheOfferTakesEachIdOnceAndTheCurrencyTruncated)
{
    auto text = [](const char* value) { return GFxValue::FromString(value); };
    GFxValue number;
    number.SetNumber(9);
    struct Case
    {
        std::vector<GFxValue> ids;
        double currency;
        std::string line;
    };
    // In the last case the slot is the position in the list and a repeated id is skipped. "
    // -12abc" is read as -12 in slot 0, and 8 takes slot 1. The second 8 is dropped but still uses
    // up slot 2, so the number 9, which is no text and counts as id 0, lands in slot 3. The "x"
    // also gives id 0 and is dropped as a repeat.
    const Case cases[] = {
        {{}, 250.7, "server update 250"},
        {{}, -3.9, "server update -3"},
        {{}, std::nan(""), "server update 0"},
        {{}, 1e300, "server update 9223372036854775807"},
        {{text("  -12abc"), text("8"), text("8"), number, text("x")},
         1.0,
         "server update 1 0@3x1 8@1x1 -12@0x1"},
    };
    for (const Case& c : cases)
    {
        Clear();
        GFxValue currency;
        currency.SetNumber(c.currency);
        Call("SetTradeItems", Offer(c.ids, currency));
        EXPECT_EQ(uiLines, std::vector<std::string>{c.line}) << c.line;
    }
    Clear();
    // The text "12" is not converted; a currency that is not of the number type counts as 0.
    Call("SetTradeItems", Offer({}, text("12")));
    EXPECT_EQ(uiLines, std::vector<std::string>{"server update 0"}) << "a currency that is no number";
}

TEST_F(SocialTradeTest, TheServersOfferShowsTheItemDetailsTheInventoryWrites)
{
    ServerTradeUpdate update;
    InventoryItem item;
    item.id = 9;
    item.templateID = 3001;
    // Sends an offer of one item, stored under its own id. The lines are not cleared between the
    // two calls, so the checks read only the last one.
    auto show = [this](int64_t currency, const InventoryItem& shown)
    {
        GameMsgWrapper<ServerTradeUpdate> wrapper(kPlayer);
        wrapper.msg.i64Currency = currency;
        wrapper.msg.inventoryMap[shown.id] = shown;
        Send(wrapper);
    };
    show(-5, item);
    EXPECT_EQ(uiLines.back(), "SetTradeItems{currency=\"-5\",items=[{isEquipped=false,type=0}]}");
    // The writer gets the element after isEquipped and type are set, so its member follows them.
    // Before this the same item showed those two alone.
    InventoryItemDetails::Install([](const InventoryItem& shown, GFxValue& element)
                                  { element.GetOrCreateMember("templateID").SetNumber(shown.templateID); });
    show(0, item);
    EXPECT_EQ(uiLines.back(),
              "SetTradeItems{currency=\"0\",items=[{isEquipped=false,type=0,templateID=3001}]}");
}

TEST_F(SocialTradeTest, ShuttingDownCancelsOnlyARunningTrade)
{
    // Empties the lines first, so that the check below sees only what the shutdown gives.
    Clear();
    trade->Shutdown();
    EXPECT_TRUE(uiLines.empty());
    EXPECT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>().size(), 6u);

    // The first component has been shut down, so the running trade needs a fresh player. It gets
    // id 2, which is also why the message below is built by hand: To addresses object 1.
    auto player = Make(2);
    player->SetIsLocalPlayer(true);
    KYNTradeComponent& second = Give(std::make_unique<KYNTradeComponent>(&table), player.get());
    Enter(std::move(player));
    GameMsgWrapper<MessageBoxRespond> box(2);
    box.msg.identifier = u"Trade_Invite";
    // Accepting the box is enough to be in a trade, even with no invitation before it.
    box.msg.iButton = 1;
    Send(box);
    // Stops the test here if no trade is running, since the lines expected from the shutdown
    // depend on one.
    ASSERT_TRUE(second.IsInTrade());
    Clear();
    second.Shutdown();
    EXPECT_EQ(uiLines, (std::vector<std::string>{"ToggleTrade{visible=false}", "server cancel"}));
}
} // namespace
