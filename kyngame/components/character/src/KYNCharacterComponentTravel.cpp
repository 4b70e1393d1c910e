/*
 * Turns game messages sent to a character into calls on the UI, config, level, camera and build
 * mode interfaces. HandleUIMessage is the entry point: it answers simple displays itself and
 * passes world entry, zone travel and build mode to the methods below it. A zone transfer pauses
 * the player's controls and shows the loading screen, and both stay that way until
 * ZoneTransferFinished arrives. The map list that can refuse a transfer is itself put into the
 * config by an earlier message. mGMLevel is the state most decisions here share, since it lifts
 * the transfer and building limits and opens the match reports.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "client/GetCfgDataMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelMsg7236.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2002.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIMsg14072.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14074.h"
#include "kynui/UIMsg14089.h"
#include "kynui/UIMsg14096.h"
#include "kynui/UIPlayerAddedToWorld.h"
#include "platform/system/SystemDesktop.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/DisplayFloatyText.h"
#include "gamemessages/DisplayMessageBox.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/Help.h"
#include "gamemessages/InvalidZoneTransferList.h"
#include "gamemessages/MatchResponse.h"
#include "gamemessages/MatchUpdate.h"
#include "gamemessages/PlayerLoaded.h"
#include "gamemessages/SendActivitySummaryLeaderboardData.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ShowActivityCountdown.h"
#include "gamemessages/ShowActivitySummary.h"
#include "gamemessages/ShowBigHelp.h"
#include "gamemessages/ShowFlashingText.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/TransferToLastNonInstance.h"
#include "gamemessages/TransferToZone.h"
#include "gamemessages/ZoneTransferFinished.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"

#include <string>
#include <vector>

namespace
{
// The one map where a player without GM rights may build outside a modular build area.
constexpr uint16_t kFreeBuildMap = 1250;
constexpr int32_t kBuildNoticeMs = 5000;
constexpr uint8_t kMatchReportGMLevel = 9;
constexpr size_t kMatchLineLength = 255;
constexpr const char16_t* kBuildNotice =
    u"Showcases are coming soon! Until then, your building tool works only in modular build areas.";

// The cast is not checked at run time. The messageID tested by the switch is the sole proof of the
// type, so each case must name the same message in its label and in As.
template <typename Message> Message& As(GameMessageBase& message)
{
    return static_cast<Message&>(message);
}
} // namespace

// True means the message is of a kind known here, even if a condition made it do nothing, as for a
// transfer of a character that is not local. False is left for IDs without a case.
bool KYNCharacterComponent::HandleUIMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    // Displays.
    case DisplayFloatyText::kID:
    {
        // Lives on the stack and is passed by pointer, so the receiver must be done with it when
        // the send returns. Messages that are posted instead, as in ToggleBuildMode, are allocated
        // and handed over.
        UIMsg14073 floaty;
        floaty.text = As<DisplayFloatyText>(message).strText;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &floaty, KYN_MSG_SITE);
        return true;
    }
    case ShowFlashingText::kID:
    {
        UIMsg14074 flashing;
        flashing.text = As<ShowFlashingText>(message).text;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &flashing, KYN_MSG_SITE);
        return true;
    }
    case ShowBigHelp::kID:
    {
        const auto& help = As<ShowBigHelp>(message);
        UIMsg14072 screen;
        screen.helpScreen = help.helpScreen;
        screen.callbackClient = help.callbackClient;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &screen, KYN_MSG_SITE);
        return true;
    }
    case ShowActivityCountdown::kID:
    {
        UIMsg14096 countdown;
        countdown.show = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &countdown, KYN_MSG_SITE);
        return true;
    }
    case ShowActivitySummary::kID:
    {
        const auto& summary = As<ShowActivitySummary>(message);
        UIMsg14089 screen;
        screen.totalScore = summary.totalScore;
        screen.waveScore1 = summary.waveScore1;
        screen.waveScore2 = summary.waveScore2;
        screen.waveScore3 = summary.waveScore3;
        screen.waveScore4 = summary.waveScore4;
        screen.numShots = summary.numShots;
        screen.numKills = summary.numKills;
        screen.longestStreak = summary.longestStreak;
        screen.rewardMoney = summary.rewardMoney;
        screen.rewardItem1Name = summary.rewardItem1Name;
        screen.rewardItem1Image = summary.rewardItem1Image;
        screen.rewardItem1StackSize = summary.rewardItem1StackSize;
        screen.rewardItem2Name = summary.rewardItem2Name;
        screen.rewardItem2Image = summary.rewardItem2Image;
        screen.rewardItem2StackSize = summary.rewardItem2StackSize;
        screen.callbackObj = summary.callbackObj;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &screen, KYN_MSG_SITE);
        return true;
    }
    case SendActivitySummaryLeaderboardData::kID:
        UpdateLeaderboardUIInformation(As<SendActivitySummaryLeaderboardData>(message));
        return true;
    case Help::kID:
        ShowFirstTimeHelp(As<Help>(message).iHelpID);
        return true;
    case DisplayTooltip::kID:
    {
        const auto& tooltip = As<DisplayTooltip>(message);
        GFxValue args;
        // The sender decides through bTranslate whether strText is looked up in the translator or
        // shown as it is. DisplayMessageBox below has no such switch and translates its text each
        // time.
        args.GetOrCreateMember("strDialogText")
            .SetStringW(tooltip.bTranslate ? GetKYNTranslator().Translate(tooltip.strText.c_str()).c_str()
                                           : tooltip.strText.c_str());
        args.GetOrCreateMember("strImageName").SetStringW(tooltip.strImageName.c_str());
        args.GetOrCreateMember("iTime").SetNumber(tooltip.iTime);
        args.GetOrCreateMember("bShow").SetBoolean(tooltip.bShow);
        SendUIMessage("ToggleTooltip", std::move(args));
        return true;
    }
    case DisplayMessageBox::kID:
    {
        const auto& box = As<DisplayMessageBox>(message);
        GFxValue args;
        args.GetOrCreateMember("text").SetStringW(GetKYNTranslator().Translate(box.text.c_str()).c_str());
        args.GetOrCreateMember("bShow").SetBoolean(box.bShow);
        args.GetOrCreateMember("imageID").SetNumber(box.imageID);
        // Sent as text because a GFx number is a double, which is exact for whole numbers up to
        // 2^53. A larger object ID could be rounded, and the answer would then go to the wrong
        // object.
        args.GetOrCreateMember("callbackClient").SetString(std::to_string(box.callbackClient).c_str());
        args.GetOrCreateMember("strIdentifier").SetStringW(box.identifier.c_str());
        SendUIMessage("DisplayMessageBox", std::move(args));
        return true;
    }
    // Entering the world.
    case AddedtoWorld::kID:
        OnAddedToWorld();
        return true;
    case FinishedLoadingScene::kID:
    {
        // The owner hears PlayerLoaded for any character that finishes loading. The zone control
        // object is told for the local one alone, and just if the zone has such an object.
        PlayerLoaded loaded;
        loaded.playerID = OwnerID();
        SendToOwner(loaded);
        if (IsLocal())
        {
            if (const KYNOBJID zoneControl = ZoneControlID(); zoneControl != 0)
            {
                FinishedLoadingScene finished;
                SendToObject(zoneControl, finished);
            }
        }
        return true;
    }
    // Zone travel.
    case TransferToZone::kID:
        // A transfer for another player's character counts as handled but starts nothing, since
        // the pause and the loading screen belong to this client's player.
        if (IsLocal())
        {
            const auto& transfer = As<TransferToZone>(message);
            StartZoneTransfer(transfer.zoneID, transfer.bCheckTransferAllowed);
        }
        return true;
    case InvalidZoneTransferList::kID:
    {
        // These keys are read back by IsTransferRefused and StartZoneTransfer, so their spelling
        // must match there. Until this message has arrived, those lookups see what the config held
        // before.
        const auto& list = As<InvalidZoneTransferList>(message);
        // The server's word for this run only: added when missing, never saved.
        SetCfgDataMsg set;
        set.cfgData.SetWString(u"INVALIDMAPTRANSFERLIST", list.InvalidMapTransferList);
        set.cfgData.SetWString(u"CUSTOMERFEEDBACKURL", list.CustomerFeedbackURL);
        set.cfgData.SetBool(u"CUSTOMERFEEDBACKONEXIT", list.bCustomerFeedbackOnExit);
        set.cfgData.SetBool(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER",
                            list.bCustomerFeedbackOnInvalidMapTransfer);
        set.create = true;
        set.systemOnly = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &set, KYN_MSG_SITE);
        return true;
    }
    case TransferToLastNonInstance::kID:
        if (IsLocal())
        {
            // Just freezes the player and covers the screen. No level change is requested here, in
            // contrast to StartZoneTransfer.
            PauseForTransfer(true);
        }
        return true;
    case ZoneTransferFinished::kID:
        // Ends the pause and the loading screen, whichever of the two transfer messages began
        // them. There is no check for the local character on this path.
        PauseForTransfer(false);
        return true;
    case ToggleBBB::kID:
    {
        const auto& toggle = As<ToggleBBB>(message);
        ToggleBuildMode(static_cast<int32_t>(toggle.action), toggle.buildInWorld);
        return true;
    }
    // Match reports, for the highest GM level only.
    case MatchResponse::kID:
        // Compares for exactly 9, so a level above or below it sees no report. The message still
        // counts as handled.
        if (mGMLevel == kMatchReportGMLevel)
        {
            SendChatLine(0, KynFormat(u"Match response: %d", As<MatchResponse>(message).response)
                                .substr(0, kMatchLineLength));
        }
        return true;
    case MatchUpdate::kID:
        if (mGMLevel == kMatchReportGMLevel)
        {
            const auto& update = As<MatchUpdate>(message);
            const std::u16string data = update.data.WriteText();
            SendChatLine(
                0, KynFormat(u"Match update: %d:%s", update.type, data.c_str()).substr(0, kMatchLineLength));
        }
        return true;
    default:
        return false;
    }
}

void KYNCharacterComponent::SendChatLine(int32_t channel, const std::u16string& text) const
{
    GFxValue args = ChatLineArgs(text, channel);
    SendUIMessage("SendChat", std::move(args));
}

// Registers the owner for position and rotation updates with one message per event type, then
// announces the player to the UI, and last passes the currency on. The amount handed to
// setCurrency is mCurrency itself, so the balance is repeated and not raised.
void KYNCharacterComponent::OnAddedToWorld()
{
    for (const UIUpdateEventType event :
         {UIUpdateEventType::POSITION_CHANGE, UIUpdateEventType::ROTATION_CHANGE})
    {
        SetRegistrationForUIUpdate registration;
        registration.eEventType = event;
        registration.bRegister = true;
        registration.iMinimapObjType = 1;
        SendToOwner(registration);
    }
    UIPlayerAddedToWorld added;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &added, KYN_MSG_SITE);
    SetCurrency refresh;
    refresh.currency = mCurrency;
    refresh.source = 0;
    setCurrency(refresh, true);
}

// The ready mark is set for every character, but the build mode and camera steps touch things this
// client has once, so they run for the local character alone.
void KYNCharacterComponent::OnPlayerReady()
{
    mPlayerReady = true;
    if (!IsLocal())
    {
        return;
    }
    // Build mode that is still active is left first, with leaveMode 2 instead of the 0 used in
    // ToggleBuildMode, and BBBMsg2002 follows. Both are sent directly, so they go out in this
    // order and ahead of the camera messages.
    if (IsBuildModeActive())
    {
        BBBDeactivateMsg leave;
        leave.leaveMode = 2;
        Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &leave, KYN_MSG_SITE);
        BBBMsg2002 again;
        Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &again, KYN_MSG_SITE);
    }
    CameraMsg3032 gameplay;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &gameplay, KYN_MSG_SITE);
    // The gameplay camera takes its own pitch range back after the zone's camera volumes.
    CameraMsg3072 pitchRange;
    // The index is read from the first camera message after it was sent, so the two sends cannot
    // be swapped.
    pitchRange.cameraIndex = gameplay.index;
    pitchRange.reset = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &pitchRange, KYN_MSG_SITE);
}

// Build mode state is not kept in this class. It is asked for each time, and the answer comes back
// in the message's active field.
bool KYNCharacterComponent::IsBuildModeActive() const
{
    BBBMsg2003 building;
    Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &building, KYN_MSG_SITE);
    return building.active;
}

bool KYNCharacterComponent::IsTransferRefused(uint16_t zoneID) const
{
    GetCfgDataMsg refused;
    // Setting the key in the request names the entry that is wanted, and the value is then read
    // from the same cfgData.
    refused.cfgData.SetWString(u"INVALIDMAPTRANSFERLIST", u"");
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &refused, KYN_MSG_SITE);
    std::vector<std::u16string> tokens;
    TokenizeWString(tokens, refused.cfgData.GetWString(u"INVALIDMAPTRANSFERLIST"), u",");
    for (const std::u16string& token : tokens)
    {
        // The list is plain text, so "1200,1300" refuses zone 1300 at its second token. Each
        // number is cut to 16 bits to match zoneID, which makes 66736 equal to 1200. A token
        // without digits reads as 0 and would match zone 0.
        if (static_cast<uint16_t>(static_cast<uint32_t>(WideToInt(token))) == zoneID)
        {
            return true;
        }
    }
    return false;
}

// A refused transfer returns before anything is paused, so the player keeps control in the current
// zone.
void KYNCharacterComponent::StartZoneTransfer(uint16_t zoneID, bool checkAllowed)
{
    // The list is consulted last, and just when the sender asked for the check and the player has
    // GM level 0. Any higher level travels without the config being asked.
    if (checkAllowed && mGMLevel == 0 && IsTransferRefused(zoneID))
    {
        NetworkRequestCharacterListMsg characters;
        Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &characters, KYN_MSG_SITE);
        // Asks for both feedback settings in one message. The page is opened when the flag is true
        // and the address is not empty.
        GetCfgDataMsg feedback;
        feedback.cfgData.SetWString(u"CUSTOMERFEEDBACKURL", u"");
        feedback.cfgData.SetBool(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER", false);
        Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &feedback, KYN_MSG_SITE);
        const std::u16string page = feedback.cfgData.GetWString(u"CUSTOMERFEEDBACKURL");
        // The server writes this address: only a checked web page is handed to the desktop.
        if (feedback.cfgData.GetBool(u"CUSTOMERFEEDBACKONINVALIDMAPTRANSFER") && !page.empty())
        {
            SystemDesktop::OpenWebPage(std::u16string_view(page));
        }
        return;
    }
    SetUserCtrlCompPause pause;
    pause.bPaused = true;
    SendToOwner(pause);
    // The present zone is fetched before the transfer goes out because it travels along as
    // previousZoneID.
    LevelGetCurrentZoneIDMsg current;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &current, KYN_MSG_SITE);
    LevelMsg7236 transfer;
    transfer.previousZoneID = current.zoneID;
    // Starts from a default zone ID and sets the map alone, so instance and clone keep their
    // default values and nothing carries over from the current zone.
    transfer.loadedZoneID = KynZoneID();
    transfer.loadedZoneID.mapID = zoneID;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &transfer, KYN_MSG_SITE);
    ShowLoadingScreen(true);
}

void KYNCharacterComponent::ShowLoadingScreen(bool visible) const
{
    GFxValue args;
    args.GetOrCreateMember("visible").SetBoolean(visible);
    SendUIMessage("ToggleLoadingScreen", std::move(args));
}

// Ties the control pause to the loading screen so that the two begin and end together.
// StartZoneTransfer does the first half itself, because its level message has to go between them.
void KYNCharacterComponent::PauseForTransfer(bool paused)
{
    SetUserCtrlCompPause pause;
    pause.bPaused = paused;
    SendToOwner(pause);
    ShowLoadingScreen(paused);
}

// What happens depends on the action and the present mode. While building, TOGGLE and EXIT leave
// and ENTER does nothing; while not building, TOGGLE and ENTER try to enter and EXIT does nothing.
void KYNCharacterComponent::ToggleBuildMode(int32_t action, bool buildInWorld)
{
    constexpr int32_t kEnter = static_cast<int32_t>(BBBAction::ENTER);
    constexpr int32_t kLeave = static_cast<int32_t>(BBBAction::EXIT);
    constexpr int32_t kToggle = static_cast<int32_t>(BBBAction::TOGGLE);
    if (IsBuildModeActive())
    {
        if (action == kToggle || action == kLeave)
        {
            auto leave = std::make_unique<BBBDeactivateMsg>();
            leave->leaveMode = 0;
            Table().PostInterfaceMessage(KYN_INTERFACE_BBB, 0.0f, std::move(leave), KYN_MSG_SITE);
        }
        return;
    }
    if (action != kToggle && action != kEnter)
    {
        return;
    }
    // Reached just on the way in, so a player can leave build mode on any map. With GM level 0,
    // map 1250 goes on and map 1200 gets the notice for 5000 ms; level 1 or higher passes
    // everywhere.
    if (mGMLevel == 0 && CurrentMapID() != kFreeBuildMap)
    {
        DisplayGenericTooltip(kBuildNoticeMs, kBuildNotice);
        return;
    }
    auto enter = std::make_unique<BBBMsg2001>();
    // Building in the world starts at the local character's place. Its ID is asked for first,
    // because the position and rotation requests are addressed to it and not to this component's
    // owner. Otherwise the placement fields keep their defaults.
    if (buildInWorld)
    {
        KYNMsg5004 local;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        GetPosition position;
        SendToObject(local.localCharacterID, position);
        GetRotation rotation;
        SendToObject(local.localCharacterID, rotation);
        enter->placementKind = 1;
        enter->position = position.pos;
        // This constructor takes W first, unlike the X-first order in which the previous rotation
        // is stored.
        enter->rotation = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
    }
    // The post takes ownership of the message, so its placement must be complete by now and enter
    // is null afterwards.
    Table().PostInterfaceMessage(KYN_INTERFACE_BBB, 0.0f, std::move(enter), KYN_MSG_SITE);
}
