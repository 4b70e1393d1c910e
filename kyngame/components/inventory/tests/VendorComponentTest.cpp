// The vendor: the one open window of the client with its registrations, the stock it shows, the cinematic and
// the hidden bystanders while the window is open, the window's actions, the beckon, the transaction answers,
// editor rows and report.
#include "GiverWorld.h"

#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/inventory/KYNVendorComponent.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PePhantomBase.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SellToVendor.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/VendorCloseWindow.h"
#include "gamemessages/VendorOpenWindow.h"
#include "gamemessages/VendorStatusUpdate.h"
#include "gamemessages/VendorTransactionResult.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// These default-built messages serve as arguments of Listen and tell a probe which message kinds
// to hear. The tests do not send them; each message that is sent is built fresh.
const CanPickup kCanPickup;
const BuyFromVendor kBuyFromVendor;
const SellToVendor kSellToVendor;
const TerminateInteraction kTerminateInteraction;
const VendorCloseWindow kVendorCloseWindow;

// Fixture that turns the vendor's effects into lines of text, kept in the order they happen. The
// prefix tells who received the message: "ui:" for the interface, "shop:" for the object the
// player interacts with, "giver:" or an object ID for a vendor's probe. Tests compare whole lists
// of lines, so a missing, extra or misplaced effect fails, and a changed line format must be
// changed in the expectations too.
class VendorComponentTest : public GiverWorld
{
protected:
    // An object apart from both vendors, so that a trace shows whether an action went to the
    // player's interaction target or to the vendor whose window is open.
    static constexpr KYNOBJID kShop = 50;
    static constexpr KYNOBJID kSecondVendor = 3;

    VendorComponentTest()
    {
        // Records the interface messages and keeps their delegates, so that a test can act as the
        // interface and call back into the vendor.
        ui.onMessage = [this](BaseMessage& message)
        {
            switch (message.msgID)
            {
            case UISendMessage::kID:
            {
                const auto& send = static_cast<UISendMessage&>(message);
                std::string line = std::string("ui:") + send.name.GetString();
                // Members of the arguments are optional, and the line grows by those present. A
                // message with "active" must also carry "vendorObjID" as a string, which gives for
                // example "ui:ToggleVendorWindow on 2".
                if (const GFxValue* active = send.args.FindMember("active"))
                {
                    line += std::string(active->GetBool() ? " on " : " off ") +
                            send.args.FindMember("vendorObjID")->GetString();
                }
                // Tooltips take this branch and need "iTime" beside the text, as in
                // "ui:ToggleTooltip TOOLTIP_INV_BACKPACK_IS_FULL 3000".
                if (const GFxValue* text = send.args.FindMember("strDialogText"))
                {
                    line += " " + WStringToString(text->GetStringW()) + " " +
                            Number(static_cast<float>(send.args.FindMember("iTime")->GetNumber()));
                }
                trace.push_back(line);
                break;
            }
            case UIAddMessageHandlerMsg::kID:
                trace.push_back("ui:add " + static_cast<UIAddMessageHandlerMsg&>(message).name);
                // Keyed by handler name, so a later registration under the same name replaces the
                // earlier delegate. With two vendors the map holds the delegates of the one that
                // opened last.
                lastDelegates[static_cast<UIAddMessageHandlerMsg&>(message).name] =
                    static_cast<UIAddMessageHandlerMsg&>(message).delegate;
                break;
            case UIRemoveMessageHandlerMsg::kID:
                // The removal is traced but the stored delegate stays, which lets a test make a
                // late call after the vendor has let go of its handlers.
                trace.push_back("ui:remove " + static_cast<UIRemoveMessageHandlerMsg&>(message).name);
                break;
            case UIRegisterServiceHandler::kID:
                trace.push_back("ui:service " + static_cast<UIRegisterServiceHandler&>(message).name);
                lastDelegates[static_cast<UIRegisterServiceHandler&>(message).name] =
                    static_cast<UIRegisterServiceHandler&>(message).delegate;
                break;
            case UIUnregisterServiceHandler::kID:
                trace.push_back("ui:unservice " + static_cast<UIUnregisterServiceHandler&>(message).name);
                break;
            // Other interface messages leave no line, so an empty trace says nothing about them.
            default:
                break;
            }
        };
        // The player's room in the backpack.
        TestComponent& pockets = AddComponent(*FindObject(kPlayer), "pockets");
        pockets.Listen(kCanPickup);
        // The return value is the answer: true means the items fit, false that they do not. The
        // vendor must ask about at least one item, since at(0) throws on an empty list, and just
        // the first one is traced.
        pockets.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            const auto& ask = static_cast<CanPickup&>(message);
            trace.push_back("player:CanPickup " + std::to_string(ask.items.at(0).templateID) + " x" +
                            std::to_string(ask.items.at(0).count));
            return room;
        };
        // What the player interacts with when it buys, sells or closes.
        auto shop = Make(kShop);
        // Stands in for the server side of the player's interaction. It listens to three kinds of
        // message, and the default branch below casts to the third without a test, so another
        // Listen needs its own case.
        TestComponent& counter = AddComponent(*shop, "shop");
        counter.Listen(kBuyFromVendor);
        counter.Listen(kSellToVendor);
        counter.Listen(kTerminateInteraction);
        counter.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case BuyFromVendor::kID:
            {
                const auto& buy = static_cast<BuyFromVendor&>(message);
                // The suffix appears when the flag is set, so an expected line without "confirmed"
                // also checks that the purchase went out unconfirmed.
                trace.push_back("shop:BuyFromVendor " + std::to_string(buy.item) + " x" + std::to_string(buy.count) +
                                (buy.confirmed ? " confirmed" : ""));
                break;
            }
            case SellToVendor::kID:
            {
                const auto& sell = static_cast<SellToVendor&>(message);
                trace.push_back("shop:SellToVendor " + std::to_string(sell.item) + " x" + std::to_string(sell.count));
                break;
            }
            default:
            {
                const auto& end = static_cast<TerminateInteraction&>(message);
                trace.push_back("shop:TerminateInteraction " + std::to_string(static_cast<int>(end.type)) + " by " +
                                std::to_string(end.ObjIDTerminator));
                break;
            }
            }
            return true;
        };
        Enter(std::move(shop));
    }

    // A vendor object answering as the captain does, named like it for its cinematic path.
    KYNVendorComponent& AddVendor(KYNOBJID id = kCaptain, const std::u16string& precondition = u"")
    {
        auto object = Make(id, 0, kMailboxTemplate);
        object->SetPrecondition(precondition);
        // The probe is added ahead of the vendor component, and the tests expect its
        // "VendorCloseWindow" line before the lines of the vendor's own closing.
        TestComponent& probe = AddComponent(*object, "giver");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGiverRegistration, &kGiverIcon, &kGiverRadius, &kGiverAnimation, &kGiverTransparency,
                 &kGiverPosition, &kGiverRotation, &kGiverIsEnemy, &kVendorCloseWindow})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            // This line starts with the object's ID and not with "giver", because two vendors can
            // exist at once and a test must see which one was told to close.
            if (message.messageID == VendorCloseWindow::kID)
            {
                trace.push_back(std::to_string(id) + ":VendorCloseWindow");
                return true;
            }
            // Handled here and not in AnswerVendor, so that " now" can mark an animation asked to
            // start at once.
            if (message.messageID == PlayAnimation::kID)
            {
                const auto& play = static_cast<PlayAnimation&>(message);
                trace.push_back("giver:PlayAnimation " + WStringToString(play.animationID) +
                                (play.bPlayImmediate ? " now" : ""));
                return true;
            }
            return AnswerVendor(message);
        };
        auto owned = std::make_unique<KYNVendorComponent>(301, &table, &translator);
        // The reference is taken before the pointer moves into the object, which owns the
        // component from then on. It is valid until that object is deleted, and a test must not
        // use it after a DeleteObjectMsg for this ID.
        KYNVendorComponent& vendor = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&vendor);
        Enter(std::move(object));
        // The name is sent once the object is in the world, and the trace is emptied last, so that
        // lines from the setup do not reach the test's first comparison.
        GameMsgWrapper<SetName> name(id);
        name.msg.name = id == kCaptain ? u"Captain" : u"Trader";
        Send(name);
        trace.clear();
        return vendor;
    }

    // Answers of the giver's probe for the vendor: position, rotation, enemies and the traced rest.
    bool AnswerVendor(GameMessageBase& message)
    {
        // Every branch returns true, so a message the probe hears counts as handled even when it
        // leaves no line.
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = giverAt;
            return true;
        case GetRotation::kID:
            // Sets w alone and leaves the other parts at their defaults, which stands for an
            // unturned vendor. The expected waypoint and phantom positions rest on this.
            static_cast<GetRotation&>(message).w = 1.0f;
            return true;
        case IsEnemy::kID:
            // An object is an enemy if a test has put its ID into the set; the vendor's own ID
            // plays no part.
            static_cast<IsEnemy&>(message).enemy = enemies.count(static_cast<IsEnemy&>(message).targetID) != 0;
            return true;
        case SetIconAboveHead::kID:
            trace.push_back("giver:SetIconAboveHead " +
                            std::to_string(static_cast<SetIconAboveHead&>(message).iconType));
            return true;
        case SetRegistrationForUIUpdate::kID:
        {
            const auto& set = static_cast<SetRegistrationForUIUpdate&>(message);
            trace.push_back("giver:SetRegistrationForUIUpdate " + std::to_string(set.iMinimapObjType) + " " +
                            std::to_string(static_cast<int32_t>(set.eEventType)));
            return true;
        }
        case SetProximityRadius::kID:
        {
            const auto& set = static_cast<SetProximityRadius&>(message);
            trace.push_back("giver:SetProximityRadius " + WStringToString(set.name) + " " + Number(set.radius));
            return true;
        }
        case SetTransparency::kID:
            trace.push_back("giver:SetTransparency " + Number(static_cast<SetTransparency&>(message).fAlphaValue));
            return true;
        default:
            return true;
        }
    }

    // Builds a stock as the server would send it, keyed by object ID. If an ID is given twice, the
    // last entry wins.
    static TMapItem Stock(std::initializer_list<std::tuple<KYNOBJID, ZIM, uint32_t>> entries)
    {
        TMapItem stock;
        for (const auto& [id, templateID, count] : entries)
        {
            InventoryItem item;
            item.id = id;
            item.templateID = templateID;
            item.count = count;
            // A slot that no test expects back. If it turns up in the vendor's items, the vendor
            // has copied the slot from the message and not given out its own.
            item.slot = 77;
            stock[id] = item;
        }
        return stock;
    }

    // Returns whether the vendor accepted the stock, which is false for a vendor that the server
    // has not opened.
    bool Update(const TMapItem& stock, KYNOBJID vendor = kCaptain)
    {
        return ToGiver<VendorStatusUpdate>([&](VendorStatusUpdate& update) { update.inventoryList = stock; }, vendor);
    }

    // The server opens the vendor for the local player and sends its stock.
    void OpenWith(const TMapItem& stock, KYNOBJID vendor = kCaptain)
    {
        // The order matters: this message makes the vendor active, and the stock that follows
        // opens the window. Sent the other way round, the stock would be refused.
        ToGiver<VendorOpenWindow>({}, vendor);
        Update(stock, vendor);
    }

    // Makes the level find a path for whatever name it is asked. Until a test calls this, the
    // lookup finds nothing and the vendor has to ask for a new path.
    void FoundPath()
    {
        level.Answer<LevelGetPathByNameMsg>(
            [](LevelGetPathByNameMsg& find)
            {
                // Static because the message carries just a pointer, which must still be good
                // after this function and the lookup have returned.
                static LevelPath found;
                find.path = &found;
                return true;
            });
    }

    bool room = true;
    std::map<std::string, UIDelegate> lastDelegates;
};

// The handlers and the service come before the toggle, so the window finds them ready when it
// shows. The "2" is the captain's object ID.
const std::vector<std::string> kOpening = {"ui:add BuyItem", "ui:add SellItem", "ui:add CloseVendor",
                                           "ui:service GetVendorItems", "ui:ToggleVendorWindow on 2"};
// The window goes off before its handlers are removed, so no open window is left without them.
const std::vector<std::string> kClosing = {"ui:ToggleVendorWindow off 2", "ui:remove BuyItem", "ui:remove SellItem",
                                           "ui:remove CloseVendor", "ui:unservice GetVendorItems"};

TEST_F(VendorComponentTest, OneWindowIsOpenAtATimeAndTheStockAccumulates)
{
    KYNVendorComponent& vendor = AddVendor();
    // Not opened by the server: refused.
    EXPECT_FALSE(Update(Stock({{9, 3001, 1}})));
    EXPECT_TRUE(vendor.GetItems().empty());
    EXPECT_TRUE(TakeTrace().empty());

    // The player interacts with some other object, which keeps the cinematic out of the trace. The
    // opening then gives exactly the lines of kOpening.
    interaction = 99;
    OpenWith(Stock({{9, 3001, 2}, {4, 3002, 5}}));
    EXPECT_EQ(TakeTrace(), kOpening);
    EXPECT_EQ(KYNVendorComponent::GetOpenVendorID(), kCaptain);
    ASSERT_EQ(vendor.GetItems().size(), 2u);
    // Slots follow the order of IDs and not the order in which the test lists the items: 4 comes
    // before 9, so they get 0 and 1, and the 77 from Stock is gone.
    EXPECT_EQ(vendor.GetItems().at(4).slot, 0);
    EXPECT_EQ(vendor.GetItems().at(9).slot, 1);

    // An update of the open window sends nothing. A known item keeps its count and slot, an item the update
    // no longer lists stays, and a new item takes its place in this update as its slot.
    EXPECT_TRUE(Update(Stock({{9, 3001, 7}, {12, 3003, 1}})));
    EXPECT_TRUE(TakeTrace().empty());
    ASSERT_EQ(vendor.GetItems().size(), 3u);
    EXPECT_EQ(vendor.GetItems().at(4).count, 5u);
    // The update said 7, but the count from the first stock stays. A changed count on the server
    // does not reach an item that is already listed.
    EXPECT_EQ(vendor.GetItems().at(9).count, 2u);
    EXPECT_EQ(vendor.GetItems().at(9).slot, 1);
    // In the update {9, 12} item 12 stands at index 1, the slot item 9 already has. Slots are
    // therefore not unique once a stock has grown, and must not serve as keys.
    EXPECT_EQ(vendor.GetItems().at(12).slot, 1);

    GFxValue result;
    // The service answers by filling the result. The vendor's ID travels as a string, while
    // template IDs are numbers.
    lastDelegates.at("GetVendorItems").Invoke(GFxValue(), result);
    EXPECT_STREQ(result.FindMember("vendor_id")->GetString(), "2");
    ASSERT_EQ(result.FindMember("items")->GetSize(), 3u);
    // The items come in ID order 4, 9, 12, so element 2 is the item added by the second update.
    EXPECT_EQ(result.FindMember("items")->GetElement(2)->FindMember("templateID")->GetNumber(), 3003.0);

    // A second vendor closes the first through its close message.
    AddVendor(kSecondVendor);
    OpenWith(Stock({{1, 3001, 1}}), kSecondVendor);
    const std::vector<std::string> trace = TakeTrace();
    ASSERT_FALSE(trace.empty());
    // The line comes from the first vendor's probe, which shows that the close goes out as a
    // message its whole object hears, ahead of the second vendor's opening lines.
    EXPECT_EQ(trace.front(), "2:VendorCloseWindow");
    EXPECT_EQ(KYNVendorComponent::GetOpenVendorID(), kSecondVendor);
}

TEST_F(VendorComponentTest, TheWindowClosesByTheServerTheRangeTheUserOrTheShutDown)
{
    struct Case
    {
        const char* name;
        std::function<void(VendorComponentTest&)> act;
        // Whether the window is gone afterwards, told by the kClosing lines and by an open vendor
        // ID of 0.
        bool closes;
        // What IsActive says afterwards, which is a state apart from the window. A close by the
        // server leaves the vendor active, so a new stock alone opens it again. The "from
        // interaction" end does the reverse: the vendor turns inactive while its window stays
        // open.
        bool active;
    };
    const Case cases[] = {
        {"server", [](VendorComponentTest& t) { t.ToGiver<VendorCloseWindow>(); }, true, true},
        {"range", [](VendorComponentTest& t) {
             t.ToGiver<TerminateInteraction>([](TerminateInteraction& end) { end.type = TerminateInteractionType::range; });
         }, true, false},
        {"user", [](VendorComponentTest& t) {
             t.ToGiver<TerminateInteraction>([](TerminateInteraction& end) { end.type = TerminateInteractionType::user; });
         }, true, false},
        {"from interaction", [](VendorComponentTest& t) {
             t.ToGiver<TerminateInteraction>(
                 [](TerminateInteraction& end) { end.type = TerminateInteractionType::fromInteraction; });
         }, false, false},
        {"deleted", [this](VendorComponentTest&) {
             DeleteObjectMsg remove;
             remove.objectID = kCaptain;
             iface.iSendMessage(&remove);
         }, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KYNVendorComponent& vendor = AddVendor();
        interaction = 99;
        OpenWith(Stock({{9, 3001, 2}}));
        TakeTrace();
        // Deletion destroys the component, so the vendor reference dangles after the act and must
        // not be read below.
        const bool deleted = std::string(c.name) == "deleted";
        c.act(*this);
        // The probe hears the server's close as well.
        std::vector<std::string> expected = std::string(c.name) == "server" ? std::vector<std::string>{"2:VendorCloseWindow"}
                                                                          : std::vector<std::string>{};
        if (c.closes)
        {
            expected.insert(expected.end(), kClosing.begin(), kClosing.end());
        }
        EXPECT_EQ(TakeTrace(), expected);
        EXPECT_EQ(KYNVendorComponent::GetOpenVendorID(), c.closes ? 0 : kCaptain);
        if (!deleted)
        {
            EXPECT_EQ(vendor.IsActive(), c.active);
            // Each case starts with a new vendor under the same ID, so the old one has to go
            // first. In the "from interaction" case this also closes the window still open; the
            // TakeTrace below drops those lines.
            DeleteObjectMsg remove;
            remove.objectID = kCaptain;
            iface.iSendMessage(&remove);
        }
        TakeTrace();
    }
}

TEST_F(VendorComponentTest, TheCinematicFramesTheVendorAndBystandersFadeWhileTheWindowIsOpen)
{
    KYNVendorComponent& vendor = AddVendor();
    AddBystander(30, true, true, 2147483647, false);
    AddBystander(31, true, false, 4, true);
    enemies.insert(31);
    // The player interacting with something else: no phantom, no cinematic.
    interaction = 99;
    OpenWith(Stock({{9, 3001, 2}}));
    // The phantom is not made with the vendor but at the first opening in which the player
    // interacts with the vendor itself.
    EXPECT_EQ(vendor.GetHidingPhantom(), nullptr);
    ToGiver<VendorCloseWindow>();
    TakeTrace();

    interaction = kCaptain;
    FoundPath();
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    EXPECT_TRUE(TakeTrace().empty()) << "nobody is hidden while the window is closed";
    // A stock is enough here, because the server's close has left the vendor active.
    Update(Stock({{9, 3001, 2}}));
    const std::vector<std::string> opened = TakeTrace();
    // The first five lines are those of kOpening, so the fade and the cinematic come after the
    // window is on. There is no line for 30 either: a character who came in before the opening
    // stays visible until it enters again.
    EXPECT_EQ(std::vector<std::string>(opened.begin() + 5, opened.end()),
              (std::vector<std::string>{"giver:SetTransparency 1",
                                        "player:PlayCinematic Captain lead-in 0.5 wait skip-same lock hide-player"}));
    ASSERT_NE(vendor.GetHidingPhantom(), nullptr);
    EXPECT_TRUE(vendor.GetHidingPhantom()->IsInWorld());
    // The vendor stands at (10, 0, 20), so the phantom sits 10 below it along y.
    EXPECT_EQ(vendor.GetHidingPhantom()->GetPosition(), NiPoint3(10.0f, -10.0f, 20.0f));

    // A character fades out and back in; an enemy that fights stays.
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 31; });
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"30:SetVisible false 1"});
    ToGiver<OffCollisionPhantom>([](OffCollisionPhantom& leave) { leave.objectID = 30; });
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"30:SetVisible true 1"});
    // Hides 30 again, so that the closing below has someone to bring back.
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    TakeTrace();

    // Closing shows everyone, ends the cinematic and closes the window.
    ToGiver<VendorCloseWindow>();
    // The order of the clean-up: hidden characters first, then the cinematic, then the window and
    // its handlers.
    std::vector<std::string> closed = {"2:VendorCloseWindow", "30:SetVisible true 1", "player:EndCinematic Captain"};
    closed.insert(closed.end(), kClosing.begin(), kClosing.end());
    EXPECT_EQ(TakeTrace(), closed);
    // The phantom is taken out of the world but kept, so the pointer stays valid for the next
    // opening.
    EXPECT_FALSE(vendor.GetHidingPhantom()->IsInWorld());
}

TEST_F(VendorComponentTest, APathIsMadeInFrontOfTheVendorOrTheWindowOpensWithoutOne)
{
    KYNVendorComponent& vendor = AddVendor();
    interaction = kCaptain;
    // The level makes no path: the window is open without cinematic and without hiding.
    OpenWith(Stock({{9, 3001, 2}}));
    EXPECT_EQ(KYNVendorComponent::GetOpenVendorID(), kCaptain);
    // The phantom exists even when no path could be made; it just does not enter the world, so
    // nobody can be hidden without a cinematic.
    ASSERT_NE(vendor.GetHidingPhantom(), nullptr);
    EXPECT_FALSE(vendor.GetHidingPhantom()->IsInWorld());
    EXPECT_TRUE(vendor.GetCinematicPath().empty());
    ToGiver<VendorCloseWindow>();

    // The level hands out a pointer to this local path, so it must outlive the vendor's use of it.
    // The window is closed before the test ends.
    LevelPath created;
    level.Answer<LevelCreatePathMsg>(
        [&](LevelCreatePathMsg& create)
        {
            EXPECT_EQ(create.pathType, 3);
            create.path = &created;
            return true;
        });
    // The failed attempt is not remembered: the next opening asks the level again and this time
    // gets a path.
    Update(Stock({{9, 3001, 2}}));
    // The new path takes the vendor's name, which AddVendor has set.
    EXPECT_EQ(vendor.GetCinematicPath(), u"Captain");
    ASSERT_EQ(created.GetWaypointCount(), 1u);
    // Unturned: 8 ahead along z, 1.65 along x, 1.85 up.
    EXPECT_NEAR(created.GetWaypoint(0)->GetPosition().x, 11.65f, 1e-4f);
    EXPECT_NEAR(created.GetWaypoint(0)->GetPosition().y, 1.85f, 1e-4f);
    EXPECT_NEAR(created.GetWaypoint(0)->GetPosition().z, 28.0f, 1e-4f);
    EXPECT_TRUE(vendor.GetHidingPhantom()->IsInWorld());
    ToGiver<VendorCloseWindow>();
}

TEST_F(VendorComponentTest, TheWindowsActionsGoToTheServerThroughThePlayersInteraction)
{
    AddVendor();
    interaction = 99;
    OpenWith(Stock({{9, 3001, 2}}));
    // Changed after the opening, to show that the actions look up the interaction target when they
    // are called. They reach the shop, not the vendor that registered the handlers.
    interaction = kShop;
    TakeTrace();

    GFxValue buy;
    buy.GetOrCreateMember("template_id").SetNumber(3001);
    buy.GetOrCreateMember("count").SetNumber(3);
    // Object IDs pass through the interface as strings, the template and the count as numbers. The
    // vendor has to read each by its own kind.
    buy.GetOrCreateMember("id").SetString("9");
    lastDelegates.at("BuyItem").Invoke(buy);
    // The backpack is asked before the purchase is sent, with the template and count from the
    // window.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"player:CanPickup 3001 x3", "shop:BuyFromVendor 9 x3"}));

    // With no room the purchase is not sent at all, and the player sees a tooltip in its place.
    room = false;
    lastDelegates.at("BuyItem").Invoke(buy);
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{"player:CanPickup 3001 x3", "ui:ToggleTooltip TOOLTIP_INV_BACKPACK_IS_FULL 3000"}));
    room = true;

    // Arguments of the wrong kinds read as 0.
    GFxValue odd;
    odd.GetOrCreateMember("template_id").SetString("3001");
    // The right kind but far beyond an integer count. Converting such a double directly is
    // undefined in C++, so the range must be checked first; the value then reads as 0 like the
    // others.
    odd.GetOrCreateMember("count").SetNumber(1.0e20);
    odd.GetOrCreateMember("id").SetNumber(9);
    lastDelegates.at("BuyItem").Invoke(odd);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"player:CanPickup 0 x0", "shop:BuyFromVendor 0 x0"}));

    GFxValue sell;
    // No count is given, and the sale goes out for one item.
    sell.GetOrCreateMember("id").SetString("12");
    lastDelegates.at("SellItem").Invoke(sell);
    // Asks for the end of the interaction and leaves the window alone: the trace has no "ui:"
    // line. The window closes when an end or close message reaches the vendor.
    lastDelegates.at("CloseVendor").Invoke(GFxValue());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"shop:SellToVendor 12 x1", "shop:TerminateInteraction 1 by 1"}));

    // Once the vendor is gone a late call from the UI does nothing.
    DeleteObjectMsg remove;
    remove.objectID = kCaptain;
    iface.iSendMessage(&remove);
    TakeTrace();
    // The stored delegate outlives the vendor, so the call must notice that its target is gone.
    // False says that nothing was invoked.
    EXPECT_FALSE(lastDelegates.at("SellItem").Invoke(sell));
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(VendorComponentTest, TransactionsIconsAndTheBeckonAnswer)
{
    KYNVendorComponent& vendor = AddVendor();
    // A failure shows its tooltip before the animation, a success just plays one, and a result
    // outside 0 to 3 is ignored.
    const std::pair<int32_t, std::vector<std::string>> results[] = {
        {0, {"giver:PlayAnimation vendor-sale-success now"}},
        {1, {"ui:ToggleTooltip TOOLTIP_VEND_CANT_SELL_ITEM 0", "giver:PlayAnimation vendor-sale-fail now"}},
        {2, {"giver:PlayAnimation vendor-purchase-success now"}},
        {3, {"ui:ToggleTooltip TOOLTIP_VEND_CANT_BUY_ITEM 0", "giver:PlayAnimation vendor-purchase-fail now"}},
        {4, {}},
    };
    for (const auto& [result, expected] : results)
    {
        // The init-capture copies the value, since a lambda cannot capture a structured binding by
        // name in C++17.
        ToGiver<VendorTransactionResult>([result = result](VendorTransactionResult& m) { m.iResult = result; });
        EXPECT_EQ(TakeTrace(), expected) << result;
    }

    ToGiver<KFMLoaded>();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"giver:SetIconAboveHead 66", "giver:SetRegistrationForUIUpdate 3 1",
                                                     "giver:SetRegistrationForUIUpdate 3 3"}));
    ToGiver<AddedtoWorld>();
    // 20 is the radius a vendor has when no attribute has changed it.
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"giver:SetProximityRadius conductRadius 20"});

    // Sends one proximity change and returns just the lines it caused.
    const auto walk = [this](KYNOBJID who, ProximityStatus status, const std::u16string& name)
    {
        ToGiver<ProximityUpdate>(
            [&](ProximityUpdate& update)
            {
                update.objId = who;
                update.status = status;
                update.name = name;
            });
        return TakeTrace();
    };
    // The beckon needs all three: the local player, an entry and this radius. The calls below
    // break one condition each.
    EXPECT_EQ(walk(kPlayer, ProximityStatus::ENTER, u"conductRadius"),
              std::vector<std::string>{"giver:PlayAnimation vendor-beckon now"});
    EXPECT_TRUE(walk(kPlayer, ProximityStatus::LEAVE, u"conductRadius").empty());
    // A longer name with the same beginning must not match, so the comparison covers the whole
    // name.
    EXPECT_TRUE(walk(kPlayer, ProximityStatus::ENTER, u"conductRadiusX").empty());
    EXPECT_TRUE(walk(30, ProximityStatus::ENTER, u"conductRadius").empty());

    // The radius switched off sets none.
    QMAttributesPush off;
    off.attributes.SetBool(u"usesConductRadius", false);
    vendor.msgQMAttributesPush(off);
    ToGiver<AddedtoWorld>();
    EXPECT_TRUE(TakeTrace().empty());

    GetInteraction interactionType;
    ToGiver<GetInteraction>([&](GetInteraction& m) { m.type = InteractionType::MISSION; });
    GetPriorityPickListType pick;
    // The vendor takes the pick from a priority of 0.5 but leaves one of 0.6 alone, where the type
    // stays at -1.
    pick.fCurrentPickTypePriority = 0.5f;
    vendor.iSendMessage(pick);
    EXPECT_EQ(pick.ePickType, 3);
    GetPriorityPickListType higher;
    higher.fCurrentPickTypePriority = 0.6f;
    vendor.iSendMessage(higher);
    EXPECT_EQ(higher.ePickType, -1);
    vendor.iSendMessage(interactionType);
    EXPECT_EQ(interactionType.type, InteractionType::VENDOR);
}

TEST_F(VendorComponentTest, UseRequirementsNameTheFirstFailedPreconditionOrNone)
{
    KYNVendorComponent& vendor = AddVendor(kCaptain, u"12");
    // Two refusals, with and without a list of failed preconditions. The first gives 7, the front
    // of {7, 8}; the empty one gives -1, so the front of an empty list is not read.
    for (const std::vector<int32_t>& failed : {std::vector<int32_t>{7, 8}, std::vector<int32_t>{}})
    {
        judgePasses = false;
        judgeFailed = failed;
        CheckUseRequirements check;
        check.objIDUser = kPlayer;
        // True says that the message was handled; the refusal itself stands in bCanUse.
        EXPECT_TRUE(vendor.msgCheckUseRequirements(check));
        EXPECT_FALSE(check.bCanUse);
        EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"player:CheckAllPreconditions 12",
                                                         "player:NotifyClientFailedPrecondition " +
                                                             std::to_string(failed.empty() ? -1 : failed.front())}));
    }
}

TEST_F(VendorComponentTest, EditorRowsAndTheReport)
{
    // This vendor belongs to no object, so the editor messages and the report must work without an
    // owner.
    KYNVendorComponent vendor(301, &table, &translator);
    QMAttributesPush all;
    all.attributes.SetFloat(u"conductRadius", 35.0f);
    all.attributes.SetBool(u"usesConductRadius", false);
    all.attributes.SetWString(u"attached_cinematic_path", u"cam");
    vendor.msgQMAttributesPush(all);
    // Only the first key of the push applies.
    EXPECT_EQ(vendor.GetConductRadius(), 35.0f);
    EXPECT_TRUE(vendor.UsesConductRadius());
    EXPECT_TRUE(vendor.GetCinematicPath().empty());
    // A further attribute needs a push of its own, as the editor sends one change at a time.
    QMAttributesPush path;
    path.attributes.SetWString(u"attached_cinematic_path", u"cam");
    vendor.msgQMAttributesPush(path);
    EXPECT_EQ(vendor.GetCinematicPath(), u"cam");

    QMAttributesPull pull;
    vendor.msgQMAttributesPull(pull);
    EXPECT_EQ(pull.attributes.GetFloat(u"conductRadius"), 35.0f);
    EXPECT_TRUE(pull.attributes.GetBool(u"usesConductRadius"));
    EXPECT_EQ(pull.attributes.GetWString(u"attached_cinematic_path"), u"cam");

    QMControlManager controls;
    QMControlsPull rows;
    rows.controls = &controls;
    vendor.msgQMControlsPull(rows);
    EXPECT_EQ(controls.GetGroups().at(u"Vendor").size(), 3u);
    QMAttributesPush off;
    off.attributes.SetBool(u"usesConductRadius", false);
    vendor.msgQMAttributesPush(off);
    // Switching the radius off changes which rows exist, so the push asks the editor to pull them
    // again.
    EXPECT_TRUE(off.needsControlRefresh);
    vendor.msgQMControlsPull(rows);
    // The row for the radius is gone. The second pull goes into the same manager and ends with 2
    // rows and not 5, so the group is replaced and not added to.
    EXPECT_EQ(controls.GetGroups().at(u"Vendor").size(), 2u);

    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    vendor.msgGetObjectReportInfo(report);
    const GFxValue* rowsOut = info.FindMember("Vendor");
    ASSERT_NE(rowsOut, nullptr);
    // The report shows 16 here, not the 301 this vendor was made with, which GetComponentID
    // returns.
    EXPECT_EQ(rowsOut->FindMember("Component ID")->GetNumber(), 16.0);
    EXPECT_FALSE(rowsOut->FindMember("Vendor is active with local character")->GetBool());
    EXPECT_FALSE(rowsOut->FindMember("This vendors window is open")->GetBool());

    ObjectComponentRegistry registry;
    // Checks that a vendor can be made through its registered type alone, the way a loaded object
    // gets its components.
    InventoryComponentCreators::Register(registry, &table);
    auto object = Make(kCaptain);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 301};
    // Stops the test if the type is not registered, because the next step dereferences the found
    // list.
    ASSERT_NE(registry.Find(KYNVendorComponent::kComponentType), nullptr);
    std::unique_ptr<KYNComponent> made = registry.Find(KYNVendorComponent::kComponentType)->front()(context);
    ASSERT_NE(dynamic_cast<KYNVendorComponent*>(made.get()), nullptr);
    EXPECT_EQ(made->GetComponentID(), 301);
    EXPECT_FLOAT_EQ(made->GetBaseFloat(), 0.6f);
}
} // namespace
