// Stat triggers on an equipped item and the local player's forwarding, the activator that hands its use to
// its parent, and the pico bridge between the movie's actions and the game.
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/character/KYNPicoComponent.h"
#include "kyngame/components/combat/KYNFactionTriggerComponent.h"
#include "kyngame/components/world/GameplayComponentCreators.h"
#include "kyngame/components/world/KYNExhibitComponent.h"
#include "kyngame/components/world/KYNGenericActivatorComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/ActivatorToggle.h"
#include "gamemessages/AddStatTrigger.h"
#include "gamemessages/AddStatTriggerChild.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/CheckTriggersAndFireIfNeeded.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildRemoved.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/IsItemEquipped.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SendPicoMessageToServer.h"
#include "gamemessages/SetParentObj.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/StatEventTriggered.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Sends messages through small trees of objects and records as text what arrives at the far end.
// Three fixtures each build their tree in the constructor: a player, an item and a gem for stat
// triggers, a chest with a handle for activators, and a local player with a statue for the pico
// bridge. Probe components listen for chosen messages, named by the constants here, and log them
// or answer as the test wants. The last test loads objects through the registry and checks which
// components they get and in what order.
const IsItemEquipped kIsItemEquipped;
const StatEventTriggered kStatEventTriggered;
const CheckTriggersAndFireIfNeeded kCheck;
const CheckUseRequirements kCheckUse;
const GetRequirementsForUse kRequirements;
const SetVisible kSetVisible;
const PlayAnimation kPlayAnimation;
const AnimationComplete kAnimationComplete;

// Hands the component to the object and starts it, then returns it under its concrete type. The
// reference stays valid while the object lives. Settings must be loaded before this call, because
// the component starts here.
template <typename Component> Component& AddTo(KYNGameObject& object, std::unique_ptr<Component> owned)
{
    Component& component = *owned;
    object.AddComponent(std::move(owned));
    object.StartComponent(&component);
    return component;
}

// A check sent to the player goes on to the item and from there to the gem. The player learns of
// the item when the item gets a trigger, and the item learns of the gem from an explicit message,
// so a test that sends neither sees no forwarding.
class StatTriggerTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 800;
    static constexpr KYNOBJID kItem = 801;
    static constexpr KYNOBJID kGem = 802;

    StatTriggerTest()
    {
        // The player's trigger forwards; the item (a child of the player) answers whether it is equipped and
        // hears what it fires; the gem, a trigger child of the item, hears the checks.
        auto player = Make(kPlayer);
        playerTrigger = &AddTo(*player, std::make_unique<KYNFactionTriggerComponent>(&table));
        Enter(std::move(player));

        auto item = Make(kItem, kPlayer);
        TestComponent& itemProbe = AddComponent(*item, "item");
        itemProbe.Listen(kIsItemEquipped);
        itemProbe.Listen(kStatEventTriggered);
        // Two switches shape the reply: equipped is the answer given, and answersEquipped is
        // whether the question counts as handled at all.
        itemProbe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == IsItemEquipped::kID)
            {
                static_cast<IsItemEquipped&>(message).bIsEquipped = equipped;
                return answersEquipped;
            }
            const auto& fired = static_cast<StatEventTriggered&>(message);
            // One line holds the whole message, for example "fired low sender 801 parent 803 3/10"
            // for a value of 3 out of 10.
            heard.push_back("fired " + fired.Name + " sender " + std::to_string(fired.Sender) + " parent " +
                            std::to_string(fired.Parent) + " " + std::to_string(fired.StatValue) + "/" +
                            std::to_string(fired.TotalValue));
            return true;
        };
        // A fired trigger is sent to the item itself, so the probe on the same object can record
        // it.
        itemTrigger = &AddTo(*item, std::make_unique<KYNFactionTriggerComponent>(&table));
        Enter(std::move(item), kPlayer);

        // The gem has a probe and no trigger component, which is enough to show that a check was
        // passed on to it.
        Enter(kGem, "gem", {&kCheck});
        components[kGem]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            const auto& check = static_cast<CheckTriggersAndFireIfNeeded&>(message);
            heard.push_back("gem checked " + std::to_string(check.StatValue));
            return true;
        };
    }

    void AddTrigger(const char* name, StatTriggerStat stat, StatTriggerOperator op, int32_t value,
                    bool percent = false)
    {
        // Adding a valid trigger also makes the item announce itself to its parent. Tests rely on
        // that to have the player forward checks.
        GameMsgWrapper<AddStatTrigger> add(kItem);
        add.msg.Name = name;
        add.msg.Stat = stat;
        add.msg.Operator = op;
        add.msg.Value = value;
        add.msg.IsPercent = percent;
        Send(add);
    }

    std::vector<std::string> Check(KYNOBJID target, int32_t value, int32_t total,
                                   StatTriggerStat stat = StatTriggerStat::HEALTH)
    {
        // The log is cleared first, so the returned list covers this one check.
        heard.clear();
        GameMsgWrapper<CheckTriggersAndFireIfNeeded> check(target);
        check.msg.Stat = stat;
        check.msg.StatValue = value;
        check.msg.TotalValue = total;
        Send(check);
        return heard;
    }

    // The world's objects own both components; these pointers only look at them.
    KYNFactionTriggerComponent* playerTrigger = nullptr;
    KYNFactionTriggerComponent* itemTrigger = nullptr;
    bool equipped = true;
    bool answersEquipped = true;
    std::vector<std::string> heard;
};

TEST_F(StatTriggerTest, TriggersAreReplacedByNameWithinOneStat)
{
    // Of five requests two survive: the health trigger with the value 3 and the armor trigger with
    // the value 2. Replacing needs both the name and the stat to match.
    AddTrigger("low", StatTriggerStat::HEALTH, StatTriggerOperator::LESS, 5);
    AddTrigger("low", StatTriggerStat::HEALTH, StatTriggerOperator::LESS, 3);
    AddTrigger("low", StatTriggerStat::ARMOR, StatTriggerOperator::LESS, 2);
    AddTrigger("none", StatTriggerStat::INVALID_STAT, StatTriggerOperator::LESS, 2);
    AddTrigger("never", StatTriggerStat::HEALTH, StatTriggerOperator::INVALID_OPER, 2);
    ASSERT_EQ(itemTrigger->GetTriggers().size(), 2u)
        << "same name with another stat adds; invalid ones are ignored";
    // The armor entry holds 2, so a 3 under this key can only come from the second health request.
    EXPECT_EQ(itemTrigger->GetTriggers().find(1)->second.value, 3) << "the second replaced the first";
    EXPECT_EQ(playerTrigger->GetTriggerChildren(), (std::set<KYNOBJID>{kItem}))
        << "the item tells its parent each time";
    GameMsgWrapper<ChildRemoved> removed(kPlayer);
    // The message is sent by hand, so this checks just the parent's side of losing a child.
    removed.msg.childID = kItem;
    Send(removed);
    EXPECT_TRUE(playerTrigger->GetTriggerChildren().empty());
}

TEST_F(StatTriggerTest, AnEquippedItemFiresItsTriggersAndEveryCheckIsForwarded)
{
    // The three triggers differ in one respect each: a percentage of at most 33, a plain value of
    // exactly 33, and an armor condition that should stay silent because the checks here are about
    // health.
    AddTrigger("third", StatTriggerStat::HEALTH, StatTriggerOperator::LESS_EQUAL, 33, true);
    AddTrigger("exact", StatTriggerStat::HEALTH, StatTriggerOperator::EQUAL, 33);
    AddTrigger("armor", StatTriggerStat::ARMOR, StatTriggerOperator::GREATER_EQUAL, 0);
    GameMsgWrapper<AddStatTriggerChild> gem(kItem);
    gem.msg.ChildID = kGem;
    Send(gem);
    // The repeated message must not add the gem twice, or it would hear each check twice.
    Send(gem);

    // The item's own triggers fire in the order they were added, and the check is passed to the
    // gem after them.
    EXPECT_EQ(Check(kPlayer, 33, 100),
              (std::vector<std::string>{"fired third sender 801 parent 800 33/100",
                                        "fired exact sender 801 parent 800 33/100", "gem checked 33"}))
        << "the player only forwards; 33 of 100 is 33 percent";
    // 34 percent is above 33 and the value is not exactly 33, so nothing fires, yet the gem still
    // hears the check.
    EXPECT_EQ(Check(kItem, 34, 100), (std::vector<std::string>{"gem checked 34"}));
    // The percentage is a whole number with the fraction cut off: 34 of 101 is 33.66, which
    // becomes 33 and satisfies the limit. Rounding would give 34 and silence the trigger.
    EXPECT_EQ(Check(kItem, 34, 101),
              (std::vector<std::string>{"fired third sender 801 parent 800 34/101", "gem checked 34"}))
        << "33.66 percent is cut to 33";
    EXPECT_EQ(Check(kItem, 0, 0), (std::vector<std::string>{"gem checked 0"}))
        << "a percent trigger is skipped for a total of 0";
    equipped = false;
    EXPECT_EQ(Check(kItem, 33, 100), (std::vector<std::string>{"gem checked 33"})) << "not equipped";
    equipped = true;
    // The probe still writes true into the message but reports it as unhandled. An unanswered
    // question counts as not equipped, and forwarding goes on regardless.
    answersEquipped = false;
    EXPECT_EQ(Check(kItem, 33, 100), (std::vector<std::string>{"gem checked 33"})) << "nobody answered";
}

TEST_F(StatTriggerTest, AnItemMovedToAnotherParentJoinsItsTriggerChildren)
{
    constexpr KYNOBJID kBag = 803;
    auto bag = Make(kBag);
    KYNFactionTriggerComponent& bagTrigger =
        AddTo(*bag, std::make_unique<KYNFactionTriggerComponent>(&table));
    Enter(std::move(bag));
    // The item has no trigger yet, so the bag must not take it as a trigger child; the move itself
    // is not enough.
    GameMsgWrapper<SetParentObj> untriggered(kItem);
    untriggered.msg.objIDParent = kBag;
    Send(untriggered);
    EXPECT_TRUE(bagTrigger.GetTriggerChildren().empty()) << "an item without triggers has nothing to forward";

    // The item returns to the player first, so that the trigger added next is announced there and
    // the later move has an old parent to leave.
    GameMsgWrapper<SetParentObj> back(kItem);
    back.msg.objIDParent = kPlayer;
    Send(back);
    AddTrigger("low", StatTriggerStat::HEALTH, StatTriggerOperator::LESS, 5);
    ASSERT_EQ(playerTrigger->GetTriggerChildren(), (std::set<KYNOBJID>{kItem}));

    GameMsgWrapper<SetParentObj> moved(kItem);
    moved.msg.objIDParent = kBag;
    Send(moved);
    EXPECT_TRUE(playerTrigger->GetTriggerChildren().empty()) << "the old parent lets go";
    EXPECT_EQ(bagTrigger.GetTriggerChildren(), (std::set<KYNOBJID>{kItem})) << "the new one forwards";
    // The check enters at the bag and still reaches the item, and the fired message now names 803
    // as the parent.
    EXPECT_EQ(Check(kBag, 3, 10), (std::vector<std::string>{"fired low sender 801 parent 803 3/10"}));

    GameMsgWrapper<SetParentObj> alone(kItem);
    // With this flag the item becomes its own parent, which is why the last check reports 801 as
    // both sender and parent.
    alone.msg.bSetToSelf = true;
    Send(alone);
    EXPECT_TRUE(bagTrigger.GetTriggerChildren().empty());
    AddTrigger("high", StatTriggerStat::HEALTH, StatTriggerOperator::GREATER, 8);
    // A trigger child of itself would forward each check to itself without end.
    ASSERT_TRUE(itemTrigger->GetTriggerChildren().empty()) << "its own parent is not its own trigger child";
    // A value of 3 is below 5 but not above 8, so only the first trigger fires. A single line also
    // shows that the check did not come round again.
    EXPECT_EQ(Check(kItem, 3, 10), (std::vector<std::string>{"fired low sender 801 parent 801 3/10"}));
}

// The chest answers for its use, the handle is its child, and the loose object has the same
// component but no parent. That gives the redirected case and the refusing case side by side.
class ActivatorTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kChest = 900;
    static constexpr KYNOBJID kHandle = 901;
    static constexpr KYNOBJID kLoose = 902;

    ActivatorTest()
    {
        Enter(kChest, "chest", {&kCheckUse, &kRequirements});
        components[kChest]->onHandle = [](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == CheckUseRequirements::kID)
            {
                auto& check = static_cast<CheckUseRequirements&>(message);
                // Only user 7 is allowed, so the answer depends on the request. The precondition
                // ID of 55 is there to show that it does not travel back to the asker.
                check.bCanUse = check.objIDUser == 7;
                check.FailedPreconditionID = 55;
                return true;
            }
            auto& ask = static_cast<GetRequirementsForUse&>(message);
            ask.imagination = 4;
            ask.bricks = 9;
            // This false must not reach the asker, who gets the two amounts but keeps the flag as
            // it was.
            ask.bCanUse = false;
            return true;
        };
        for (const KYNOBJID id : {kHandle, kLoose})
        {
            // A parent ID of 0 stands for no parent.
            auto object = Make(id, id == kHandle ? kChest : 0);
            TestComponent& probe = AddComponent(*object, "handle");
            probe.Listen(kSetVisible);
            probe.onHandle = [this](TestComponent&, GameMessageBase& message)
            {
                // The probe sits on the activator's own object, so it records the visibility
                // message that the activator sends to itself.
                const auto& visible = static_cast<SetVisible&>(message);
                shown.push_back(visible.visible);
                fadeTime = visible.fadeTime;
                return true;
            };
            KynNameValue config;
            config.SetInt32(u"PickType", 12);
            auto owned = std::make_unique<KYNGenericActivatorComponent>(&table);
            // Only the handle is given a pick type; the loose object is loaded with empty settings
            // to show the default. Both are loaded before AddTo starts them.
            owned->LoadConfigData(id == kHandle ? config : KynNameValue());
            AddTo(*object, std::move(owned));
            Enter(std::move(object), id == kHandle ? kChest : 0);
        }
    }

    std::vector<bool> shown;
    float fadeTime = 0.0f;
};

TEST_F(ActivatorTest, TheHandleAsksAndUsesItsParentAndRefusesWithoutOne)
{
    GameMsgWrapper<CheckUseRequirements> check(kHandle);
    check.msg.objIDUser = 7;
    Send(check);
    EXPECT_TRUE(check.msg.bCanUse) << "the parent's answer to a copy of the request";
    EXPECT_EQ(check.msg.FailedPreconditionID, -1) << "only bCanUse is copied back";
    // The same message is sent again with another user. The flag turning from true to false shows
    // that the parent's new answer replaces the old one.
    check.msg.objIDUser = 8;
    Send(check);
    EXPECT_FALSE(check.msg.bCanUse);

    GameMsgWrapper<GetRequirementsForUse> requirements(kHandle);
    Send(requirements);
    EXPECT_EQ(requirements.msg.imagination, 4);
    EXPECT_EQ(requirements.msg.bricks, 9);
    EXPECT_TRUE(requirements.msg.bCanUse) << "left as asked";

    // The activator does not use itself: it rewrites the target to its parent, and the changed
    // message is what the sender gets back.
    GameMsgWrapper<ClientUse> use(kHandle);
    EXPECT_TRUE(Send(use));
    EXPECT_EQ(use.msg.targetObject, kChest);

    GameMsgWrapper<CheckUseRequirements> loose(kLoose);
    Send(loose);
    // The flag becomes false although no parent was there to say so; the activator itself refuses.
    EXPECT_FALSE(loose.msg.bCanUse);
    GameMsgWrapper<ClientUse> looseUse(kLoose);
    EXPECT_FALSE(Send(looseUse)) << "no parent to redirect to";
    EXPECT_EQ(looseUse.msg.targetObject, 0);

    // Switching the activator off hides its object with a short fade of 0.1.
    GameMsgWrapper<ActivatorToggle> toggle(kHandle);
    toggle.msg.enabled = false;
    Send(toggle);
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(fadeTime, 0.1f);

    struct Pick
    {
        KYNOBJID id;
        float asked;
        int32_t type;
        float priority;
    };
    // The bid is 0.85 and must be above the priority asked: 0.5 is beaten and gives type 12, while
    // 0.85 is not and leaves the type at -1. Without a configured type the loose object still
    // bids, with type 0.
    for (const Pick& p :
         {Pick{kHandle, 0.5f, 12, 0.85f}, Pick{kHandle, 0.85f, -1, 0.85f}, Pick{kLoose, 0.0f, 0, 0.85f}})
    {
        GameMsgWrapper<GetPriorityPickListType> pick(p.id);
        pick.msg.fCurrentPickTypePriority = p.asked;
        Send(pick);
        EXPECT_EQ(pick.msg.ePickType, p.type);
        EXPECT_FLOAT_EQ(pick.msg.fCurrentPickTypePriority, p.priority);
    }
}

// The movie side is played by a recording registry that calls handlers by name, and the server
// side by a hook on the network. Each test can therefore see whether an action stayed in the game
// or was sent on.
class PicoTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 1000;
    static constexpr KYNOBJID kStatue = 1001;

    PicoTest()
    {
        auto player = Make(kPlayer);
        player->SetIsLocalPlayer(true);
        pico = &AddTo(*player, std::make_unique<KYNPicoComponent>(&table));
        Enter(std::move(player));
        Enter(kStatue, "statue", {&kPlayAnimation, &kAnimationComplete});
        // Game messages reach the network wrapped in a carrier message. The hook unwraps it and
        // keeps only pico messages; the null check comes first because the inner message is a
        // pointer.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                if (send.message != nullptr && send.message->messageID == SendPicoMessageToServer::kID)
                {
                    const auto& pico = static_cast<const SendPicoMessageToServer&>(*send.message);
                    // The receiver is printed as a signed number, so the ID -42 reads as -42 in
                    // the expected text.
                    toServer.push_back(pico.strMessageName + " to " +
                                       std::to_string(static_cast<int64_t>(pico.receiverID)) + " " +
                                       DescribeUIValue(pico.args));
                }
            }
        };
    }

    static GFxValue Action(const char* name, const char* objectID)
    {
        // The object ID is given as text, such as "1001", and the component turns it into a
        // number. The arguments carry an animation ID even for actions that do not play one, which
        // makes them easy to spot in the server's copy.
        GFxValue action;
        action.GetOrCreateMember("messageName").SetString(name);
        action.GetOrCreateMember("objectID").SetString(objectID);
        GFxValue& args = action.GetOrCreateMember("args");
        args.GetOrCreateMember("animationID").SetStringW(u"wave");
        return action;
    }

    void Complete()
    {
        // The animation ID matches the one in Action, so this stands for the end of the animation
        // that was asked for.
        GameMsgWrapper<AnimationComplete> done(kStatue);
        done.msg.animationID = u"wave";
        Send(done);
    }

    // Members are set up before the constructor's body runs, so the registry is in place when the
    // pico component is made and added.
    RecordingUIRegistry uiRegistry{ui};
    KYNPicoComponent* pico = nullptr;
    std::vector<std::string> toServer;
};

TEST_F(PicoTest, AnimationsPlayOnTheirObjectAndEachCompletionIsReported)
{
    ASSERT_TRUE(uiRegistry.Call("PerformPicoAction", Action("PlayAnimation", "1001")));
    // The repeated action must play the animation again but must not leave a second request for
    // its completion, which would report each ending twice.
    ASSERT_TRUE(uiRegistry.Call("PerformPicoAction", Action("PlayAnimation", "1001")));
    EXPECT_EQ(pico->GetNotificationRequests().size(), 1u) << "one request per object and message";
    EXPECT_EQ(events, std::vector<std::string>{}) << "posted, not yet delivered";
    // A frame has to pass before the statue gets the two posted messages.
    RunFrame(0.016f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "statue:got" + std::to_string(PlayAnimation::kID)), 2);
    Complete();
    // The second completion is reported as well, so a request is not used up by the first one.
    Complete();
    const std::vector<std::string> reported = uiRegistry.Lines("PicoEventOccurred");
    ASSERT_EQ(reported.size(), 2u);
    // Only the start of the line is compared; what the details hold is left open.
    EXPECT_NE(reported[0].find("EventName=\"AnimationComplete\",objectID=\"1001\",details={"),
              std::string::npos)
        << reported[0];
    // An action that the game can carry out on an object stays here and is not sent on.
    EXPECT_TRUE(toServer.empty());
}

TEST_F(PicoTest, OnlyMessagesWithAUIFormAreReportedAndOtherActionsGoToTheServer)
{
    CheckTriggersAndFireIfNeeded noUIForm;
    // The component is called directly, as if it had asked for this message. It returns false and
    // tells the movie nothing, because the message cannot be turned into UI values.
    EXPECT_FALSE(pico->handleNotification(kStatue, noUIForm));
    EXPECT_TRUE(uiRegistry.Lines("PicoEventOccurred").empty());

    ASSERT_TRUE(uiRegistry.Call("PerformPicoAction", Action("OpenDoor", "-42")));
    GFxValue bare;
    // The name is a number, not text, and there is no object ID and no argument. The action is
    // still sent, with an empty name, receiver 0 and nothing after it, which gives " to 0 " below.
    bare.GetOrCreateMember("messageName").SetNumber(3);
    ASSERT_TRUE(uiRegistry.Call("PerformPicoAction", bare));
    EXPECT_EQ(toServer, (std::vector<std::string>{"OpenDoor to -42 {animationID=\"wave\"}", " to 0 "}));
    EXPECT_TRUE(pico->GetNotificationRequests().empty());
}

TEST_F(PicoTest, AMovieCallAfterTheComponentIsGoneDoesNothing)
{
    DeleteObjectMsg gone;
    gone.objectID = kPlayer;
    // This destroys the player and with it the component, so the fixture's pico pointer must not
    // be used from here on.
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    // The component asks the UI to remove its handler by a post, so the removal takes effect only
    // when the posts are drained.
    ASSERT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>().size(), 1u);
    EXPECT_FLOAT_EQ(ui.posts[0].priority, 1.0f);
    EXPECT_FALSE(uiRegistry.Call("PerformPicoAction", Action("OpenDoor", "5")))
        << "the handler is still registered until the UI drains its posts, but its owner is gone";
    EXPECT_TRUE(toServer.empty());
    uiRegistry.DrainPosts();
    // Now the call fails for a different reason: the handler itself has been removed.
    EXPECT_FALSE(uiRegistry.Call("PerformPicoAction", Action("OpenDoor", "5")));
}
TEST_F(PicoTest, TheLoaderGivesTheLocalPlayerThePicoBridgeAndLastAFactionTrigger)
{
    LoadGameData("exhibits.xml");
    // The local player gets extra components that its template does not list, in the order of
    // their registration, so the two registration steps below must keep their order.
    ObjectComponentRegistry registry;
    // Another module's local-player component, registered first as the program does.
    registry.RegisterLocalPlayerExtra(
        [this](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
        { return std::make_unique<TestComponent>("mission", &events); });
    GameplayComponentCreators::Register(registry, &table);
    ObjectLoader2 loader{table, registry};
    struct Case
    {
        KYNOBJID id;
        ZIM templateID;
        bool local;
        std::vector<std::string> kinds;
    };
    // The local player is loaded with a template ID of -1 and ends up with just the extras. The
    // other three get one component each, which shows that the extras are not given to ordinary
    // objects.
    const Case cases[] = {
        {3000, -1, true, {"other", "pico", "trigger"}},
        {3001, 704, false, {"activator"}},
        {3002, 705, false, {"trigger"}},
        {3003, 702, false, {"exhibit"}},
    };
    for (const Case& c : cases)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = c.id;
        request.templateID = c.templateID;
        request.isLocalPlayer = c.local;
        ASSERT_TRUE(loader.LoadObject(request));
        std::vector<std::string> kinds;
        for (const auto& component : FindObject(c.id)->GetComponents())
        {
            // The first matching cast names the component; the component registered as another
            // module's matches none and is listed as other.
            const KYNComponent* made = component.get();
            kinds.push_back(dynamic_cast<const KYNPicoComponent*>(made)               ? "pico"
                            : dynamic_cast<const KYNFactionTriggerComponent*>(made)   ? "trigger"
                            : dynamic_cast<const KYNGenericActivatorComponent*>(made) ? "activator"
                            : dynamic_cast<const KYNExhibitComponent*>(made)          ? "exhibit"
                                                                                      : "other");
        }
        // Whole lists are compared, so an extra component or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(kinds, c.kinds) << c.id;
    }
    EXPECT_EQ(FindComponent<KYNExhibitComponent>(3003)->GetComponentID(), 5);
}
} // namespace
