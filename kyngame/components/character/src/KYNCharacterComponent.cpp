/*
 * Keeps a character's own state, such as currency, reputation, activity and visited maps, and
 * exchanges it by messages with the owner object, the UI and the zone control object. Startup
 * joins the character to the game object interface and registers its messages, with extra ones and
 * two UI handlers for the local player; Shutdown leaves again and takes those handlers back. Run
 * counts time and polls the local player's death state on each call. Smashable chains and votes
 * per day live once per process behind Shared(), so a change there reaches every character.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5031.h"
#include "kyngame/KYNMsg5032.h"
#include "kyngame/components/character/RespawnTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddPendingCurrency.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/CharacterNeedsTransition.h"
#include "gamemessages/CheckSmashchainOverride.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisplayFloatyText.h"
#include "gamemessages/DisplayMessageBox.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetCharGuildInfo.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEditorLevel.h"
#include "gamemessages/GetEmoteLockState.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetLastCustomBuild.h"
#include "gamemessages/GetLastLogout.h"
#include "gamemessages/GetLastPropModDisplayTime.h"
#include "gamemessages/GetLastRespawnCheckpoint.h"
#include "gamemessages/GetLocationsVisited.h"
#include "gamemessages/GetMaxCurrency.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPlayerReady.h"
#include "gamemessages/GetPlayerTarget.h"
#include "gamemessages/GetPlayerZoneStatistic.h"
#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetReputation.h"
#include "gamemessages/GetRequiresNameResubmission.h"
#include "gamemessages/GetSelectedPotentialInteraction.h"
#include "gamemessages/GetTimePlayed.h"
#include "gamemessages/GetTimesRequestedSmash.h"
#include "gamemessages/GetTooltipFlag.h"
#include "gamemessages/GetTooltipsDisabled.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GuildRenderName.h"
#include "gamemessages/Help.h"
#include "gamemessages/InvalidZoneTransferList.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsResurrecting.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/MatchResponse.h"
#include "gamemessages/MatchUpdate.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/ModularBuildBegin.h"
#include "gamemessages/ModularBuildEnd.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayerExit.h"
#include "gamemessages/PlayerReachedRespawnCheckpoint.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PrepareForPossession.h"
#include "gamemessages/PropertyNeedsGMAttention.h"
#include "gamemessages/PropertyVisibilityChanged.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/ResponseSmashPlayer.h"
#include "gamemessages/SendActivitySummaryLeaderboardData.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetCurrentActivity.h"
#include "gamemessages/SetEmoteLockState.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetLastCustomBuild.h"
#include "gamemessages/SetLastPropModDisplayTime.h"
#include "gamemessages/SetMaxCurrency.h"
#include "gamemessages/SetNeedsTransition.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerAllowedRespawn.h"
#include "gamemessages/SetPlayerInteraction.h"
#include "gamemessages/SetPlayerTarget.h"
#include "gamemessages/SetPossessedObject.h"
#include "gamemessages/SetRequiresNameResubmission.h"
#include "gamemessages/SetSelectedPotentialInteraction.h"
#include "gamemessages/SetTooltipFlag.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShowActivityCountdown.h"
#include "gamemessages/ShowActivitySummary.h"
#include "gamemessages/ShowBigHelp.h"
#include "gamemessages/ShowFlashingText.h"
#include "gamemessages/SmashedObject.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/ToggleTooltips.h"
#include "gamemessages/TransferToLastNonInstance.h"
#include "gamemessages/TransferToZone.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "gamemessages/UpdateReputation.h"
#include "gamemessages/ZoneTransferFinished.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr float kUIHandlerPriority = 1.0f;
// Startup adds the two handlers under these names and Shutdown removes them by the same names, so
// both must use the constants.
constexpr const char* kTutorialFlagHandler = "SetTutorialFlagFromUI";
constexpr const char* kContextMenuHandler = "RequestPlayerContextMenu";
constexpr int32_t kIconActivity = 200;

// What every character shares: the smashable chains and the votes a day.
struct CharacterProcessValues
{
    // Filled by LoadDataFromTemplate; an empty list means the chains have still to be loaded.
    std::list<SmashableChainRecord> chains;
    // Set on the first attempt to read the votes, whether or not a row was found.
    bool votesRead = false;
    int32_t votesPerDay = KYNCharacterComponent::kDefaultVotesPerDay;
};

// Declared ahead because Shared() registers this function and the function itself calls Shared().
void ResetCharacterProcessValues();

// Function-local statics put off the construction until the first use and keep the reset hook tied
// to it: whoever touches the values has also registered their reset.
CharacterProcessValues& Shared()
{
    static CharacterProcessValues values;
    // The comma expression runs AddReset and yields true, so the initialiser of a static registers
    // the hook exactly once.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetCharacterProcessValues), true);
    (void)resettable;
    return values;
}

void ResetCharacterProcessValues()
{
    // Assigns into the same object, so references to it stay valid, while the chains are emptied
    // and votesRead falls back to false. The next character built then reads the votes again, and
    // the next template load fills the chains again.
    Shared() = CharacterProcessValues();
}

// Currency goes to the UI as text: a double holds whole numbers exactly only up to 2^53, less than
// an int64_t can carry.
std::string DecimalText(int64_t value)
{
    return std::to_string(value);
}

} // namespace

KYNCharacterComponent::KYNCharacterComponent(KYNInterfaceTable* table, const KYNMannikColors* colours)
    : KYNMannikComponent(-1, table, colours)
{
    SetAvatarGender(1);
    // Uses the table passed in. The first character built does the read; later ones return at once
    // until a process reset.
    GetVotesPerDayFrom(table);
    Activate();
}

KYNCharacterComponent::~KYNCharacterComponent() = default;

int32_t KYNCharacterComponent::GetVotesPerDay()
{
    return Shared().votesPerDay;
}

// Looks up the number of votes once per process. Without a row the default stays in force and is
// not looked up again before a reset.
void KYNCharacterComponent::GetVotesPerDayFrom(KYNInterfaceTable* table)
{
    CharacterProcessValues& shared = Shared();
    if (shared.votesRead)
    {
        return;
    }
    // Marked before the query, so a missing row does not cause a new query for each character.
    shared.votesRead = true;
    KYNMsg5001 row;
    row.tableName = u"WorldConfig";
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row != nullptr)
    {
        // Reads straight into the shared value, which GetVotesPerDay returns from then on.
        GetDBValueInt32(row.row, u"WorldConfig", u"character_votes_per_day", shared.votesPerDay);
    }
}

const std::list<SmashableChainRecord>& KYNCharacterComponent::GetSmashableChains()
{
    return Shared().chains;
}

// False without an owner, so the code for the local player is skipped on a component that is not
// attached.
bool KYNCharacterComponent::IsLocal() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

// Zero stands for no owner.
KYNOBJID KYNCharacterComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// False means either no owner or that the owner did not accept the message. Callers that read a
// reply out of the message, as Run does, must test the result first, or they would take the
// initial fields for an answer.
bool KYNCharacterComponent::SendToOwner(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message);
}

// Wraps the caller's message instead of making a new one, so reply fields can be read from the
// same object afterwards. Shutdown tests for a zero id before it calls this.
bool KYNCharacterComponent::SendToObject(KYNOBJID target, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(target, message);
    return SendToGameObjects(TablePointer(), wrapper);
}

// The result of the send is not checked: if nothing fills in the zone, the map id the message
// started with is returned.
uint16_t KYNCharacterComponent::CurrentMapID() const
{
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    return zone.zoneID.mapID;
}

// Zero means there is no zone control object; Shutdown then skips its notice.
KYNOBJID KYNCharacterComponent::ZoneControlID() const
{
    KYNMsg5005 zoneControl;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zoneControl, KYN_MSG_SITE);
    return zoneControl.zoneControlID;
}

void KYNCharacterComponent::ReRenderNameBillboard() const
{
    ::ReRenderNameBillboard rerender;
    // The message type needs its leading :: above, because this method has the same name and hides
    // it.
    SendToOwner(rerender);
}

// Lends the message by address, so it has to live until the send returns.
void KYNCharacterComponent::DeliverToCharacters(GameMessageBase& message) const
{
    KYNMsg5032 every;
    every.message = &message;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &every, KYN_MSG_SITE);
}

// Attaches the component to its owner, which must not be null since it is used without a test. The
// order of the steps matters: the base class comes first, then the shared data, then the joining,
// and only then the messages and the UI handlers. The branches on IsLocalPlayer decide which
// messages a character registers at all.
void KYNCharacterComponent::Startup(KYNGameObject* owner)
{
    // Runs before the rest, which relies on the base class for registering messages and for
    // GetOwner.
    KYNMannikComponent::Startup(owner);
    // Without reload this is cheap for later characters: it returns as soon as the shared list
    // holds a chain.
    LoadDataFromTemplate(false);
    owner->SetIsCharacter(true);

    KYNMsg5031 join;
    join.objectID = owner->GetObjectID();
    join.object = owner;
    // Shutdown sends the same message with false here, so each joining has its counterpart.
    join.registerObject = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &join, KYN_MSG_SITE);

    // Registers a run of messages with a null handler. Types that have a handler method in this
    // class are registered one by one between the groups, which keeps the whole list in a single
    // sequence.
    auto group = [this](std::initializer_list<const GameMessageBase*> messages)
    {
        for (const GameMessageBase* message : messages)
        {
            RegisterMessage(message, nullptr);
        }
    };
    // These objects serve only as samples of their type for the registration. Being static, they
    // are built once, are shared by all characters and keep the addresses passed to group valid
    // after Startup returns. The leading :: selects the global message type even where a method of
    // the class has the same name.
    static const ::SetPlayerAllowedRespawn setPlayerAllowedRespawn;
    static const ::GetTimePlayed getTimePlayed;
    static const ::Die die;
    static const ::GetCurrency getCurrency;
    static const ::SetCurrency setCurrencyMessage;
    static const ::GetMaxCurrency getMaxCurrency;
    static const ::SetMaxCurrency setMaxCurrency;
    static const ::PickupCurrency pickupCurrency;
    static const ::AddPendingCurrency addPendingCurrency;
    static const ::SetGMLevel setGMLevel;
    static const ::GetGMLevel getGMLevel;
    static const ::GetPlayerInteraction getPlayerInteraction;
    static const ::GetSelectedPotentialInteraction getSelectedPotentialInteraction;
    static const ::SetPossessedObject setPossessedObject;
    static const ::GetPossessedObject getPossessedObject;
    static const ::SetCurrentActivity setCurrentActivity;
    static const ::GetCurrentActivity getCurrentActivity;
    static const ::SetTooltipFlag setTooltipFlag;
    static const ::GetTooltipFlag getTooltipFlag;
    static const ::GetEntitysTarget getEntitysTarget;
    static const ::PlayerReady playerReady;
    static const ::GetPlayerReady getPlayerReady;
    static const ::GetCharGuildInfo getCharGuildInfo;
    static const ::SmashedObject smashedObject;
    static const ::CheckSmashchainOverride checkSmashchainOverride;
    static const ::GetEditorLevel getEditorLevel;
    static const ::SetEmoteLockState setEmoteLockState;
    static const ::GetEmoteLockState getEmoteLockState;
    static const ::UpdateReputation updateReputation;
    static const ::GetReputation getReputation;
    static const ::GetLocationsVisited getLocationsVisited;
    static const ::AdjustVotesLeft adjustVotesLeft;
    static const ::GetVotesLeft getVotesLeft;
    static const ::GetAccountID getAccountID;
    static const ::GetLastLogout getLastLogout;
    static const ::GetLastPropModDisplayTime getLastPropModDisplayTime;
    static const ::SetLastPropModDisplayTime setLastPropModDisplayTime;
    static const ::GetPVPStatus getPVPStatus;
    static const ::IsValidPVPTarget isValidPVPTarget;
    static const ::SetLastCustomBuild setLastCustomBuild;
    static const ::GetLastCustomBuild getLastCustomBuild;
    static const ::PlayerReachedRespawnCheckpoint playerReachedRespawnCheckpoint;
    static const ::GetLastRespawnCheckpoint getLastRespawnCheckpoint;
    static const ::GetPlayerZoneStatistic getPlayerZoneStatistic;
    static const ::ModifyPlayerZoneStatistic modifyPlayerZoneStatistic;
    static const ::GetTimesRequestedSmash getTimesRequestedSmash;
    static const ::GetObjectReportInfo getObjectReportInfo;
    group({&setPlayerAllowedRespawn,
           &getTimePlayed,
           &die,
           &getCurrency,
           &setCurrencyMessage,
           &getMaxCurrency,
           &setMaxCurrency,
           &pickupCurrency,
           &addPendingCurrency,
           &setGMLevel,
           &getGMLevel,
           &getPlayerInteraction,
           &getSelectedPotentialInteraction,
           &setPossessedObject,
           &getPossessedObject,
           &setCurrentActivity,
           &getCurrentActivity,
           &setTooltipFlag,
           &getTooltipFlag,
           &getEntitysTarget,
           &playerReady,
           &getPlayerReady,
           &getCharGuildInfo});
    // The handler receives a GameMessageBase and casts it to the concrete type without a check, so
    // each method must be paired with its own message type here.
    RegisterMessage(smashedObject, &KYNCharacterComponent::OnSmashedObject);
    group({&checkSmashchainOverride, &getEditorLevel, &setEmoteLockState, &getEmoteLockState});
    RegisterMessage(updateReputation, &KYNCharacterComponent::msgUpdateReputation);
    group({&getReputation, &getLocationsVisited, &adjustVotesLeft, &getVotesLeft, &getAccountID,
           &getLastLogout, &getLastPropModDisplayTime, &setLastPropModDisplayTime, &getPVPStatus,
           &isValidPVPTarget, &setLastCustomBuild, &getLastCustomBuild, &playerReachedRespawnCheckpoint,
           &getLastRespawnCheckpoint, &getPlayerZoneStatistic, &modifyPlayerZoneStatistic,
           &getTimesRequestedSmash});
    RegisterMessage(getObjectReportInfo, &KYNCharacterComponent::msgGetObjectReportInfo);

    // Screen texts, tooltips, help, zone transfers and picking concern only the player at this
    // machine, so other characters do not register them.
    if (owner->IsLocalPlayer())
    {
        static const ::DisplayFloatyText displayFloatyText;
        static const ::DisplayTooltip displayTooltip;
        static const ::ShowActivityCountdown showActivityCountdown;
        static const ::DisplayMessageBox displayMessageBox;
        static const ::ShowActivitySummary showActivitySummary;
        static const ::SendActivitySummaryLeaderboardData sendActivitySummaryLeaderboardData;
        static const ::ShowFlashingText showFlashingText;
        static const ::AddedtoWorld addedtoWorld;
        static const ::SetPlayerInteraction setPlayerInteraction;
        static const ::SetSelectedPotentialInteraction setSelectedPotentialInteraction;
        static const ::Help help;
        static const ::ToggleTooltips toggleTooltips;
        static const ::GetTooltipsDisabled getTooltipsDisabled;
        static const ::ShowBigHelp showBigHelp;
        static const ::TransferToZone transferToZone;
        static const ::InvalidZoneTransferList invalidZoneTransferList;
        static const ::TransferToLastNonInstance transferToLastNonInstance;
        static const ::GetRequiresNameResubmission getRequiresNameResubmission;
        static const ::SetRequiresNameResubmission setRequiresNameResubmission;
        static const ::DisplayZoneSummary displayZoneSummary;
        static const ::TerminateInteraction terminateInteraction;
        static const ::SetPickingTarget setPickingTarget;
        static const ::ModularBuildBegin modularBuildBegin;
        static const ::ModularBuildEnd modularBuildEnd;
        group({&displayFloatyText, &displayTooltip, &showActivityCountdown, &displayMessageBox,
               &showActivitySummary, &sendActivitySummaryLeaderboardData, &showFlashingText, &addedtoWorld});
        RegisterMessage(setPlayerInteraction, &KYNCharacterComponent::msgSetPlayerInteraction);
        group({&setSelectedPotentialInteraction, &help, &toggleTooltips, &getTooltipsDisabled, &showBigHelp,
               &transferToZone, &invalidZoneTransferList, &transferToLastNonInstance,
               &getRequiresNameResubmission, &setRequiresNameResubmission});
        RegisterMessage(displayZoneSummary, &KYNCharacterComponent::OnDisplayZoneSummary);
        RegisterMessage(terminateInteraction, &KYNCharacterComponent::msgTerminateInteraction);
        RegisterMessage(setPickingTarget, &KYNCharacterComponent::msgSetPickingTarget);
        RegisterMessage(modularBuildBegin, &KYNCharacterComponent::msgModularBuildBegin);
        RegisterMessage(modularBuildEnd, &KYNCharacterComponent::msgModularBuildEnd);
    }
    else
    {
        static const ::GuildRenderName guildRenderName;
        static const ::PVPRenderName pvpRenderName;
        // Registered only for the characters of other players.
        group({&guildRenderName, &pvpRenderName});
    }
    static const ::PrepareForPossession prepareForPossession;
    static const ::FinishedLoadingScene finishedLoadingScene;
    static const ::GetCharIsInGuild getCharIsInGuild;
    static const ::ZoneTransferFinished zoneTransferFinished;
    static const ::ToggleBBB toggleBBB;
    static const ::PropertyNeedsGMAttention propertyNeedsGMAttention;
    static const ::PropertyVisibilityChanged propertyVisibilityChanged;
    static const ::GetPlayerTarget getPlayerTarget;
    static const ::SetPlayerTarget setPlayerTarget;
    static const ::GetPriorityPickListType getPriorityPickListType;
    static const ::CharacterNeedsTransition characterNeedsTransition;
    static const ::ResponseSmashPlayer responseSmashPlayer;
    static const ::SetNeedsTransition setNeedsTransition;
    static const ::MatchResponse matchResponse;
    static const ::MatchUpdate matchUpdate;
    group(
        {&prepareForPossession, &finishedLoadingScene, &getCharIsInGuild, &zoneTransferFinished, &toggleBBB});
    RegisterMessage(propertyNeedsGMAttention, &KYNCharacterComponent::OnPropertyNeedsGMAttention);
    RegisterMessage(propertyVisibilityChanged, &KYNCharacterComponent::OnPropertyVisibilityChanged);
    group({&getPlayerTarget, &setPlayerTarget, &getPriorityPickListType, &characterNeedsTransition,
           &responseSmashPlayer, &setNeedsTransition, &matchResponse, &matchUpdate});

    if (owner->IsLocalPlayer())
    {
        // The delegate holds a plain pointer to this component along with mUILifetime. Shutdown
        // builds the delegate again from the same method and lifetime to name the handler it wants
        // removed.
        UIAddMessageHandlerMsg tutorial(
            kTutorialFlagHandler,
            UIDelegate(this, &KYNCharacterComponent::HandleSetTutorialFlagFromUI, mUILifetime));
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &tutorial, KYN_MSG_SITE);
        UIAddMessageHandlerMsg menu(
            kContextMenuHandler,
            UIDelegate(this, &KYNCharacterComponent::OnRequestPlayerContextMenu, mUILifetime));
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &menu, KYN_MSG_SITE);
        // Created here for the local player alone, so code that uses the query must stay on the
        // local path or test for null.
        mProximityQuery = std::make_unique<KYNMsg5002>();
        mProximityQuery->radius = kProximityRadius;
        mProximityQuery->areaKind = 1;
        mProximityQuery->secondMask = true;
    }
    // The map the character starts on counts as visited; the object report lists the set for the
    // local player.
    mVisitedMaps.insert(CurrentMapID());
}

// Takes over args: the value is moved into the message, and the caller should not read it
// afterwards.
void KYNCharacterComponent::SendUIMessage(const char* name, GFxValue&& args) const
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

// Loads the smashable chain into the process-wide list. The index table supplies the id, the
// target templates and the continuous flag; the level table is then asked for the rows whose
// chainIndex equals that id. Every path returns true, even when the index row is missing, so the
// result does not tell whether a chain was loaded.
bool KYNCharacterComponent::LoadDataFromTemplate(bool reload)
{
    std::list<SmashableChainRecord>& chains = Shared().chains;
    if (reload)
    {
        // The list is shared, so a reload by one character takes the chains from all of them until
        // the new one is added.
        chains.clear();
    }
    // Loading again would add the same chain a second time.
    if (!chains.empty())
    {
        return true;
    }
    constexpr const char16_t* kIndexTable = u"SmashableChainIndex";
    constexpr const char16_t* kLevelTable = u"SmashableChain";
    KYNMsg5001 first;
    first.tableName = kIndexTable;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &first, KYN_MSG_SITE);
    // The list stays empty here, so the next character to start tries again.
    if (first.row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, kIndexTable, -1);
        return true;
    }
    SmashableChainRecord chain;
    std::u16string targetGroup;
    int32_t continuous = 0;
    GetDBValueInt32(first.row, kIndexTable, u"id", chain.id);
    GetDBValueWString(first.row, kIndexTable, u"targetGroup", targetGroup);
    GetDBValueInt32(first.row, kIndexTable, u"continuous", continuous);
    chain.continuous = continuous != 0;
    std::vector<std::u16string> targets;
    // A group of "12,40" gives two target templates, 12 and 40.
    TokenizeWString(targets, targetGroup, u",");
    for (const std::u16string& target : targets)
    {
        chain.targetTemplates.push_back(WideToInt(target));
    }
    // The wrapper owns the returned rows, so it has to live until the loop below has read them.
    GameMsgWrapper<GetDataCacheObjects> levels(0);
    levels.msg.type = kLevelTable;
    levels.msg.keyname = u"chainIndex";
    levels.msg.key = chain.id;
    SendToGameObjects(TablePointer(), levels);
    for (const auto& [key, row] : levels.msg.objects)
    {
        int32_t number = 0;
        GetDBValueInt32(row.get(), kLevelTable, u"chainLevel", number);
        // A chain has four levels; a row for another number has no place in it.
        if (number < 1 || number > SmashableChainRecord::kLevels)
        {
            GetKynLogger().LogF(3, u"Smashable chain %d: level %d ignored", chain.id, number);
            continue;
        }
        // Levels count from 1 and the array from 0: level 3 goes to levels[2]. Placing by number
        // makes the order of the rows irrelevant, and a level without a row keeps its initial
        // values.
        SmashableChainLevel& level = chain.levels[static_cast<size_t>(number - 1)];
        // Set before the column is read, so one smash is the starting value.
        level.smashCount = 1;
        GetDBValueInt32(row.get(), kLevelTable, u"lootMatrixID", level.lootMatrixID);
        GetDBValueInt32(row.get(), kLevelTable, u"rarityTableIndex", level.rarityTableIndex);
        GetDBValueInt32(row.get(), kLevelTable, u"currencyIndex", level.currencyIndex);
        GetDBValueInt32(row.get(), kLevelTable, u"currencyLevel", level.currencyLevel);
        GetDBValueInt32(row.get(), kLevelTable, u"smashCount", level.smashCount);
        GetDBValueInt32(row.get(), kLevelTable, u"timeLimit", level.timeLimit);
    }
    // Added only once it is complete, so the list never shows a chain whose levels are still being
    // read.
    chains.push_back(std::move(chain));
    return true;
}

// Advances the character by one frame. Session time and the chain time limit run for every
// character, while the interaction check and the two death checks are for the local player only.
// Each PushScope needs its PopScope, so an early return must not be added in between.
void KYNCharacterComponent::Run(uint32_t timeMs, float frameTime)
{
    GetPerfProfiler().PushScope("KYNCharacterComponent::Run");
    mSessionSeconds += frameTime;
    if (IsLocal())
    {
        CheckForInteractions(timeMs);
        // Waits for the end of death by asking the owner on every frame. An unanswered question
        // leaves mIsDead set, so it is asked again on the next frame.
        if (mIsDead)
        {
            IsDead dead;
            if (SendToOwner(dead) && !dead.bDead)
            {
                // Sent once, on the frame in which the owner first reports being alive, since the
                // flag is cleared right after it.
                UnHideEquipedWeapon weapon;
                SendToOwner(weapon);
                mIsDead = false;
            }
        }
        // A single check on request: a player who is dead and not already resurrecting gets the
        // respawn timer and is hidden.
        if (mCheckResurrection)
        {
            IsDead dead;
            const bool deadAnswered = SendToOwner(dead);
            IsResurrecting resurrecting;
            // Asks about resurrecting only after a confirmed death; the && skips the second
            // message otherwise. An unanswered question therefore counts against starting a
            // respawn.
            const bool resurrectingAnswered = deadAnswered && dead.bDead && SendToOwner(resurrecting);
            if (resurrectingAnswered && !resurrecting.bResurrecting)
            {
                // There is no Die message at this point, so the default animation sets the delay.
                SetupRespawn(nullptr);
                SetVisible hide;
                hide.visible = false;
                SendToOwner(hide);
            }
            // Cleared whatever the answers were, otherwise a timer would be started on each
            // following frame.
            mCheckResurrection = false;
        }
    }
    RunChainTimeLimit(timeMs);
    GetPerfProfiler().PopScope();
}

// Starts the respawn timer so that it fires when the death animation is over. The message may be
// null; false means the character is not the local player and no timer was started.
bool KYNCharacterComponent::SetupRespawn(const Die* message)
{
    if (!IsLocal())
    {
        return false;
    }
    // The null test has to come first, as deathType is read through the pointer. A message without
    // a death type falls back to "death" as well.
    const std::u16string animation =
        message != nullptr && !message->deathType.empty() ? message->deathType : std::u16string(u"death");
    // The default delay is passed along for the length lookup.
    const float delay =
        ComponentTimers::AnimationLength(OwnerID(), animation, RespawnTimer::kDefaultDelay, TablePointer());
    // Ownership of the timer moves to ComponentTimers; nothing here keeps a pointer with which to
    // cancel it.
    ComponentTimers::Start(delay, std::make_unique<RespawnTimer>(TablePointer()), TablePointer());
    return true;
}

// Turns a source number into the word the UI expects. The position in the list is the number, so
// new names belong at the end: 1 gives "chest", 11 gives "brick".
const char* KYNCharacterComponent::CurrencySourceName(int32_t source)
{
    static const char* const kNames[] = {"none",     "chest",       "mission", "mail",
                                         "currency", "achievement", "trade",   "quickbuild",
                                         "deletion", "activity",    "pickup",  "brick"};
    // Numbers outside the list, such as -1 or 12, give "none" and never read past the array.
    return source >= 0 && source < static_cast<int32_t>(std::size(kNames)) ? kNames[source] : "none";
}

// Stores a new balance and, for the local player, tells the UI and counts collected coins. The
// message carries the balance itself, not a change: with 100 held, a message of 130 gives a delta
// of 30. The force flag lets an unchanged balance through, which refreshes the UI with a delta of
// 0 and counts no coins.
void KYNCharacterComponent::setCurrency(const SetCurrency& message, bool force)
{
    if (message.currency == mCurrency && !force)
    {
        return;
    }
    // Wrapping arithmetic: a forged pair of extremes must not be undefined.
    const int64_t delta =
        static_cast<int64_t>(static_cast<uint64_t>(message.currency) - static_cast<uint64_t>(mCurrency));
    // Must follow the delta, which needs the old balance. The cap applies to all characters: with
    // a maximum of 120, a message of 150 stores 120.
    mCurrency = std::min(message.currency, mCurrencyMax);
    // Other characters only have their balance stored; what follows is display and statistics for
    // this player.
    if (!IsLocal())
    {
        return;
    }
    UISendMessage update;
    update.name.SetString("SetCurrency");
    update.args.GetOrCreateMember("currency").SetString(DecimalText(mCurrency).c_str());
    update.args.GetOrCreateMember("currencyDelta").SetString(DecimalText(delta).c_str());
    // For bricks the UI also gets a starting point on the screen, worked out from the world
    // position in the message.
    if (message.source == kSourceBrick)
    {
        RenderGetScreenSizeMsg screen;
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
        CameraWorldToScreenMsg project;
        project.point = message.position;
        // If the projection fails, starting_point is left out and the rest of the update still
        // goes to the UI.
        if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &project, KYN_MSG_SITE))
        {
            const double width = screen.width;
            const double height = screen.height;
            GFxValue& start = update.args.GetOrCreateMember("starting_point");
            start.GetOrCreateMember("x").SetNumber(width * project.x);
            // Turns the vertical axis over, since the projection is scaled from the other edge: at
            // height 720, a y of 0.25 becomes 720 - 180 = 540. The x value needs only scaling, so
            // 0.5 of 1280 is 640.
            start.GetOrCreateMember("y").SetNumber(height - height * project.y);
        }
    }
    update.args.GetOrCreateMember("source").SetString(CurrencySourceName(message.source));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &update, KYN_MSG_SITE);
    // Spending gives a negative delta and leaves the statistic alone.
    if (delta > 0)
    {
        ModifyPlayerZoneStatistic coins;
        coins.zoneID = CurrentMapID();
        coins.statName = u"CoinsCollected";
        coins.statValue = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(delta)));
        // Marks the value as an amount to add and not as a new total.
        coins.bSet = false;
        SendToOwner(coins);
    }
}

// Brings icon, animation set and effect into line with mCurrentActivity. The caller must have
// stored the new activity already and passes in the old one, because the old one decides whether
// the icon has to go.
void KYNCharacterComponent::OnActivityChanged(int32_t previousActivity)
{
    // The second test keeps the icon when activity 5 is followed by 5 again.
    if (previousActivity == 5 && previousActivity != mCurrentActivity)
    {
        SetIconAboveHead off;
        off.iconType = kIconActivity;
        off.bIconOff = true;
        SendToOwner(off);
    }
    switch (mCurrentActivity)
    {
    case 1:
        // The flag keeps a repeated activity 1 from starting the effect twice; it is cleared
        // wherever the effect is stopped.
        if (!mRebuildEffectPlaying)
        {
            PlayFXEffect rebuild;
            rebuild.name = "rebuild";
            rebuild.effectType = u"rebuild-idle";
            SendToOwner(rebuild);
            mRebuildEffectPlaying = true;
        }
        break;
    case 2:
    {
        SetAnimationSet set;
        set.strSet = u"activity-SG";
        // Pushes a set, which the default case takes off again with bPush false.
        set.bPush = true;
        SendToOwner(set);
        break;
    }
    case 5:
    {
        SetIconAboveHead icon;
        icon.iconType = kIconActivity;
        SendToOwner(icon);
        break;
    }
    // Any activity without a case of its own restores the plain look: the animation set is popped
    // on each pass, but the effect is stopped only if this component started it.
    default:
    {
        SetAnimationSet set;
        set.bPush = false;
        SendToOwner(set);
        if (mRebuildEffectPlaying)
        {
            StopFXEffect stop;
            // Has to equal the name given to PlayFXEffect, as the name is what identifies the
            // effect.
            stop.name = "rebuild";
            SendToOwner(stop);
            mRebuildEffectPlaying = false;
        }
        break;
    }
    }
}

// Stops the rebuild effect when the character leaves scope. Clearing the flag lets a later
// activity 1 start it again and makes a second call harmless.
void KYNCharacterComponent::OnLeaveScope()
{
    if (mRebuildEffectPlaying)
    {
        StopFXEffect stop;
        stop.name = "rebuild";
        SendToOwner(stop);
        mRebuildEffectPlaying = false;
    }
}

// Detaches the character from the world: the possessed object is released, then the character
// leaves the game object interface, the zone control object hears of the exit, and the UI handlers
// go last. All of it needs the owner's id, so this must run while the owner is still attached.
void KYNCharacterComponent::Shutdown()
{
    if (mPossessedObject != 0)
    {
        ChangePossession release;
        // An owner id of zero frees the object.
        release.ownerID = 0;
        SendToObject(mPossessedObject, release);
        // Reset so that a second call does not release the object again.
        mPossessedObject = 0;
    }
    KYNMsg5031 leave;
    // Mirrors the joining in Startup, with the same id and object.
    leave.objectID = OwnerID();
    leave.object = GetOwner();
    leave.registerObject = false;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &leave, KYN_MSG_SITE);
    if (const KYNOBJID zoneControl = ZoneControlID(); zoneControl != 0)
    {
        PlayerExit exit;
        exit.playerID = OwnerID();
        SendToObject(zoneControl, exit);
    }
    // The same condition under which Startup added the handlers, so nothing is removed that was
    // not added.
    if (IsLocal())
    {
        // Posted and not sent: the message is allocated and handed over, because unlike a message
        // on the stack it can outlive this call.
        Table().PostInterfaceMessage(
            KYN_INTERFACE_UI, kUIHandlerPriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(
                kTutorialFlagHandler,
                UIDelegate(this, &KYNCharacterComponent::HandleSetTutorialFlagFromUI, mUILifetime)),
            KYN_MSG_SITE);
        Table().PostInterfaceMessage(
            KYN_INTERFACE_UI, kUIHandlerPriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(
                kContextMenuHandler,
                UIDelegate(this, &KYNCharacterComponent::OnRequestPlayerContextMenu, mUILifetime)),
            KYN_MSG_SITE);
    }
}

// Takes the value as the new total, not as a change: 40 followed by 25 leaves 25. The cast depends
// on this method being registered for UpdateReputation only.
bool KYNCharacterComponent::msgUpdateReputation(GameMessageBase& message)
{
    mReputation = static_cast<UpdateReputation&>(message).iReputation;
    return true;
}

// Adds a "Character" section to the report of the object. The value tree belongs to the sender and
// is filled in place. Private figures such as currency, votes and visited maps are added only for
// the local player, and rows for ids that are zero are left out.
bool KYNCharacterComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    // Without a tree there is nothing to fill, yet the message counts as handled.
    if (info == nullptr)
    {
        return true;
    }
    const bool local = IsLocal();
    GFxValue& report = info->GetOrCreateMember("Character");
    // Writes 64-bit figures as text so that large values are not rounded on their way through a
    // double.
    auto text = [&report](const char* label, int64_t value)
    { report.GetOrCreateMember(label).SetInt64AsString(value); };
    // The report is a list of rows, so the two target rows may share their label.
    auto idRow = [&report](const char* label, KYNOBJID id)
    {
        // Zero means no object, so the report shows no row in place of a meaningless 0.
        if (id != 0)
        {
            report.GetOrCreateMember(label).SetUInt64AsString(id);
        }
    };
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    text("Character's account ID", mAccountID);
    text("Last log out time", mLastLogout);
    text("Last property moderation display time", mLastPropModDisplayTime);
    // Counted by Run since this component was created, unlike the total for the local player
    // below.
    report.GetOrCreateMember("Seconds played this session").SetNumber(mSessionSeconds);
    if (local)
    {
        report.GetOrCreateMember("Total number of seconds played").SetNumber(mTimePlayed);
        report.GetOrCreateMember("Number of votes remaining today").SetNumber(mVotesLeft);
        text("Total currency", mCurrency);
        text("Currency able to be picked up", mPendingCurrency);
        report.GetOrCreateMember("Tooltip flags value").SetUInt64AsString(mTooltipFlags);
        // Tested first because asking for the member would already create an empty section.
        if (!mVisitedMaps.empty())
        {
            GFxValue& visited = report.GetOrCreateMember("Visited Location");
            int32_t number = 1;
            for (uint16_t map : mVisitedMaps)
            {
                // Numbered from 1 in the order of the container, giving "Locations 1", "Locations
                // 2" and so on. The number is only a label; the map id is the value.
                const std::string label = "Locations " + std::to_string(number++);
                visited.GetOrCreateMember(label.c_str()).SetNumber(map);
            }
        }
    }
    report.GetOrCreateMember("Is a GM").SetBoolean(mIsGM);
    report.GetOrCreateMember("Editor enabled").SetBoolean(mEditorEnabled);
    report.GetOrCreateMember("Has tooltips disabled").SetBoolean(mTooltipsDisabled);
    report.GetOrCreateMember("Has PVP flag turned on").SetBoolean(mPVPEnabled);
    report.GetOrCreateMember("Minigame Team").SetNumber(MinigameTeam(OwnerID()));
    report.GetOrCreateMember("GM Level").SetNumber(mGMLevel);
    report.GetOrCreateMember("Editor Level").SetNumber(mEditorLevel);
    idRow("Current Interaction Object ID", mCurrentInteraction);
    idRow("Current Selected Interaction Object ID", mSelectedPotentialInteraction);
    idRow("Current Selected Interaction Player ID", mSelectedInteractionPlayer);
    idRow("Current possessed Object ID", mPossessedObject);
    idRow("Current Target Object ID", mPlayerTarget);
    idRow("Current Target Object ID", mInteractionTarget);
    // The name depends on the id: with a guild id of zero neither row appears, even if a name is
    // still stored.
    if (mGuildID != 0)
    {
        report.GetOrCreateMember("Guild ID").SetUInt64AsString(mGuildID);
        report.GetOrCreateMember("Guild Name").SetStringW(mGuildName.c_str());
    }
    text("Reputation", mReputation);
    report.GetOrCreateMember("Current Activity Type").SetNumber(mCurrentActivity);
    return true;
}
