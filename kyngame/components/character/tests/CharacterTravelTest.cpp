/*
 * Drives a character with the game messages for on-screen displays, loading, zone transfers, build
 * mode and match reports, and compares what then reaches the UI, level, network, camera, config
 * and builder with literal values. A case usually creates its player first, clears the records
 * that creation may have left, sends a message through the player's object and reads the recorded
 * lists. The fixture adds its own answers to those of the base fixture, so an owner entry can
 * carry a message's flags as well as its name. Its answers read fixture fields when asked, so a
 * loop can change the build state or map between messages.
 */
#include "CharacterUIWorld.h"

#include "client/KYNTranslator.h"
#include "client/SetCfgDataMsg.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kynlevel/LevelMsg7236.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2002.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynui/UIMsg14072.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14089.h"
#include "kynui/UIPlayerAddedToWorld.h"
#include "platform/system/testing/RecordingLauncher.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/DisplayFloatyText.h"
#include "gamemessages/DisplayMessageBox.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetPlayerReady.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/InvalidZoneTransferList.h"
#include "gamemessages/MatchResponse.h"
#include "gamemessages/MatchUpdate.h"
#include "gamemessages/PlayerLoaded.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ShowActivitySummary.h"
#include "gamemessages/ShowBigHelp.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/TransferToLastNonInstance.h"
#include "gamemessages/TransferToZone.h"
#include "gamemessages/ZoneTransferFinished.h"

#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 50;

// Must stay on top of CharacterUIWorldTest's recording: the owner answers set here extend entries
// that LocalPlayer's handler has just pushed, so they work only for characters made through it.
class CharacterTravelTest : public CharacterUIWorldTest
{
protected:
    CharacterTravelTest()
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/character_locale.xml", u"en_US");
        // The handler in LocalPlayer pushes the message's name before it calls this, so
        // owner.back() is the entry for this very message. A pause thus ends up as
        // "SetUserCtrlCompPause on" and its release as "SetUserCtrlCompPause off".
        ownerAnswers[SetUserCtrlCompPause::kID] = [this](GameMessageBase& message)
        {
            owner.back() += static_cast<SetUserCtrlCompPause&>(message).bPaused ? " on" : " off";
            return true;
        };
        // Extends the entry in the same way with the event type, the minimap type and " on" for a
        // registration; a deregistration gets no suffix.
        ownerAnswers[SetRegistrationForUIUpdate::kID] = [this](GameMessageBase& message)
        {
            const auto& registration = static_cast<SetRegistrationForUIUpdate&>(message);
            owner.back() += " " + std::to_string(static_cast<int32_t>(registration.eEventType)) + " " +
                            std::to_string(registration.iMinimapObjType) +
                            (registration.bRegister ? " on" : "");
            return true;
        };
        // Answers whether build mode is active from the building field at the moment of the
        // question, so a test may flip the field after the player exists.
        bbb.Answer<BBBMsg2003>(
            [this](BBBMsg2003& asked)
            {
                asked.active = building;
                return true;
            });
    }

    // Creates the character under test. A local one gets a probe that hears the pause, the UI
    // registration and PlayerLoaded besides position and stun; a remote one gets a probe that
    // listens to nothing, so owner stays empty for it whatever is sent.
    KYNCharacterComponent& Player(KYNOBJID id = kPlayer, bool local = true)
    {
        // The list passed on holds only pointers to these prototypes, so they are static and
        // outlive the call.
        static const SetUserCtrlCompPause pause;
        static const SetRegistrationForUIUpdate registration;
        static const PlayerLoaded loaded;
        if (!local)
        {
            return AddCharacter(id, false, [](TestComponent&) {});
        }
        return LocalPlayer(id, {&pause, &registration, &loaded});
    }

    // Goes through the player's object, so a character must exist before the call. Level 0 also
    // clears bIsGM, which lets a loop take the rights away again after a case that granted them.
    void SetGM(uint8_t level)
    {
        SetGMLevel gm;
        gm.bIsGM = level != 0;
        gm.ucGMLevel = level;
        player->iSendMessage(gm);
    }

    bool building = false;
};

TEST_F(CharacterTravelTest, DisplaysReachTheUIAsTheirMessagesSay)
{
    Player();
    // Drops whatever creating the player sent to the UI, so that uiArgs[0] below belongs to the
    // first tooltip.
    ClearRecords();
    DisplayTooltip tooltip;
    tooltip.strText = u"TOOLTIP_WELCOME";
    tooltip.strImageName = u"textures/welcome.dds";
    tooltip.iTime = 2500;
    tooltip.bShow = true;
    player->iSendMessage(tooltip);
    // The same tooltip goes out twice and differs only in this flag: without it the key itself is
    // shown, with it the text that the locale file gives for the key.
    tooltip.bTranslate = true;
    player->iSendMessage(tooltip);
    // An ASSERT rather than an EXPECT, because the lines after it index uiArgs and would read past
    // its end if a send were absent.
    ASSERT_EQ(uiSends, (std::vector<std::string>{"ToggleTooltip", "ToggleTooltip"}));
    EXPECT_EQ(Text(uiArgs[0], "strDialogText"), "TOOLTIP_WELCOME");
    EXPECT_EQ(Text(uiArgs[1], "strDialogText"), "Welcome, builder!");
    EXPECT_EQ(Text(uiArgs[1], "strImageName"), "textures/welcome.dds");
    EXPECT_EQ(uiArgs[1].FindMember("iTime")->GetNumber(), 2500.0);
    EXPECT_TRUE(uiArgs[1].FindMember("bShow")->GetBool());

    DisplayMessageBox box;
    box.text = u"BOX_QUESTION";
    box.bShow = true;
    box.imageID = 3;
    // This is 2 to the power of 60 plus 1, which a double cannot hold: it would round to
    // 1152921504606846976. Expecting the exact digits as text below proves that the ID does not
    // pass through a UI number.
    box.callbackClient = 1152921504606846977ull;
    box.identifier = u"TeamInvite";
    player->iSendMessage(box);
    const GFxValue* shown = LastUI("DisplayMessageBox");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Text(*shown, "text"), "Join the team?");
    EXPECT_EQ(Text(*shown, "callbackClient"), "1152921504606846977");
    EXPECT_EQ(Text(*shown, "strIdentifier"), "TeamInvite");
    EXPECT_EQ(shown->FindMember("imageID")->GetNumber(), 3.0);

    // The numbered displays carry their messages' fields.
    std::u16string floated;
    std::u16string help;
    int32_t rewardMoney = 0;
    // These three displays arrive as typed messages and not as named UI sends, so uiSends cannot
    // show them; each answer copies the one field of interest into a local variable.
    ui.Answer<UIMsg14073>(
        [&floated](UIMsg14073& asked)
        {
            floated = asked.text;
            return true;
        });
    ui.Answer<UIMsg14072>(
        [&help](UIMsg14072& asked)
        {
            help = asked.helpScreen;
            return true;
        });
    ui.Answer<UIMsg14089>(
        [&rewardMoney](UIMsg14089& asked)
        {
            rewardMoney = asked.rewardMoney;
            return true;
        });
    DisplayFloatyText floaty;
    floaty.strText = u"+5";
    player->iSendMessage(floaty);
    ShowBigHelp big;
    big.helpScreen = u"help_rebuild";
    player->iSendMessage(big);
    ShowActivitySummary summary;
    summary.rewardMoney = 75;
    player->iSendMessage(summary);
    EXPECT_EQ(floated, u"+5");
    EXPECT_EQ(help, u"help_rebuild");
    EXPECT_EQ(rewardMoney, 75);
}

TEST_F(CharacterTravelTest, AddedToWorldRegistersForUIUpdatesAndShowsTheCoins)
{
    // The world sends AddedtoWorld as the player's object enters it.
    KynNameValue config;
    config.SetInt64(u"currency", 120);
    // Calls AddCharacter directly because LocalPlayer takes no config, and the currency has to be
    // in place when the object enters the world. The probe therefore needs its own handler, which
    // writes only the values and not the message name, and the fixture's owner answers are not
    // consulted.
    AddCharacter(
        kPlayer, true,
        [this](TestComponent& probe)
        {
            static const SetRegistrationForUIUpdate registration;
            probe.Listen(registration);
            probe.onHandle = [this](TestComponent&, GameMessageBase& message)
            {
                const auto& asked = static_cast<SetRegistrationForUIUpdate&>(message);
                owner.push_back(std::to_string(static_cast<int32_t>(asked.eEventType)) + " " +
                                std::to_string(asked.iMinimapObjType) + (asked.bRegister ? " on" : ""));
                return true;
            };
        },
        &config);
    // Two registrations in this order, for event types 1 and 2, both with minimap type 1.
    EXPECT_EQ(owner, (std::vector<std::string>{"1 1 on", "2 1 on"}));
    EXPECT_EQ(ui.Count(UIPlayerAddedToWorld::kID), 1u);
    const GFxValue* coins = LastUI("SetCurrency");
    ASSERT_NE(coins, nullptr);
    // The starting amount counts as no gain, so the delta is 0 although the display goes to 120;
    // both amounts travel as text.
    EXPECT_EQ(Text(*coins, "currency"), "120");
    EXPECT_EQ(Text(*coins, "currencyDelta"), "0");
    EXPECT_EQ(Text(*coins, "source"), "none");
}

TEST_F(CharacterTravelTest, FinishedLoadingTellsThePlayerAndTheZoneControlObject)
{
    static const FinishedLoadingScene finished;
    // Object 40 listens for the scene message, and the answer below names 40 as the zone control
    // object. The character has to ask for that ID before it can pass the message on.
    Enter(40, "zone", {&finished});
    iface.answers[KYNMsg5005::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5005&>(message).zoneControlID = 40;
        return true;
    };
    Player();
    // Forgets what creation sent, so that the single entry expected below can come only from
    // FinishedLoadingScene.
    network.sentToServer.clear();
    FinishedLoadingScene loaded;
    player->iSendMessage(loaded);
    // PlayerLoaded goes to the server only.
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kPlayer});
    // The newest event comes from the zone object, which shows that the message was handed on to
    // the ID from the answer.
    EXPECT_EQ(events.back(), "zone:got422");
}

TEST_F(CharacterTravelTest, PlayerReadyReentersBuildModeAndResetsTheCameraPitch)
{
    camera.Answer<CameraMsg3032>(
        [](CameraMsg3032& asked)
        {
            asked.index = 1;
            return true;
        });
    // The starting values here and for deactivated differ from the expected ones, so a message
    // that is never sent cannot pass the checks. The expected pitch camera, 1, is the index that
    // the answer above hands out.
    int32_t pitchCamera = -5;
    bool pitchReset = false;
    camera.Answer<CameraMsg3072>(
        [&](CameraMsg3072& asked)
        {
            pitchCamera = asked.cameraIndex;
            pitchReset = asked.reset;
            return true;
        });
    int32_t deactivated = -1;
    bbb.Answer<BBBDeactivateMsg>(
        [&deactivated](BBBDeactivateMsg& asked)
        {
            deactivated = asked.leaveMode;
            return true;
        });
    for (bool active : {false, true})
    {
        building = active;
        // Each pass takes a new ID and so a new character: 60 enters the world with build mode
        // off, 61 with it on.
        KYNCharacterComponent& character = Player(active ? 61 : 60);
        (void)character;
        // Creation may already have asked the builder something; the exact lists below must start
        // with PlayerReady.
        bbb.received.clear();
        PlayerReady ready;
        player->iSendMessage(ready);
        if (active)
        {
            // The order matters: the character asks for the state, leaves with mode 2 and only
            // then sends BBBMsg2002. With build mode off it stops after the question.
            EXPECT_EQ(bbb.received,
                      (std::vector<uint32_t>{BBBMsg2003::kID, BBBDeactivateMsg::kID, BBBMsg2002::kID}));
            EXPECT_EQ(deactivated, 2);
        }
        else
        {
            EXPECT_EQ(bbb.received, (std::vector<uint32_t>{BBBMsg2003::kID}));
        }
        EXPECT_EQ(pitchCamera, 1);
        EXPECT_TRUE(pitchReset);
        GetPlayerReady asked;
        player->iSendMessage(asked);
        EXPECT_TRUE(asked.bIsReady);
    }
}
TEST_F(CharacterTravelTest, AZoneOnTheRefusedListSendsAPlayerWithoutGMRightsBackToTheCharacters)
{
    // The blank after the comma is deliberate input: map 1100 is the second entry, so the refused
    // case passes only if the list is split and the blank does not spoil the match.
    settings.SetWString(u"INVALIDMAPTRANSFERLIST", u"1000, 1100");
    struct Case
    {
        const char* name;
        uint8_t gmLevel;
        bool check;
        bool refused;
    };
    // A refusal needs both a requested check and GM level 0. The other two rows each change one of
    // these and let the transfer through.
    const Case cases[] = {{"GM 0", 0, true, true}, {"GM 1", 1, true, false}, {"unchecked", 0, false, false}};
    KYNOBJID id = 70;
    for (const Case& c : cases)
    {
        Player(id++);
        SetGM(c.gmLevel);
        // Comes after SetGM so that nothing the level change recorded is counted as part of the
        // transfer.
        ClearRecords();
        network.received.clear();
        level.received.clear();
        KynZoneID to;
        // Set again in every pass because the answer writes to a variable that lives only for that
        // pass.
        level.Answer<LevelMsg7236>(
            [&to](LevelMsg7236& asked)
            {
                to = asked.loadedZoneID;
                return true;
            });
        TransferToZone transfer;
        transfer.zoneID = 1100;
        transfer.cloneID = 7;
        transfer.bCheckTransferAllowed = c.check;
        player->iSendMessage(transfer);
        if (c.refused)
        {
            // A refused transfer asks for the character list and does nothing else: no pause, no
            // loading screen and no zone load.
            EXPECT_EQ(network.Count(NetworkRequestCharacterListMsg::kID), 1u) << c.name;
            EXPECT_TRUE(owner.empty()) << c.name;
            EXPECT_TRUE(uiSends.empty()) << c.name;
            EXPECT_EQ(level.Count(LevelMsg7236::kID), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(network.Count(NetworkRequestCharacterListMsg::kID), 0u) << c.name;
        EXPECT_EQ(owner, std::vector<std::string>{"SetUserCtrlCompPause on"}) << c.name;
        // The current zone is asked for before the new one is loaded. The fixture reports map
        // 1100, which is also the destination, so a transfer to the map the player is already on
        // still runs in full.
        EXPECT_EQ(level.received, (std::vector<uint32_t>{LevelGetCurrentZoneIDMsg::kID, LevelMsg7236::kID}))
            << c.name;
        EXPECT_EQ(to.mapID, 1100) << c.name;
        EXPECT_EQ(to.instanceID, 0) << c.name;
        // The message asked for clone 7, yet the zone handed to the level carries clone 0.
        EXPECT_EQ(to.cloneID, 0u) << c.name;
        ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleLoadingScreen"}) << c.name;
        EXPECT_TRUE(uiArgs[0].FindMember("visible")->GetBool()) << c.name;
    }
    // Another player's character does not travel, neither through its object (which does not register the
    // message) nor when the message reaches the component itself.
    KYNCharacterComponent& remote = Player(80, false);
    ClearRecords();
    network.received.clear();
    level.received.clear();
    TransferToZone transfer;
    // Map 1200 is not on the refused list, so the silence checked below cannot be the effect of a
    // refusal.
    transfer.zoneID = 1200;
    player->iSendMessage(transfer);
    remote.iSendMessage(transfer);
    EXPECT_TRUE(uiSends.empty());
    EXPECT_TRUE(network.received.empty());
    EXPECT_TRUE(level.received.empty());
    EXPECT_TRUE(owner.empty());
}

// The feedback page is an extra on top of the refusal: the way back to the character list must not
// depend on whether the page could be opened.
TEST_F(CharacterTravelTest, TheFeedbackPageOfARefusedTransferGoesThroughTheCheckedOpener)
{
    RecordingLauncher launcher;
    settings.SetWString(u"INVALIDMAPTRANSFERLIST", u"1100");
    settings.SetBool(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER", true);
    Player();
    TransferToZone transfer;
    transfer.zoneID = 1100;
    transfer.bCheckTransferAllowed = true;
    // Four refused transfers that differ only in the configured page: a web address, a file
    // address, a program path with an argument and an empty text. Only the first starts a program,
    // and the file address must leave a log line.
    for (const char16_t* page :
         {u"https://feedback.example/zone", u"file:///usr/bin/xterm", u"/usr/bin/xterm --help", u""})
    {
        settings.SetWString(u"CUSTOMERFEEDBACKURL", page);
        player->iSendMessage(transfer);
    }
    EXPECT_EQ(launcher.started,
              (std::vector<std::vector<std::string>>{{"xdg-open", "https://feedback.example/zone"}}));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Not opening the web page file:///usr/bin/xterm", 3));
    // One request for each of the four pages, including those that were not opened.
    EXPECT_EQ(network.Count(NetworkRequestCharacterListMsg::kID), 4u);
}

// The server's list has to arrive as a single config write that creates absent keys and is marked
// as system only, not as belonging to the character.
TEST_F(CharacterTravelTest, TheServersTransferListHoldsForThisRunOnly)
{
    Player();
    SetCfgDataMsg written;
    config.Answer<SetCfgDataMsg>(
        [&written](SetCfgDataMsg& asked)
        {
            written.cfgData = asked.cfgData;
            written.create = asked.create;
            written.characterSpecific = asked.characterSpecific;
            written.systemOnly = asked.systemOnly;
            return true;
        });
    InvalidZoneTransferList list;
    list.InvalidMapTransferList = u"1000,1100";
    list.CustomerFeedbackURL = u"https://feedback.example/";
    list.bCustomerFeedbackOnExit = true;
    player->iSendMessage(list);
    EXPECT_EQ(config.Count(SetCfgDataMsg::kID), 1u);
    EXPECT_TRUE(written.create);
    EXPECT_TRUE(written.systemOnly);
    EXPECT_FALSE(written.characterSpecific);
    EXPECT_EQ(written.cfgData.GetWString(u"INVALIDMAPTRANSFERLIST"), u"1000,1100");
    EXPECT_EQ(written.cfgData.GetWString(u"CUSTOMERFEEDBACKURL"), u"https://feedback.example/");
    EXPECT_TRUE(written.cfgData.GetBool(u"CUSTOMERFEEDBACKONEXIT"));
    // The message leaves this flag unset. HasKey shows that it is still written as false and not
    // left out, so it can replace an earlier true.
    EXPECT_TRUE(written.cfgData.HasKey(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER"));
    EXPECT_FALSE(written.cfgData.GetBool(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER"));
}

// Start and end are separate messages, so the pause and the loading screen from the first must be
// undone by the second: on then off for the player, visible then hidden for the UI.
TEST_F(CharacterTravelTest, ATransferPausesThePlayerUntilItIsFinished)
{
    Player();
    ClearRecords();
    TransferToLastNonInstance back;
    player->iSendMessage(back);
    ZoneTransferFinished finished;
    player->iSendMessage(finished);
    EXPECT_EQ(owner, (std::vector<std::string>{"SetUserCtrlCompPause on", "SetUserCtrlCompPause off"}));
    ASSERT_EQ(uiSends, (std::vector<std::string>{"ToggleLoadingScreen", "ToggleLoadingScreen"}));
    EXPECT_TRUE(uiArgs[0].FindMember("visible")->GetBool());
    EXPECT_FALSE(uiArgs[1].FindMember("visible")->GetBool());
}

TEST_F(CharacterTravelTest, ToggleBBBEntersOrLeavesBuildModeAsAllowed)
{
    struct Case
    {
        const char* name;
        bool active;
        int32_t action;
        uint8_t gmLevel;
        uint16_t map;
        bool inWorld;
        const char* expected; // "leave", "enter", "enter here", "notice" or "" for nothing
    };
    // Action 0 enters, 1 leaves and 2 toggles; 3 must do nothing. Leaving works on map 1100
    // without GM rights, while entering needs either map 1250 or a GM level. For example, a toggle
    // with build mode off at level 0 enters on 1250 but gives only the notice on 1100.
    const Case cases[] = {
        {"leave by toggle", true, 2, 0, 1100, false, "leave"},
        {"leave", true, 1, 0, 1100, false, "leave"},
        {"enter while active", true, 0, 0, 1250, false, ""},
        {"leave while inactive", false, 1, 0, 1250, false, ""},
        {"toggle on the free map", false, 2, 0, 1250, false, "enter"},
        {"toggle elsewhere", false, 2, 0, 1100, false, "notice"},
        {"enter as a GM", false, 0, 1, 1100, false, "enter"},
        {"enter where the player stands", false, 0, 0, 1250, true, "enter here"},
        {"an unknown action", false, 3, 1, 1250, false, ""},
    };
    iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
        return true;
    };
    // Sets only w and y, the two parts that the "enter here" case compares after the character has
    // built a rotation from the answer.
    ownerAnswers[GetRotation::kID] = [](GameMessageBase& message)
    {
        auto& rotation = static_cast<GetRotation&>(message);
        rotation.w = 0.5f;
        rotation.y = 0.5f;
        return true;
    };
    static const GetRotation rotation;
    LocalPlayer(kPlayer, {&rotation});
    // May follow the creation of the player because the position answer reads this field at each
    // query.
    playerPosition = NiPoint3(3.0f, 4.0f, 5.0f);
    for (const Case& c : cases)
    {
        building = c.active;
        currentMap = c.map;
        // All cases share one player, so the level is set even when it is 0; otherwise the rights
        // from an earlier GM row would carry over.
        SetGM(c.gmLevel);
        bbb.posts.clear();
        ClearRecords();
        ToggleBBB toggle;
        toggle.action = static_cast<BBBAction>(c.action);
        toggle.buildInWorld = c.inWorld;
        player->iSendMessage(toggle);
        // Boils the outcome down to one word for the table. It stays empty if nothing was posted
        // and no tooltip was shown, which is what the rows with "" expect.
        std::string did;
        if (!bbb.posts.empty())
        {
            // Exactly one post of priority 0, so leaving and entering cannot both happen for one
            // toggle.
            EXPECT_EQ(bbb.PostPriorities(), std::vector<float>{0.0f}) << c.name;
            if (const auto leaves = bbb.Posted<BBBDeactivateMsg>(); !leaves.empty())
            {
                // A requested leave uses mode 0, unlike the mode 2 that PlayerReady uses.
                EXPECT_EQ(leaves[0]->leaveMode, 0) << c.name;
                did = "leave";
            }
            if (const auto enters = bbb.Posted<BBBMsg2001>(); !enters.empty())
            {
                // Kind 1 means that the message carries the player's own place, so only then are
                // position and rotation compared.
                did = enters[0]->placementKind == 1 ? "enter here" : "enter";
                if (enters[0]->placementKind == 1)
                {
                    EXPECT_EQ(enters[0]->position, playerPosition) << c.name;
                    EXPECT_EQ(enters[0]->rotation.GetW(), 0.5f) << c.name;
                    EXPECT_EQ(enters[0]->rotation.GetY(), 0.5f) << c.name;
                }
            }
        }
        if (const GFxValue* notice = LastUI("ToggleTooltip"))
        {
            // The notice replaces entering, so it must not come together with a post to the
            // builder.
            EXPECT_TRUE(did.empty()) << c.name;
            EXPECT_EQ(notice->FindMember("iTime")->GetNumber(), 5000.0) << c.name;
            EXPECT_NE(Text(*notice, "strDialogText").find("modular build"), std::string::npos) << c.name;
            did = "notice";
        }
        EXPECT_EQ(did, c.expected) << c.name;
    }
}

TEST_F(CharacterTravelTest, MatchReportsReachOnlyTheHighestGMLevel)
{
    Player();
    MatchUpdate update;
    update.type = 3;
    update.data.SetInt32(u"score", 12);
    MatchResponse response;
    response.response = 4;
    // The same player is raised from level 8 to 9 and gets the same two messages each time, so the
    // level alone explains the difference.
    for (uint8_t level : {uint8_t{8}, uint8_t{9}})
    {
        SetGM(level);
        ClearRecords();
        player->iSendMessage(update);
        player->iSendMessage(response);
        if (level == 8)
        {
            EXPECT_TRUE(uiSends.empty());
            continue;
        }
        ASSERT_EQ(uiSends, (std::vector<std::string>{"SendChat", "SendChat"}));
        EXPECT_EQ(uiArgs[0].FindMember("chatChannel")->GetNumber(), 0.0);
        // The expected data part comes from the same WriteText call, so the check covers the
        // prefix and the join, "3:" with no blank after it, and does not fix the data's own text
        // form.
        EXPECT_EQ(Text(uiArgs[0], "chatVal"), "Match update: 3:" + Narrow(update.data.WriteText()));
        EXPECT_EQ(Text(uiArgs[1], "chatVal"), "Match response: 4");
    }
}
} // namespace
