// The in-game windows a player works with: each shows what its message carries laid out as the player reads
// it, and its buttons send the answers the program listens for, with the members it reads.
#include "ScreenMovieKit.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The template goes in under two spellings because the answers checked below name it both ways:
// BuyItem carries template_id, TakeLootChestItem carries templateID. The id is text, so it comes
// back in quotes, as in SellItem {id="9001"}.
GFxValue Item(const char* id, int32_t templateID, const char* name, int32_t count, int32_t price)
{
    GFxValue item;
    item.GetOrCreateMember("id").SetString(id);
    item.GetOrCreateMember("templateID").SetNumber(templateID);
    item.GetOrCreateMember("template_id").SetNumber(templateID);
    item.GetOrCreateMember("name").SetString(name);
    item.GetOrCreateMember("stackSize").SetNumber(count);
    item.GetOrCreateMember("money").SetNumber(price);
    return item;
}

// SetArray comes before the loop so that List({}) is still an array, with no elements. The cases
// that empty a bag or a chest rely on that.
GFxValue List(std::initializer_list<GFxValue> elements)
{
    GFxValue list;
    list.SetArray();
    uint32_t index = 0;
    for (const GFxValue& element : elements)
        list.GetOrCreateElement(index++) = element;
    return list;
}

using ScreenMoviesTest = ScreenMovieTest;

// Out of the world to the character selection: the zone's loading screen that the way out showed, the last
// character's skills and the last login's chat lines stay behind, and the next login starts without them.
TEST_F(ScreenMoviesTest, BackInTheFrontEndTheLastLoginLeavesNothingOnScreen)
{
    GFxMovieViewPtr loading = Load("LoadingScreen");
    GFxMovieViewPtr bar = Load("ActionBar");
    GFxMovieViewPtr hud = Load("hud");
    const std::vector<GFxMovieView*> movies = {&*loading, &*bar, &*hud};
    // Sends one state change to the three movies in turn. The result of Send is dropped, since
    // movies report pushGameState as not handled even when they act on it, as the action bar and
    // loading screen cases below check.
    const auto state = [&](const char* message, const char* name)
    {
        GFxValue args;
        args.GetOrCreateMember("state").SetString(name);
        for (GFxMovieView* movie : movies)
            Send(*movie, message, args);
    };
    // AddSkill expects the skill's members one level down, under "skill".
    GFxValue punch;
    punch.GetOrCreateMember("skill").GetOrCreateMember("skillID").SetNumber(1);
    punch.GetOrCreateMember("skill").GetOrCreateMember("name").SetString("Punch");
    EXPECT_TRUE(Send(*bar, "AddSkill", punch));
    // This case puts nothing into answers, so a service call gets an empty value. Punch staying in
    // its slot after this push shows that an empty answer does not clear the bar; what clears it
    // later is the way out of play.
    state("pushGameState", "gameplay");
    GFxValue line;
    line.GetOrCreateMember("chatChannel").SetNumber(4);
    line.GetOrCreateMember("wsSenderName").SetString("Alpha");
    line.GetOrCreateMember("chatVal").SetString("hello world");
    EXPECT_TRUE(Send(*hud, "SendChatString_GametoUI", line));
    // These two are ASSERTs because the checks at the end look for absence. Had the skill and the
    // chat line not been on screen here, those checks would pass without proving anything.
    ASSERT_EQ(Shown(*bar, "skillName1"), "Punch");
    ASSERT_EQ(Shown(*hud, "chatLine9"), "Alpha says: hello world");

    // The way out: the character leaves (no state: "loading"), then the selection's front end comes.
    state("popGameState", "gameplay");
    // The order follows a real departure: gameplay is popped, loading is pushed and popped, and
    // the front end comes last. The loading screen has to be gone at the end although a loading
    // state came in between.
    state("pushGameState", "loading");
    state("popGameState", "loading");
    state("pushGameState", "front_end");
    for (const char* element : {"loadingText", "loadingBar", "loadingBack"})
        EXPECT_FALSE(Visible(*loading, element)) << element;
    EXPECT_FALSE(Visible(*bar, "skillSlot1"));

    // The next character played: its zone loads and play begins with its own skills (none given here).
    state("popGameState", "front_end");
    state("pushGameState", "gameplay");
    // Shown tells two kinds of absence apart: "(hidden)" for an element that is not visible and ""
    // for a visible one without text. So the skill's name is hidden, while the chat line stays on
    // display and is empty.
    EXPECT_EQ(Shown(*bar, "skillName1"), "(hidden)");
    EXPECT_EQ(Shown(*hud, "chatLine9"), "");
    GFxValue said;
    // Looks at the movie's own variable as well, because an empty text element says nothing about
    // what the movie still holds. The ASSERT stops the case before a value that was not filled in
    // is read.
    ASSERT_TRUE(hud->GetVariable(&said, "_root.shown.line"));
    EXPECT_EQ(std::string(said.GetString()), "");
    // The message after the macro is evaluated when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The mission giver's offer: the text, the tasks with their counts and the rewards, accepted or declined;
// a mission under way only closes, and the end of the closing animation is reported.
TEST_F(ScreenMoviesTest, MissionWindowShowsTheOfferAndSendsTheAnswers)
{
    GFxMovieViewPtr view = Load("MissionWindow");
    // Before its first message the window is loaded but not visible.
    EXPECT_EQ(Shown(*view, "missionText"), "(hidden)");

    GFxValue offer;
    // The same offer object serves the whole case: later steps overwrite single members and send
    // it again, so a member not touched keeps the value set here.
    offer.GetOrCreateMember("bShow").SetBoolean(true);
    offer.GetOrCreateMember("iMissionID").SetNumber(10);
    offer.GetOrCreateMember("MissionGiverID").SetString("2");
    // The heading depends on this number: 1 gives the offered heading and a Decline button, while
    // 0, further down, gives the active heading and a single button, with status "active" both
    // times.
    offer.GetOrCreateMember("offerStatus").SetNumber(1);
    offer.GetOrCreateMember("status").SetString("active");
    offer.GetOrCreateMember("missionText").SetString("Find three crates for me");
    // numDone 0 and numTotal 3 come out as "0/3" after the task's text. The reward's stackSize is
    // given as text, "2", and comes out as "x2".
    GFxValue task;
    task.GetOrCreateMember("text").SetString("Smash the crate");
    task.GetOrCreateMember("numDone").SetNumber(0);
    task.GetOrCreateMember("numTotal").SetNumber(3);
    offer.GetOrCreateMember("tasks") = List({task});
    GFxValue reward;
    reward.GetOrCreateMember("name").SetString("Sword");
    reward.GetOrCreateMember("stackSize").SetString("2");
    offer.GetOrCreateMember("rewards") = List({reward});
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", offer));
    // Labels are compared as their %[...] keys, which the movie shows untranslated when it is
    // played on its own like this.
    EXPECT_EQ(Shown(*view, "missionHeading"), "%[MISSION_WINDOW_OFFERED]");
    EXPECT_EQ(Shown(*view, "missionText"), "Find three crates for me");
    EXPECT_EQ(Shown(*view, "missionTasks"), "Smash the crate   0/3");
    EXPECT_EQ(Shown(*view, "missionRewards"), "Sword  x2");
    EXPECT_EQ(Shown(*view, "missionAcceptLabel"), "%[MISSION_WINDOW_ACCEPT]");
    EXPECT_EQ(Shown(*view, "missionCancelLabel"), "%[MISSION_WINDOW_DECLINE]");

    // Take empties the log, so a later check sees the calls made after this point. DescribeValue
    // sorts members by their bytes, which puts the capital M of MissionGiverID before the small i
    // of iMissionID. The giver's id was sent as text and returns in quotes, the mission's as a
    // number and returns bare.
    Click(*view, "missionAccept");
    EXPECT_EQ(program->Take(),
              std::vector<std::string>{R"(sendMessage MissionWindowOK {MissionGiverID="2",iMissionID=10})"});
    EXPECT_EQ(Shown(*view, "missionText"), "(hidden)");

    // The answer closed the window, so the offer is sent again before the other button can be
    // pressed.
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", offer));
    Click(*view, "missionCancel");
    EXPECT_EQ(program->Take(), std::vector<std::string>{
                                   R"(sendMessage MissionWindowCancel {MissionGiverID="2",iMissionID=10})"});

    // Talking to the giver again about the mission under way: one button, which closes the window.
    offer.GetOrCreateMember("offerStatus").SetNumber(0);
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", offer));
    EXPECT_EQ(Shown(*view, "missionHeading"), "%[MISSION_WINDOW_ACTIVE]");
    EXPECT_EQ(Shown(*view, "missionCancel"), "(hidden)");
    // The same button that accepted an offer sends no answer here. With 0.1 seconds gone the log
    // is still empty; after 0.4 seconds in all the closing animation has ended and
    // MissionAnimationDone arrives. The earlier closings did not report it because no time was
    // advanced after them.
    Click(*view, "missionAccept");
    view->Advance(0.1f);
    EXPECT_TRUE(program->Take().empty());
    view->Advance(0.3f);
    EXPECT_EQ(program->Take(), std::vector<std::string>{
                                   R"(sendMessage MissionAnimationDone {MissionGiverID="2",iMissionID=10})"});

    // A mission ready to hand in with a choice of rewards: the player picks one, which the answer carries,
    // and sees the coins besides.
    offer.GetOrCreateMember("status").SetString("readyToComplete");
    offer.GetOrCreateMember("isChoice").SetBoolean(true);
    offer.GetOrCreateMember("money").SetString("50");
    GFxValue hat;
    hat.GetOrCreateMember("id").SetNumber(4880);
    hat.GetOrCreateMember("name").SetString("Hat");
    GFxValue cape;
    cape.GetOrCreateMember("id").SetNumber(4881);
    cape.GetOrCreateMember("name").SetString("Cape");
    // Assigning the member replaces the earlier list, so the sword is gone and the two choices are
    // all there is. That is why the third choice must be hidden.
    offer.GetOrCreateMember("rewards") = List({hat, cape});
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", offer));
    EXPECT_EQ(Shown(*view, "missionAcceptLabel"), "%[MISSION_WINDOW_COMPLETE]");
    EXPECT_EQ(Shown(*view, "missionRewardsTitle"), "%[MISSION_WINDOW_PICK_REWARD]");
    EXPECT_EQ(Shown(*view, "missionChoiceText1"), "Hat");
    EXPECT_EQ(Shown(*view, "missionChoiceText2"), "Cape");
    EXPECT_EQ(Shown(*view, "missionChoice3"), "(hidden)");
    EXPECT_EQ(Shown(*view, "missionRewardExtras"), "%[MISSION_WINDOW_COINS] 50");
    // Picking a reward sends nothing by itself: the log holds one call, made by Accept. The second
    // choice is the cape, so its id 4881 travels as iItemID beside the two ids that an ordinary
    // answer carries.
    Click(*view, "missionChoice2");
    Click(*view, "missionAccept");
    EXPECT_EQ(program->Take(),
              std::vector<std::string>{
                  R"(sendMessage MissionWindowOK {MissionGiverID="2",iItemID=4881,iMissionID=10})"});
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", offer));
    // A message with nothing but bShow false is enough to close the window.
    GFxValue hide;
    hide.GetOrCreateMember("bShow").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "ToggleMissionWindow", hide));
    EXPECT_EQ(Shown(*view, "missionText"), "(hidden)");
    // Click needs the element on the display list but does not ask whether it is visible. The
    // press therefore lands where the button was, and the hidden window must not answer it.
    Click(*view, "missionAccept");
    EXPECT_TRUE(program->Take().empty());
    // A message meant for another window has to return false, which tells the sender that this
    // movie did not handle it.
    EXPECT_FALSE(Send(*view, "ToggleVendorWindow"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The server's message box answers its object with the button pressed; the confirmation box sends the
// message it names for each button with its members.
TEST_F(ScreenMoviesTest, MessageBoxAnswersWithTheButtonPressed)
{
    GFxMovieViewPtr view = Load("MessageBox");
    GFxValue box;
    box.GetOrCreateMember("bShow").SetBoolean(true);
    box.GetOrCreateMember("text").SetString("Start the shooting gallery?");
    // The object id is 2^60 + 1. As text it comes back digit for digit; a double has 53 bits of
    // precision and would round it to 1152921504606846976.
    box.GetOrCreateMember("callbackClient").SetString("1152921504606846977");
    box.GetOrCreateMember("strIdentifier").SetString("SG_Start");
    // The text and the image number are for display: the expected answers carry the button and the
    // identifier and nothing else.
    box.GetOrCreateMember("imageID").SetNumber(3);
    // Each row pairs a button with the full call expected from it: OK answers iButton=1 and Cancel
    // iButton=0, both addressed to the object named in callbackClient.
    const struct
    {
        const char* button;
        const char* answer;
    } cases[] = {
        {"boxOK",
         R"(sendGameObjectMessage 1152921504606846977 MessageBoxRespond {iButton=1,identifier="SG_Start"})"},
        {"boxCancel",
         R"(sendGameObjectMessage 1152921504606846977 MessageBoxRespond {iButton=0,identifier="SG_Start"})"},
    };
    for (const auto& c : cases)
    {
        // The box is sent anew for each button because an answer closes it.
        EXPECT_TRUE(Send(*view, "DisplayMessageBox", box));
        EXPECT_EQ(Shown(*view, "boxText"), "Start the shooting gallery?");
        EXPECT_EQ(Shown(*view, "boxOKLabel"), "%[UI_OK]");
        Click(*view, c.button);
        EXPECT_EQ(program->Take(), std::vector<std::string>{c.answer}) << c.button;
        EXPECT_EQ(Shown(*view, "boxText"), "(hidden)");
    }
    // The program takes the box away again.
    EXPECT_TRUE(Send(*view, "DisplayMessageBox", box));
    GFxValue hide;
    hide.GetOrCreateMember("bShow").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "DisplayMessageBox", hide));
    EXPECT_EQ(Shown(*view, "boxText"), "(hidden)");

    // This box uses other member names than the one above: visible for bShow and dialog for text.
    // Its labels are Yes and No keys of their own, and its answers go out through sendMessage, not
    // to a game object.
    GFxValue confirm;
    confirm.GetOrCreateMember("visible").SetBoolean(true);
    confirm.GetOrCreateMember("dialog").SetString("Enter free build?");
    // confirmCB and cancelCB hold the names of the messages to send, so the movie needs no
    // knowledge of what is being confirmed.
    confirm.GetOrCreateMember("confirmCB").SetString("ConfirmEnter");
    confirm.GetOrCreateMember("cancelCB").SetString("CancelEnter");
    confirm.GetOrCreateMember("brickObjectID").SetString("77");
    EXPECT_TRUE(Send(*view, "ToggleConfirmationBox", confirm));
    EXPECT_EQ(Shown(*view, "boxText"), "Enter free build?");
    EXPECT_EQ(Shown(*view, "boxOKLabel"), "%[UI_YES]");
    // The whole argument object goes back with the answer, visible and both callback names
    // included. That is how brickObjectID reaches the receiver without the box knowing about it.
    Click(*view, "boxOK");
    EXPECT_EQ(
        program->Take(),
        std::vector<std::string>{
            R"(sendMessage ConfirmEnter {brickObjectID="77",cancelCB="CancelEnter",confirmCB="ConfirmEnter",dialog="Enter free build?",visible=true})"});
    EXPECT_TRUE(Send(*view, "ToggleConfirmationBox", confirm));
    Click(*view, "boxCancel");
    // rfind with position 0 tests whether the call starts with this text; the remaining members
    // were compared in full for the other button. at(0) throws when nothing was sent, which fails
    // the case instead of reading past the end.
    EXPECT_EQ(program->Take().at(0).rfind("sendMessage CancelEnter {brickObjectID=\"77\"", 0), 0u);
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The vendor's stock with its prices, the player's items and coins; Buy, Sell and Close.
TEST_F(ScreenMoviesTest, VendorWindowSellsBuysAndShowsTheCoins)
{
    GFxMovieViewPtr view = Load("VendorWindow");
    // The window asks for its contents through callService, and the call log answers by the
    // service's name. The three answers must be in place before the opening message, because that
    // message triggers the requests.
    GFxValue stock;
    stock.GetOrCreateMember("vendor_id").SetString("40");
    stock.GetOrCreateMember("items") =
        List({Item("501", 1727, "Hammer", 1, 25), Item("502", 1728, "Shield", 3, 40)});
    program->answers["GetVendorItems"] = stock;
    GFxValue bag;
    bag.GetOrCreateMember("ready").SetBoolean(true);
    bag.GetOrCreateMember("items") = List({Item("9001", 4880, "Apple", 2, 5)});
    program->answers["GetInventoryItems"] = bag;
    GFxValue profile;
    profile.GetOrCreateMember("Currency").SetString("120");
    program->answers["GetProfile"] = profile;

    GFxValue open;
    open.GetOrCreateMember("active").SetBoolean(true);
    open.GetOrCreateMember("vendorObjID").SetString("40");
    EXPECT_TRUE(Send(*view, "ToggleVendorWindow", open));
    // Services are logged like other calls, so this fixes the order of the requests: profile,
    // stock, then the player's items of inventory type 0.
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{"callService GetProfile {}", "callService GetVendorItems {}",
                                        "callService GetInventoryItems {invType=0}"}));
    // A count of 1 shows the bare name, a larger one adds it after two spaces: "Hammer", but
    // "Shield  x3".
    EXPECT_EQ(Shown(*view, "vendorItemName1"), "Hammer");
    EXPECT_EQ(Shown(*view, "vendorItemPrice1"), "25");
    EXPECT_EQ(Shown(*view, "vendorItemName2"), "Shield  x3");
    EXPECT_EQ(Shown(*view, "vendorItemPrice2"), "40");
    EXPECT_EQ(Shown(*view, "vendorItemName3"), "(hidden)");
    EXPECT_EQ(Shown(*view, "ownItemName1"), "Apple  x2");
    EXPECT_EQ(Shown(*view, "ownItemLabel1"), "%[VENDOR_WINDOW_SELL]");
    EXPECT_EQ(Shown(*view, "vendorCoins"), "120");

    // Row 2 is the shield, so its id 502 and template 1728 are sent. The count is 1 although the
    // stack holds three: one press buys one item. Selling needs just the item's id.
    Click(*view, "vendorItemButton2");
    Click(*view, "ownItemButton1");
    // Close only sends a message. The window stays open until the program answers with active
    // false, which is why the coins and rows below can still be read.
    Click(*view, "vendorClose");
    EXPECT_EQ(program->Take(), (std::vector<std::string>{
                                   R"(sendMessage BuyItem {count=1,id="502",template_id=1728})",
                                   R"(sendMessage SellItem {id="9001"})", "sendMessage CloseVendor {}"}));

    // The coins and the player's items follow the program.
    GFxValue coins;
    // The message spells this member currency with a small c, while the profile above uses
    // Currency.
    coins.GetOrCreateMember("currency").SetString("80");
    EXPECT_TRUE(Send(*view, "SetCurrency", coins));
    EXPECT_EQ(Shown(*view, "vendorCoins"), "80");
    // The last apple sold: the bag tells of the emptied stack while it still lists it.
    bag.GetOrCreateMember("items") =
        List({Item("9001", 4880, "Apple", 0, 5), Item("9002", 4881, "Pear", 1, 5)});
    // The apple now has a count of 0, so its row is left out and the pear moves up into row 1,
    // leaving row 2 hidden.
    program->answers["GetInventoryItems"] = bag;
    Send(*view, "UpdateBackpackItem");
    EXPECT_EQ(Shown(*view, "ownItemName1"), "Pear");
    EXPECT_EQ(Shown(*view, "ownItemName2"), "(hidden)");
    // With the array empty no row may stay behind. This step uses UpdateBackpackItems and the one
    // before it UpdateBackpackItem, so both spellings are covered.
    bag.GetOrCreateMember("items") = List({});
    program->answers["GetInventoryItems"] = bag;
    Send(*view, "UpdateBackpackItems");
    EXPECT_EQ(Shown(*view, "ownItemName1"), "(hidden)");
    // Discards the calls made while refreshing, so that the check after closing sees nothing but
    // what the click on the closed window might send.
    program->Take();

    GFxValue close;
    close.GetOrCreateMember("active").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "ToggleVendorWindow", close));
    EXPECT_EQ(Shown(*view, "vendorItemName1"), "(hidden)");
    // The button's place is pressed with the window closed; a purchase sent from here would mean
    // that hidden rows still react.
    Click(*view, "vendorItemButton1");
    EXPECT_TRUE(program->Take().empty());
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The player's skills in their slots, the active one framed, a cooldown shading its slot with the seconds
// left; a click selects a skill.
TEST_F(ScreenMoviesTest, ActionBarShowsSkillsTheActiveOneAndCooldowns)
{
    GFxMovieViewPtr view = Load("ActionBar");
    // Builds an AddSkill message. entry refers to the member inside add, so filling it in fills
    // the message that is returned.
    auto skill = [](int32_t id, const char* name)
    {
        GFxValue add;
        GFxValue& entry = add.GetOrCreateMember("skill");
        entry.GetOrCreateMember("skillID").SetNumber(id);
        entry.GetOrCreateMember("name").SetString(name);
        entry.GetOrCreateMember("cooldownDuration").SetNumber(2);
        return add;
    };
    EXPECT_TRUE(Send(*view, "AddSkill", skill(1, "Punch")));
    EXPECT_TRUE(Send(*view, "AddSkill", skill(7, "Throw")));
    // Skill 7 sits in the second slot because slots follow the order of adding, not the skill's
    // number. The frame must therefore appear on slot 2.
    GFxValue active;
    active.GetOrCreateMember("skillID").SetNumber(7);
    EXPECT_TRUE(Send(*view, "SetActiveSkill", active));
    EXPECT_EQ(Shown(*view, "skillName1"), "Punch");
    EXPECT_EQ(Shown(*view, "skillName2"), "Throw");
    EXPECT_EQ(Shown(*view, "skillName3"), "(hidden)");
    EXPECT_FALSE(Visible(*view, "skillFrame1"));
    EXPECT_TRUE(Visible(*view, "skillFrame2"));

    EXPECT_TRUE(Send(*view, "CastActiveSkill", active));
    // Times are in milliseconds and shown as seconds rounded up. Skill 7 gets 2000 and shows "2";
    // the other skill gets the global 500 and shows "1". After 0.6 seconds the first has 1.4 left
    // and still shows "2", while the second has run out and is hidden.
    GFxValue cooldown;
    cooldown.GetOrCreateMember("skillID").SetNumber(7);
    cooldown.GetOrCreateMember("cooldownTime").SetNumber(2000);
    cooldown.GetOrCreateMember("globalCooldown").SetNumber(500);
    EXPECT_TRUE(Send(*view, "StartSkillCooldown", cooldown));
    EXPECT_EQ(Shown(*view, "skillCooldown2"), "2");
    EXPECT_EQ(Shown(*view, "skillCooldown1"), "1");
    view->Advance(0.6f);
    EXPECT_EQ(Shown(*view, "skillCooldown2"), "2");
    EXPECT_EQ(Shown(*view, "skillCooldown1"), "(hidden)");
    // With 1.4 of 2 seconds left the shade must be partly down, strictly between 0 and 64. Find
    // returns a pointer into a list that the next Find, Shown, Visible or Click refills, so the
    // height is read before any of those is called.
    const GFxDisplayElement* shade = Find(*view, "skillShade2");
    ASSERT_NE(shade, nullptr);
    EXPECT_LT(shade->height, 64.0f);
    EXPECT_GT(shade->height, 0.0f);
    // The update sets the remaining time anew, from 1.4 seconds to 4. Advancing by 4.5 then
    // carries it past the end.
    cooldown.GetOrCreateMember("cooldownTime").SetNumber(4000);
    EXPECT_TRUE(Send(*view, "UpdateSkillCooldown", cooldown));
    EXPECT_EQ(Shown(*view, "skillCooldown2"), "4");
    view->Advance(4.5f);
    EXPECT_EQ(Shown(*view, "skillCooldown2"), "(hidden)");

    // The notice needs no arguments and takes itself away: after 3 seconds it must be gone without
    // a further message.
    EXPECT_TRUE(Send(*view, "NotEnoughImagination"));
    EXPECT_EQ(Shown(*view, "skillNotice"), "%[SKILL_NOT_ENOUGH_IMAGINATION]");
    view->Advance(3.0f);
    EXPECT_EQ(Shown(*view, "skillNotice"), "(hidden)");

    // This is the first look at the log in this case, so the single entry also shows that adding,
    // casting and cooling down sent nothing to the program.
    Click(*view, "skillSlot1");
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage SelectActiveSkill {skillID=1}"});
    // Removing the first skill closes the gap: Throw moves from slot 2 to slot 1.
    GFxValue removed;
    removed.GetOrCreateMember("skillID").SetNumber(1);
    EXPECT_TRUE(Send(*view, "RemoveSkill", removed));
    EXPECT_EQ(Shown(*view, "skillName1"), "Throw");
    EXPECT_EQ(Shown(*view, "skillName2"), "(hidden)");

    // Entering play, the bar takes the whole list the program holds.
    GFxValue list = List({skill(3, "Kick").GetMember("skill")});
    // The service answers with bare skill objects, which is why the member is taken out of the
    // AddSkill form first. The answer has to be set before the state is pushed, since entering
    // play is what makes the bar ask.
    program->answers["GetActionBarSkills"] = list;
    GFxValue state;
    state.GetOrCreateMember("state").SetString("gameplay");
    // The bar acts on the state and yet returns false, so the message still counts as not handled.
    // Kick alone remains: the list from the program replaces Throw and is not added to it.
    EXPECT_FALSE(Send(*view, "pushGameState", state));
    EXPECT_EQ(Shown(*view, "skillName1"), "Kick");
    EXPECT_EQ(Shown(*view, "skillName2"), "(hidden)");

    // The world editor's view has no action bar; back in play it shows again.
    Send(*view, "popGameState", state);
    // One state is popped before the next is pushed, using the same object with its name changed.
    // Name and slot are both checked, because the slot could stay visible with its text hidden.
    state.GetOrCreateMember("state").SetString("quillmark");
    Send(*view, "pushGameState", state);
    EXPECT_EQ(Shown(*view, "skillName1"), "(hidden)");
    EXPECT_FALSE(Visible(*view, "skillSlot1"));
    Send(*view, "popGameState", state);
    state.GetOrCreateMember("state").SetString("gameplay");
    // Back in play Kick returns without a new AddSkill; the service's answer is still in place.
    Send(*view, "pushGameState", state);
    EXPECT_EQ(Shown(*view, "skillName1"), "Kick");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// A chest's loot: a row per item, each taken by its template, all at once or the window closed.
TEST_F(ScreenMoviesTest, LootSelectionTakesItemsFromTheChest)
{
    GFxMovieViewPtr view = Load("LootSelection");
    GFxValue open;
    open.GetOrCreateMember("visible").SetBoolean(true);
    // This id is the address for the answers: the buttons below send their calls to object 3001.
    open.GetOrCreateMember("loot_obj").SetString("3001");
    open.GetOrCreateMember("items") =
        List({Item("1", 4880, "Apple", 3, 5), Item("2", 1727, "Hammer", 1, 25)});
    EXPECT_TRUE(Send(*view, "ToggleLootSelection", open));
    EXPECT_EQ(Shown(*view, "lootName1"), "Apple  x3");
    EXPECT_EQ(Shown(*view, "lootName2"), "Hammer");
    EXPECT_EQ(Shown(*view, "lootName3"), "(hidden)");
    EXPECT_EQ(Shown(*view, "lootEmpty"), "(hidden)");
    // Row 2 is the hammer, and it is named by its template 1727, not by its item id "2". The
    // clicks come one after the other without reopening the window, so taking an item must not
    // close it.
    Click(*view, "lootTake2");
    Click(*view, "lootTakeAll");
    Click(*view, "lootClose");
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{"sendGameObjectMessage 3001 TakeLootChestItem {templateID=1727}",
                                        "sendGameObjectMessage 3001 LootTakeAll {}",
                                        "sendGameObjectMessage 3001 LootCloseWindow {}"}));
    // An update carries the items alone, without the object or visible. The shorter list must hide
    // the row that has no item any more.
    GFxValue update;
    update.GetOrCreateMember("items") = List({Item("1", 4880, "Apple", 3, 5)});
    EXPECT_TRUE(Send(*view, "UpdateLootSelection", update));
    EXPECT_EQ(Shown(*view, "lootName2"), "(hidden)");
    // An empty array brings up the notice that was hidden while there was loot; the window itself
    // closes with the message after it.
    update.GetOrCreateMember("items") = List({});
    EXPECT_TRUE(Send(*view, "UpdateLootSelection", update));
    EXPECT_EQ(Shown(*view, "lootEmpty"), "%[LOOT_WINDOW_EMPTY]");
    GFxValue close;
    close.GetOrCreateMember("visible").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "ToggleLootSelection", close));
    EXPECT_EQ(Shown(*view, "lootTitle"), "(hidden)");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
// The smaller screens: each shows what its message carries, and its button sends what the program listens
// for.
TEST_F(ScreenMoviesTest, SmallerScreensShowTheirMessagesAndAnswerFromTheirButtons)
{
    // The arguments are built ahead of the table of cases because nested objects and lists cannot
    // be written inside its rows.
    GFxValue tooltip;
    tooltip.GetOrCreateMember("bShow").SetBoolean(true);
    tooltip.GetOrCreateMember("strDialogText").SetString("Your backpack is full");
    // No time is advanced in this case, so the tooltip's 1500 milliseconds do not run out before
    // it is read.
    tooltip.GetOrCreateMember("iTime").SetNumber(1500);
    GFxValue menu;
    menu.GetOrCreateMember("playerName").SetString("Ada");
    menu.GetOrCreateMember("isFriend").SetBoolean(true);
    menu.GetOrCreateMember("mouseX").SetNumber(2000);
    menu.GetOrCreateMember("mouseY").SetNumber(10);
    GFxValue controls;
    controls.GetOrCreateMember("bDisplay").SetBoolean(true);
    // The kind of control chooses both the text shown and the flag sent on OK: Rotate gives the
    // rotate text and CameraRotateTutorialDone.
    controls.GetOrCreateMember("type").SetString("Rotate");
    GFxValue close;
    close.GetOrCreateMember("bShow").SetBoolean(true);
    // onClose describes the call to make on closing: the message's name and the object to send it
    // to. The expected result is ActivityCancel sent to object 55.
    close.GetOrCreateMember("onClose").GetOrCreateMember("MessageName").SetString("ActivityCancel");
    close.GetOrCreateMember("onClose").GetOrCreateMember("GameObject").SetString("55");
    GFxValue board;
    board.GetOrCreateMember("tableTitle").SetString("Gallery");
    board.GetOrCreateMember("tableResultType").SetString("Rankings");
    board.GetOrCreateMember("tableLabels") = List({Text("Name"), Text("Score")});
    // The list is made with two empty values first and the numbers are then set in place. Widths
    // 70 and 42 yield columns of 10 and 6 characters, which is 7 units to a character: "Ada" is
    // padded to 10 and "1200" to 6.
    GFxValue widths = List({GFxValue(), GFxValue()});
    widths.GetOrCreateElement(0).SetNumber(70);
    widths.GetOrCreateElement(1).SetNumber(42);
    board.GetOrCreateMember("tableWidths") = widths;
    GFxValue score;
    score.SetNumber(1200);
    // The values are one flat list, not a list of rows. With two labels, these two values make up
    // the first row. The score is a number, the name a text, and both are printed.
    board.GetOrCreateMember("tableValues") = List({Text("Ada"), score});
    GFxValue zone;
    zone.GetOrCreateMember("zoneName").SetString("Sample Zone");
    zone.GetOrCreateMember("zoneStart").SetBoolean(true);
    // Statistics are named members, each printed as its name and value: here "Smashed: 4".
    zone.GetOrCreateMember("stats").GetOrCreateMember("Smashed").SetNumber(4);
    // triggerObjectID is where the dismissal is sent, and playerID is what it carries. The other
    // members are for display.
    zone.GetOrCreateMember("triggerObjectID").SetString("500");
    zone.GetOrCreateMember("playerID").SetString("201");
    GFxValue showcase;
    showcase.GetOrCreateMember("description").SetString("Build a bridge");
    showcase.GetOrCreateMember("hasRequiredBricks").SetBoolean(true);
    showcase.GetOrCreateMember("numBricks").SetNumber(3);
    GFxValue loading;
    loading.GetOrCreateMember("visible").SetBoolean(true);
    GFxValue report;
    report.GetOrCreateMember("objectID").SetString("77");
    report.GetOrCreateMember("data").GetOrCreateMember("Name").SetString("Crate");
    // Each row names a movie, the message that opens it, an element with its expected text, and a
    // button with the calls expected from it. A null button skips the click. An empty list of
    // calls means that the button closes the screen without telling the program.
    const struct
    {
        const char* movie;
        const char* message;
        GFxValue args;
        const char* element;
        const char* shown;
        const char* button;
        std::vector<std::string> sent;
    } cases[] = {
        {"Tooltip", "ToggleTooltip", tooltip, "tooltipText", "Your backpack is full", nullptr, {}},
        {"ContextMenu",
         "OpenPlayerContextMenu",
         menu,
         "menuNotes",
         "%[CONTEXT_MENU_FRIEND]",
         "menuClose",
         {}},
        {"Tutorial",
         "ToggleControlsTutorial",
         controls,
         "tutorialText",
         "%[TUTORIAL_CONTROLS_ROTATE]",
         "tutorialOK",
         {R"(sendMessage SetTutorialFlagFromUI {sFlagName="CameraRotateTutorialDone"})"}},
        {"ActivityClose",
         "ToggleActivityCloseButton",
         close,
         "activityCloseLabel",
         "%[ACTIVITY_CLOSE]",
         "activityClose",
         {"sendGameObjectMessage 55 ActivityCancel {}"}},
        {"Leaderboard", "ToggleLeaderboard", board, "boardRow1", "Ada       1200  ", "boardClose", {}},
        // Closed, the summary tells the object that showed it, as a launch pad waits for.
        {"ZoneSummary",
         "ToggleZoneSummary",
         zone,
         "zoneStats",
         "Smashed: 4",
         "zoneClose",
         {R"(sendGameObjectMessage 500 ZoneSummaryDismissed {playerID="201"})"}},
        {"ShowcaseInfo",
         "ToggleShowcaseInfo",
         showcase,
         "showcaseBricks",
         "%[SHOWCASE_BRICKS] 3",
         "showcaseClose",
         {}},
        {"LoadingScreen", "ToggleLoadingScreen", loading, "loadingText", "%[UI_LOADING_ZONE]", nullptr, {}},
        {"ObjectDebugger", "ToggleObjectDebugger", report, "reportText", "Name: Crate", "reportClose", {}},
        {"TrailEditor", "ToggleTrailsGUI", GFxValue(), "trailID", "1", "trailClose", {}},
    };
    for (const auto& c : cases)
    {
        GFxMovieViewPtr view = Load(c.movie);
        // A fresh movie is loaded for each row, so this also shows that a screen starts hidden
        // until its message arrives.
        EXPECT_EQ(Shown(*view, c.element), "(hidden)") << c.movie;
        EXPECT_TRUE(Send(*view, c.message, c.args)) << c.movie;
        EXPECT_EQ(Shown(*view, c.element), c.shown) << c.movie;
        // An unknown message must be refused while the screen is open, and must not close it: the
        // click below still needs the button.
        EXPECT_FALSE(Send(*view, "NoScreenShowsThis")) << c.movie;
        if (c.button != nullptr)
        {
            Click(*view, c.button);
            // The call log is shared by the movies in this loop. A call made by a row without a
            // button would stay in the log and show up in the next comparison.
            EXPECT_EQ(program->Take(), c.sent) << c.movie;
            EXPECT_EQ(Shown(*view, c.element), "(hidden)") << c.movie;
        }
        EXPECT_TRUE(log->errors.empty()) << c.movie << ": " << log->errors.front();
    }
}

// The game's tooltips break their lines with the markup's line break, which the tooltip keeps where it wraps
// its text and draws as a new line.
TEST_F(ScreenMoviesTest, TooltipBreaksItsLinesWhereItsTextDoes)
{
    // The rows cover three spellings of the break, a break at the end, which adds no empty line,
    // and two in a row, which keep one. In the last row the first line ends at 59 characters,
    // because adding " sixty" would make 65. The rest, "sixty letters", stands alone before the
    // marked break.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"You rented Brick Lane.<br>Now go over there and build!",
         "You rented Brick Lane.\nNow go over there and build!"},
        {"Too dear.<BR/>Too large.<br />", "Too dear.\nToo large."},
        {"One<br><br>two", "One\n\ntwo"},
        {"a long first line that the tooltip wraps where it runs past sixty letters<br>and a second",
         "a long first line that the tooltip wraps where it runs past\nsixty letters\nand a second"},
    };
    // One movie takes all the texts in turn, so each tooltip must replace the one before it
    // completely. No time passes, so none of them expires.
    GFxMovieViewPtr tip = Load("Tooltip");
    for (const auto& c : cases)
    {
        GFxValue tooltip;
        tooltip.GetOrCreateMember("bShow").SetBoolean(true);
        tooltip.GetOrCreateMember("strDialogText").SetString(c.text);
        tooltip.GetOrCreateMember("iTime").SetNumber(1000);
        EXPECT_TRUE(Send(*tip, "ToggleTooltip", tooltip));
        EXPECT_EQ(Shown(*tip, "tooltipText"), c.shown) << c.text;
    }
}

// A tooltip goes after its time; the loading screen when play begins; a click on a named object asks for its
// menu, which opens inside the screen at the place given.
TEST_F(ScreenMoviesTest, TooltipLoadingScreenAndContextMenuFollowTimeStateAndClicks)
{
    GFxMovieViewPtr tip = Load("Tooltip");
    GFxValue tooltip;
    tooltip.GetOrCreateMember("bShow").SetBoolean(true);
    tooltip.GetOrCreateMember("strDialogText").SetString("Hello");
    // The time is in milliseconds. After 0.5 seconds the tooltip must still show; after 1.1
    // seconds in all it must be gone.
    tooltip.GetOrCreateMember("iTime").SetNumber(1000);
    EXPECT_TRUE(Send(*tip, "ToggleTooltip", tooltip));
    tip->Advance(0.5f);
    EXPECT_EQ(Shown(*tip, "tooltipText"), "Hello");
    tip->Advance(0.6f);
    EXPECT_EQ(Shown(*tip, "tooltipText"), "(hidden)");

    GFxMovieViewPtr loading = Load("LoadingScreen");
    GFxValue state;
    state.GetOrCreateMember("state").SetString("loading");
    // The loading screen shows itself on the state and still returns false, so the result says
    // nothing about whether the movie reacted.
    EXPECT_FALSE(Send(*loading, "pushGameState", state));
    EXPECT_EQ(Shown(*loading, "loadingText"), "%[UI_LOADING_ZONE]");
    state.GetOrCreateMember("state").SetString("gameplay");
    Send(*loading, "pushGameState", state);
    EXPECT_EQ(Shown(*loading, "loadingText"), "(hidden)");

    GFxMovieViewPtr menu = Load("ContextMenu");
    GFxValue clicked;
    clicked.GetOrCreateMember("id").SetString("12");
    clicked.GetOrCreateMember("name").SetString("Ada");
    // A click on an object does not open the menu. The movie asks the program with the object's
    // name, and the menu opens when OpenPlayerContextMenu comes back.
    EXPECT_TRUE(Send(*menu, "ObjectClicked", clicked));
    EXPECT_EQ(program->Take(),
              std::vector<std::string>{R"(sendMessage RequestPlayerContextMenu {playerName="Ada"})"});
    GFxValue open;
    open.GetOrCreateMember("playerName").SetString("Ada");
    open.GetOrCreateMember("playerID").SetString("1152921504606846977");
    // Both coordinates lie off the screen, 5000 beyond the right edge and -20 above the top. The
    // panel must be moved in so that its right edge is at most 1280 and its top at least 0.
    open.GetOrCreateMember("mouseX").SetNumber(5000);
    open.GetOrCreateMember("mouseY").SetNumber(-20);
    EXPECT_TRUE(Send(*menu, "OpenPlayerContextMenu", open));
    // The panel is measured before Shown is called, because that call refills the list this
    // pointer points into.
    const GFxDisplayElement* panel = Find(*menu, "menuPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->x + panel->width, 1280.0f);
    EXPECT_GE(panel->y, 0.0f);
    EXPECT_EQ(Shown(*menu, "menuName"), "Ada");
    // Trade invites the player the menu is open for, by their object id, and closes the menu.
    Click(*menu, "menuTrade");
    EXPECT_EQ(program->Take(),
              std::vector<std::string>{R"(sendMessage RequestTrade {toID="1152921504606846977"})"});
    EXPECT_EQ(Shown(*menu, "menuName"), "(hidden)");

    // A pico object's events: the newest at the bottom, four at most, each gone after six seconds.
    GFxMovieViewPtr pico = Load("PicoEvents");
    // Five events go in a second apart, at 0 to 4 seconds. Four rows exist, so the first event is
    // pushed out: row 1 holds the second event and row 4 the fifth.
    for (const char* event :
         {"AnimationComplete", "AnimationComplete", "AnimationComplete", "AnimationComplete", "PlayFXEffect"})
    {
        GFxValue occurred;
        occurred.GetOrCreateMember("EventName").SetString(event);
        occurred.GetOrCreateMember("objectID").SetString("70");
        EXPECT_TRUE(Send(*pico, "PicoEventOccurred", occurred));
        pico->Advance(1.0f);
    }
    EXPECT_EQ(Shown(*pico, "picoEvent4"), "PlayFXEffect  (70)");
    EXPECT_EQ(Shown(*pico, "picoEvent1"), "AnimationComplete  (70)");
    // The clock now stands at 7.5 seconds. The event in row 1 came at 1 and is 6.5 seconds old, so
    // it is gone; the last came at 4 and is 3.5 seconds old. It keeps row 4: the rows fill from
    // the bottom and do not move up.
    pico->Advance(2.5f);
    EXPECT_EQ(Shown(*pico, "picoEvent1"), "(hidden)") << "the oldest shown has had its six seconds";
    EXPECT_EQ(Shown(*pico, "picoEvent4"), "PlayFXEffect  (70)");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
// The in-game panels: what the program calls into them shows laid out, and their buttons send the scene
// commands the panels' program side takes.
TEST_F(ScreenMoviesTest, PanelsShowWhatTheProgramCallsAndTheirButtonsSendTheirCommands)
{
    // A row makes its calls on a new movie, checks one element and may press one button. The
    // expected command is the name, a bar and its arguments, so "leav|" has none. Some rows hold
    // worked values: startTimer with 65000 milliseconds shows "1:05", and the first number given
    // to setText of the activity summary is the score. PropertyEditHudActionBar has no calls, so
    // its label must be there from the start.
    const struct
    {
        const char* movie;
        const char* calls; // "function|argument" pairs, ";" between them; numbers as numbers
        const char* element;
        const char* shown;
        const char* button;
        const char* command;
    } cases[] = {
        {"HudLife",
         "disbandTeam|;addTeammate|2,Walker;setTeammateHearts|2,3,4;setTeammateArmor|2,1,2;setTeamLeader|2",
         "member1", "* Walker", "memberKick1", "teki|Walker"},
        {"HudLife", "addTeammate|2,Walker", "memberLife1", "0/0  0/0", "teamLeave", "leav|"},
        {"HudLife", "addTeammate|2,Walker", "member1", "Walker", "teamLoot", "teop|1"},
        {"HudRebuildTimer", "Display|true;startTimer|65000", "time", "1:05", nullptr, nullptr},
        {"HudRebuildCountdown", "showCountdown|", "seconds", "10", nullptr, nullptr},
        {"BigHelp", "setBigHelp|Jump with Space;Display|true", "helpText", "Jump with Space", "helpOK",
         "hlok|"},
        {"ActivitySummaryScreen", "setText|900,100,200,300,300,40,12,5;Display|true", "score", "900",
         "summaryOK", "asco|"},
        {"PetWindow", "OpenPetCommandWindow|", "petHowlLabel", "%[PET_HOWL]", "petHowl", "ptem|howl"},
        {"PetWindow", "Display|true", "petHome", "(hidden)", "petOpen", "ptop|"},
        {"PropertyEditHudActionBar", "", "modeLabel_PEro", "%[PROPERTY_EDIT_ROTATE]", "mode_PEro", "PEro|"},
        {"Score", "ScoreDisplay|true;UpdateScore|1200", "score", "1200", nullptr, nullptr},
        {"FlashingText", "setText|Wave 2;Display|true", "flashingText", "Wave 2", nullptr, nullptr},
        {"FloatyText", "setFloatyText|Well done;Display|true", "floatyText", "Well done", "floatyOK",
         "ftok|"},
    };
    for (const auto& c : cases)
    {
        GFxMovieViewPtr view = Load(c.movie);
        // An empty calls text gives no pass through the loop, so a movie can be checked as loaded.
        std::stringstream calls(c.calls);
        std::string call;
        while (std::getline(calls, call, ';'))
        {
            // The part before the bar is the function's name and the part after it the arguments.
            // With nothing after the bar, as in "showCountdown|", the function is called with no
            // arguments.
            const size_t bar = call.find('|');
            std::vector<GFxValue> args;
            std::stringstream values(call.substr(bar + 1));
            std::string value;
            while (std::getline(values, value, ','))
            {
                GFxValue argument;
                // "true" becomes a boolean, a value starting with a digit becomes a number, and
                // the rest stays text: "65000" is a number, "Wave 2" a text. A text in the table
                // therefore must not start with a digit or contain a comma or semicolon. The cast
                // keeps isdigit defined for bytes above 127.
                if (value == "true")
                    argument.SetBoolean(true);
                else if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0])) != 0)
                    argument.SetNumber(std::stod(value));
                else
                    argument.SetString(value.c_str());
                args.push_back(argument);
            }
            // These panels are called by function name, not through sendMessage, and the returned
            // value is not asked for. What is checked is that the call itself succeeded.
            EXPECT_TRUE(view->Invoke(call.substr(0, bar).c_str(), nullptr, args.data(),
                                     static_cast<unsigned int>(args.size())))
                << c.movie << " " << call;
        }
        // Runs the movie on without letting time pass, so the timer and the countdown still show
        // their starting values.
        view->Advance(0.0f);
        EXPECT_EQ(Shown(*view, c.element), c.shown) << c.movie << " " << c.calls;
        if (c.button != nullptr)
        {
            // Cleared so that commands sent while the panel was being filled do not count towards
            // the click.
            commands->seen.clear();
            Click(*view, c.button);
            EXPECT_EQ(commands->seen, std::vector<std::string>{c.command}) << c.movie << " " << c.button;
        }
        EXPECT_TRUE(log->errors.empty()) << c.movie << ": " << log->errors.front();
    }
}
// The trail editor loads a kind's values, steps them and applies them with the colours from 0 to 1.
TEST_F(ScreenMoviesTest, TrailEditorLoadsStepsAndAppliesAKindsValues)
{
    GFxMovieViewPtr view = Load("TrailEditor");
    EXPECT_TRUE(Send(*view, "ToggleTrailsGUI"));
    // The editor starts at trail 1, as the table of smaller screens checks, so one step forward
    // makes the load ask for trailID 2.
    Click(*view, "trailNext");
    Click(*view, "trailLoad");
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage GetTemplateValues {trailID=2}"});
    GFxValue vars;
    vars.GetOrCreateMember("CardLife").SetNumber(1.5);
    // The colour arrives as cs_r from 0 to 255 and is applied as CS_R from 0 to 1, so 255 must
    // turn into 1.
    vars.GetOrCreateMember("cs_r").SetNumber(255);
    vars.GetOrCreateMember("MaxParticles").SetNumber(10);
    EXPECT_TRUE(Send(*view, "SetVars", vars));
    EXPECT_EQ(Shown(*view, "trailValue1"), "1.50");
    // The step depends on the value: one press takes CardLife from 1.50 to 1.60, and one press on
    // row 5 takes MaxParticles from 10 to 9.
    Click(*view, "trailMore1");
    Click(*view, "trailLess5");
    EXPECT_EQ(Shown(*view, "trailValue1"), "1.60");
    Click(*view, "trailApply");
    // Kept in a variable because Take empties the log and several parts of the one call are
    // checked. The size is asserted before the first element is read.
    const std::vector<std::string> applied = program->Take();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_NE(applied[0].find("sendMessage ModifyTrails {"), std::string::npos);
    // The comma belongs to the search: without it "CS_R=1" would also match a value such as 1.5 or
    // 10.
    EXPECT_NE(applied[0].find("CS_R=1,"), std::string::npos) << applied[0];
    EXPECT_NE(applied[0].find("MaxParticles=9,"), std::string::npos) << applied[0];
    EXPECT_NE(applied[0].find("trailID=2"), std::string::npos) << applied[0];
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
// The HUD's backpack stays shut while the game holds its window shut, and follows the bag's filter and the
// equipped items while open.
TEST_F(ScreenMoviesTest, TheBackpackStaysShutWhileTheGameHoldsItShutAndFollowsItsBag)
{
    GFxMovieViewPtr view = Load("hud");
    GFxValue bag;
    bag.GetOrCreateMember("ready").SetBoolean(true);
    bag.GetOrCreateMember("items") = List({Item("9001", 4880, "Apple", 2, 5)});
    program->answers["GetInventoryItems"] = bag;
    GFxValue shut;
    shut.GetOrCreateMember("buttonName").SetString("Backpack");
    shut.GetOrCreateMember("enabled").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "SetOpenDocButtonEnabled", shut));
    // The toggle is reported as handled even though the backpack stays shut, so the result cannot
    // stand in for the check of visibility.
    EXPECT_TRUE(Send(*view, "ToggleBackpack"));
    EXPECT_FALSE(Visible(*view, "backpack"));
    // Enabling the button again does not open the window by itself. One toggle afterwards must
    // open it; had the refused toggle been remembered, this one would shut it instead.
    shut.GetOrCreateMember("enabled").SetBoolean(true);
    EXPECT_TRUE(Send(*view, "SetOpenDocButtonEnabled", shut));
    EXPECT_TRUE(Send(*view, "ToggleBackpack"));
    EXPECT_TRUE(Visible(*view, "backpack"));
    // All items are in a single text element, so the check searches it for a part and does not
    // compare the whole.
    EXPECT_NE(Shown(*view, "backpackText").find("Apple  x2"), std::string::npos);
    // Each message is sent without arguments and must make the open backpack ask for the bag
    // again. The item's name differs from row to row, so a list left over from the previous row
    // would not pass.
    const struct
    {
        const char* message;
        const char* item;
    } cases[] = {{"SetInventoryFilter", "Pear"}, {"ItemEquipped", "Hat"}, {"ItemUnequipped", "Cap"}};
    for (const auto& c : cases)
    {
        bag.GetOrCreateMember("items") = List({Item("9002", 4881, c.item, 1, 5)});
        program->answers["GetInventoryItems"] = bag;
        EXPECT_TRUE(Send(*view, c.message)) << c.message;
        EXPECT_NE(Shown(*view, "backpackText").find(c.item), std::string::npos) << c.message;
    }
}
// The HUD tells of a mission's task done: the update after the flag of Ada's mission was collected shows its
// task and count for a while; the update of the mission just taken, a timer's update and the same counts
// again show nothing; the notice's time starts once a frame has drawn it.
TEST_F(ScreenMoviesTest, TheHudTellsOfATaskDoneForAWhile)
{
    GFxMovieViewPtr view = Load("hud");
    // Builds an update that carries both tasks with their present counts, each out of a total of
    // 1. The message does not say which task has changed; the HUD has to find that out by
    // comparing with the update before.
    const auto update = [](int32_t crate, int32_t flag)
    {
        const auto task = [](const char* text, int32_t done)
        {
            GFxValue entry;
            entry.GetOrCreateMember("text").SetString(text);
            entry.GetOrCreateMember("numDone").SetNumber(done);
            entry.GetOrCreateMember("numTotal").SetNumber(1);
            return entry;
        };
        GFxValue args;
        args.GetOrCreateMember("id").SetNumber(1);
        args.GetOrCreateMember("tasks") =
            List({task("Smash the crate", crate), task("Collect the flag", flag)});
        return args;
    };
    // A timer's update has a status and no tasks. It must neither show a notice nor disturb the
    // counts remembered from the first update.
    GFxValue timer;
    timer.GetOrCreateMember("id").SetNumber(1);
    timer.GetOrCreateMember("status").SetString("time_updated");
    // The first update sets the starting counts 0 and 0. The flag then goes from 0 to 1 and is
    // named. In the last step both stand at 1, but the crate is the one that changed, so it
    // replaces the flag's notice.
    const struct
    {
        const char* step;
        GFxValue args;
        const char* shown;
    } steps[] = {
        {"taken", update(0, 0), ""},
        {"timer", timer, ""},
        {"flag collected", update(0, 1), "Collect the flag  1/1"},
        {"crate smashed", update(1, 1), "Smash the crate  1/1"},
    };
    for (const auto& s : steps)
    {
        // The update counts as handled even when there is nothing to show.
        EXPECT_TRUE(Send(*view, "UpdateMission", s.args)) << s.step;
        EXPECT_EQ(Shown(*view, "taskNotice"), s.shown) << s.step;
    }
    // The frame that first draws the notice leaves its time whole, however long that frame took: one slow
    // frame of several seconds does not end the notice before it was seen.
    view->Advance(6.0f);
    EXPECT_EQ(Shown(*view, "taskNotice"), "Smash the crate  1/1");
    // Three seconds after the drawing frame the notice still stands; after 4.5 it is gone. The
    // repeated update in between must not start the time again: if it did, the notice would be
    // just 1.5 seconds old at the last check and still visible.
    view->Advance(3.0f);
    EXPECT_TRUE(Send(*view, "UpdateMission", update(1, 1)));
    EXPECT_EQ(Shown(*view, "taskNotice"), "Smash the crate  1/1");
    view->Advance(1.5f);
    EXPECT_EQ(Shown(*view, "taskNotice"), "");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
// The friends window: the friends with their state, whisper and remove; a name typed into the field and
// added; the ignore page with its own list, add and remove; the entries the server took off leave.
TEST_F(ScreenMoviesTest, FriendsWindowListsFriendsAndIgnoredAndSendsTheirCallbacks)
{
    GFxMovieViewPtr view = Load("Friends");
    EXPECT_EQ(Shown(*view, "socialPanel"), "(hidden)");
    // Online is a number, 1 or 0, and the zone is empty for somebody who is offline.
    const auto person = [](int32_t id, const char* name, int32_t online, const char* zone)
    {
        GFxValue entry;
        entry.GetOrCreateMember("playerId").SetNumber(id);
        entry.GetOrCreateMember("name").SetString(name);
        entry.GetOrCreateMember("online").SetNumber(online);
        entry.GetOrCreateMember("zone").SetString(zone);
        entry.GetOrCreateMember("best_friend_status").SetBoolean(false);
        return entry;
    };
    GFxValue friends;
    friends.GetOrCreateMember("friends") =
        List({person(4, "Ada", 1, "Nimbus Station"), person(7, "Bob", 0, "")});
    // The list is accepted while the window is closed and kept for later, without opening the
    // window.
    EXPECT_TRUE(Send(*view, "LoadFriendsList", friends));
    EXPECT_EQ(Shown(*view, "socialName1"), "(hidden)") << "the list waits for the window";

    EXPECT_TRUE(Send(*view, "ToggleFriendsWindow"));
    // Opening asks the program for a new list but shows the one already held, so the names are
    // there before any answer has come.
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage GetFriendsList_FtoC {}"});
    EXPECT_EQ(Shown(*view, "socialTitle"), "%[FRIENDS_WINDOW_FRIENDS]");
    EXPECT_EQ(Shown(*view, "socialName1"), "Ada");
    // The zone follows the state after two spaces for a friend who is online; Bob is offline and
    // shows the state alone.
    EXPECT_EQ(Shown(*view, "socialState1"), "%[FRIENDS_WINDOW_ONLINE]  Nimbus Station");
    EXPECT_EQ(Shown(*view, "socialName2"), "Bob");
    EXPECT_EQ(Shown(*view, "socialState2"), "%[FRIENDS_WINDOW_OFFLINE]");
    EXPECT_EQ(Shown(*view, "socialName3"), "(hidden)");
    EXPECT_EQ(Shown(*view, "socialEmpty"), "(hidden)");
    // The two buttons identify a friend differently: Whisper sends the number as friendID, Remove
    // sends the name as friendName.
    Click(*view, "socialWhisper1");
    Click(*view, "socialRemove2");
    Click(*view, "socialRefresh");
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{"sendMessage WhisperFriend_FtoC {friendID=4}",
                                        R"(sendMessage RemoveFriendFromList_FtoC {friendName="Bob"})",
                                        "sendMessage InitFriends {}"}));
    // The removal comes back with the id, not the name: 7 is Bob, so Ada's row stays.
    GFxValue removed;
    removed.GetOrCreateMember("id").SetNumber(7);
    EXPECT_TRUE(Send(*view, "RemoveFriend_CtoF", removed));
    EXPECT_EQ(Shown(*view, "socialName2"), "(hidden)");

    // The field takes the keyboard on a press; Backspace takes the last letter whole, a name stops at 32.
    Click(*view, "socialField");
    // The last letter is two bytes in UTF-8. One Backspace has to remove both, leaving "Zo", so
    // that "ra" completes "Zora". Half a letter left behind would make the text differ.
    TypeText(*view, "Zo\xC3\xAB");
    Key(*view, 8, 8);
    TypeText(*view, "ra");
    EXPECT_EQ(Shown(*view, "socialFieldText"), "Zora");
    // Adding lets go of the keyboard first, then sends the name and empties the field. numFriends
    // is 1 because Bob has just been taken off the list.
    Click(*view, "socialAdd");
    EXPECT_EQ(Shown(*view, "socialFieldText"), "");
    Click(*view, "socialField");
    // Of the 40 letters typed the first 32 are kept. The field is focused at this point, and the
    // next part relies on both.
    TypeText(*view, std::string(40, 'x'));
    EXPECT_EQ(Shown(*view, "socialFieldText"), std::string(32, 'x'));
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{
                  "sendMessage toggleKBFocus {focus=true}", "sendMessage toggleKBFocus {focus=false}",
                  R"(sendMessage AddFriendToList_FtoC {friendName="Zora",numFriends=1})",
                  "sendMessage toggleKBFocus {focus=true}"}));

    // The ignore page: its own list; the field keeps what was typed and the keyboard.
    Click(*view, "socialTabIgnored");
    // Changing the page sends the request and no toggleKBFocus, so the field has kept the
    // keyboard.
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage GetIgnoreList_FtoC {}"});
    EXPECT_EQ(Shown(*view, "socialTitle"), "%[FRIENDS_WINDOW_IGNORED]");
    EXPECT_EQ(Shown(*view, "socialEmpty"), "%[FRIENDS_WINDOW_NO_IGNORED]");
    EXPECT_EQ(Shown(*view, "socialRefresh"), "(hidden)");
    GFxValue ignores;
    GFxValue ignored;
    // The id 0 is an ordinary entry here and must not be taken for a missing one: the removal
    // further down names this person by 0.
    ignored.GetOrCreateMember("playerId").SetNumber(0);
    ignored.GetOrCreateMember("name").SetString("Dax");
    ignores.GetOrCreateMember("ignores") = List({ignored});
    EXPECT_TRUE(Send(*view, "LoadIgnoreList", ignores));
    EXPECT_EQ(Shown(*view, "socialName1"), "Dax");
    EXPECT_EQ(Shown(*view, "socialState1"), "(hidden)");
    EXPECT_EQ(Shown(*view, "socialWhisper1"), "(hidden)");
    // The field still holds 32 letters. Backspace makes room for one and "!" fills it, which gives
    // 31 letters and the mark. Without the Backspace the limit would refuse the new character.
    Key(*view, 8, 8);
    TypeText(*view, "!");
    Click(*view, "socialAdd");
    Click(*view, "socialRemove1");
    // The member is IgnoreName when adding and ignoreName when removing. numIgnores is 1 for the
    // one entry loaded.
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{"sendMessage toggleKBFocus {focus=false}",
                                        "sendMessage AddIgnoreToList_FtoC {IgnoreName=\"" +
                                            std::string(31, 'x') + "!\",numIgnores=1}",
                                        R"(sendMessage RemoveIgnoreFromList_FtoC {ignoreName="Dax"})"}));
    removed.GetOrCreateMember("id").SetNumber(0);
    EXPECT_TRUE(Send(*view, "RemoveIgnore_CtoF", removed));
    EXPECT_EQ(Shown(*view, "socialName1"), "(hidden)");
    EXPECT_EQ(Shown(*view, "socialEmpty"), "%[FRIENDS_WINDOW_NO_IGNORED]");

    // Back on the friends page the list is the friends'; an empty field adds nobody; Close hides it all.
    Click(*view, "socialTabFriends");
    // The friends' list was kept apart while the other page showed, so Ada is back without a new
    // LoadFriendsList.
    EXPECT_EQ(Shown(*view, "socialName1"), "Ada");
    // The field is empty after the last Add. The log below holds the request from the page change
    // alone, so neither this press nor Close sent anything.
    Click(*view, "socialAdd");
    Click(*view, "socialClose");
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage GetFriendsList_FtoC {}"});
    EXPECT_EQ(Shown(*view, "socialPanel"), "(hidden)");
    EXPECT_EQ(Shown(*view, "socialName1"), "(hidden)");
    // The HUD's button toggles it: open again, then shut.
    EXPECT_TRUE(Send(*view, "ToggleFriendsWindow"));
    EXPECT_EQ(Shown(*view, "socialName1"), "Ada");
    EXPECT_TRUE(Send(*view, "ToggleFriendsWindow"));
    EXPECT_EQ(Shown(*view, "socialPanel"), "(hidden)");
    // Of the two toggles just one sent a request: opening asks for the list, shutting is silent.
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage GetFriendsList_FtoC {}"});
    EXPECT_FALSE(Send(*view, "ToggleTrade"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The trade window: an invitation answered yes opens the trade with the player's unequipped items and coins;
// the offer follows each item and the coins typed, the other side shows what the program reports, Confirm
// holds the offer until the other side changes theirs and Accept agrees again; no, Cancel and the program's
// close end it.
TEST_F(ScreenMoviesTest, TradeWindowOffersItemsAndCoinsAndAnswersTheTrade)
{
    GFxMovieViewPtr view = Load("TradeWindow");
    // The helmet is marked as equipped and put between the other two, so leaving it out has to
    // move the rope up from third place to row 2.
    GFxValue worn = Item("9002", 4881, "Helmet", 1, 5);
    worn.GetOrCreateMember("isEquipped").SetBoolean(true);
    GFxValue bag;
    bag.GetOrCreateMember("items") =
        List({Item("9001", 4880, "Apple", 2, 5), worn, Item("9003", 4882, "Rope", 1, 5)});
    program->answers["GetInventoryItems"] = bag;
    GFxValue profile;
    profile.GetOrCreateMember("Currency").SetString("120");
    program->answers["GetProfile"] = profile;

    // invite chooses between two ways in: true shows the question first, false, used at the end of
    // this case, opens the trade at once.
    GFxValue invitation;
    invitation.GetOrCreateMember("trader").SetString("Ada");
    invitation.GetOrCreateMember("invite").SetBoolean(true);
    EXPECT_TRUE(Send(*view, "ToggleTrade", invitation));
    EXPECT_EQ(Shown(*view, "tradeInviteName"), "Ada");
    EXPECT_EQ(Shown(*view, "tradeInviteText"), "%[TRADE_WINDOW_INVITE]");
    EXPECT_EQ(Shown(*view, "tradePanel"), "(hidden)");
    // Yes answers the invitation with iButton=1, as the message box does, but addressed to
    // localCharacter. The trade is then started, and after that the items and the profile are
    // fetched.
    Click(*view, "tradeInviteYes");
    EXPECT_EQ(
        program->Take(),
        (std::vector<std::string>{
            R"(sendGameObjectMessage localCharacter MessageBoxRespond {iButton=1,identifier="Trade_Invite"})",
            "sendMessage StartTrade {}", "callService GetInventoryItems {invType=0}",
            "callService GetProfile {}"}));
    EXPECT_EQ(Shown(*view, "tradeInviteName"), "(hidden)");
    EXPECT_EQ(Shown(*view, "tradeTitle"), "%[TRADE_WINDOW_TITLE] Ada");
    EXPECT_EQ(Shown(*view, "tradeOwnName1"), "Apple  x2");
    EXPECT_EQ(Shown(*view, "tradeOwnName2"), "Rope");
    EXPECT_EQ(Shown(*view, "tradeOwnName3"), "(hidden)");
    EXPECT_EQ(Shown(*view, "tradeOwnCoins"), "%[TRADE_WINDOW_YOU_HAVE] 120");
    EXPECT_EQ(Shown(*view, "tradeTheirCoins"), "%[TRADE_WINDOW_COINS] 0");

    // Row 2 is the rope, so the offer names 9003. The button now takes the item back when it is
    // pressed again.
    Click(*view, "tradeOffer2");
    EXPECT_EQ(Shown(*view, "tradeOffer2Label"), "%[TRADE_WINDOW_TAKE_BACK]");
    Click(*view, "tradeCoinsField");
    // The field keeps digits and drops a leading zero: "0" and then "4a5" leave "45".
    TypeText(*view, "0");
    TypeText(*view, "4a5");
    Click(*view, "tradeOfferCoins");
    // The apple is offered after the rope but stands before it in the message, because the items
    // follow the bag's order. The next press takes the rope back and leaves the apple.
    Click(*view, "tradeOffer1");
    Click(*view, "tradeOffer2");
    EXPECT_EQ(Shown(*view, "tradeCoins"), "45");
    // Each change sends the whole offer, coins and items together, and not the difference. Typing
    // sends nothing: the 45 coins go out once their button is pressed, after the field has let go
    // of the keyboard.
    EXPECT_EQ(program->Take(),
              (std::vector<std::string>{
                  R"(sendMessage SetTradeItems {currency=0,items=[{id="9003"}]})",
                  "sendMessage toggleKBFocus {focus=true}", "sendMessage toggleKBFocus {focus=false}",
                  R"(sendMessage SetTradeItems {currency=45,items=[{id="9003"}]})",
                  R"(sendMessage SetTradeItems {currency=45,items=[{id="9001"},{id="9003"}]})",
                  R"(sendMessage SetTradeItems {currency=45,items=[{id="9001"}]})"}));

    GFxValue theirs;
    theirs.GetOrCreateMember("currency").SetString("300");
    theirs.GetOrCreateMember("items") =
        List({Item("77", 1727, "Sword", 1, 0), Item("78", 1728, "Shield", 3, 0)});
    // The same message name serves both directions: sent by the movie it is the player's offer,
    // received it is the other side's.
    EXPECT_TRUE(Send(*view, "SetTradeItems", theirs));
    EXPECT_EQ(Shown(*view, "tradeTheirName1"), "Sword");
    EXPECT_EQ(Shown(*view, "tradeTheirName2"), "Shield  x3");
    EXPECT_EQ(Shown(*view, "tradeTheirCoins"), "%[TRADE_WINDOW_COINS] 300");
    EXPECT_EQ(Shown(*view, "tradeAccept"), "(hidden)");

    // Confirmed: the offer holds; the other side's change takes the agreement back, Accept gives it again.
    Click(*view, "tradeConfirm");
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage SetTradeConfirm {}"});
    EXPECT_EQ(Shown(*view, "tradeState"), "%[TRADE_WINDOW_AGREED]");
    EXPECT_EQ(Shown(*view, "tradeOffer1"), "(hidden)");
    EXPECT_EQ(Shown(*view, "tradeConfirm"), "(hidden)");
    Click(*view, "tradeCoinsField");
    EXPECT_TRUE(program->Take().empty());
    // The other side withdraws the shield. Its row turns empty but stays visible, and the
    // agreement is withdrawn.
    theirs.GetOrCreateMember("items") = List({Item("77", 1727, "Sword", 1, 0)});
    EXPECT_TRUE(Send(*view, "SetTradeItems", theirs));
    EXPECT_EQ(Shown(*view, "tradeTheirName2"), "");
    EXPECT_EQ(Shown(*view, "tradeState"), "%[TRADE_WINDOW_CHANGED]");
    EXPECT_EQ(Shown(*view, "tradeConfirm"), "(hidden)");
    // After a change the agreement is renewed through Accept, which sends TradeAccept; Confirm
    // stays hidden and SetTradeConfirm is not sent a second time.
    Click(*view, "tradeAccept");
    EXPECT_EQ(program->Take(), std::vector<std::string>{"sendMessage TradeAccept {}"});
    // Here the program closes the trade, and the player's item rows have to disappear together
    // with the panel.
    GFxValue closed;
    closed.GetOrCreateMember("visible").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "ToggleTrade", closed));
    EXPECT_EQ(Shown(*view, "tradePanel"), "(hidden)");
    EXPECT_EQ(Shown(*view, "tradeOwnName1"), "(hidden)");

    // An invitation declined; a trade opened without one, a fresh offer, cancelled.
    invitation.GetOrCreateMember("trader").SetString("Bob");
    EXPECT_TRUE(Send(*view, "ToggleTrade", invitation));
    // No closes the question without opening the trade. Its answer stays in the log and is checked
    // together with the calls of the next trade.
    Click(*view, "tradeInviteNo");
    EXPECT_EQ(Shown(*view, "tradeInvitePanel"), "(hidden)");
    EXPECT_EQ(Shown(*view, "tradePanel"), "(hidden)");
    // Without an invitation there is nothing to answer, so the log shows neither a reply nor
    // StartTrade for this opening, just the two fetches.
    invitation.GetOrCreateMember("invite").SetBoolean(false);
    EXPECT_TRUE(Send(*view, "ToggleTrade", invitation));
    EXPECT_EQ(Shown(*view, "tradeTitle"), "%[TRADE_WINDOW_TITLE] Bob");
    // The last trade ended with the apple offered, 45 coins typed and a sword on the other side.
    // None of that may carry over: the button offers again, the field is empty and Confirm is
    // back.
    EXPECT_EQ(Shown(*view, "tradeOffer1Label"), "%[TRADE_WINDOW_OFFER]");
    EXPECT_EQ(Shown(*view, "tradeCoins"), "");
    EXPECT_EQ(Shown(*view, "tradeConfirmLabel"), "%[TRADE_WINDOW_CONFIRM]");
    EXPECT_EQ(Shown(*view, "tradeTheirName1"), "");
    // Cancel closes the window at once and tells the program, without waiting for a closing
    // message in return.
    Click(*view, "tradeCancel");
    EXPECT_EQ(Shown(*view, "tradePanel"), "(hidden)");
    EXPECT_EQ(
        program->Take(),
        (std::vector<std::string>{
            R"(sendGameObjectMessage localCharacter MessageBoxRespond {iButton=0,identifier="Trade_Invite"})",
            "callService GetInventoryItems {invType=0}", "callService GetProfile {}",
            "sendMessage TradeCancel {}"}));
    EXPECT_FALSE(Send(*view, "LoadFriendsList"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
