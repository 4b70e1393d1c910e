/*
 * Shows a property plaque's management window and turns the player's choices there into game
 * messages. An open request claims the one window for this plaque, reads the zone and the property
 * record, and sends the UI a single argument object. While the record is missing, the UI gets a
 * placeholder, a query goes out, and Run repeats the open request later. UI callbacks become
 * property updates, moderation actions or log requests. The window's owner is one process-wide ID
 * shared by all plaques, and CloseUI releases it just for the plaque that claimed it.
 */
#include "kyngame/components/building/KYNPropertyManagementComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTimeText.h"

#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/OpenPropertyManagement.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/PropertyEditorEnd.h"
#include "gamemessages/PropertyModerationAction.h"
#include "gamemessages/PropertyModerationActionResponse.h"
#include "gamemessages/PropertyModerationLogRequest.h"
#include "gamemessages/PropertyModerationLogResponse.h"
#include "gamemessages/QueryPropertyData.h"
#include "gamemessages/SendPropertyPlaqueVisUpdate.h"
#include "gamemessages/SendPropertyPopulationToClient.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/UpdateProperty.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <string>

namespace
{
// Object ID of the plaque that holds the window, or 0 when none does; shared, so one plaque can
// see another's claim.
KYNOBJID sWindowOwner = 0;

void ResetManagementProcessValues()
{
    sWindowOwner = 0;
}

// Indexed directly by the result code of a moderation response, so the order must not change: 0 is
// success, 10 is not enough coins, 14 is the last. Entry 1 also serves codes outside the table, so
// it must stay the general failure.
constexpr const char16_t* kResultKeys[] = {
    u"UGG_PROPMOD_Success",
    u"UGG_PROPMOD_Fail",
    u"UGG_PROPMOD_Invalid_action",
    u"UGG_PROPMOD_No_character_id",
    u"UGG_PROPMOD_Bad_character_id",
    u"UGG_PROPMOD_Invalid_action_owner",
    u"UGG_PROPMOD_Invalid_action_nonowner",
    u"UGG_PROPMOD_Plaque_has_no_property_id",
    u"UGG_PROPMOD_Invalid_player_account",
    u"UGG_PROPMOD_Couldnt_charge_player",
    u"UGG_PROPMOD_Not_enough_coins",
    u"UGG_PROPMOD_Models_need_approved",
    u"UGG_PROPMOD_Moderation_already_requested",
    u"UGG_PROPMOD_Moderator_going_to_review",
    u"UGG_PROPMOD_Must_edit_first",
};

struct Requirement
{
    const char* title;
    int32_t mission;
};

// Indexed by the record's requiredAchievement. The mission IDs skip 269 and 277, so they can't be
// computed from the index: 8 gives 276 but 9 gives 278. Entry 0 means no requirement. The vendor
// component keeps the same missions in the same order, so change both tables together.
constexpr Requirement kRequirements[] = {
    {"None", 0},
    {"Builder", 268},
    {"Craftsman", 270},
    {"Senior Builder", 271},
    {"Journeyman", 272},
    {"Master Builder", 273},
    {"Architect", 274},
    {"Senior Architect", 275},
    {"Master Architect", 276},
    {"Visionary", 278},
    {"Exemplar", 279},
};

constexpr int32_t kThumbnails = 19;

// These values go out as the action of a moderation message and are also compared with the
// record's moderationStatus, so both must keep the same numbering.
enum ModerationAction : int32_t
{
    kWithdraw = 0,
    kOwnerRequest = 1,
    kPlayerRequest = 2,
    kApprove = 4,
    kReject = 5,
};

using C = KYNPropertyManagementComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<GetConfigData>, &C::msgGetConfigData},
    {&MessagePrototype<OpenPropertyManagement>, &C::msgOpenPropertyManagement},
    {&MessagePrototype<PropertyModerationActionResponse>, &C::msgPropertyModerationActionResponse},
    {&MessagePrototype<PropertyModerationLogResponse>, &C::msgPropertyModerationLogResponse},
    {&MessagePrototype<GetInteraction>, &C::msgGetInteraction},
    {&MessagePrototype<GetPriorityPickListType>, &C::msgGetPriorityPickListType},
    {&MessagePrototype<SetBuildMode>, &C::msgSetBuildMode},
    {&MessagePrototype<SendPropertyPopulationToClient>, &C::msgSendPropertyPopulationToClient},
    {&MessagePrototype<SendPropertyPlaqueVisUpdate>, &C::msgSendPropertyPlaqueVisUpdate},
};

// The first word of the locale's date and time of a calendar time.
std::u16string FirstWordOfLocalTime(int64_t time)
{
    const time_t value = static_cast<time_t>(time);
    struct tm local;
    // A 64-bit time that doesn't survive the cast to time_t, or that localtime_r can't convert,
    // gives an empty string.
    if (static_cast<int64_t>(value) != time || ::localtime_r(&value, &local) == nullptr)
    {
        return {};
    }
    char text[128];
    const size_t length = std::strftime(text, sizeof(text), "%c", &local);
    // strftime returns 0 when the text doesn't fit, and the buffer's contents are then
    // unspecified; building from the length makes that case an empty string.
    const std::string all(text, length);
    const size_t start = all.find_first_not_of(' ');
    if (start == std::string::npos)
    {
        return {};
    }
    // In the C locale "Thu Jan  1 00:00:00 1970" yields "Thu". When no further space follows, find
    // returns npos and the oversized count makes substr run to the end.
    return UTF8ToWString(all.substr(start, all.find(' ', start) - start));
}
} // namespace

KYNPropertyManagementComponent::KYNPropertyManagementComponent(int32_t componentID, KYNInterfaceTable* table,
                                                               KYNTranslator* translator)
    : PropertyComponentBase(componentID, table, translator)
{
    // A function-local static is initialised once, so the reset is registered once however many
    // plaques are built.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetManagementProcessValues), true);
    (void)resettable;
    Activate();
}

KYNPropertyManagementComponent::~KYNPropertyManagementComponent()
{
    // The registered callbacks lead to this object's methods, so they have to be withdrawn before
    // it is gone.
    CloseUI(false);
}

KYNOBJID KYNPropertyManagementComponent::GetWindowOwner()
{
    return sWindowOwner;
}

const char16_t* KYNPropertyManagementComponent::ModerationResultKey(int32_t result)
{
    return result >= 0 && result < static_cast<int32_t>(std::size(kResultKeys)) ? kResultKeys[result]
                                                                                : kResultKeys[1];
}

bool KYNPropertyManagementComponent::LoadConfigData(const KynNameValue& configData)
{
    mPropertyName = configData.GetWString(u"propertyName");
    return false;
}

void KYNPropertyManagementComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
}

// Repeats the open request after the retry delay. msgOpenPropertyManagement has no clock, so it
// leaves mRetryTime at 0 and the first frame here sets the deadline; a later frame past it sends
// the request.
void KYNPropertyManagementComponent::Run(uint32_t timeMs, float)
{
    if (!mRetryPending)
    {
        return;
    }
    if (mRetryTime == 0)
    {
        mRetryTime = timeMs + kRetryMs;
        return;
    }
    if (timeMs > mRetryTime)
    {
        // The flag drops before the send because the open handler raises it again when the record
        // is still missing; clearing it afterwards would end the retries.
        mRetryPending = false;
        mRetryTime = timeMs + kRetryMs;
        OpenPropertyManagement open;
        iSendMessage(open);
    }
}

bool KYNPropertyManagementComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& config = static_cast<GetConfigData&>(message).configData;
    config.SetWString(u"propertyName", mPropertyName);
    config.SetInt32(u"mapID", static_cast<int32_t>(mMapID));
    return true;
}

// Claims the window by registering the UI callbacks. It returns early even when this plaque is
// already the owner, so repeated opens don't register them twice.
void KYNPropertyManagementComponent::OpenUI()
{
    if (sWindowOwner != 0)
    {
        return;
    }
    // Every callback is offered even when one is refused; the window is this plaque's once any of them is
    // held, so that closing it takes back the ones that were.
    bool accepted = AddHandler("PropertyManagementSelected", Handler(&C::onPropertyManagementSelected));
    // AddHandler stands to the left of ||, so short-circuiting can't skip it after an earlier
    // success.
    accepted = AddHandler("UpdateLocalPropertyValues", Handler(&C::onUpdateLocalPropertyValues)) || accepted;
    accepted = AddHandler("ReqModLog", Handler(&C::HandleModLogRequestFromUI)) || accepted;
    accepted = AddHandler("GMModResponse", Handler(&C::HandleGMModResponse)) || accepted;
    accepted = AddHandler("ModReq", Handler(&C::HandleModRequest)) || accepted;
    accepted = AddHandler("SetUnmod", Handler(&C::SetUnmoderated)) || accepted;
    if (accepted)
    {
        sWindowOwner = OwnID();
    }
}

// Leaves another plaque's claim alone. fromSelection is true when the call comes from inside the
// PropertyManagementSelected callback, and it is passed on for that callback's removal alone.
void KYNPropertyManagementComponent::CloseUI(bool fromSelection)
{
    if (sWindowOwner == 0 || sWindowOwner != OwnID())
    {
        return;
    }
    RemoveHandler("PropertyManagementSelected", Handler(&C::onPropertyManagementSelected), fromSelection);
    RemoveHandler("UpdateLocalPropertyValues", Handler(&C::onUpdateLocalPropertyValues));
    RemoveHandler("ReqModLog", Handler(&C::HandleModLogRequestFromUI));
    RemoveHandler("GMModResponse", Handler(&C::HandleGMModResponse));
    RemoveHandler("ModReq", Handler(&C::HandleModRequest));
    RemoveHandler("SetUnmod", Handler(&C::SetUnmoderated));
    sWindowOwner = 0;
}

// Reports whether the query succeeded. data is overwritten in both cases, so a caller that ignores
// the result works with whatever the message held.
bool KYNPropertyManagementComponent::PropertyDataOf(KYNOBJID objectID, PropertyData& data) const
{
    GetPropertyData get;
    const bool ready = ToObject(objectID, get);
    data = get.data;
    return ready;
}

// Opens the window, or refreshes it when this plaque already owns it, which is how a retry
// replaces the placeholder with real values.
bool KYNPropertyManagementComponent::msgOpenPropertyManagement(GameMessageBase&)
{
    if (sWindowOwner != 0 && sWindowOwner != OwnID())
    {
        return false;
    }
    OpenUI();
    // The zone has to be read before the arguments are built, since AddPropertyArgs makes the map
    // image name from mMapID.
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    mMapID = zone.zoneID.mapID;
    mCloneID = zone.zoneID.cloneID;
    const KYNOBJID player = LocalCharacter();
    PropertyData data;
    const bool ready = PropertyDataOf(OwnID(), data);
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("prefix").SetString("../../textures/ui/property/");
    args.GetOrCreateMember("mapName").SetString("Wait.dds");
    args.GetOrCreateMember("isReady").SetNumber(ready ? 1 : 0);
    if (ready)
    {
        AddPropertyArgs(args, data, player);
    }
    else
    {
        QueryPropertyData query;
        ToObject(OwnID(), query);
        // Zero makes Run start a fresh delay, so a deadline left from an earlier try can't fire at
        // once.
        mRetryTime = 0;
        mRetryPending = true;
    }
    args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    SendUI("TogglePropertyManagement", std::move(args));
    return true;
}

// Fills in the members that depend on the property record, overwriting the placeholder mapName.
// Coins, mission state, GM level, account and votes are asked of the player's object by message.
void KYNPropertyManagementComponent::AddPropertyArgs(GFxValue& args, const PropertyData& data,
                                                     KYNOBJID player) const
{
    GetCurrency currency;
    ToObject(player, currency);
    args.GetOrCreateMember("playersMoney").SetString(std::to_string(currency.currency).c_str());
    args.GetOrCreateMember("mapName").SetString(("M" + std::to_string(mMapID) + ".dds").c_str());
    const uint32_t number = data.zoneID.cloneID;
    // The remainder gives a clone the same picture each time: clone 40 gives 40 % 19 = 2, so
    // "thumbnail2".
    args.GetOrCreateMember("imageName")
        .SetString(("thumbnail" + std::to_string(number % kThumbnails)).c_str());
    args.GetOrCreateMember("propertyName").SetStringW(data.name.c_str());
    args.GetOrCreateMember("description").SetStringW(data.description.c_str());
    args.GetOrCreateMember("ownerName").SetStringW(data.ownerName.c_str());
    const std::u16string address = StringToWString(std::to_string(number)) + u" " + data.templateName;
    args.GetOrCreateMember("address").SetStringW(address.c_str());
    args.GetOrCreateMember("templateDescription").SetStringW(data.templateDescription.c_str());
    args.GetOrCreateMember("reputation").SetString(std::to_string(data.reputation).c_str());
    args.GetOrCreateMember("dueDate").SetStringW(formatDate(static_cast<int64_t>(data.dueDate)).c_str());
    args.GetOrCreateMember("isMine").SetBoolean(data.ownerID == player);
    args.GetOrCreateMember("isVisitor").SetBoolean(data.ownerID != player);
    args.GetOrCreateMember("isUnowned").SetBoolean(data.propertyID == 0);
    args.GetOrCreateMember("renew").SetNumber(data.renew);
    args.GetOrCreateMember("rent").SetNumber(data.rentCost);
    args.GetOrCreateMember("rentDuration")
        .SetStringW(formatRentalPeriod(Translator(), data.rentDurationType, data.rentDuration).c_str());
    args.GetOrCreateMember("rentaldate")
        .SetStringW(FirstWordOfLocalTime(static_cast<int64_t>(data.dueDate)).c_str());
    // Index 3 gives "Senior Builder" and mission 271. An index outside the table, such as -1 or
    // 11, falls back to entry 0, which shows "None" and counts as achieved.
    const int32_t index = data.requiredAchievement >= 0 &&
                                  data.requiredAchievement < static_cast<int32_t>(std::size(kRequirements))
                              ? data.requiredAchievement
                              : 0;
    args.GetOrCreateMember("repAchievementReq").SetString(kRequirements[index].title);
    bool hasAchievement = index == 0;
    if (!hasAchievement)
    {
        GetMissionState state;
        state.missionID = kRequirements[index].mission;
        ToObject(player, state);
        hasAchievement = (state.missionState & kCompletedMission) != 0;
    }
    args.GetOrCreateMember("hasAchievement").SetBoolean(hasAchievement);
    // With cloneLimit25 at 3 and cloneLimit27 at 5 the clone test passes, and clonesMessage below
    // reports 2. Coins equal to the rent are enough, and a propertyType other than 0 is not
    // buyable.
    args.GetOrCreateMember("isBuyable")
        .SetBoolean(data.propertyType == 0 && data.cloneLimit25 < data.cloneLimit27 &&
                    currency.currency >= data.rentCost && hasAchievement);
    GetGMLevel gm;
    const bool answered = ToObject(player, gm);
    args.GetOrCreateMember("isGM").SetBoolean(answered && gm.bIsGM && gm.ucGMLevel > 0);
    GetAccountID account;
    ToObject(player, account);
    // Accounts are compared, not characters, so another character on the owner's account can't
    // vote either.
    args.GetOrCreateMember("canVote").SetBoolean(
        static_cast<uint64_t>(account.accountID) != data.ownerAccountID && data.propertyID != 0);
    args.GetOrCreateMember("clonesMessage").SetNumber(data.cloneLimit27 - data.cloneLimit25);
    GetVotesLeft votes;
    ToObject(player, votes);
    args.GetOrCreateMember("playerVotesLeft").SetNumber(votes.votesLeft);
    args.GetOrCreateMember("propertyVotesEarned").SetNumber(data.votesEarned);
    args.GetOrCreateMember("moderationStatus").SetNumber(data.moderationStatus);
    args.GetOrCreateMember("propertyType").SetNumber(data.propertyType);
}

void KYNPropertyManagementComponent::onPropertyManagementSelected(const GFxValue& args)
{
    // Without this, a pending retry would reopen the window the player has just closed.
    mRetryPending = false;
    CloseUI(true);
    PropertyData data;
    PropertyDataOf(OwnID(), data);
    if (!FlagOf(args, "affirm"))
    {
        return;
    }
    UpdateProperty update;
    update.name = TextOf(args, "name");
    update.description = TextOf(args, "description");
    update.renew = IntOf(args, "renew");
    // Only a change goes to the server.
    if (update.name != data.name || update.description != data.description || update.renew != data.renew)
    {
        ToObject(OwnID(), update);
    }
}

// Sends the values without comparing them with the record and without releasing the window. The
// description arrives under "desc" here, but under "description" in onPropertyManagementSelected.
void KYNPropertyManagementComponent::onUpdateLocalPropertyValues(const GFxValue& args)
{
    UpdateProperty update;
    update.name = TextOf(args, "name");
    update.description = TextOf(args, "desc");
    update.renew = IntOf(args, "renew");
    ToObject(OwnID(), update);
}

// Addresses the plaque that owns the window, or this one when no plaque does, and acts in the
// local character's name.
void KYNPropertyManagementComponent::SendModeration(int32_t action, const std::u16string& info) const
{
    PropertyModerationAction moderation;
    moderation.action = action;
    moderation.characterID = LocalCharacter();
    moderation.info = info;
    ToObject(sWindowOwner != 0 ? sWindowOwner : OwnID(), moderation);
}

// An owner's request is dropped while the status is already kOwnerRequest. A player's request has
// no such check, and it alone carries the text typed in the window.
void KYNPropertyManagementComponent::HandleModRequest(const GFxValue& args)
{
    const KYNOBJID window = sWindowOwner != 0 ? sWindowOwner : OwnID();
    PropertyData data;
    PropertyDataOf(window, data);
    const bool owner = FlagOf(args, "Owner");
    const int32_t action = owner ? kOwnerRequest : kPlayerRequest;
    if (owner && data.moderationStatus == kOwnerRequest)
    {
        return;
    }
    SendModeration(action, action == kPlayerRequest ? TextOf(args, "modText") : std::u16string());
}

// Sends the verdict unless the record already has it: approving at status 4 sends nothing, while
// rejecting there sends 5. Text goes along with a rejection alone.
void KYNPropertyManagementComponent::HandleGMModResponse(const GFxValue& args)
{
    const KYNOBJID window = sWindowOwner != 0 ? sWindowOwner : OwnID();
    PropertyData data;
    PropertyDataOf(window, data);
    const int32_t action = FlagOf(args, "approve") ? kApprove : kReject;
    if (data.moderationStatus == action)
    {
        return;
    }
    SendModeration(action, action == kReject ? TextOf(args, "modText") : std::u16string());
}

// Sends action 0 unless the status is 0 already. It addresses this plaque directly, where
// SendModeration would prefer the window's owner.
void KYNPropertyManagementComponent::SetUnmoderated(const GFxValue&)
{
    PropertyData data;
    PropertyDataOf(OwnID(), data);
    if (data.moderationStatus == 0)
    {
        return;
    }
    PropertyModerationAction moderation;
    moderation.action = kWithdraw;
    moderation.characterID = LocalCharacter();
    ToObject(OwnID(), moderation);
}

void KYNPropertyManagementComponent::HandleModLogRequestFromUI(const GFxValue& args)
{
    // Casting a double that is NaN, infinite or too large to an integer is undefined, so the value
    // is checked and capped before the cast. 2.7 becomes 2, -5 and NaN become 0, and 5e12 becomes
    // 1e9, which also fits the 32-bit resultCount.
    const double number = NumberOf(args, "numRecords");
    // A whole number of records or seconds, none below 0.
    const int64_t n =
        std::isfinite(number) && number > 0.0 ? static_cast<int64_t>(std::min(number, 1.0e9)) : 0;
    PropertyModerationLogRequest request;
    if (FlagOf(args, "days"))
    {
        // The request reaches back n seconds from now, n itself and not n days: the log request has always
        // carried it so.
        request.resultCount = 0;
        // Stops at 0 when n exceeds the current time.
        request.startingDate = std::max<int64_t>(0, Now() - n);
    }
    else
    {
        request.resultCount = static_cast<uint32_t>(n);
        request.startingDate = 0;
    }
    ToObject(sWindowOwner != 0 ? sWindowOwner : OwnID(), request);
}

void KYNPropertyManagementComponent::SendChat(const std::u16string& text) const
{
    SendChatLine(kChatChannel, text);
}

bool KYNPropertyManagementComponent::msgPropertyModerationActionResponse(GameMessageBase& message)
{
    const auto result = static_cast<int32_t>(static_cast<PropertyModerationActionResponse&>(message).result);
    SendChat(Translator().Translate(ModerationResultKey(result)));
    return true;
}

bool KYNPropertyManagementComponent::msgPropertyModerationLogResponse(GameMessageBase& message)
{
    SendChat(static_cast<PropertyModerationLogResponse&>(message).logEntries);
    return true;
}

bool KYNPropertyManagementComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type = InteractionType::PROPERTY_MANAGEMENT;
    return true;
}

// Claims the pick when kPickPriority is strictly higher, so on a tie the earlier claim stays. A
// visible plaque then writes its own type and priority; a hidden one writes type -1 but still
// raises the priority to kPickPriority.
bool KYNPropertyManagementComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    if (kPickPriority > pick.fCurrentPickTypePriority)
    {
        if (mPlaqueVisible)
        {
            pick.ePickType = kVisiblePlaquePickType;
            pick.fCurrentPickTypePriority = kVisiblePlaquePriority;
        }
        else
        {
            pick.ePickType = -1;
            pick.fCurrentPickTypePriority = kPickPriority;
        }
    }
    return true;
}

bool KYNPropertyManagementComponent::msgSetBuildMode(GameMessageBase& message)
{
    const auto& mode = static_cast<SetBuildMode&>(message);
    if (mode.bStart)
    {
        PropertyEditorBegin begin;
        begin.propertyObjectID = OwnID();
        ToObject(mode.playerID, begin);
    }
    else
    {
        PropertyEditorEnd end;
        ToObject(mode.playerID, end);
    }
    return true;
}

bool KYNPropertyManagementComponent::msgSendPropertyPopulationToClient(GameMessageBase& message)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("population")
        .SetNumber(static_cast<SendPropertyPopulationToClient&>(message).population);
    SendUI("UpdatePropertyManagementPopulation", std::move(args));
    return true;
}

// Stores the flag by which msgGetPriorityPickListType chooses between its two answers.
bool KYNPropertyManagementComponent::msgSendPropertyPlaqueVisUpdate(GameMessageBase& message)
{
    mPlaqueVisible = static_cast<SendPropertyPlaqueVisUpdate&>(message).visibility;
    return true;
}
