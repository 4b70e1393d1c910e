// The character selection screen: the list on the turntable, playing, deleting and the refusals.
#include "CharacterSelectionWorld.h"

#include "kynUIScenes/LoginVignettesScene.h"

#include "client/ConfigMsg4008.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNConfigStore.h"
#include "client/LoadConfigFilesMsg.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkDeleteCharacterMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynui/UICharacterRenameResponse.h"
#include "kynui/UIMovieArgs.h"
#include "kynui/UISetNumberOfCharacters.h"
#include "kynui/UIStopProvidingHelp.h"
#include "kynui/UIUnloadScene.h"

#include <algorithm>

namespace
{
// Adds one reader to the shared world. The tests drive the screen by handing it lists and the
// movie's commands and running frames, then read what the recorders kept: movie calls in flash,
// messages on each interface, animations in played. Those records grow until a test clears them,
// so a check of the last entry depends on what ran before it.
class CharacterSelectionSceneTest : public CharacterSelectionWorld
{
protected:
    // The label the front shows once the frame has run.
    std::string Label() const
    {
        // Each entry in flash is the function's path, a space and its argument, so the prefix ends
        // in a space and the rest is the label. The loop runs to the end, so the latest label
        // wins. The result is empty if none was sent, but it may also come from an earlier frame.
        std::string label;
        for (const std::string& line : flash)
            if (line.rfind("_root.setMannikName ", 0) == 0)
                label = line.substr(std::strlen("_root.setMannikName "));
        return label;
    }
};

// Follows the order at the start: one movie call when the screen opens, silence while the first
// list's graphics load, the second call when they are there, and labels and picking after that.
TEST_F(CharacterSelectionSceneTest, StartHoldsTheCursorAndTheFrontEndAndWaitsForTheFirstListsGraphics)
{
    Start();
    EXPECT_EQ(stage->overrides, (std::vector<bool>{true}));
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{6}));
    ASSERT_EQ(ui.Posted<UIInvokeFlash>().size(), 1u);
    EXPECT_STREQ(ui.Posted<UIInvokeFlash>()[0]->functionPath, "_root.onEnterCharacterSelectScreen");
    EXPECT_FLOAT_EQ(ui.PostPriorities()[0], 0.1f);

    // Must be false before the list is sent, since the wait begins with the list. The count of one
    // movie call after two more frames shows the login call is held back; it becomes two in the
    // first frame with the graphics loaded.
    gfxLoaded = false;
    List({{u"Ann"}, {u"Ben"}});
    EXPECT_TRUE(Scene().IsWaitingForGraphics());
    Frame();
    Frame();
    EXPECT_EQ(ui.Posted<UIInvokeFlash>().size(), 1u);
    // Nothing else runs while the graphics load: no label, no picker.
    EXPECT_TRUE(Label().empty());
    EXPECT_TRUE(render.Posted<RenderRunPickerMsg>().empty());
    gfxLoaded = true;
    Frame();
    ASSERT_EQ(ui.Posted<UIInvokeFlash>().size(), 2u);
    EXPECT_STREQ(ui.Posted<UIInvokeFlash>()[1]->functionPath, "_root.onLoginSuccessful");
    // A later list waits for nothing.
    List({{u"Ann"}, {u"Ben"}});
    EXPECT_FALSE(Scene().IsWaitingForGraphics());
    Frame();
    EXPECT_EQ(Label(), "Ann");
    ASSERT_EQ(render.Posted<RenderRunPickerMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderRunPickerMsg>()[0]->pickListType, 24);
    EXPECT_EQ(render.Posted<RenderRunPickerMsg>()[0]->replyMode, 2);
    EXPECT_FLOAT_EQ(render.posts.back().priority, 0.98f);

    // Ends the screen, after which Get() returns null, so Scene() must not be used from here on.
    // The state machine is empty again, which undoes the state 6 seen at the start.
    Callbacks().SceneEnd(nullptr, nullptr);
    EXPECT_EQ(CharacterSelectionScene::Get(), nullptr);
    EXPECT_TRUE(GetKYNMainStateMachine()->GetStates().empty());
    // Every preview's object went with the screen.
    for (KYNOBJID id : {kFirstCharacter, kFirstCharacter + 1})
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), id), deleted.end()) << id;
    // A message sent after the end finds no taker, so the screen has stopped listening as well as
    // gone away.
    UIStopProvidingHelp stop;
    EXPECT_FALSE(Send(stop));
}

TEST_F(CharacterSelectionSceneTest, TheListsFrontStandsInFrontAndAFrontThatNamesNoCharacterIsIgnored)
{
    // A front is valid from 0 to count - 1. With four characters, 4 is the first value past the
    // end. With two, 3 still names a figure but no character. Each of these falls back to the
    // list's first character.
    const struct
    {
        size_t count;
        uint8_t front;
        KYNOBJID shownInFront;
    } cases[] = {
        {4, 2, kFirstCharacter + 2},
        {4, 3, kFirstCharacter + 3},
        {4, 0, kFirstCharacter},
        // Mended: the index reaches past the four figures or the list.
        {4, 9, kFirstCharacter},
        {4, 4, kFirstCharacter},
        {2, 3, kFirstCharacter},
    };
    for (const auto& c : cases)
    {
        // Label() searches the whole record, so a name left from the case before could hide a
        // missing label in this one.
        flash.clear();
        Start();
        std::vector<Character> characters;
        // The letter follows the place in the list, as the ids do. Front 2 is id kFirstCharacter +
        // 2, so the label expected below is 'A' + 2, "HeroC".
        for (size_t i = 0; i < c.count; ++i)
            characters.push_back({u"Hero" + std::u16string(1, static_cast<char16_t>(u'A' + i))});
        List(characters, c.front);
        Frame();
        Frame();
        // The front index counts figures, not places in the list. For front 2 it stays 0, and
        // figure 0 is the one that shows kFirstCharacter + 2.
        EXPECT_EQ(Scene().GetFrontIndex(), 0) << int(c.front);
        EXPECT_EQ(Scene().Preview(0).GetObjectID(), c.shownInFront) << int(c.front);
        EXPECT_EQ(Label(),
                  "Hero" + std::string(1, static_cast<char>('A' + (c.shownInFront - kFirstCharacter))))
            << int(c.front);
        // Every character stands in exactly one figure.
        std::set<KYNOBJID> shown;
        // A set drops repeats, so four entries from four figures mean no id is shown twice. With
        // two characters the other two figures hold placeholders, which have ids of their own.
        for (int32_t figure = 0; figure < 4; ++figure)
            shown.insert(Scene().Preview(figure).GetObjectID());
        EXPECT_EQ(shown.size(), 4u);
        Callbacks().SceneEnd(nullptr, nullptr);
    }
}

TEST_F(CharacterSelectionSceneTest, AfterATurnANewListPutsItsFrontCharacterAtTheFrontDummy)
{
    Ready({{u"Ann"}, {u"Ben"}, {u"Cy"}, {u"Di"}});
    // Two steps right bring figure 3 and then figure 2 to the front. Clearing the playing
    // sequences after each frame lets the next step start, and the third frame finds the turn
    // over, so four frames are enough.
    Scene().RotateRight(2);
    for (int i = 0; i < 4; ++i)
    {
        Frame();
        stage->playing.clear();
    }
    ASSERT_EQ(Scene().GetFrontIndex(), 2);
    // The same characters in another order, the list's front naming Cy.
    UICharacterList list;
    // Before this list Cy is at place 2 and in figure 2, after it at place 0. A front index taken
    // from the list's place without regard to the turn would name a figure that is not at the
    // front.
    list.count = 4;
    list.selectedSlot = 0;
    const std::pair<KYNOBJID, const char16_t*> order[] = {{kFirstCharacter + 2, u"Cy"},
                                                          {kFirstCharacter, u"Ann"},
                                                          {kFirstCharacter + 1, u"Ben"},
                                                          {kFirstCharacter + 3, u"Di"}};
    for (size_t i = 0; i < 4; ++i)
        list.records[i] = Record(order[i].first, {order[i].second});
    Send(list);
    // The test asks for the front figure instead of expecting a number: what counts is that the
    // figure at position 0, the shown character, the label and the character played below all
    // agree.
    Frame();
    // Mended: the front index stays the figure at position 0, which shows the list's front with its name.
    const int32_t front = Scene().GetFrontIndex();
    EXPECT_EQ(Scene().GetPosition(front), 0);
    EXPECT_EQ(Scene().Preview(front).GetObjectID(), kFirstCharacter + 2);
    EXPECT_EQ(Label(), "Cy");
    Command("S");
    Command("E");
    EXPECT_EQ(GetSelectedCharacterID(), kFirstCharacter + 2);
}

TEST_F(CharacterSelectionSceneTest, FewCharactersAreFilledWithGlassAndTheSameListReloadsNothing)
{
    Start();
    // Built by hand because the second record needs its own looks, and because the very same list
    // is sent again further down.
    UICharacterList list;
    list.count = 2;
    list.records[0] = Record(kFirstCharacter, {u"Ann"});
    list.records[1] = Record(kFirstCharacter + 1, {u"Ben"});
    // The decals are given as design ids, not as places. Torso 12, eyes 42 and mouth 52 each come
    // out below as index 1, so passing the ids straight through would fail.
    list.records[1].skinColor = 3;
    list.records[1].torsoColor = 2;
    list.records[1].torsoDecal = 12;
    list.records[1].legsColor = 1;
    list.records[1].hairStyle = 4;
    list.records[1].hairColor = 2;
    list.records[1].eyebrows = 32;
    list.records[1].eyes = 42;
    list.records[1].mouth = 52;
    list.records[1].face = 3;
    list.records[1].equipment = {7001, 7002};
    Send(list);
    EXPECT_EQ(Scene().GetLiveCharacters(), 2);
    EXPECT_FALSE(Scene().IsPlaceholder(0));
    EXPECT_FALSE(Scene().IsPlaceholder(1));
    // Ids from 9000 up belong to placeholders. The characters' ids start at kFirstCharacter, which
    // is 501 here, so the two ranges do not meet in these tests.
    for (int32_t figure : {2, 3})
    {
        EXPECT_TRUE(Scene().IsPlaceholder(figure));
        EXPECT_GE(Scene().Preview(figure).GetObjectID(), 9000u);
    }
    ASSERT_EQ(ui.Count(UISetNumberOfCharacters::kID), 1u);
    // The looks in their order (the skin colour reaches the avatar as its head's colour), the decals' design
    // ids through their list positions.
    const std::vector<std::string> order = {"SetHead",      "SetTorso",     "SetTorso",         "SetLegs",
                                            "SetHairStyle", "SetHairColor", "SetEyebrows",      "SetEyes",
                                            "SetMouth",     "SetHead",      "HideEquipedWeapon"};
    // Keeps the calls on the second character, id 502, in the order they came. The break matters:
    // SetHead and SetTorso stand twice in the expected order, so without it each such call would
    // be noted twice.
    std::vector<std::string> looks;
    for (const std::string& line : told)
        for (const std::string& name : order)
            if (line.rfind("502 " + name, 0) == 0)
            {
                looks.push_back(name);
                break;
            }
    EXPECT_EQ(looks, order);
    EXPECT_EQ(Scene().Preview(1).GetTorsoIndex(), 1);
    EXPECT_EQ(Scene().Preview(1).GetEyesIndex(), 1);
    EXPECT_EQ(Scene().Preview(1).GetMouthIndex(), 1);
    EXPECT_EQ(Scene().Preview(1).GetEquipment().size(), 2u);
    EXPECT_EQ(PlayedOn(kFirstCharacter).back(), "idle");

    // The four ids are taken before the list is sent again. Only loads of these ids count, so
    // loads of other objects do not disturb the sum, and the glass figure must keep this id
    // afterwards.
    const KYNOBJID glass = Scene().Preview(2).GetObjectID();
    const std::set<KYNOBJID> avatars = {kFirstCharacter, kFirstCharacter + 1, glass,
                                        Scene().Preview(3).GetObjectID()};
    const auto avatarLoads = [&] {
        return std::count_if(loads.begin(), loads.end(), [&](KYNOBJID id) { return avatars.count(id) != 0; });
    };
    EXPECT_EQ(avatarLoads(), 4);
    // The repeated list must leave both the loads and the deletions unchanged, which rules out an
    // avatar being thrown away and made anew. The looks are still applied again, and the equipment
    // stays at two pieces because it is replaced, not added to.
    const size_t deletions = deleted.size();
    told.clear();
    Send(list);
    EXPECT_EQ(avatarLoads(), 4);
    EXPECT_EQ(deleted.size(), deletions);
    EXPECT_EQ(Scene().Preview(2).GetObjectID(), glass);
    EXPECT_NE(std::find_if(told.begin(), told.end(),
                           [](const std::string& line) { return line.rfind("502 SetTorso", 0) == 0; }),
              told.end());
    EXPECT_EQ(Scene().Preview(1).GetEquipment().size(), 2u);
}

TEST_F(CharacterSelectionSceneTest, ARejectedNameIsMarkedAndPlayingItOpensTheRenameDialog)
{
    // The record carries the current name, the refused one and the mark. The label joins them as
    // the name with a star, a line break and the refused name in brackets.
    Ready({{u"Bob", u"Bobby", true}, {u"Cy"}});
    EXPECT_EQ(Label(), "Bob*\n(Bobby)");
    EXPECT_TRUE(Flashed("_root.showPlayButton true"));
    // The play button is shown for such a character, yet 'S' leads to the dialog instead of the
    // movie's farewell, and no login is requested. The id travels as text, "501".
    Command("S");
    EXPECT_FALSE(Flashed("_root.EnterTheGame "));
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_STREQ(sends[0].name.GetString(), "ShowRenameDialog");
    EXPECT_EQ(UIMovieArgs::Text(sends[0].args, "rejected_name"), u"Bobby");
    EXPECT_EQ(UIMovieArgs::Text(sends[0].args, "char_id"), u"501");
    EXPECT_EQ(network.Count(NetworkCharacterLoginMsg::kID), 0u);

    // A successful answer lifts the mark from the figure and is passed on to the movie with its
    // message. Ending the help is the last call the movie gets.
    UICharacterRenameResponse answer;
    answer.success = true;
    answer.message = u"Welcome, Robert";
    Send(answer);
    EXPECT_FALSE(Scene().Preview(0).IsNameRejected());
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_STREQ(sends[1].name.GetString(), "CharacterRenameResponse");
    EXPECT_TRUE(sends[1].args.FindMember("success")->GetBool());
    EXPECT_EQ(UIMovieArgs::Text(sends[1].args, "message"), u"Welcome, Robert");
    EXPECT_EQ(flash.back(), "_root.StopProvidingHelp ");
}

TEST_F(CharacterSelectionSceneTest, PlayingLoadsTheSettingsUnloadsTheScreenAndLogsTheCharacterIn)
{
    Ready({{u"Ann"}, {u"Ben"}});
    // Playing takes two commands. 'S' only makes the movie begin its farewell; the settings, the
    // unload and the login wait for the movie's 'E'. Clearing the events between them leaves only
    // what 'E' causes.
    Command("S");
    EXPECT_EQ(flash.back(), "_root.EnterTheGame ");
    events.clear();
    // The pointer only records that the message came. Its fields are checked inside the answer,
    // while the message surely exists, and it is not read through afterwards.
    LoadConfigFilesMsg* settings = nullptr;
    config.Answer<LoadConfigFilesMsg>(
        [&settings](LoadConfigFilesMsg& message)
        {
            settings = &message;
            EXPECT_EQ(message.characterName, u"Ann");
            return true;
        });
    // The unload is the one of a character entering the game, as the client tells it from others.
    EXPECT_FALSE(Scene().IsEnteringGame());
    // The flag is false just before 'E' and must be true while the unload is being handled, so it
    // has to be set before that message is sent. Setting it afterwards would be too late for
    // whoever handles the unload.
    ui.Answer<UIUnloadScene>(
        [](UIUnloadScene& unload)
        {
            EXPECT_EQ(unload.sceneName, "CharacterSelection");
            EXPECT_TRUE(CharacterSelectionScene::Get()->IsEnteringGame());
            return true;
        });
    network.Answer<NetworkCharacterLoginMsg>(
        [](NetworkCharacterLoginMsg& login)
        {
            EXPECT_EQ(login.characterID, kFirstCharacter);
            return true;
        });
    Command("E");
    EXPECT_NE(settings, nullptr);
    // Other events may lie between these three without failing the test; only their order among
    // themselves is checked.
    std::vector<std::string> order;
    for (const std::string& event : events)
        if (event == "iface0:4005" || event == "iface14:14003" || event == "iface10:8004")
            order.push_back(event);
    EXPECT_EQ(order, (std::vector<std::string>{"iface0:4005", "iface14:14003", "iface10:8004"}));
    EXPECT_EQ(GetSelectedCharacterID(), kFirstCharacter);
    EXPECT_EQ(stage->overrides, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Scene().IsBusy());
    // Busy: input is the movie's now.
    EXPECT_EQ(Input(0, 28), 0);
}

TEST_F(CharacterSelectionSceneTest, DeletingTheLastCharacterLeavesFourPlaceholders)
{
    // A deletion runs in stages: 'P' opens the dialog, 'J' checks the password, 'D' removes the
    // settings and starts the farewell, and a frame after the farewell sends the request.
    Ready({{u"Ann"}});
    Command("P", "true");
    EXPECT_TRUE(Scene().IsDeleteDialogOpen());
    EXPECT_EQ(PlayedOn(kFirstCharacter).back(), "login-panic");
    // The movie hands the typed text over as UTF-8.
    password = u"s\u00e9cret";
    // The text is split because a hex escape takes in every hex digit that follows. Unsplit, the
    // 'c' of "cret" would become part of \xa9.
    Command("J", "s\xc3\xa9"
                 "cret");
    ASSERT_EQ(typedPasswords.size(), 1u);
    EXPECT_EQ(typedPasswords[0], u"s\u00e9cret");
    EXPECT_EQ(flash.back(), "_root.FinishDelete ");
    ConfigMsg4008* removed = nullptr;
    config.Answer<ConfigMsg4008>(
        [&removed](ConfigMsg4008& message)
        {
            removed = &message;
            EXPECT_EQ(message.characterName, u"Ann");
            return true;
        });
    Command("D");
    EXPECT_NE(removed, nullptr);
    EXPECT_TRUE(Scene().IsDeletePending());
    EXPECT_EQ(PlayedOn(kFirstCharacter).back(), "login-delete");
    // The deletion waits for the farewell to end.
    Frame();
    EXPECT_EQ(network.Count(NetworkDeleteCharacterMsg::kID), 0u);
    ui.received.clear();
    // Ends the farewell animation, which is all the deletion was waiting for. The answers must be
    // in place before the next frame, since that frame sends the request and the new count.
    SettleAnimations();
    KYNOBJID deletedCharacter = 0;
    network.Answer<NetworkDeleteCharacterMsg>(
        [&deletedCharacter](NetworkDeleteCharacterMsg& remove)
        {
            deletedCharacter = remove.characterID;
            return true;
        });
    // Starts at -1 so that a count of 0 that was sent differs from no message at all.
    int32_t counted = -1;
    ui.Answer<UISetNumberOfCharacters>(
        [&counted](UISetNumberOfCharacters& number)
        {
            counted = number.count;
            return true;
        });
    Frame();
    EXPECT_EQ(deletedCharacter, kFirstCharacter);
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(Scene().GetLiveCharacters(), 0);
    EXPECT_FALSE(Scene().IsDeletePending());
    EXPECT_FALSE(Scene().IsDeleteDialogOpen());
    for (int32_t figure = 0; figure < 4; ++figure)
        EXPECT_TRUE(Scene().IsPlaceholder(figure)) << figure;
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), kFirstCharacter), deleted.end());
    EXPECT_EQ(PlayedOn(Scene().Preview(0).GetObjectID()).back(), "login-new");
    // The UI interface hands the count back to the screen, which tells the movie.
    UISetNumberOfCharacters number;
    number.count = counted;
    Send(number);
    EXPECT_EQ(flash.back(), "_root.SetNumberOfCharacters 0");
    Frame();
    EXPECT_TRUE(Flashed("_root.enableDeleteButton false"));
}

TEST_F(CharacterSelectionSceneTest, DeleteIsRefusedWithoutAMatchForTheFrontCharacter)
{
    enum Before
    {
        kNoPassword,
        kWrongPassword,
        kMatchedAnotherCharacter,
    };
    for (const Before before : {kNoPassword, kWrongPassword, kMatchedAnotherCharacter})
    {
        Ready({{u"Ann"}, {u"Ben"}});
        if (before == kWrongPassword)
        {
            Command("J", "guess");
            EXPECT_EQ(flash.back(), "_root.IncorrectPassword ");
        }
        // The match was given for figure 0. Turning figure 1 to the front must void it, or the
        // password typed for one character would delete another.
        if (before == kMatchedAnotherCharacter)
        {
            Command("J", "secret");
            EXPECT_EQ(flash.back(), "_root.FinishDelete ");
            Scene().RotateToMannik(1);
            Frame();
            FinishSequences();
            Frame();
            EXPECT_EQ(Scene().GetFrontIndex(), 1);
        }
        config.received.clear();
        Command("D");
        EXPECT_FALSE(Scene().IsDeletePending()) << before;
        EXPECT_EQ(config.Count(ConfigMsg4008::kID), 0u) << before;
        // A pending deletion goes out in the first frame after the animations end. Without these
        // two steps the count of 0 would hold even if 'D' had been accepted.
        SettleAnimations();
        Frame();
        EXPECT_EQ(network.Count(NetworkDeleteCharacterMsg::kID), 0u) << before;
        EXPECT_EQ(Scene().GetLiveCharacters(), 2) << before;
        Callbacks().SceneEnd(nullptr, nullptr);
    }
    // The typed texts went to the network interface only.
    for (const std::u16string& typed : {std::u16string(u"guess"), std::u16string(u"secret")})
        for (const std::string& line : flash)
            EXPECT_EQ(line.find(WStringToUTF8(typed)), std::string::npos) << line;
}

TEST_F(CharacterSelectionSceneTest, AHostileNameReachesTheSettingsOnlyAsData)
{
    // Each doubled backslash is one character, so the name reads as a path two folders up.
    const std::u16string hostile = u"..\\..\\x";
    Ready({{hostile}});
    std::vector<std::u16string> names;
    config.Answer<LoadConfigFilesMsg>(
        [&names](LoadConfigFilesMsg& message)
        {
            names.push_back(message.characterName);
            return true;
        });
    config.Answer<ConfigMsg4008>(
        [&names](ConfigMsg4008& message)
        {
            names.push_back(message.characterName);
            return true;
        });
    // The match has to come first, or 'D' would be refused and send no name. Both answers write to
    // the same list, so two equal entries show that both messages carried the name unaltered.
    Command("J", "secret");
    Command("D");
    Command("E");
    EXPECT_EQ(names, (std::vector<std::u16string>{hostile, hostile}));
    // The configuration store refuses it as a file name.
    EXPECT_FALSE(KYNConfigStore::IsSafeCharacterName(hostile));
    EXPECT_TRUE(KYNConfigStore::IsSafeCharacterName(u"Ann"));
}

TEST_F(CharacterSelectionSceneTest, CommandsForAnEmptySlotLogOutOrGoToCreation)
{
    Ready({});
    Command("S");
    Command("E");
    EXPECT_EQ(network.Count(NetworkCharacterLoginMsg::kID), 0u);
    EXPECT_FALSE(Scene().IsBusy());
    Command("Z");
    // The screen counts slots from 0 and the movie from 1, so index 0 goes out as "1". The order
    // is fixed too: first the move to creation, then the slot to remember.
    EXPECT_EQ(Scene().GetCreateIndex(), 0);
    EXPECT_EQ(flash[flash.size() - 2], "_root.GoToCharacterCreate 1");
    EXPECT_EQ(flash.back(), "_root.RememberCharacterToCreate 1");
    NetworkLogoutMsg* logout = nullptr;
    network.Answer<NetworkLogoutMsg>(
        [&logout](NetworkLogoutMsg& message)
        {
            logout = &message;
            EXPECT_EQ(message.flag, 0);
            return true;
        });
    Command("Back");
    EXPECT_NE(logout, nullptr);
    // The community page: the settings' site with its target as a query value; nothing without a site.
    Command("M");
    EXPECT_TRUE(opened.empty());
    // The target is percent-encoded: '/' becomes %2F, '?' %3F, '=' %3D and '&' %26. Left as it is,
    // the '&' would end the value and start another parameter.
    config.Answer<GetCfgDataMsg>(
        [](GetCfgDataMsg& settings)
        {
            settings.cfgData.SetWString(u"COMMUNITY_SITE_URL", u"https://community.example/");
            settings.cfgData.SetWString(u"COMMUNITY_TARGET_URL", u"/home?a=1&b");
            return true;
        });
    Command("M");
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://community.example/eng/login/default.asp?target_url=%2Fhome%3Fa%3D1%26b"}));
}

TEST_F(CharacterSelectionSceneTest, YPlaysTheMoviesAnimationOnTheLoginShowsHelper)
{
    Ready({{u"Ann"}});
    // Without the login's show the command reaches no one.
    Command("Y", "login-wave");
    // Taken before the helper exists, so the difference at the end covers both what its creation
    // played and the commands after it. Exactly three more means the empty argument played nothing
    // and no other figure moved.
    const size_t before = played.size();
    const KYNOBJID helper = CreateLoginVignettesScene(table).GetHelperID();
    EXPECT_NE(helper, 0u);
    const std::vector<std::string> helperBefore = PlayedOn(helper);
    // The whole argument is the body animation, read as UTF-8, at priority 0; an empty one plays nothing.
    Command("Y", "");
    Command("Y", "login-wave");
    Command("Y", "cs-point:Blink");
    Command("Y", "wave-\xc3\xa9");
    // Drops what the helper played when it was created, leaving only the commands' animations. The
    // name with a colon arrives whole, not split at it.
    std::vector<std::string> helperAfter = PlayedOn(helper);
    helperAfter.erase(helperAfter.begin(), helperAfter.begin() + static_cast<ptrdiff_t>(helperBefore.size()));
    EXPECT_EQ(helperAfter, (std::vector<std::string>{"login-wave", "cs-point:Blink", "wave-\xc3\xa9"}));
    EXPECT_EQ(priorities.back(), 0.0f);
    DestroyLoginVignettesScene();
    EXPECT_EQ(played.size() - before, helperBefore.size() + 3);
}
} // namespace
