// The in-game scene's fourteen built-in entries against fakes, as tables of cases: using and dropping items
// (build mode, the one-time confirmation before free build, the ray, the direct use and its fallback), the
// click on a world object, configuration values, zone loading, the screen effects and hostile arguments.
#include "InGameSceneTestKit.h"

#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/UseItemOnClient.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6036.h"
#include "kynlevel/LevelMsg7235.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrMsg11025.h"
#include "kynresmgr2/ResMgrMsg11028.h"
#include "kynruzadezoreru/BBBUseInventoryItemMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include <sstream>

namespace
{
// Two ids the fakes recognise: kPlayer is reported as the local character, so it is the target of
// the lines that start with "1 ", and kItem is the one item that FindInventoryItem fills in.
constexpr KYNOBJID kPlayer = 1;
constexpr KYNOBJID kItem = 5;

// The world the entries act on: the player with one item of template 77 in bag 12, an object under the ray
// and the object under the cursor; every game message, build-mode message and UI message is written down.
class InGameCallbacks : public InGameSceneTest
{
protected:
    // Interfaces and scripted answers are all in place before StartSupervisor, so questions asked
    // during start-up already get the fakes' replies. A new fake belongs above that call too.
    InGameCallbacks()
        : level(8, nullptr, &log), build(13, nullptr, &log), worldInput(2), worldCamera(6), worldPhysics(4)
    {
        table.RegisterInterface(&level);
        table.RegisterInterface(&build);
        // The ray from the mouse asks the process's interfaces.
        GetKYNInterfaceTable().RegisterInterface(&worldInput);
        GetKYNInterfaceTable().RegisterInterface(&worldCamera);
        GetKYNInterfaceTable().RegisterInterface(&worldPhysics);
        worldInput.answer = true;
        worldCamera.answer = true;
        worldPhysics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                // Written before the hit is decided, so a ray that misses still leaves its line.
                // The "over empty space" case relies on this.
                events.push_back("ray " + std::to_string(ray.collisionInfo));
                if (!rayHits)
                    return false;
                ray.hitObject = rayObject;
                ray.hitPoint = NiPoint3(1, 2, 3);
                return true;
            });
        gameObjects.Answer<KYNMsg5004>(
            [](KYNMsg5004& player)
            {
                player.localCharacterID = kPlayer;
                return true;
            });
        // Game messages arrive wrapped, so one script under the wrapper's id receives them all.
        // The downcast is valid because the script is keyed by that id.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return AnswerGameMessage(static_cast<GameMsgWrapperBase&>(message)); };
        // Only messages sent directly become "build send" lines. Posted ones land in build.posts
        // instead, which is why the tests check the two places separately and why a post never
        // appears in the event list.
        build.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == BBBUseInventoryItemMsg::kID)
                events.push_back("build send " + Use(static_cast<BBBUseInventoryItemMsg&>(message)));
        };
        // Adding a handler and sending a named message are the two kinds written down here.
        // Handler removals leave no line, so a test has to look for them with ui.Posted.
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UIAddMessageHandlerMsg::kID)
                events.push_back("ui add " + static_cast<UIAddMessageHandlerMsg&>(message).name);
            if (message.msgID == UISendMessage::kID)
                events.push_back(std::string("ui send ") +
                                 static_cast<UISendMessage&>(message).name.GetString());
        };
        StartSupervisor();
        SetState(0);
        supervisor->Run(0.0f, 0.016f);
        // The result is dropped on purpose: whatever the HUD was told during start-up and the
        // first frame should not be counted as a test's own calls.
        HudCalls();
    }
    // The process-wide table outlives the fixture and holds pointers to its members. They are
    // taken out here, while the members still exist, or the next test would find dangling entries.
    ~InGameCallbacks() override
    {
        GetKYNInterfaceTable().UnregisterInterface(&worldInput);
        GetKYNInterfaceTable().UnregisterInterface(&worldCamera);
        GetKYNInterfaceTable().UnregisterInterface(&worldPhysics);
    }

    // Gives "item type", with " enter" added when the message is to be acted on after the
    // autosave: "5 1" for a direct send, "5 2 enter" for the post that follows entering free
    // build.
    static std::string Use(const BBBUseInventoryItemMsg& use)
    {
        return std::to_string(use.itemID) + " " + std::to_string(use.inventoryType) + (use.afterAutosave ? " enter" : "");
    }

    bool AnswerGameMessage(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        std::ostringstream line;
        line << wrapper.targetID << " " << message.messageID;
        switch (message.messageID)
        {
        case FindInventoryItem::kID:
        {
            auto& find = static_cast<FindInventoryItem&>(message);
            // Logged before the reply is filled in, so the bag shown is the one the scene asked
            // for, not the fake's 12 below. An id other than kItem is logged as well but gets no
            // item data.
            line << " item " << find.itemID << " bag " << find.invType;
            if (find.itemID == kItem)
            {
                find.item.templateID = 77;
                find.item.inventoryType = 12;
            }
            break;
        }
        case RequestUseItemOn::kID:
        {
            auto& use = static_cast<RequestUseItemOn&>(message);
            line << " item " << use.itemToUse << " zim " << use.itemZIM << " on " << use.targetObject;
            break;
        }
        case CheckUseRequirements::kID:
        {
            auto& check = static_cast<CheckUseRequirements&>(message);
            line << " user " << check.objIDUser;
            // A refusal is carried in the field while the message itself still counts as handled.
            // That keeps "refused" distinct from "unhandled", which is what useHandled stands for.
            check.bCanUse = canUse;
            break;
        }
        case UseItemOnClient::kID:
        {
            auto& use = static_cast<UseItemOnClient&>(message);
            line << " zim " << use.itemZIM << " type " << use.itemType << " by " << use.playerID;
            // This case returns by itself because its result is useHandled rather than true, so it
            // has to store its line before leaving; the shared push after the switch is not
            // reached.
            events.push_back(line.str());
            return useHandled;
        }
        case GetFlag::kID:
            // GetFlag and SetFlag share confirmedBefore whatever flag id they name; the id only
            // shows up in the line. A flag set by the scene is therefore seen by its next
            // question.
            static_cast<GetFlag&>(message).bFlag = confirmedBefore;
            line << " flag " << static_cast<GetFlag&>(message).iFlagID;
            break;
        case SetFlag::kID:
            confirmedBefore = static_cast<SetFlag&>(message).bFlag;
            line << " flag " << static_cast<SetFlag&>(message).iFlagID;
            break;
        case ToggleBBB::kID:
            line << (static_cast<ToggleBBB&>(message).action == BBBAction::ENTER ? " enter" : " other")
                 << (static_cast<ToggleBBB&>(message).buildInWorld ? " in world" : "");
            break;
        case GetZIM::kID:
            static_cast<GetZIM&>(message).objtemplate = 1234;
            break;
        case GetName::kID:
            static_cast<GetName&>(message).name = u"Sign";
            break;
        default:
            break;
        }
        events.push_back(line.str());
        return true;
    }

    // The id goes in as text and the type as a number, so a 64-bit id such as 9223372036854775807
    // is not rounded by passing through a double.
    static GFxValue ItemArgs(const char* id, double type)
    {
        GFxValue args;
        args.GetOrCreateMember("id").SetString(id);
        args.GetOrCreateMember("type").SetNumber(type);
        return args;
    }

    // The reply's members as "name=value", in order.
    static std::string ReplyText(const GFxValue& reply)
    {
        // Numbers are cut to whole ones, so 1.5 reads as "1" and a fraction needs a check of its
        // own. Booleans and numbers stay distinguishable: "drop_target=false" and "drop_target=0"
        // are different replies.
        std::string text;
        for (uint32_t i = 0; i < reply.GetMemberCount(); ++i)
        {
            const GFxValue& value = reply.GetMemberValue(i);
            text += (text.empty() ? "" : " ") + reply.GetMemberName(i) + "=";
            if (value.GetType() == GFxValue::VT_Boolean)
                text += value.GetBool() ? "true" : "false";
            else if (value.GetType() == GFxValue::VT_String)
                text += value.GetString();
            else if (value.GetType() == GFxValue::VT_Number)
                text += std::to_string(static_cast<int64_t>(value.GetNumber()));
            else
                text += "?";
        }
        return text;
    }

    // Hands over the lines and leaves the list empty, so each check sees only what happened since
    // the previous one.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    RecordingInterface level, build, worldInput, worldCamera, worldPhysics;
    std::vector<std::string> events;
    // The fakes read these switches at the moment a message arrives, so a test can change them
    // between calls without installing the answers again.
    bool rayHits = true;
    KYNOBJID rayObject = 9;
    bool canUse = true;
    bool useHandled = true;
    bool confirmedBefore = false;
};
} // namespace

// State and type choose between three routes. State 2 sends the item straight to the build
// interface. State 10 with type 2 asks for the flag first, then either opens the confirmation or
// enters build mode. The other cases look the item up in its bag to learn its template and ask to
// use it on the player: item 5 gives template 77, hence "1 544 item 5 zim 77 on 1".
TEST_F(InGameCallbacks, UsingAnItemDependsOnTheStateAndTheType)
{
    const struct
    {
        const char* what;
        int32_t state;
        double type;
        bool confirmedBefore;
        std::vector<std::string> events;
        size_t buildPosts;
    } cases[] = {
        {"on the player", 0, 1, false, {"1 493 item 5 bag 12", "1 544 item 5 zim 77 on 1"}, 0},
        {"in build mode", 2, 1, false, {"build send 5 1"}, 0},
        {"a property item, first time",
         10,
         2,
         false,
         {"1 411 flag 64", "1 412 flag 64", "ui add FreeBuild_ConfirmEnter", "ui add FreeBuild_CancelEnter",
          "ui send ToggleConfirmationBox"},
         0},
        {"a property item, confirmed before", 10, 2, true, {"1 411 flag 64", "1 791 enter in world"}, 1},
        {"another item while editing", 10, 3, false, {"1 493 item 5 bag 12", "1 544 item 5 zim 77 on 1"}, 0},
    };
    for (const auto& c : cases)
    {
        SetState(c.state);
        // Must be set again for every row: the "first time" row makes the scene send SetFlag,
        // which changes this field and would otherwise carry over into the next one.
        confirmedBefore = c.confirmedBefore;
        build.posts.clear();
        Scene().UseItem(ItemArgs("5", c.type));
        EXPECT_EQ(TakeEvents(), c.events) << c.what;
        // Stops the test on a mismatch, because posts[0] is read right after it.
        ASSERT_EQ(build.posts.size(), c.buildPosts) << c.what;
        if (c.buildPosts == 1)
        {
            EXPECT_EQ(build.posts[0].priority, 0.0f);
            EXPECT_EQ(Use(static_cast<BBBUseInventoryItemMsg&>(*build.posts[0].message)), "5 2 enter");
        }
    }
}

// The flag is set when the question is put, before any answer: in the table above, "1 412 flag 64"
// comes ahead of the handlers and the box. That is why the later use of the item no longer asks.
TEST_F(InGameCallbacks, TheFreeBuildConfirmationIsAskedOnceThenBuildModeStarts)
{
    SetState(10);
    Scene().UseItem(ItemArgs("5", 2));
    // Taking the events here also clears the flag and dialog lines, so the next check holds only
    // what the confirmation causes.
    EXPECT_EQ(TakeEvents().back(), "ui send ToggleConfirmationBox");
    // The movie's answer reaches the dialog's listener, which removes both by posts at 1.0 and launches.
    UIAddMessageHandlerMsg confirm(
        "FreeBuild_ConfirmEnter", UIDelegate(&Scene(), &KVUIScene::OnConfirmEnterBBB, Scene().GetLifetime()));
    // The scene's own request to add the handler went to the recording UI interface, which merely
    // notes it. The test registers the listener with the supervisor itself, so that the movie's
    // message has somewhere to go.
    supervisor->iSendMessage(&confirm);
    GFxValue answer;
    // Deliberately not the item that was used: the id posted to build mode is then seen to come
    // from the movie's answer (-42), not from the earlier item 5. It also covers a negative id
    // given as text.
    answer.GetOrCreateMember("brickObjectID").SetString("-42");
    MovieCall(Scene().GetMainMovie(), {Text("sendMessage"), Text("FreeBuild_ConfirmEnter"), answer});
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"1 791 enter in world"});
    ASSERT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>().size(), 2u);
    EXPECT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>()[0]->name, "FreeBuild_ConfirmEnter");
    EXPECT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>()[1]->name, "FreeBuild_CancelEnter");
    EXPECT_EQ(ui.PostPriorities(), (std::vector<float>{1.0f, 1.0f}));
    ASSERT_EQ(build.posts.size(), 1u);
    EXPECT_EQ(static_cast<BBBUseInventoryItemMsg&>(*build.posts[0].message).itemID,
              static_cast<KYNOBJID>(-42));
    // The flag was set: the second time goes straight to build mode.
    Scene().UseItem(ItemArgs("5", 2));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"1 411 flag 64", "1 791 enter in world"}));
}

// In build mode no ray is cast and both reply members are the boolean false. Otherwise the ray
// comes first, and a miss answers only drop_target=0. After a hit the item is looked up, then the
// object is asked whether the player may use it, then it receives the use itself. If either step
// fails, RequestUseItemOn follows and drop_accepted stays false, even though a request did go out.
TEST_F(InGameCallbacks, DroppingAnItemOnWhatTheRayHits)
{
    const struct
    {
        const char* what;
        int32_t state;
        bool hits;
        KYNOBJID object;
        // Both matter only once an object is hit. With object 0, the ground, neither question is
        // asked and the request goes out at once with target 0.
        bool canUse, handled;
        std::vector<std::string> events;
        std::string reply;
    } cases[] = {
        {"in build mode",
         2,
         true,
         9,
         true,
         true,
         {"build send 5 1"},
         "drop_target=false drop_accepted=false"},
        {"over empty space", 0, false, 0, true, true, {"ray 67143367"}, "drop_target=0"},
        {"accepted",
         0,
         true,
         9,
         true,
         true,
         {"ray 67143367", "1 493 item 5 bag 12", "9 637 user 1", "9 635 zim 77 type 12 by 1"},
         "drop_target=9 drop_accepted=true"},
        {"refused use falls back",
         0,
         true,
         9,
         false,
         true,
         {"ray 67143367", "1 493 item 5 bag 12", "9 637 user 1", "1 544 item 5 zim 77 on 9"},
         "drop_target=9 drop_accepted=false"},
        {"unhandled use falls back",
         0,
         true,
         9,
         true,
         false,
         {"ray 67143367", "1 493 item 5 bag 12", "9 637 user 1", "9 635 zim 77 type 12 by 1",
          "1 544 item 5 zim 77 on 9"},
         "drop_target=9 drop_accepted=false"},
        {"the ground",
         0,
         true,
         0,
         true,
         true,
         {"ray 67143367", "1 493 item 5 bag 12", "1 544 item 5 zim 77 on 0"},
         "drop_target=0 drop_accepted=false"},
    };
    for (const auto& c : cases)
    {
        SetState(c.state);
        rayHits = c.hits;
        rayObject = c.object;
        canUse = c.canUse;
        useHandled = c.handled;
        // A fresh value for each row, so members written by an earlier reply cannot show up in
        // this one.
        GFxValue reply;
        Scene().UseItemOn(ItemArgs("5", 1), reply);
        EXPECT_EQ(TakeEvents(), c.events) << c.what;
        EXPECT_EQ(ReplyText(reply), c.reply) << c.what;
    }
    // A property item while editing opens the confirmation and answers nothing.
    SetState(10);
    GFxValue reply;
    Scene().UseItemOn(ItemArgs("5", 2), reply);
    EXPECT_EQ(reply.GetType(), GFxValue::VT_Undefined);
    // The box appears only because confirmedBefore is still false: no row above runs in state 10,
    // so none of them has set the flag.
    EXPECT_EQ(TakeEvents().back(), "ui send ToggleConfirmationBox");
}

TEST_F(InGameCallbacks, APicoPressIsTakenSilentlyAndTheReleaseReportsTheObject)
{
    // The pointer rests over the world, off the HUD's shapes.
    cursorX = 900;
    cursorY = 50;
    Scene().Run(0.0f, 0.016f);
    // Captured by reference, so changing it further down changes what the next pick finds.
    KYNOBJID underCursor = 9;
    input.Answer<InputMsg6036>(
        [&underCursor](InputMsg6036& pick)
        {
            pick.object = underCursor;
            return true;
        });
    GFxValue on;
    on.GetOrCreateMember("enabled").SetBoolean(true);
    MovieCall(Scene().GetMainMovie(), {Text("sendMessage"), Text("TogglePicoObjectClicks"), on});
    EXPECT_TRUE(Scene().ArePicoClicksEnabled());
    EXPECT_TRUE(Scene().HandleInput({4, 223, 1}, true));
    // The press is consumed, as HandleInput returned true, yet the HUD hears nothing until the
    // release.
    EXPECT_TRUE(HudCalls().empty());
    EXPECT_TRUE(Scene().HandleInput({5, 223, 1}, true));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"sendMessage ObjectClicked options debug"});
    // The right button and empty space are the game's.
    EXPECT_FALSE(Scene().HandleInput({4, 224, 1}, true));
    // With no object under the cursor, even the button that was accepted above is passed on.
    underCursor = 0;
    EXPECT_FALSE(Scene().HandleInput({5, 223, 1}, true));
}

// Each stored type comes back under its own key. "Wide" shows how wide text is narrowed: U+0141
// keeps just its low byte, 0x41, which is "A", so the reply reads "wAde". A key that is not stored
// still gets a member, holding the text "Value not found!".
TEST_F(InGameCallbacks, ConfigurationValuesComeBackByTheirType)
{
    settings.SetInt32(u"Count", -5);
    settings.SetUInt32(u"Mask", 7u);
    settings.SetFloat(u"Scale", 1.5f);
    settings.SetBool(u"On", true);
    settings.SetUInt64(u"Big", 12345678901234ull);
    settings.SetString(u"Narrow", "text");
    settings.SetWString(u"Wide", u"w\u0141de");
    GFxValue args;
    GFxValue& keys = args.GetOrCreateMember("keys");
    keys.SetArray();
    for (const char* key : {"Count", "Mask", "Scale", "On", "Big", "Narrow", "Wide", "Missing"})
        keys.GetOrCreateElement(keys.GetSize()) = GFxValue::FromString(key);
    // A key that is a number is not turned into text: it yields the entry with an empty name at
    // the end of the expected reply.
    keys.GetOrCreateElement(keys.GetSize()).SetNumber(3);
    GFxValue reply;
    Scene().GetConfigValues(args, reply);
    EXPECT_EQ(ReplyText(reply), "Count=-5 Mask=7 Scale=1 On=true Big=12345678901234 Narrow=text Wide=wAde "
                                "Missing=Value not found! =Value not found!");
    // ReplyText shows this value as 1, so the fraction is checked on the member itself.
    EXPECT_EQ(reply.FindMember("Scale")->GetNumber(), 1.5);
    // Keys that are no array answer nothing.
    GFxValue asObject;
    // The member is named after a key that does exist, so an empty reply shows that the
    // container's kind is tested and its member names are not used as keys.
    asObject.GetOrCreateMember("keys").GetOrCreateMember("Count").SetBoolean(true);
    GFxValue none;
    Scene().GetConfigValues(asObject, none);
    EXPECT_EQ(none.GetType(), GFxValue::VT_Undefined);
}

// The percentage passes through unscaled, the previous zone's map becomes lastZoneID and the
// loaded one's becomes nextZoneID. While no loading state is set, the fileDownloading member is
// absent altogether rather than blank.
TEST_F(InGameCallbacks, TheZoneLoadingStateNamesTheDownloadOnlyWhenThereIsOne)
{
    std::string loading;
    resources.Answer<ResMgrMsg11025>(
        [](ResMgrMsg11025& progress)
        {
            progress.percentComplete = 40.0f;
            return true;
        });
    resources.Answer<ResMgrGetLoadingStateMsg>(
        [&loading](ResMgrGetLoadingStateMsg& state)
        {
            state.loadingState = loading;
            return true;
        });
    level.Answer<LevelMsg7235>(
        [](LevelMsg7235& zones)
        {
            zones.previousZoneID.mapID = 1000;
            zones.loadedZoneID.mapID = 1100;
            return true;
        });
    GFxValue reply;
    Scene().getLoadingState(GFxValue(), reply);
    EXPECT_EQ(ReplyText(reply), "percentageComplete=40 lastZoneID=1000 nextZoneID=1100");
    loading = "maps/zone.luz";
    GFxValue downloading;
    Scene().getLoadingState(GFxValue(), downloading);
    // FindMember gives null for an absent member, so the test has to stop here before the pointer
    // is followed.
    ASSERT_NE(downloading.FindMember("fileDownloading"), nullptr);
    const std::string text = downloading.FindMember("fileDownloading")->GetString();
    // Only the end of the text is compared, which leaves the wording in front of the file name
    // free to change.
    EXPECT_EQ(text.substr(text.size() - loading.size()), loading);
    Scene().resetLoadingState(GFxValue());
    EXPECT_EQ(resources.Count(ResMgrMsg11028::kID), 1u);
}

// Each effect is given incomplete or mistyped arguments, to pin down what is used instead. A
// missing file name leaves the bare folder, and the number 1 counts as true for onTopOfUI. A
// colour given as text ends up with alpha 0, and an intensity given as the text "7" is not parsed
// but becomes 0.
TEST_F(InGameCallbacks, ScreenEffectsArePostedToTheRenderInterface)
{
    GFxValue clut;
    clut.GetOrCreateMember("fadeDuration").SetNumber(2);
    clut.GetOrCreateMember("onTopOfUI").SetNumber(1);
    Scene().CLUTEffect(clut);
    GFxValue fade;
    fade.GetOrCreateMember("startColor").GetOrCreateMember("r").SetNumber(0.5);
    fade.GetOrCreateMember("endColor").SetString("not a colour");
    Scene().FadeEffect(fade);
    GFxValue blur;
    blur.GetOrCreateMember("endIntensity").SetString("7");
    Scene().BlurEffect(blur);
    EXPECT_EQ(render.PostPriorities(), (std::vector<float>{0.05f, 0.05f, 0.05f}));
    const RenderMsg10046& lut = *render.Posted<RenderMsg10046>().at(0);
    EXPECT_EQ(lut.filename, "textures/fx/");
    EXPECT_EQ(lut.fadeDuration, 2.0f);
    EXPECT_TRUE(lut.onTopOfUI);
    const RenderMsg10045& colour = *render.Posted<RenderMsg10045>().at(0);
    EXPECT_EQ(colour.startColor.r, 0.5f);
    EXPECT_EQ(colour.endColor.a, 0.0f);
    // No callback was named in the arguments, so the message must carry an empty one.
    EXPECT_FALSE(colour.doneCallback);
    EXPECT_EQ(render.Posted<RenderMsg10047>().at(0)->endIntensity, 0.0f);
}

TEST_F(InGameCallbacks, HostileArgumentsReachEveryEntryWithoutHarm)
{
    GFxValue deep;
    // Walks down as the nesting grows, so the loop builds fifty levels of "keys" inside one value.
    // Within this test the name hides the fixture's level interface.
    GFxValue* level = &deep;
    for (int i = 0; i < 50; ++i)
        level = &level->GetOrCreateMember("keys");
    GFxValue array;
    array.SetArray();
    array.GetOrCreateElement(0).SetNumber(1);
    // Puts an array under each of the listed argument names, where an entry may expect text, a
    // number, a boolean or an object.
    GFxValue wrongKinds;
    for (const char* member : {"id", "type", "keys", "string", "params", "dragging", "enabled", "startColor",
                               "endColor", "fadeDuration", "filename", "focus"})
        wrongKinds.GetOrCreateMember(member) = array;
    GFxValue huge = ItemArgs("99999999999999999999999", 1e300);
    GFxValue junk = ItemArgs("12abc", -1e300);
    const GFxValue hostile[] = {GFxValue(), GFxValue::FromString("x"), array, deep, wrongKinds, huge, junk};
    rayHits = true;
    // These are the states the other tests use to reach the different routes, so each argument set
    // goes through all of them, first to the listeners and then to the services.
    for (int32_t state : {0, 2, 10})
    {
        SetState(state);
        for (const GFxValue& args : hostile)
        {
            // Iterates over a copy, since a handler may add or remove listeners while it runs and
            // that could invalidate an iterator into the scene's own map. The services below are
            // copied in the same way.
            for (const auto& [name, listeners] : std::map(Scene().GetMessageListeners()))
                Scene().DispatchToListeners(name, args);
            for (const auto& [name, handler] : std::map(Scene().GetServiceHandlers()))
            {
                GFxValue reply;
                Scene().DispatchToService(name, args, reply);
            }
        }
    }
    // The ids that do not parse are 0 and a huge one holds at the range's end.
    events.clear();
    SetState(0);
    Scene().UseItem(junk);
    // "12abc" is read up to its first non-digit, giving 12. The lookup line shows the parsed id
    // even though the fake has no such item, because it is written before the id is compared.
    EXPECT_EQ(TakeEvents().front(), "1 493 item 12 bag 12");
    Scene().UseItem(huge);
    // The 23-digit id does not wrap round but stops at the largest signed 64-bit value, 2^63 - 1.
    EXPECT_EQ(TakeEvents().front(), "1 493 item 9223372036854775807 bag 12");
}
