/*
 * Carries the mission dialogue between the player, the mission window and the object the player is
 * talking to, and answers queries for a mission's chat, animation and audio. OfferMissionToPlayer
 * opens the window with the mission and giver ids, and the window's OK, cancel and animation-done
 * events come back to the handlers here. A passed OK goes to the owner, then to the partner, and
 * SendDialogueResult reports the outcome. Texts, animations, cinematics and reward sets are chosen
 * by the bits of the mission state; several bits can be set at once, so the order of the tests
 * matters.
 */
#include "kyngame/components/activities/KYNMissionComponent.h"

#include "MissionComponentData.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetMaxCurrency.h"
#include "gamemessages/GetMissionAnimation.h"
#include "gamemessages/GetMissionAudio.h"
#include "gamemessages/GetMissionChat.h"
#include "gamemessages/MissionDialogueCancelled.h"
#include "gamemessages/MissionDialogueOK.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/RequestLinkedMission.h"
#include "gamemessages/RespondToMission.h"
#include "gamemessages/TerminateInteraction.h"
#include "kyngame/KYNGameObject.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace
{
using MissionData::IntArgument;
using MissionData::kMissionText;

constexpr float kGiverAnimationPriority = 0.5f;
constexpr uint32_t kNoRoomTooltipMs = 3000;

// A decimal object id sent as text; 0 for any other kind of member.
KYNOBJID ObjectIDArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    std::string text;
    if (value != nullptr && value->GetType() == GFxValue::VT_String)
    {
        text = value->GetString();
    }
    else if (value != nullptr && value->GetType() == GFxValue::VT_StringW)
    {
        text = WStringToUTF8(value->GetStringW());
    }
    // Empty text parses to 0, which callers take as no object. Parsing stops at the first
    // character that is not a digit, so "12ab" gives 12.
    return static_cast<KYNOBJID>(std::strtoll(text.c_str(), nullptr, 10));
}

// Two values overflow only when they have the same sign, so the sign of right alone tells which
// limit was passed: the maximum plus 1 stays at the maximum.
int64_t SaturatingAdd(int64_t left, int64_t right)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(left, right, &sum))
    {
        return right > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// The record's chat texts: states 1 to 4, the turn-in texts of states 3 and 4, then the accept text.
const std::u16string& ChatOf(const MissionTexts& texts, int32_t slot)
{
    switch (slot)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        return texts.chat[static_cast<size_t>(slot)];
    case 4:
        return texts.turnInChat3;
    case 5:
        return texts.turnInChat4;
    // kAcceptChat, slot 6, ends up here along with every value outside 0 to 5.
    default:
        return texts.acceptChatBubble;
    }
}

// Must stay outside 0 to 5, or ChatOf would return a state text instead of the accept text.
constexpr int32_t kAcceptChat = 6;

// The order must match audioEvents in the mission's texts, because msgGetMissionAudio uses one
// event type to index both. Type 3, for example, reads AudioEventGUID_Progress here and
// audioEvents[3] there.
const char16_t* const kAudioColumns[MissionData::kAudioEventCount] = {
    u"AudioEventGUID_Interact", u"AudioEventGUID_OfferAccept", u"AudioEventGUID_OfferDeny",
    u"AudioEventGUID_Progress", u"AudioEventGUID_Completed",   u"AudioEventGUID_Failed",
    u"AudioEventGUID_TurnIn"};
} // namespace

// Used where no cinematic will run: after a refused OK, when the mission has no path for its
// state, and when PlayCinematic comes back without a result.
void KYNMissionComponent::SendEndCinematic() const
{
    EndCinematic end;
    SendToOwner(end);
}

// Works only for the object the player is interacting with now; an offer from any other giver is
// dropped without a message. A giver of 0 passes this test when the player has no partner, which
// is why the notification below checks for 0 again.
void KYNMissionComponent::OfferMissionToPlayer(int32_t missionID, KYNOBJID giverID)
{
    if (PlayerInteraction() != giverID)
    {
        return;
    }
    int32_t offerer = -1;
    int32_t target = -1;
    const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, missionID);
    GetDBValueInt32(row, MissionData::kMissions, u"offer_objectID", offerer);
    GetDBValueInt32(row, MissionData::kMissions, u"target_objectID", target);
    const int32_t state = getMissionState(missionID);
    if (!IsTurnedInElsewhere(state, target, offerer) && giverID != 0)
    {
        NotifyMission notify;
        notify.missionID = missionID;
        // The giver is told the state without its completed bit, so a repeatable mission that is
        // available again arrives as plain kAvailable.
        notify.missionState = state & ~kCompleted;
        SendToObject(giverID, notify);
    }
    GFxValue members;
    members.GetOrCreateMember("iMissionID").SetNumber(missionID);
    members.GetOrCreateMember("MissionGiverID").SetString(std::to_string(static_cast<int64_t>(giverID)).c_str());
    members.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    members.GetOrCreateMember("bShow").SetBoolean(true);
    // GetMissionDataForUI takes the mission id from an argument object, as a call from the UI
    // would pass it, so one is built here.
    GFxValue argument;
    argument.GetOrCreateMember("mission_id").SetNumber(missionID);
    GetMissionDataForUI(argument, members);
    // Set a second time because GetMissionDataForUI has written to the same members in between;
    // this way the value holds whatever was put there.
    members.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    MissionData::SendUI(Table(), "ToggleMissionWindow", std::move(members));

    const int32_t giverTemplate = ObjectTemplate(giverID);
    if (giverTemplate == -1)
    {
        return;
    }
    GetMissionAnimation animation;
    animation.missionID = missionID;
    animation.missionState = state;
    // A giver that is the target counts as the receiving side even if it also offers the mission.
    // With offerer and target both 100 and a giver of template 100 this is false, so a ready
    // mission gets the turn-in animation.
    animation.bMissionOfferer = target != giverTemplate;
    // Called directly, so the answer is in the message on return. wsAnim is left alone when the
    // state has no animation or the mission has no record, and then nothing is played.
    msgGetMissionAnimation(animation);
    if (!animation.wsAnim.empty())
    {
        PlayAnimation play;
        play.animationID = animation.wsAnim;
        play.fPriority = kGiverAnimationPriority;
        play.bPlayImmediate = false;
        play.bTriggerOnCompleteMsg = false;
        SendToObject(giverID, play);
    }
}

// Works on the state the caller passes in, not on the current one, so that the partner hears about
// the stage the player answered. With terminate false the caller has to end the interaction
// itself.
void KYNMissionComponent::SendDialogueResult(KYNOBJID partner, int32_t missionID, int32_t state, bool terminate)
{
    MissionDialogueOK ok;
    ok.responder = OwnerID();
    ok.missionID = missionID;
    ok.iMissionState = state;
    if ((state & (kReadyToComplete | kCompleted)) != 0)
    {
        ok.bIsComplete = true;
        SendToObject(partner, ok);
        RequestLinkedMission linked;
        linked.playerID = OwnerID();
        linked.missionID = missionID;
        SendToObject(partner, linked);
        // The partner answers in the message itself. If it has offered a linked mission, the
        // cinematic and the termination are both skipped here, so the interaction stays open for
        // the new offer.
        if (!linked.bMissionOffered)
        {
            HandleMissionCinematic(missionID);
            if (terminate)
            {
                TerminateInteractionWithMissionOfferer(partner);
            }
        }
    }
    else if ((state & (kAvailable | kActive)) != 0)
    {
        ok.bIsComplete = false;
        SendToObject(partner, ok);
        HandleMissionCinematic(missionID);
        if (terminate)
        {
            TerminateInteractionWithMissionOfferer(partner);
        }
    }
}

// Checks the answer against the mission's state before anything is sent. A ready mission needs the
// right partner and room for the rewards, an available one needs its offer criteria met and its
// offerer as partner; an active one goes through with neither test.
void KYNMissionComponent::msgHandleMissionWindowOK(const GFxValue& arguments)
{
    const KYNOBJID partner = PlayerInteraction();
    const int32_t id = IntArgument(arguments, "iMissionID");
    if (id <= 0)
    {
        return;
    }
    // Read once, before RespondToMission goes out, and handed on to SendDialogueResult, so the
    // result does not depend on what the response does to the mission.
    const int32_t state = getMissionState(id);
    const bool hasItem = arguments.FindMember("iItemID") != nullptr;
    // Without iItemID the item is -1, which CanReceiveAllRewards takes as no choice made, so it
    // tests every item reward.
    const int32_t item = hasItem ? IntArgument(arguments, "iItemID") : -1;
    bool abort = false;
    if ((state & kReadyToComplete) != 0)
    {
        const int32_t target = GetMissionTargetZIM(id);
        const int32_t offerer = GetMissionOffererZIM(id);
        // Where target and offerer differ, only the target may take the mission in. With offerer
        // 10 and target 20, a partner of template 10 aborts.
        if (target != offerer && ObjectTemplate(partner) != target)
        {
            abort = true;
        }
        else if (!CanReceiveAllRewards(id, item))
        {
            KYNMission::ShowTooltip(Table(), Translator().Translate(u"TOOLTIP_INV_NOT_ENOUGH_ROOM_FOR_REWARD"),
                                    kNoRoomTooltipMs);
            abort = true;
        }
    }
    else if ((state & kAvailable) != 0)
    {
        if (!KYNMission::IsMissionOfferCriteriaMet(id, true, GameDataReader(), &Table(), &Translator()) ||
            ObjectTemplate(partner) != KYNMission::GetMissionOfferer(id, GameDataReader()))
        {
            abort = true;
        }
    }
    // No RespondToMission has been sent at this point, so a refused answer only closes the
    // interaction and ends the cinematic.
    if (abort)
    {
        TerminateInteractionWithMissionOfferer(partner);
        SendEndCinematic();
        return;
    }
    RespondToMission respond;
    respond.missionID = id;
    respond.rewardItem = item;
    SendToOwner(respond);
    // With no partner the owner's message is all that is sent: no dialogue result, no cinematic
    // and no termination.
    if (partner != 0)
    {
        // The giver hears the answer too; the server has it already.
        RespondToMission copy;
        copy.missionID = id;
        copy.rewardItem = item;
        // The flag belongs to this copy alone; the message to the owner went out without it.
        copy.flags |= GameMessageBase::kKeepLocal;
        SendToObject(partner, copy);
        SendDialogueResult(partner, id, state, true);
    }
}

// Tells the partner the dialogue was dropped and ends the interaction. No RespondToMission is
// sent, and with no partner there is nothing to cancel.
void KYNMissionComponent::msgHandleMissionWindowCancel(const GFxValue& arguments)
{
    const KYNOBJID partner = PlayerInteraction();
    if (partner == 0)
    {
        return;
    }
    const int32_t id = IntArgument(arguments, "iMissionID");
    MissionDialogueCancelled cancelled;
    cancelled.responder = OwnerID();
    cancelled.missionID = id;
    cancelled.iMissionState = getMissionState(id);
    cancelled.bIsComplete = false;
    SendToObject(partner, cancelled);
    TerminateInteractionWithMissionOfferer(partner);
}

// Takes the giver from the window's own MissionGiverID, the text OfferMissionToPlayer put there,
// and not from the current interaction.
void KYNMissionComponent::msgUIMissionAnimationDone(const GFxValue& arguments)
{
    const KYNOBJID giver = ObjectIDArgument(arguments, "MissionGiverID");
    const int32_t id = IntArgument(arguments, "iMissionID");
    if (id <= 0)
    {
        return;
    }
    const int32_t state = getMissionState(id);
    if (giver != 0)
    {
        // Passes false because the next line ends the interaction itself, even after a linked
        // offer. With true, TerminateInteraction could go out twice.
        SendDialogueResult(giver, id, state, false);
        TerminateInteractionWithMissionOfferer(giver);
    }
}

// Both sides are told, each with a message of its own. The return value speaks only for the
// owner's side, and is false when there is no owner.
bool KYNMissionComponent::TerminateInteractionWithMissionOfferer(KYNOBJID objectID)
{
    TerminateInteraction terminate;
    terminate.type = TerminateInteractionType::user;
    terminate.ObjIDTerminator = OwnerID();
    SendToObject(objectID, terminate);
    TerminateInteraction own;
    own.type = TerminateInteractionType::user;
    own.ObjIDTerminator = OwnerID();
    return GetOwner() != nullptr && GetOwner()->iSendMessage(own) > 0;
}

// Reads the current state itself, picks a path and lead-in column for it and plays that cinematic
// on the owner. Every way out without a running cinematic sends EndCinematic.
void KYNMissionComponent::HandleMissionCinematic(int32_t missionID)
{
    const int32_t state = getMissionState(missionID);
    std::u16string path;
    float leadIn = 0.0f;
    if (const TMapTableColumns* row = MissionData::Row(Table(), kMissionText, missionID))
    {
        const char16_t* pathColumn = nullptr;
        const char16_t* leadInColumn = nullptr;
        // An exact comparison, so it holds only for a mission with no other bit set. kAvailable
        // together with kCompleted fails here and reaches the CinematicRepeatable case below.
        if (state == kAvailable)
        {
            pathColumn = u"CinematicAccepted";
            // The case with both bits must come before the one for kReadyToComplete alone, which
            // would otherwise take repeat completions as well.
            leadInColumn = u"CinematicAcceptedLeadin";
        }
        else if ((state & kReadyToComplete) != 0 && (state & kCompleted) != 0)
        {
            pathColumn = u"CinematicRepeatableCompleted";
            leadInColumn = u"CinematicRepeatableCompletedLeadin";
        }
        else if ((state & kReadyToComplete) != 0)
        {
            pathColumn = u"CinematicCompleted";
            leadInColumn = u"CinematicCompletedLeadin";
        }
        else if ((state & kAvailable) != 0)
        {
            pathColumn = u"CinematicRepeatable";
            leadInColumn = u"CinematicRepeatableLeadin";
        }
        // The columns stay null for a state such as plain kActive; the path is then empty and
        // EndCinematic follows.
        if (pathColumn != nullptr)
        {
            GetDBValueWString(row, kMissionText, pathColumn, path);
            GetDBValueFloat(row, kMissionText, leadInColumn, leadIn);
        }
    }
    if (path.empty())
    {
        SendEndCinematic();
        return;
    }
    PlayCinematic play;
    play.pathName = path;
    play.leadIn = leadIn;
    play.skipIfSamePath = true;
    play.lockPlayer = true;
    play.endBehavior = PlayCinematicEndBehavior::RETURN;
    play.leavePlayerLockedWhenFinished = false;
    play.hidePlayerDuringCine = false;
    play.startTimeAdvance = 0.0f;
    SendToOwner(play);
    if (!play.result)
    {
        SendEndCinematic();
    }
}

// Answers whether the owner has room for the currency and items of a turn-in. A mission that is
// not active gives false, which the OK handler treats like a lack of room.
bool KYNMissionComponent::CanReceiveAllRewards(int32_t missionID, int32_t itemTemplate)
{
    const KYNMission* mission = GetActiveMission(missionID);
    if (mission == nullptr)
    {
        return false;
    }
    // A completed bit on an active mission means it is being repeated, so the repeat rewards and
    // repeat currency count instead of the first ones.
    const bool repeat = (getMissionState(missionID) & kCompleted) != 0;
    const std::vector<MissionReward>& rewards = repeat ? mission->GetRepeatRewards() : mission->GetRewards();
    const int64_t currency = repeat ? mission->GetRepeatCurrency() : mission->GetCurrency();
    if (currency > 0)
    {
        GetMaxCurrency wallet;
        SendToOwner(wallet);
        int64_t limit = wallet.walletSize;
        // Wallet increases from the same mission raise the limit before the currency is tested.
        // With a wallet of 1000 and an increase of 500 the limit is 1500: holding 1200, a reward
        // of 300 just fits and 400 is refused.
        for (const MissionReward& reward : rewards)
        {
            if (reward.kind == MissionReward::kMaxWallet)
            {
                limit = SaturatingAdd(limit, reward.count);
            }
        }
        GetCurrency held;
        SendToOwner(held);
        if (SaturatingAdd(held.currency, currency) > limit)
        {
            return false;
        }
    }
    CanPickup pickup;
    for (const MissionReward& reward : rewards)
    {
        if (reward.kind == MissionReward::kItem && (itemTemplate == -1 || reward.id == itemTemplate))
        {
            // Capped before the cast to 32 bits, which would drop the high bits: a count of
            // 4294967297 would otherwise turn into 1.
            const int64_t count = reward.count > std::numeric_limits<int32_t>::max()
                                      ? std::numeric_limits<int32_t>::max()
                                      : reward.count;
            pickup.items.push_back(ItemReward{reward.id, static_cast<uint32_t>(count)});
        }
        else if (reward.kind == MissionReward::kMaxInventory || reward.kind == MissionReward::kMaxModel ||
                 reward.kind == MissionReward::kMaxWidget)
        {
            // Bag increases travel in the same query as the items, so the receiver can weigh both
            // together.
            pickup.invBagIncrease.emplace(reward.kind, reward.count);
        }
    }
    return GetOwner() != nullptr && GetOwner()->iSendMessage(pickup) > 0;
}

// Prefers the texts held by an active mission, picked by slot, and otherwise localizes the table
// column. Callers must pass a column and a slot that name the same text. found is false only when
// there is neither an active mission nor a row; an empty text still counts as found.
void KYNMissionComponent::ReadMissionChatOrAnimation(int32_t missionID, const char16_t* column, size_t slot,
                                                     bool chat, std::u16string& out, bool& found) const
{
    found = false;
    if (const KYNMission* mission = GetActiveMission(missionID))
    {
        // Chat slots run from 0 to 6 through ChatOf, while animation slots index the array
        // directly and must stay within it.
        out = chat ? ChatOf(mission->GetTexts(), static_cast<int32_t>(slot)) : mission->GetTexts().animations[slot];
        found = true;
        return;
    }
    const TMapTableColumns* row = MissionData::Row(Table(), kMissionText, missionID);
    if (row == nullptr)
    {
        return;
    }
    const KynNameValue columns = MissionData::RowColumns(row, kMissionText);
    Translator().LocalizeOrEmpty(kMissionText, column, missionID, out, &columns);
    found = true;
}

// A mission just accepted overrides the state; after that the first matching bit wins, so a
// completed mission that is available again uses chat_state_1. A ready mission at its target takes
// chat_state_3_turnin and slot 4, which ChatOf maps to turnInChat3. With no match wsChat is left
// as it came.
bool KYNMissionComponent::msgGetMissionChat(GameMessageBase& message)
{
    auto& chat = static_cast<GetMissionChat&>(message);
    const int32_t state = chat.missionState;
    const char16_t* column = nullptr;
    int32_t slot = 0;
    if (chat.bMissionJustAccepted)
    {
        column = u"accept_chat_bubble";
        slot = kAcceptChat;
    }
    else if ((state & kAvailable) != 0)
    {
        column = u"chat_state_1";
        slot = 0;
    }
    else if ((state & kActive) != 0)
    {
        column = u"chat_state_2";
        slot = 1;
    }
    else if ((state & kReadyToComplete) != 0)
    {
        column = chat.bMissionOfferer ? u"chat_state_3" : u"chat_state_3_turnin";
        slot = chat.bMissionOfferer ? 2 : 4;
    }
    else if ((state & kCompleted) != 0)
    {
        column = chat.bMissionOfferer ? u"chat_state_4" : u"chat_state_4_turnin";
        slot = chat.bMissionOfferer ? 3 : 5;
    }
    if (column == nullptr)
    {
        return true;
    }
    bool found = false;
    std::u16string text;
    ReadMissionChatOrAnimation(chat.missionID, column, static_cast<size_t>(slot), true, text, found);
    if (found)
    {
        chat.wsChat = text;
    }
    return true;
}

// Tests the bits in the same order as msgGetMissionChat, but adds a default name to each choice.
bool KYNMissionComponent::msgGetMissionAnimation(GameMessageBase& message)
{
    auto& animation = static_cast<GetMissionAnimation&>(message);
    const int32_t state = animation.missionState;
    struct Choice
    {
        const char16_t* column;
        size_t slot;
        const char16_t* name;
    };
    Choice choice{nullptr, 0, nullptr};
    if ((state & kAvailable) != 0)
    {
        choice = {u"state_1_anim", 0, u"missionState1"};
    }
    else if ((state & kActive) != 0)
    {
        choice = {u"state_2_anim", 1, u"missionState2"};
    }
    else if ((state & kReadyToComplete) != 0)
    {
        choice = animation.bMissionOfferer ? Choice{u"state_3_anim", 2, u"missionState3"}
                                           : Choice{u"state_3_turnin_anim", 4, u"missionState3turnin"};
    }
    else if ((state & kCompleted) != 0)
    {
        choice = animation.bMissionOfferer ? Choice{u"state_4_anim", 3, u"missionState4"}
                                           : Choice{u"state_4_turnin_anim", 5, u"missionState4turnin"};
    }
    if (choice.column == nullptr)
    {
        return true;
    }
    bool found = false;
    std::u16string text;
    ReadMissionChatOrAnimation(animation.missionID, choice.column, choice.slot, false, text, found);
    if (!found)
    {
        return true;
    }
    // A record without an animation still gives a name: an empty state_3_turnin_anim yields
    // missionState3turnin.
    animation.wsAnim = text.empty() ? std::u16string(choice.name) : text;
    return true;
}

bool KYNMissionComponent::msgGetMissionAudio(GameMessageBase& message)
{
    auto& audio = static_cast<GetMissionAudio&>(message);
    const int32_t type = audio.m_MissionAudioEventType;
    // The type indexes two arrays below, so anything outside 0 to kAudioEventCount - 1 leaves the
    // message unchanged.
    if (type < 0 || type >= static_cast<int32_t>(MissionData::kAudioEventCount))
    {
        return true;
    }
    const KYNMission* mission = GetActiveMission(audio.m_MissionID);
    if (mission == nullptr)
    {
        const auto completed = mCompleted.find(audio.m_MissionID);
        // A completed entry can hold a null pointer, since LoadConfigData stores only the id. The
        // lookup then falls through to the table row.
        mission = completed != mCompleted.end() ? completed->second.get() : nullptr;
    }
    if (mission != nullptr)
    {
        audio.m_KVAudioEventGUID = mission->GetTexts().audioEvents[static_cast<size_t>(type)];
        return true;
    }
    if (const TMapTableColumns* row = MissionData::Row(Table(), kMissionText, audio.m_MissionID))
    {
        std::string guid;
        GetDBValueString(row, kMissionText, kAudioColumns[type], guid);
        audio.m_KVAudioEventGUID = guid;
    }
    return true;
}
