// The exhibit's player-facing side: placing a model (dropped on it or at a mission giver's request),
// confirming a replacement, voting, the information panels, and the Flash windows one exhibit at a time
// holds.
#include "kyngame/components/world/KYNExhibitComponent.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/world/ExhibitRegistry.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/ClientUse.h"
#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/ExhibitAttemptVote.h"
#include "gamemessages/ExhibitPlacementResponse.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/ExhibitVoteResponse.h"
#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/OldUseItemOn.h"
#include "gamemessages/OpenExhibitReplaceModelUI.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ReplaceShowcaseModel.h"
#include "gamemessages/SetShowcaseMissionNPCVals.h"
#include "gamemessages/UseItemOnClient.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <ctime>

namespace
{
// Sent as iTime with each tooltip: milliseconds, so the text stays up for 5 seconds.
constexpr int32_t kTooltipMs = 5000;
constexpr int32_t kDropResponseEffect = 256;
constexpr float kDropResponsePriority = 0.4f;
// The component_type a ComponentsRegistry row must have before GetIconList follows its
// component_id into RenderComponent.
constexpr int32_t kRenderComponentType = 2;

// Indexed by a blueprint's eCategory through Category(), so the order matters: 2 gives "Machine".
// Entry 0 is an empty text, the same as for an index outside the table.
const char16_t* const kCategories[] = {u"", u"Sculpture", u"Machine", u"Vehicle", u"Creature", u"Ambient"};

// Indexed by the response code of ExhibitPlacementResponse, 0 to 15, so 5 picks UGG_EP_Too_Large
// and a reordering would change what the player is told. Entry 0 keeps the codes aligned but is
// not shown: onModelPlacementResponse deals with success before it reads the table.
const char16_t* const kPlacementResponses[] = {u"UGG_EP_OK",
                                               u"UGG_EP_Queue_Full",
                                               u"UGG_EP_Wrong_Model",
                                               u"UGG_EP_Not_Enough_Coins",
                                               u"UGG_EP_Not_Enough_Imagination",
                                               u"UGG_EP_Too_Large",
                                               u"UGG_EP_Not_Optimized_Yet",
                                               u"UGG_EP_I_Cant_find_Your_Model",
                                               u"UGG_EP_Not_Approved_Yet",
                                               u"UGG_DE_MODEL_DOES_NOT_CONTAIN_PROPER_BRICKS",
                                               u"UGG_DE_MODEL_CONTAINS_IMPROPPER_BRICKS",
                                               u"UGG_DE_MODEL_DOES_NOT_CONTAIN_PROPER_BEHAVIORS",
                                               u"UGG_DE_MODEL_CONTAINS_IMPROPPER_BEHAVIORS",
                                               u"UGG_DE_MODEL_CONTAINS_WRONG_NUMBER_OF_BRICKS",
                                               u"UGG_DE_MODEL_NOT_CONNECTED_PROPERLY",
                                               u"UGG_DE_INVALID_RESPONSE_RECEIVED"};

// Indexed by the response code of ExhibitVoteResponse, 0 to 6, so 2 picks UGG_EV_No_Votes_Left. A
// new code needs its entry at the matching place; onVoteResponseOnClient drops codes past the end.
const char16_t* const kVoteResponses[] = {u"UGG_DE_VOTE_SUMMARY",       u"UGG_EV_Database_Failure",
                                          u"UGG_EV_No_Votes_Left",      u"UGG_EV_Needs_Moderation",
                                          u"UGG_EV_No_Global_Modifier", u"UGG_EV_No_Size_Modifier",
                                          u"UGG_EV_No_Owner_Found"};

const char16_t* const kDefaultShowcaseDescription =
    u"The description field in Quillmarks Dynamic UI needs to be updated with a description of this showcase";
// Already ends in the bar that closes an entry of the icon list, so GetIconList appends it as it
// stands, while an icon name from the database gets its bar there.
const char16_t* const kDefaultModelIcon = u"..\\..\\textures\\ui\\inventory\\model_icon.dds|";

// Both ends are checked because the index comes from blueprint data: -1 or 6 gives an empty text
// instead of a read outside the table.
const char16_t* Category(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(std::size(kCategories)) ? kCategories[index] : u"";
}

// A yes from a movie: true, or a number above 0.
bool IsYes(const GFxValue& arguments, const char* member)
{
    const GFxValue* value = arguments.FindMember(member);
    return value != nullptr && value->GetBool();
}

// The line break goes between errors only, so one error stands alone and three have two breaks. A
// string that is still empty at the end means that no check failed, which OpenPlacement relies on.
void AppendError(std::u16string& errors, const std::u16string& error)
{
    if (!errors.empty())
    {
        errors += u"<br>";
    }
    errors += error;
}

// An object without members, for the services that end a window and need no values.
GFxValue NoMembers()
{
    GFxValue none;
    none.SetObject();
    return none;
}

std::u16string Localised(const char16_t* key)
{
    return GetKYNTranslator().Translate(key);
}
} // namespace

// Asked for at each use instead of being kept, so the answer follows a change of the local
// character.
KYNOBJID KYNExhibitComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// The arguments are moved into the message, so a caller must fill a new value for its next call.
void KYNExhibitComponent::SendUI(const char* service, GFxValue&& args)
{
    UISendMessage send;
    send.name.SetString(service);
    send.args = std::move(args);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

void KYNExhibitComponent::ShowTooltip(const std::u16string& text)
{
    GFxValue args;
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(kTooltipMs);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendUI("ToggleTooltip", std::move(args));
}

void KYNExhibitComponent::AddHandler(const char* name, void (KYNExhibitComponent::*handler)(const GFxValue&))
{
    // The delegate is made of this object, the handler and mUILifetime. RemoveHandler builds its
    // own from the same three, so a handler has to be removed with the name and method it was
    // added with.
    UIAddMessageHandlerMsg add(name, UIDelegate(this, handler, mUILifetime));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
}

// Adding is sent at once but removing is posted, so the UI can still hold a handler for a while
// after the exhibit has cleared its own flag and given up its slot.
void KYNExhibitComponent::RemoveHandler(const char* name,
                                        void (KYNExhibitComponent::*handler)(const GFxValue&))
{
    // The UI removes it in its own run; the delegate's liveness keeps a movie call made before that from
    // reaching an exhibit that is gone.
    Table().PostInterfaceMessage(
        KYN_INTERFACE_UI, kRemovePriority,
        std::make_unique<UIRemoveMessageHandlerMsg>(name, UIDelegate(this, handler, mUILifetime)),
        KYN_MSG_SITE);
}

// Hooks
// ------------------------------------------------------------------------------------------------------

void KYNExhibitComponent::addUIHookPlacement()
{
    // The first exhibit to take the window keeps it: while a holder is recorded, a call adds
    // nothing, for this exhibit or another. Holders() is the record the exhibits share, and the
    // flag is this exhibit's own.
    if (mPlacementHooked || Holders().placement != 0)
    {
        return;
    }
    AddHandler("ExhibitPlace", &KYNExhibitComponent::onExhibitPlaceUI);
    AddHandler("ConfirmReplaceModel", &KYNExhibitComponent::onConfirmReplaceModelUI);
    Holders().placement = OwnerID();
    // The replacement answer is hooked along with the placement but outlives it. onExhibitPlaceUI
    // gives up the placement slot alone, so that a replacement question that follows the placement
    // still finds its handler.
    Holders().replacement = OwnerID();
    mPlacementHooked = true;
    mReplacementHooked = true;
}

// Voting has its own holder, so one exhibit can hold the voting window while another holds the
// placement window.
void KYNExhibitComponent::addUIHookVoting()
{
    if (mVotingHooked || Holders().voting != 0)
    {
        return;
    }
    AddHandler("ExhibitVote", &KYNExhibitComponent::onExhibitVoteUI);
    Holders().voting = OwnerID();
    mVotingHooked = true;
}

// Both the flag and the holder's ID must match, so an exhibit cannot free a slot that another one
// holds. The movie is told nothing here: this suits a window that has just answered, while
// closePlacementUI also ends one that is still open.
void KYNExhibitComponent::removeUIHookPlacement()
{
    if (!mPlacementHooked || Holders().placement != OwnerID())
    {
        return;
    }
    RemoveHandler("ExhibitPlace", &KYNExhibitComponent::onExhibitPlaceUI);
    Holders().placement = 0;
    mPlacementHooked = false;
}

void KYNExhibitComponent::removeUIHookVoting()
{
    if (!mVotingHooked || Holders().voting != OwnerID())
    {
        return;
    }
    RemoveHandler("ExhibitVote", &KYNExhibitComponent::onExhibitVoteUI);
    Holders().voting = 0;
    mVotingHooked = false;
}

// Called when the replacement question is answered, and by CloseReplacementUI when it is dropped;
// the placement slot is left as it is.
void KYNExhibitComponent::RemoveUIHookReplacement()
{
    if (!mReplacementHooked || Holders().replacement != OwnerID())
    {
        return;
    }
    RemoveHandler("ConfirmReplaceModel", &KYNExhibitComponent::onConfirmReplaceModelUI);
    Holders().replacement = 0;
    mReplacementHooked = false;
}

// The end message goes out only for the exhibit that holds the window, otherwise one exhibit could
// close a window opened for another. It must come before the unhooking, because afterwards the
// exhibit no longer counts as the holder.
void KYNExhibitComponent::closePlacementUI()
{
    if (mPlacementHooked && Holders().placement == OwnerID())
    {
        SendUI("ExhibitPlacementEnd", NoMembers());
        removeUIHookPlacement();
    }
}

void KYNExhibitComponent::closeVotingUI()
{
    if (mVotingHooked && Holders().voting == OwnerID())
    {
        SendUI("ExhibitVoteEnd", NoMembers());
        removeUIHookVoting();
    }
}

void KYNExhibitComponent::CloseReplacementUI()
{
    if (mReplacementHooked && Holders().replacement == OwnerID())
    {
        SendUI("ExhibitReplacementEnd", NoMembers());
        RemoveUIHookReplacement();
    }
}

// Placement
// ---------------------------------------------------------------------------------------------------

bool KYNExhibitComponent::IsExhibitable(KYNOBJID objectID)
{
    // A model item is known by its template. An object that does not answer GetZIM counts as not
    // exhibitable.
    GameMsgWrapper<GetZIM> zim(objectID);
    return SendToGameObjects(&Table(), zim) && zim.msg.objtemplate == kModelItemTemplate;
}

// Returns false only when the player is out of range. A refusal with a tooltip, or a drop while
// the window is taken, still returns true because the use has been dealt with.
bool KYNExhibitComponent::onUseItemOnClient(GameMessageBase& message)
{
    const KYNOBJID item = static_cast<UseItemOnClient&>(message).itemToUse;
    if (!proximityOK())
    {
        return false;
    }
    if (!mAcceptsDroppedModels)
    {
        ShowTooltip(Localised(u"UGG_DE_DOESNT_ACCEPT_DROPPED_MODELS"));
        return true;
    }
    // A drop made while any exhibit holds the placement window is ignored without a word, so the
    // model the player is deciding on is not exchanged behind the open window.
    if (Holders().placement != 0)
    {
        return true;
    }
    PlaceModel(item, Localised(u"UGG_EP_Not_Enough_Coins"), Localised(u"UGG_EP_Too_Large"));
    return true;
}

// Runs all the checks and collects their errors instead of stopping at the first, so the player
// sees everything that is wrong at once. The window opens in either case. Two of the texts come
// from the caller because a drop uses translated ones and a mission giver its own.
void KYNExhibitComponent::PlaceModel(KYNOBJID modelID, const std::u16string& notEnoughCoins,
                                     const std::u16string& tooLarge)
{
    std::u16string errors;
    if (modelID == 0 || !IsExhibitable(modelID))
    {
        AppendError(errors, Localised(u"UGG_EP_Purpose"));
    }
    GameMsgWrapper<GetCurrency> currency(LocalPlayer());
    if (!SendToGameObjects(&Table(), currency))
    {
        AppendError(errors, u"Technical difficulties 1");
    }
    else if (currency.msg.currency < static_cast<int64_t>(CostToDisplay(modelID)))
    {
        // Having exactly the cost is enough: with a cost of 50, 50 coins pass and 49 bring this
        // error.
        AppendError(errors, notEnoughCoins);
    }
    GameMsgWrapper<GetBlueprintMetadata> metadata(modelID);
    const BlueprintMetadata* model = SendToGameObjects(&Table(), metadata) ? metadata.msg.pMetadata : nullptr;
    if (model == nullptr)
    {
        AppendError(errors, u"Technical difficulties 2");
    }
    else
    {
        // The extents of the bounding box are compared axis by axis, without trying to turn the
        // model: 10 by 2 by 2 is too large for a limit of 5 by 20 by 20. A size equal to the limit
        // fits.
        const NiPoint3 size = model->vBoundsMax - model->vBoundsMin;
        if (size.x > mLargestModelSize.x || size.y > mLargestModelSize.y || size.z > mLargestModelSize.z)
        {
            AppendError(errors, tooLarge);
        }
    }
    OpenPlacement(modelID, errors, model);
}

void KYNExhibitComponent::OpenPlacement(KYNOBJID modelID, const std::u16string& errors,
                                        const BlueprintMetadata* metadata)
{
    // A model is remembered only when no check failed. It is kept twice because the placement and
    // the replacement are answered separately, and each answer clears its own copy.
    if (errors.empty())
    {
        mPendingPlacementModel = modelID;
        mPendingReplacementModel = modelID;
    }
    GFxValue args;
    // Without metadata the window still opens, with an empty name and a cost of 0, so that the
    // errors can be read.
    args.GetOrCreateMember("modelName").SetStringW(metadata != nullptr ? metadata->sName.c_str() : u"");
    args.GetOrCreateMember("costToDisplay").SetNumber(metadata != nullptr ? CostToDisplay(metadata->id) : 0);
    // Seconds to minutes: a reset time of 3600 is shown as 60.
    args.GetOrCreateMember("displayTimeInMinutes").SetNumber(mResetTime / 60);
    args.GetOrCreateMember("reputationPerVote").SetNumber(mReputationPerVoteCast);
    args.GetOrCreateMember("errors").SetStringW(errors.c_str());
    SendUI("ToggleExhibitPlacement", std::move(args));
    addUIHookPlacement();
}

bool KYNExhibitComponent::msgDoNPCShowcaseModelSubmission(GameMessageBase& message)
{
    const auto& request = static_cast<DoNPCShowcaseModelSubmission&>(message);
    // Blueprint -1 means that there is no model to submit: the message counts as handled and
    // nothing changes.
    if (request.blueprintObjID == static_cast<KYNOBJID>(-1))
    {
        return true;
    }
    // Missions 0 and -1 are separate cases. With -1 the giver is recorded but no mission values
    // are sent on; with 0 the values are sent but no giver is recorded. Any other mission does
    // both.
    if (request.missionID != 0)
    {
        mMissionNPC = request.npcObjID;
    }
    if (request.missionID != -1)
    {
        // Mission values are of no use without a giver, so the request is turned down before the
        // window opens.
        if (request.npcObjID == 0)
        {
            return false;
        }
        SetShowcaseMissionNPCVals values;
        values.missionGiverID = request.npcObjID;
        values.missionID = request.missionID;
        GetOwner()->iSendMessage(values);
    }
    // The giver's request opens the window whoever holds it, with the giver's own texts.
    if (proximityOK())
    {
        PlaceModel(request.blueprintObjID, u"not enough coins", u"That model is too large");
    }
    return true;
}

// The movie's answer to ToggleExhibitPlacement. The slot is given up first, on a no as well as a
// yes, so that another exhibit can open its window.
void KYNExhibitComponent::onExhibitPlaceUI(const GFxValue& arguments)
{
    removeUIHookPlacement();
    if (IsYes(arguments, "confirm") && GetOwner() != nullptr)
    {
        // The placement is asked for by using the model on this exhibit. The outcome comes back
        // later as a code in onModelPlacementResponse.
        OldUseItemOn use;
        use.itemToUse = mPendingPlacementModel;
        use.targetObject = OwnerID();
        GetOwner()->iSendMessage(use);
    }
    // Cleared on a no too, so a later answer cannot place an old model. The replacement copy stays
    // for onConfirmReplaceModelUI.
    mPendingPlacementModel = 0;
}

bool KYNExhibitComponent::onModelPlacementResponse(GameMessageBase& message)
{
    const int32_t response = static_cast<ExhibitPlacementResponse&>(message).response;
    // A code outside the table is dropped without a tooltip but still counts as handled.
    if (response < 0 || response >= static_cast<int32_t>(std::size(kPlacementResponses)))
    {
        return true;
    }
    if (response == 0)
    {
        PlayFXEffect effect;
        effect.effectID = kDropResponseEffect;
        effect.effectType = u"dropResponse";
        effect.priority = kDropResponsePriority;
        GetOwner()->iSendMessage(effect);
        // After a success the exhibit shows another model than the one it knows of, so the current
        // model is asked for again.
        QueryCurrentModel();
        return true;
    }
    ShowTooltip(kPlacementResponses[response]);
    return true;
}

// Replacement
// -------------------------------------------------------------------------------------------------

bool KYNExhibitComponent::OpenReplacementUI(GameMessageBase& message)
{
    const auto& open = static_cast<OpenExhibitReplaceModelUI&>(message);
    char since[256] = "";
    const std::time_t when = static_cast<std::time_t>(open.activeSince);
    std::tm local{};
    // The time is given in the player's local zone and the locale's own format. When the
    // conversion fails, or strftime returns 0 and leaves the buffer unspecified, the text is
    // emptied and the window opens without a date.
    if (::localtime_r(&when, &local) == nullptr || std::strftime(since, sizeof(since), "%c", &local) == 0)
    {
        since[0] = '\0';
    }
    GFxValue args;
    args.GetOrCreateMember("oldModelName").SetStringW(open.oldModelName.c_str());
    args.GetOrCreateMember("newModelName").SetStringW(open.newModelName.c_str());
    args.GetOrCreateMember("oldModelNumVotes").SetNumber(open.numVotes);
    args.GetOrCreateMember("oldActivSince").SetStringW(StringToWString(since).c_str());
    SendUI("ToggleExhibitReplaceModel", std::move(args));
    return true;
}

// Unlike the placement answer, this one is sent on for a no as well: the message then carries item
// 0 in place of the pending model.
void KYNExhibitComponent::onConfirmReplaceModelUI(const GFxValue& arguments)
{
    RemoveUIHookReplacement();
    if (GetOwner() != nullptr)
    {
        ReplaceShowcaseModel replace;
        replace.itemToUse = IsYes(arguments, "confirm") ? mPendingReplacementModel : 0;
        GetOwner()->iSendMessage(replace);
    }
    // The question is settled either way, so the model must not be offered by a later
    // confirmation.
    mPendingReplacementModel = 0;
}

bool KYNExhibitComponent::msgClearUIHookExhibitReplacement(GameMessageBase&)
{
    // Has an effect only if this exhibit holds the replacement window; otherwise the message is
    // just taken as handled.
    CloseReplacementUI();
    return true;
}

// Use and voting
// ----------------------------------------------------------------------------------------------

bool KYNExhibitComponent::msgClientUse(GameMessageBase& message)
{
    // Where voting is allowed, every use is an attempt to vote and the information panels below
    // are not reached. The attempt goes through the owner as a message and arrives in
    // onExhibitAttemptVote.
    if (mVotingAllowed)
    {
        ExhibitAttemptVote attempt;
        GetOwner()->iSendMessage(attempt);
        return true;
    }
    // The object first clicked decides which panel opens: the exhibit itself gives the showcase's,
    // one of its children the model's, and any other target none.
    const KYNOBJID target = static_cast<ClientUse&>(message).originalTarget;
    if (target == OwnerID())
    {
        ShowShowcaseInfo();
    }
    else if (GetOwner()->GetChildren().count(target) != 0)
    {
        ShowModelInfo();
    }
    return true;
}

// Shared by the voting window and the model panel, so both movies read the same member names. A
// change here reaches both.
void KYNExhibitComponent::DescribeModel(GFxValue& args, const BlueprintMetadata& model) const
{
    args.GetOrCreateMember("modelName").SetStringW(model.sName.c_str());
    args.GetOrCreateMember("category").SetStringW(Category(model.eCategory));
    args.GetOrCreateMember("description").SetStringW(model.sDescription.c_str());
    args.GetOrCreateMember("owner").SetStringW(model.sCreatorName.c_str());
    args.GetOrCreateMember("origCreator").SetStringW(model.sOriginatorName.c_str());
    args.GetOrCreateMember("totalVotes").SetNumber(model.iVotes);
}

bool KYNExhibitComponent::onExhibitAttemptVote(GameMessageBase&)
{
    // Nothing is shown when the player is out of range or a voting window is already open, this
    // exhibit's own included.
    if (!proximityOK() || Holders().voting != 0)
    {
        return true;
    }
    const BlueprintMetadata* chosen = GetChosenModel();
    // Both the displayed object and its blueprint data are needed. Until then the exhibit is
    // presented as a showcase without a model to vote on.
    if (mModelObject == 0 || chosen == nullptr)
    {
        ShowTooltip(Localised(u"UGG_DE_THIS_IS_A_SHOWCASE"));
        return true;
    }
    const KYNOBJID player = LocalPlayer();
    GameMsgWrapper<GetAccountID> account(player);
    // The results of the two requests are not checked: if nobody answers, the account and the
    // votes left keep the message's initial values.
    SendToGameObjects(&Table(), account);
    GameMsgWrapper<GetVotesLeft> votes(player);
    SendToGameObjects(&Table(), votes);
    GFxValue args;
    DescribeModel(args, *chosen);
    args.GetOrCreateMember("votesLeft").SetNumber(votes.msg.votesLeft);
    // The two account flags are only passed to the movie. Nothing at this point stops the window
    // from opening for the player's own model or for a model without a creator name.
    args.GetOrCreateMember("sameAccount").SetBoolean(account.msg.accountID == chosen->CreatorAccountID);
    args.GetOrCreateMember("noAccount").SetBoolean(chosen->sCreatorName.empty());
    SendUI("ToggleExhibitVoting", std::move(args));
    addUIHookVoting();
    return true;
}

void KYNExhibitComponent::onExhibitVoteUI(const GFxValue& arguments)
{
    removeUIHookVoting();
    // Looked up again instead of kept from the opening of the window, since the displayed model
    // may have changed or gone in the meantime.
    const BlueprintMetadata* chosen = GetChosenModel();
    if (chosen == nullptr || !IsYes(arguments, "vote") || GetOwner() == nullptr)
    {
        return;
    }
    ExhibitVote vote;
    vote.winnerID = chosen->id;
    // One vote also names the models it was preferred to: those on display at the other exhibits
    // with the same instance name. This exhibit is left out by its ID.
    vote.loserIDs = ExhibitRegistry::Get().GetOtherDisplayedModels(mInstanceName, OwnerID());
    GetOwner()->iSendMessage(vote);
}

bool KYNExhibitComponent::onVoteResponseOnClient(GameMessageBase& message)
{
    const auto& response = static_cast<ExhibitVoteResponse&>(message);
    // The response does not supply the votes left, so the player is asked for them now, after the
    // vote.
    GameMsgWrapper<GetVotesLeft> votes(LocalPlayer());
    SendToGameObjects(&Table(), votes);
    if (response.responseCode < 0 || response.responseCode >= static_cast<int32_t>(std::size(kVoteResponses)))
    {
        return true;
    }
    // The values are matched to the translated text by name, so these keys must be the ones the
    // texts use.
    KynNameValue values;
    values.SetInt32(u"votesLeft", votes.msg.votesLeft);
    values.SetInt32(u"votesEarned", response.blueprintVotes);
    values.SetInt64(u"ownerRep", response.ownerReputation);
    ShowTooltip(
        GetKYNTranslator().TranslateWithParams(kVoteResponses[response.responseCode], &values, nullptr));
    return true;
}

// Information panels
// ------------------------------------------------------------------------------------------

void KYNExhibitComponent::ShowModelInfo()
{
    const BlueprintMetadata* chosen = GetChosenModel();
    // There is no panel without a model. Unlike an attempt to vote, this gives no tooltip.
    if (mModels.empty() || chosen == nullptr)
    {
        return;
    }
    GFxValue args;
    DescribeModel(args, *chosen);
    SendUI("ToggleExhibitModelInfo", std::move(args));
}

// Turns "count by brick" text into one element for each brick wanted: "3001-2:3002" gives 3001,
// 3001, 3002. Colons part the entries, a dash parts the brick from its count, and a missing count
// means 1.
std::vector<ZIM> KYNExhibitComponent::ParseRequiredBricks(const std::u16string& text)
{
    std::vector<std::u16string> entries;
    TokenizeWString(entries, text, u":");
    std::vector<ZIM> bricks;
    for (const std::u16string& entry : entries)
    {
        std::vector<std::u16string> parts;
        TokenizeWString(parts, entry, u"-");
        // An entry with no parts or more than two, such as "1-2-3", is passed over and the rest of
        // the list still counts.
        if (parts.empty() || parts.size() > 2)
        {
            continue;
        }
        const ZIM brick = TouchFactions::ParseInt(parts[0]);
        // A negative count is none, and the whole list stays within its bound whatever the counts add up to.
        const int32_t count = parts.size() == 2 ? std::max(0, TouchFactions::ParseInt(parts[1])) : 1;
        // Cannot wrap below zero, because the loop ends as soon as the list is full. With room for
        // 3 and a count of 1000, 3 are added.
        const size_t room = kMaxRequiredBricks - bricks.size();
        bricks.insert(bricks.end(), std::min(static_cast<size_t>(count), room), brick);
        if (bricks.size() >= kMaxRequiredBricks)
        {
            break;
        }
    }
    return bricks;
}

// Goes from each brick to its rows in ComponentsRegistry, from there to RenderComponent, and joins
// the icon names found, as in "a.dds|b.dds|". A brick listed twice gives its icon twice, and one
// without a render component gives none, so there can be fewer icons than bricks.
std::string KYNExhibitComponent::GetIconList(const std::vector<ZIM>& bricks)
{
    std::u16string icons;
    for (const ZIM brick : bricks)
    {
        GameMsgWrapper<GetDataCacheObjects> components(0);
        components.msg.type = u"ComponentsRegistry";
        components.msg.key = brick;
        SendToGameObjects(&Table(), components);
        for (const auto& row : components.msg.objects)
        {
            // Set to 0 again for each row, so a value that cannot be read does not carry over from
            // the row before and the row is skipped.
            int32_t type = 0;
            int32_t id = 0;
            GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_type", type);
            GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_id", id);
            if (type != kRenderComponentType || id == 0)
            {
                continue;
            }
            GameMsgWrapper<GetDataCacheObjects> renders(0);
            renders.msg.type = u"RenderComponent";
            renders.msg.key = id;
            SendToGameObjects(&Table(), renders);
            for (const auto& render : renders.msg.objects)
            {
                std::u16string icon;
                GetDBValueWString(render.second.get(), u"RenderComponent", u"icon_asset", icon);
                icons += icon.empty() ? std::u16string(kDefaultModelIcon) : icon + u"|";
            }
        }
    }
    return WStringToString(icons);
}

void KYNExhibitComponent::ShowShowcaseInfo()
{
    const std::vector<ZIM> bricks = ParseRequiredBricks(mRequiredBricks);
    GFxValue args;
    args.GetOrCreateMember("numBricks").SetNumber(static_cast<double>(bricks.size()));
    args.GetOrCreateMember("description")
        .SetString(
            WStringToString(mDescription.empty() ? kDefaultShowcaseDescription : mDescription).c_str());
    // The movie gets brickIcons only when this flag is true, so the flag has to be read first.
    args.GetOrCreateMember("hasRequiredBricks").SetBoolean(!bricks.empty());
    if (!bricks.empty())
    {
        args.GetOrCreateMember("brickIcons").SetString(GetIconList(bricks).c_str());
    }
    SendUI("ToggleShowcaseInfo", std::move(args));
}
