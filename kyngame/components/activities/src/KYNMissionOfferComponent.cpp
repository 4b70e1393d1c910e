/*
 * Makes an object a mission giver for the local player. On a timer, Run ranks the giver's missions
 * for that player, reduces the best one to a few flags, and updates icon, spotlight and minimap
 * when the flags change. Entering the conduct radius brings up a chat bubble; an offer starts the
 * conversation, with audio, a cinematic and an area in which bystanders are hidden. The answers to
 * the dialogue show them again, and ending the interaction also closes the window and the
 * cinematic. mConversationActive, mCinematicPath and mArea tie these handlers together.
 */
#include "kyngame/components/activities/KYNMissionOfferComponent.h"

#include "MissionComponentData.h"
#include "kyngame/components/activities/ConductArea.h"
#include "kyngame/components/activities/UseRequirements.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTexts.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kynlevel/KYNLevel.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetMissionAnimation.h"
#include "gamemessages/GetMissionAudio.h"
#include "gamemessages/GetMissionChat.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/GetMissionIDsList.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MissionDialogueCancelled.h"
#include "gamemessages/MissionDialogueOK.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/RequestLinkedMission.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetPhysicsTextAndStateForDebug.h"
#include "gamemessages/SetProximityRadius.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <string>
#include <utility>

namespace
{
// The effect is started and stopped under this one name, so both messages have to use it.
constexpr const char* kSpotlight = "spotlight";

// Gives one constant instance per message type, made on first use and alive until the program
// ends, so a registration never refers to a dead object.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

std::u16string FallbackChat(int32_t missionID, int32_t state, bool offerer)
{
    const std::string text = "No text found for mission: " + std::to_string(missionID) +
                             ", mission state: " + std::to_string(state) +
                             (offerer ? ", is a Mission Offerer." : ", is a Mission Turn-in.");
    return StringToWString(text);
}
} // namespace

// The conduct area is created here and kept for the component's whole life, which is why the other
// methods use mArea without a null check.
KYNMissionOfferComponent::KYNMissionOfferComponent(std::vector<int32_t> missions, KYNInterfaceTable* table,
                                                   KYNTranslator* translator)
    : KYNComponent(-1), mTable(table), mTranslator(translator), mMissions(std::move(missions)),
      mArea(std::make_unique<ConductArea>(kConductPhantomGroup))
{
}

KYNMissionOfferComponent::~KYNMissionOfferComponent()
{
    // A giver deleted in the middle of a conversation without a shut-down shows its bystanders again; the
    // owner may be half gone by now, so nothing of it is asked.
    mArea->ShowAll(TableOrProcess(mTable));
}

const PePhantomBase* KYNMissionOfferComponent::GetConductPhantom() const
{
    return mArea->GetPhantom();
}

const std::set<KYNOBJID>& KYNMissionOfferComponent::GetHiddenObjects() const
{
    return mArea->GetHidden();
}

KYNInterfaceTable& KYNMissionOfferComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// A translator passed to the constructor takes precedence over the global one.
KYNTranslator& KYNMissionOfferComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID KYNMissionOfferComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

ZIM KYNMissionOfferComponent::OwnTemplate() const
{
    return GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
}

// A result of 0 is treated by the callers as having no local player, and they test for it before
// acting.
KYNOBJID KYNMissionOfferComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

void KYNMissionOfferComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

// The wrapper borrows the message, so an answer lands in the caller's own object. Callers such as
// getMissionsForUser read the state from it right after the call.
bool KYNMissionOfferComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// A key that is absent leaves its member as it was. A cinematic path given here spares
// msgOfferMission the search for one.
bool KYNMissionOfferComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(kConductRadiusName))
    {
        mConductRadius = configData.GetFloat(kConductRadiusName);
    }
    if (configData.HasKey(u"usesConductRadius"))
    {
        mUsesConductRadius = configData.GetBool(u"usesConductRadius");
    }
    if (configData.HasKey(u"miss_prereq_text"))
    {
        mPrereqText = configData.GetWString(u"miss_prereq_text");
    }
    if (configData.HasKey(u"attached_cinematic_path"))
    {
        mCinematicPath = configData.GetWString(u"attached_cinematic_path");
    }
    return true;
}

void KYNMissionOfferComponent::Startup(KYNGameObject* owner)
{
    // Runs first, so the component knows its owner before handlers are registered.
    KYNComponent::Startup(owner);
    using C = KYNMissionOfferComponent;
    RegisterMessage(Prototype<GetInteraction>(), &C::msgGetInteraction);
    RegisterMessage(Prototype<GetMissionForPlayer>(), &C::msgGetMissionForPlayer);
    RegisterMessage(Prototype<RequestLinkedMission>(), &C::msgRequestLinkedMission);
    RegisterMessage(Prototype<CheckUseRequirements>(), &C::msgCheckUseRequirements);
    RegisterMessage(Prototype<HasComponentType>(), &C::msgHasComponentType);
    RegisterMessage(Prototype<AddedtoWorld>(), &C::msgAddedtoWorld);
    // With QM active, the giver takes only the QM messages besides the common ones; the
    // conversation, pick and proximity handlers are not registered at all.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<QMAttributesPush>(), &C::msgQMAttributesPush);
        RegisterMessage(Prototype<QMAttributesPull>(), &C::msgQMAttributesPull);
        RegisterMessage(Prototype<QMControlsPull>(), &C::msgQMControlsPull);
    }
    else
    {
        RegisterMessage(Prototype<RenderComponentReady>(), &C::msgRenderComponentReady);
        RegisterMessage(Prototype<TerminateInteraction>(), &C::msgTerminateInteraction);
        RegisterMessage(Prototype<GetMissionData>(), &C::msgGetMissionData);
        RegisterMessage(Prototype<GetPriorityPickListType>(), &C::msgGetPriorityPickListType);
        RegisterMessage(Prototype<ProximityUpdate>(), &C::msgProximityUpdate);
        RegisterMessage(Prototype<OfferMission>(), &C::msgOfferMission);
        RegisterMessage(Prototype<GetMissionIDsList>(), &C::msgGetMissionIDsList);
        RegisterMessage(Prototype<MissionDialogueOK>(), &C::msgMissionDialogueOK);
        RegisterMessage(Prototype<MissionDialogueCancelled>(), &C::msgMissionDialogueCancelled);
        RegisterMessage(Prototype<CollisionPhantom>(), &C::msgCollisionPhantom);
        RegisterMessage(Prototype<OffCollisionPhantom>(), &C::msgOffCollisionPhantom);
    }
    RegisterMessage(Prototype<GetObjectReportInfo>(), &C::msgGetObjectReportInfo);
}

void KYNMissionOfferComponent::Shutdown()
{
    // Has to come before the base shutdown, since Table() asks for the owner.
    UnhideObjectsInArea();
    KYNComponent::Shutdown();
}

// Asks the player for the state of each mission and files it by priority, the lowest first: 0 for
// a turn-in here, 5 for active, 10 for a new offer, 15 for a repeat, 20 for completed. Callers
// take the first entry; of equal priorities, the mission listed earlier in mMissions comes first.
KYNMissionOfferComponent::RankedList KYNMissionOfferComponent::getMissionsForUser(KYNOBJID playerID,
                                                                                  bool alsoCompleted)
{
    RankedList ranked;
    const ZIM own = OwnTemplate();
    for (const int32_t missionID : mMissions)
    {
        GetMissionState state;
        state.missionID = missionID;
        ToObject(playerID, state);
        // Without a cache entry the giver counts as neither offerer nor target. Such a mission can
        // then rank only while active or, when asked for, completed.
        const ::MissionOfferEntry* entry = MissionOfferDataCache::Get().GetOfferEntry(missionID, own);
        const bool offerer = entry != nullptr && entry->offerer == own;
        const bool target = entry != nullptr && entry->target == own;
        const int32_t bits = state.missionState;
        const auto add = [&](uint8_t priority, int32_t role) {
            ranked.emplace(priority, MissionOfferEntry{priority, missionID, bits, role});
        };
        if ((bits & kReadyToComplete) != 0)
        {
            // The offerer test comes first, so a giver that both offers and takes the mission back
            // files it with priority 5 and role 0. Priority 0 and role 1 go to a giver that is
            // only the target.
            if (offerer)
            {
                add(5, 0);
            }
            else if (target)
            {
                add(0, 1);
            }
        }
        else if ((bits & kActive) != 0)
        {
            add(5, target && !offerer ? 1 : 0);
        }
        else if ((bits & kAvailable) != 0 && offerer)
        {
            // Available together with completed is a repeat, and it ranks behind any mission the
            // player has not done yet.
            add((bits & kCompleted) != 0 ? 15 : 10, 0);
        }
        else if (alsoCompleted && (bits & kCompleted) != 0)
        {
            add(20, offerer ? 0 : 1);
        }
    }
    return ranked;
}

// Reduces the best ranked mission to flags: 1 for available, 2 for active, 4 for ready to turn in
// here, plus 8 if it was completed before. A repeatable mission on offer again gives 1 + 8 = 9,
// and a giver with nothing to show gives 0.
int32_t KYNMissionOfferComponent::GetOfferFlagsForPlayer(KYNOBJID playerID)
{
    const RankedList ranked = getMissionsForUser(playerID, false);
    if (ranked.empty())
    {
        return 0;
    }
    const MissionOfferEntry& first = ranked.begin()->second;
    const int32_t bits = first.missionState;
    int32_t flags = 0;
    if ((bits & kReadyToComplete) != 0)
    {
        const ::MissionOfferEntry* entry =
            MissionOfferDataCache::Get().GetOfferEntry(first.missionID, OwnTemplate());
        // A ready mission adds 4 only at its target. At a giver who merely offered it the result
        // is 0, or 8 if it was completed before.
        flags = entry != nullptr && entry->target == OwnTemplate() ? 4 : 0;
    }
    else if ((bits & kActive) != 0)
    {
        flags = 2;
    }
    else if ((bits & kAvailable) != 0)
    {
        flags = 1;
    }
    if ((bits & kCompleted) != 0)
    {
        flags += 8;
    }
    return flags;
}

// Neither 0 nor 8 stands for anything to do here, so both give -1. A value of 9 is a repeat on
// offer and can be picked.
int32_t KYNMissionOfferComponent::GetPickTypeForFlags(int32_t flags)
{
    return flags == 0 || flags == 8 ? -1 : kMissionPickType;
}

void KYNMissionOfferComponent::PlaySpotlight()
{
    PlayFXEffect play;
    play.effectID = kSpotlightEffect;
    play.effectType = u"create";
    play.name = kSpotlight;
    ToSelf(play);
}

// Sends messages only when the flags differ from the last ones shown, so the regular calls from
// Run cost little while nothing changes.
void KYNMissionOfferComponent::UpdateOfferIndicator(int32_t flags)
{
    if (flags == mLastOfferFlags)
    {
        return;
    }
    // Only the exact value 8 takes the giver off the minimap updates. A value of 0 keeps it
    // registered, and so does 9.
    const bool registered = flags != 8;
    if (registered != mMinimapRegistered)
    {
        mMinimapRegistered = registered;
        for (const UIUpdateEventType event :
             {UIUpdateEventType::POSITION_CHANGE, UIUpdateEventType::OVERHEAD_ICON_CHANGE})
        {
            SetRegistrationForUIUpdate registration;
            registration.bRegister = registered;
            registration.iMinimapObjType = kMinimapObjType;
            registration.eEventType = event;
            ToSelf(registration);
        }
    }
    if ((flags & 4) != 0)
    {
        PlaySpotlight();
    }
    else if ((mLastOfferFlags & 4) != 0)
    {
        StopFXEffect stop;
        stop.name = kSpotlight;
        ToSelf(stop);
    }
    SetIconAboveHead icon;
    icon.iconType = flags;
    ToSelf(icon);
    // The pick type is worked out afresh in msgGetPriorityPickListType, not from mLastOfferFlags,
    // so this may be sent before the new flags are stored.
    RequestPickTypeUpdate pick;
    ToSelf(pick);
    // Stored last, because the spotlight test above compares against the old value.
    mLastOfferFlags = flags;
}

void KYNMissionOfferComponent::Run(uint32_t, float frameTime)
{
    mIndicatorClock += frameTime;
    if (mIndicatorClock < kIndicatorInterval)
    {
        return;
    }
    // Subtracts the interval instead of clearing the clock, so the remainder counts towards the
    // next update. After a very long frame the clock may still exceed the interval, and the
    // following calls then catch up one update at a time.
    mIndicatorClock -= kIndicatorInterval;
    const KYNOBJID player = LocalPlayer();
    if (player == 0)
    {
        return;
    }
    GetOffscreen offscreen;
    ToSelf(offscreen);
    // Nothing is updated while the giver is off screen. The last flags stay as they were, so a
    // change made meanwhile is noticed at the first update once it is visible.
    if (!offscreen.isOffscreen)
    {
        UpdateOfferIndicator(GetOfferFlagsForPlayer(player));
    }
}

bool KYNMissionOfferComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type = InteractionType::MISSION;
    return true;
}

bool KYNMissionOfferComponent::msgGetMissionForPlayer(GameMessageBase& message)
{
    auto& ask = static_cast<GetMissionForPlayer&>(message);
    const RankedList ranked = getMissionsForUser(ask.playerID, ask.bAlsoCheckCompletedMissions);
    // When nothing ranks, the message is left as it came, and the asker sees its own initial
    // values.
    if (!ranked.empty())
    {
        const MissionOfferEntry& first = ranked.begin()->second;
        ask.missionID = first.missionID;
        ask.missionState = first.missionState;
        // Role 1 marks a giver that is the target but not the offerer; callers turn it round to
        // choose between offer and turn-in chat.
        ask.isMissionTurninTarget = first.role == 1;
    }
    return true;
}

bool KYNMissionOfferComponent::msgHasComponentType(GameMessageBase& message)
{
    AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
    return true;
}

bool KYNMissionOfferComponent::msgAddedtoWorld(GameMessageBase&)
{
    Activate();
    // The radius is registered under the same name that msgProximityUpdate checks, so the two have
    // to stay in step.
    if (mUsesConductRadius)
    {
        SetProximityRadius radius;
        radius.radius = mConductRadius;
        radius.name = kConductRadiusName;
        ToSelf(radius);
    }
    SetPhysicsTextAndStateForDebug text;
    text.bEnableText = true;
    text.text = GetOwner() != nullptr ? WStringToString(GetOwner()->GetName()) : std::string();
    ToSelf(text);
    return false;
}

// Plays the spotlight once the render component is there. UpdateOfferIndicator sends it only on a
// change of flags and would not repeat it for a component that became ready later.
bool KYNMissionOfferComponent::msgRenderComponentReady(GameMessageBase&)
{
    const KYNOBJID player = LocalPlayer();
    if (player != 0 && (GetOfferFlagsForPlayer(player) & 4) != 0)
    {
        PlaySpotlight();
    }
    return true;
}

bool KYNMissionOfferComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // Gives way to a pick type of equal or higher priority that another component has already set.
    if (!(kPickPriority > pick.fCurrentPickTypePriority))
    {
        return true;
    }
    const KYNOBJID player = LocalPlayer();
    if (player != 0)
    {
        pick.ePickType = GetPickTypeForFlags(GetOfferFlagsForPlayer(player));
        // The priority is claimed even when the type is -1, so a giver with nothing to offer still
        // answers the pick.
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}

// The chat is asked of the local player's object, which receives the mission, its state and the
// giver's role. An empty answer is replaced by the fallback text, so the result is never empty.
std::u16string KYNMissionOfferComponent::MissionChat(int32_t missionID, int32_t state, bool offerer,
                                                     bool justAccepted)
{
    GetMissionChat chat;
    chat.missionID = missionID;
    chat.missionState = state;
    chat.bMissionOfferer = offerer;
    chat.bMissionJustAccepted = justAccepted;
    ToObject(LocalPlayer(), chat);
    return chat.wsChat.empty() ? FallbackChat(missionID, state, offerer) : chat.wsChat;
}

bool KYNMissionOfferComponent::msgProximityUpdate(GameMessageBase& message)
{
    const auto& update = static_cast<const ProximityUpdate&>(message);
    // Reacts to entry only, and only for the conduct radius; other radii on the same object arrive
    // through this message too.
    if (update.status != ProximityStatus::ENTER || update.name != kConductRadiusName)
    {
        return true;
    }
    const KYNOBJID player = LocalPlayer();
    if (player == 0 || update.objId != player)
    {
        return true;
    }
    GetMissionForPlayer ask;
    ask.playerID = player;
    // Completed missions are included so that a giver with nothing left to offer can still find a
    // mission to talk about.
    ask.bAlsoCheckCompletedMissions = true;
    msgGetMissionForPlayer(ask);
    std::u16string chat = mLastChat;
    std::u16string animation = mLastAnimation;
    // The last mission and state act as the key of a small cache. Walking in again with both
    // unchanged repeats the stored chat and animation without asking the player's object.
    if (ask.missionID != mLastMission || ask.missionState != mLastState)
    {
        // Mission 0 means that nothing ranked. The configured prerequisite text, if there is one,
        // is then translated and spoken instead.
        if (ask.missionID != 0)
        {
            const bool offerer = !ask.isMissionTurninTarget;
            chat = MissionChat(ask.missionID, ask.missionState, offerer, false);
            GetMissionAnimation anim;
            anim.missionID = ask.missionID;
            anim.missionState = ask.missionState;
            anim.bMissionOfferer = offerer;
            ToObject(player, anim);
            animation = anim.wsAnim;
        }
        else if (!mPrereqText.empty())
        {
            chat = Translator().Translate(mPrereqText.c_str());
        }
        // The new key and the texts that belong to it are stored together, or a later visit would
        // replay the wrong lines.
        mLastMission = ask.missionID;
        mLastState = ask.missionState;
        mLastAnimation = animation;
        mLastChat = chat;
    }
    if (!chat.empty())
    {
        DisplayChatBubble bubble;
        bubble.wsText = chat;
        ToSelf(bubble);
    }
    if (!animation.empty())
    {
        PlayAnimation play;
        play.animationID = animation;
        play.fPriority = 0.5f;
        ToSelf(play);
    }
    return true;
}

// The player's object names the sound for the mission and event, and the giver plays it. An empty
// answer means silence.
void KYNMissionOfferComponent::PlayMissionAudioEvent(int32_t missionID, int32_t eventType)
{
    GetMissionAudio audio;
    audio.m_MissionID = missionID;
    audio.m_MissionAudioEventType = eventType;
    ToObject(LocalPlayer(), audio);
    if (!audio.m_KVAudioEventGUID.empty())
    {
        PlayKVAudioEmitter play;
        play.m_KVAudioEventGUID = audio.m_KVAudioEventGUID;
        ToSelf(play);
    }
}

void KYNMissionOfferComponent::HandleMissionCinematic(const std::u16string& pathName)
{
    ConductArea::PlayCinematic(Table(), LocalPlayer(), pathName);
}

// Starts the conversation when the offer comes from this giver and the local player is interacting
// with it. The area is placed around the giver before the cinematic starts and opened last.
bool KYNMissionOfferComponent::msgOfferMission(GameMessageBase& message)
{
    const auto& offer = static_cast<const OfferMission&>(message);
    const KYNOBJID player = LocalPlayer();
    if (offer.offerer != OwnID() || player == 0)
    {
        return true;
    }
    GetPlayerInteraction interaction;
    ToObject(player, interaction);
    // An offer may arrive while the player is dealing with another object; the giver then stays
    // out of it.
    if (interaction.interaction != OwnID())
    {
        return true;
    }
    SetTransparency opaque;
    opaque.fAlphaValue = 1.0f;
    ToSelf(opaque);
    // Set before the area opens, because msgCollisionPhantom ignores objects until this flag is
    // true.
    mConversationActive = true;
    PlayMissionAudioEvent(offer.missionID, kAudioInteract);

    GetPosition where;
    ToSelf(where);
    mArea->Place(OwnID(), where.pos);

    // A path from the configuration or from an earlier talk is used at once; otherwise one is
    // looked up or made for this owner.
    if (!mCinematicPath.empty())
    {
        HandleMissionCinematic(mCinematicPath);
    }
    else
    {
        std::u16string path;
        if (!ConductArea::FindOrMakeCinematicPath(Table(), *GetOwner(), path))
        {
            // No path: the cylinder stays out of the world, and nobody is hidden.
            return true;
        }
        // A giver without a name has a path of no name: there is no cinematic to play, but the talk still
        // hides the bystanders around it.
        if (!path.empty())
        {
            // Kept so that later talks skip the search and msgTerminateInteraction knows which
            // cinematic to end.
            mCinematicPath = path;
            HandleMissionCinematic(path);
        }
    }
    mArea->Open();
    return true;
}

bool KYNMissionOfferComponent::msgCollisionPhantom(GameMessageBase& message)
{
    // Objects entering the area matter only during a conversation; at other times they stay
    // visible.
    if (mConversationActive && GetOwner() != nullptr)
    {
        mArea->Enter(Table(), *GetOwner(), static_cast<const CollisionPhantom&>(message).objectID);
    }
    return true;
}

// Has no test for a running conversation, so an object that leaves after the end is still reported
// to the area.
bool KYNMissionOfferComponent::msgOffCollisionPhantom(GameMessageBase& message)
{
    mArea->Leave(Table(), static_cast<const OffCollisionPhantom&>(message).objectID);
    return true;
}

// Shared end step of an accepted, cancelled or terminated dialogue and of the shutdown. It does
// not touch mConversationActive.
void KYNMissionOfferComponent::UnhideObjectsInArea()
{
    mArea->ShowAll(Table());
}

bool KYNMissionOfferComponent::msgMissionDialogueOK(GameMessageBase& message)
{
    const auto& ok = static_cast<const MissionDialogueOK&>(message);
    // Zero is refused by name, since LocalPlayer() also gives 0 when there is no player and the
    // two would otherwise match.
    if (ok.responder == 0 || ok.responder != LocalPlayer())
    {
        return true;
    }
    // Asks for the just-accepted chat with state 0 and as offerer. Turning in a mission that is
    // only ready brings up no bubble.
    if ((ok.iMissionState & (kAvailable | kActive)) != 0)
    {
        DisplayChatBubble bubble;
        bubble.wsText = MissionChat(ok.missionID, 0, true, true);
        ToSelf(bubble);
    }
    // Accepting an offer and turning a mission in have separate sounds. A dialogue about a mission
    // that is merely active plays neither.
    if ((ok.iMissionState & kAvailable) != 0)
    {
        PlayMissionAudioEvent(ok.missionID, kAudioOfferAccept);
    }
    else if ((ok.iMissionState & kReadyToComplete) != 0)
    {
        PlayMissionAudioEvent(ok.missionID, kAudioTurnIn);
    }
    // Bystanders return once the player has answered, while the conversation itself lasts until
    // msgTerminateInteraction clears its flag.
    UnhideObjectsInArea();
    return true;
}

bool KYNMissionOfferComponent::msgMissionDialogueCancelled(GameMessageBase& message)
{
    const auto& cancelled = static_cast<const MissionDialogueCancelled&>(message);
    if (cancelled.responder == 0 || cancelled.responder != LocalPlayer())
    {
        return true;
    }
    // Only refusing an offer has a sound; closing the dialogue of an active or ready mission is
    // silent.
    if ((cancelled.iMissionState & kAvailable) != 0)
    {
        PlayMissionAudioEvent(cancelled.missionID, kAudioOfferDeny);
    }
    UnhideObjectsInArea();
    return true;
}

bool KYNMissionOfferComponent::msgTerminateInteraction(GameMessageBase& message)
{
    const KYNOBJID terminator = static_cast<const TerminateInteraction&>(message).ObjIDTerminator;
    const KYNOBJID player = LocalPlayer();
    // Passes only for a running conversation ended by the local player, so a second termination
    // finds the flag cleared and does nothing.
    if (!mConversationActive || player == 0 || terminator != player)
    {
        return true;
    }
    mConversationActive = false;
    GFxValue members;
    members.GetOrCreateMember("bShow").SetBoolean(false);
    MissionData::SendUI(Table(), "ToggleMissionWindow", std::move(members));
    // Without a path no cinematic was played, so there is none to end.
    if (!mCinematicPath.empty())
    {
        EndCinematic end;
        end.pathName = mCinematicPath;
        ToObject(player, end);
    }
    UnhideObjectsInArea();
    return true;
}

bool KYNMissionOfferComponent::msgGetMissionData(GameMessageBase& message)
{
    auto& data = static_cast<GetMissionData&>(message);
    {
        // Builds the mission from game data for this one answer, so the texts do not depend on the
        // player holding it. It must outlive texts, which refers into it.
        const KYNMission mission(data.missionID, GameDataReader(), nullptr, &Table(), nullptr, &Translator());
        const MissionTexts& texts = mission.GetTexts();
        data.chat1 = texts.chat[0];
        data.chat2 = texts.chat[1];
        data.chat3 = texts.chat[2];
        data.chat4 = texts.chat[3];
        GetMissionState state;
        state.missionID = data.missionID;
        // The state belongs to the object in rerouteID, not to the local player.
        ToObject(data.rerouteID, state);
        const int32_t bits = state.missionState;
        data.iOfferStatus = (bits & kAvailable) != 0 ? 1 : 0;
        data.bComplete = (bits & kReadyToComplete) != 0;
        // Tests the bits from ready down to completed, so a repeat under way shows its in-progress
        // text and not the repeat offer.
        data.strMissionText = (bits & kReadyToComplete) != 0 ? texts.readyToComplete
                              : (bits & kActive) != 0        ? texts.inProgress
                              : (bits & kCompleted) != 0     ? texts.repeatOffer
                                                             : texts.offer;
    }
    return true;
}

bool KYNMissionOfferComponent::msgGetMissionIDsList(GameMessageBase& message)
{
    static_cast<GetMissionIDsList&>(message).missionIDsList = mMissions;
    return true;
}

// Finds out whether this giver has something to offer after the given mission. A mission that
// requires the given one is looked for first, then the ranking is tried. The answer is only ever
// set to true; otherwise the message keeps the value it came with.
bool KYNMissionOfferComponent::msgRequestLinkedMission(GameMessageBase& message)
{
    auto& linked = static_cast<RequestLinkedMission&>(message);
    const ZIM own = OwnTemplate();
    for (const int32_t m : mMissions)
    {
        const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, m);
        if (row == nullptr)
        {
            continue;
        }
        // Starts at -1, so a row without a requirement does not match a real mission id.
        int32_t required = -1;
        GetDBValueInt32(row, MissionData::kMissions, u"requirement_mission", required);
        if (required != linked.missionID)
        {
            continue;
        }
        bool repeatable = false;
        GetDBValueBool(row, MissionData::kMissions, u"repeatable", repeatable);
        GetMissionState state;
        state.missionID = m;
        ToObject(linked.playerID, state);
        // A repeatable follow-up that was done before does not count as the next step, so the
        // search goes on.
        if (repeatable && (state.missionState & kCompleted) != 0)
        {
            continue;
        }
        int32_t offerer = -1;
        GetDBValueInt32(row, MissionData::kMissions, u"offer_objectID", offerer);
        if (offerer == own)
        {
            linked.bMissionOffered = true;
            return true;
        }
    }
    RankedList ranked = getMissionsForUser(linked.playerID, false);
    // The mission just dealt with may still lead the ranking. It is taken out so that it is not
    // reported as its own successor.
    if (!ranked.empty() && ranked.begin()->second.missionID == linked.missionID)
    {
        ranked.erase(ranked.begin());
    }
    if (!ranked.empty())
    {
        const int32_t bits = ranked.begin()->second.missionState;
        // Only a mission never completed counts here. Available plus completed, a repeat, leaves
        // the answer unset.
        if ((bits & kAvailable) != 0 && (bits & kCompleted) == 0)
        {
            linked.bMissionOffered = true;
        }
    }
    return true;
}

bool KYNMissionOfferComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    CheckOwnerUseRequirements(Table(), GetOwner(), static_cast<CheckUseRequirements&>(message), OwnID());
    return true;
}
