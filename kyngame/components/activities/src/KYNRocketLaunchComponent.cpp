/*
 * Runs a rocket launch from a pad, up to the request for the next zone. A RocketEquipped event
 * enters StartLaunch, which arranges two preloads; the EquippedRocket timer polls until both are
 * in, and BeginTheLaunchSequence then sets the rocket down and starts the timers for the climb-in
 * and the effects. The end of the climb-in attaches the player and starts the flight; the flight's
 * end hides both and, for the local player, leads to the zone request or a summary. mActiveUserID,
 * mPlayerID and mRocketID tie the steps together, and Cleanup clears them, so late timers and
 * replies find no match.
 */
#include "kyngame/components/activities/KYNRocketLaunchComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/FireEventClientSide.h"
#include "gamemessages/FireEventServerSide.h"
#include "gamemessages/FreezeInventory.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/MakePhysics.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCustomBuild.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/ZoneSummaryDismissed.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiNode.h"

#include <cerrno>
#include <cstdlib>

namespace
{
constexpr const char16_t* kEditorGroup = u"RocketLaunch";
constexpr const char16_t* kClimbInAnim = u"rocket-generic-launch-start";
constexpr const char16_t* kDefaultFlight = u"rocket-launch-end";
// The built-in names of a pad that names no player or rocket animation.
constexpr const char16_t* kDefaultPlayerAnim = u"rocket-generic-launch";
constexpr const char16_t* kDefaultRocketAnim = u"rocket-launch";
// These names form the first half of a timer key. onTimerDone compares them as wide literals, so a
// change here needs the same change there.
constexpr const char* kEquipped = "EquippedRocket";
constexpr const char* kPlayerAnimate = "PlayerAnimate";
constexpr const char* kRocketLaunch = "RocketLaunch";
constexpr const char* kRocketFiring = "RocketFiring";
constexpr const char* kTimerExpired = "TimerExpired";
constexpr const char* kGiveUp = "LaunchGiveUp";
constexpr float kEquippedDelay = 0.5f;
constexpr float kEquippedRetry = 0.2f;
// This delay and the next two count from BeginTheLaunchSequence: the player climbs in at 3.0 s,
// the launch effect plays at 5.1 s and the firing effect at 7.06 s. They are not chained, so a
// longer climb-in does not move the effects.
constexpr float kPlayerAnimateDelay = 3.0f;
constexpr float kRocketLaunchDelay = 5.1f;
constexpr float kRocketFiringDelay = 7.06f;
// Bounds the local player's whole launch: if the flight has not ended after 30 s, the zone is
// requested anyway.
constexpr float kLocalLaunchLimit = 30.0f;
constexpr float kHideFade = 0.3f;
constexpr int32_t kTooltipMs = 5000;
constexpr uint8_t kEscapeKey = 1;
// Both preload requests carry the player's ID under this key, and the replies are matched by it.
constexpr const char16_t* kPlayerEntry = u"Player";
constexpr const char16_t* kRocketSlot = u"Extra_1";
constexpr const char16_t* kLandingAnimKeys[] = {u"landingAnim1", u"landingAnim2", u"landingAnim3",
                                                u"landingAnim4"};

// The pad's own messages in the order it registers them; the editor's three come only in the editor.
const MessageRegistration<KYNRocketLaunchComponent> kRegistrations[] = {
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<FireEventClientSide>, nullptr},
    {&MessagePrototype<AnimationFinishedPreloading>, nullptr},
    {&MessagePrototype<TimerDone>, nullptr},
    {&MessagePrototype<ZoneSummaryDismissed>, nullptr},
    {&MessagePrototype<GetPriorityPickListType>, nullptr},
};
const MessageRegistration<KYNRocketLaunchComponent> kEditorRegistrations[] = {
    {&MessagePrototype<QMAttributesPush>, nullptr},
    {&MessagePrototype<QMAttributesPull>, nullptr},
    {&MessagePrototype<QMControlsPull>, nullptr},
};

} // namespace

// The size is fixed at 18 and must change with the list. Fewer names would leave null pointers at
// the end, which onAddedToWorld would assign to a file name.
const char* const KYNRocketLaunchComponent::kPreloads[18] = {
    "mesh\\rockets\\pod_top.nif",
    "mesh\\rockets\\pod_middle.nif",
    "mesh\\rockets\\pod_bottom.nif",
    "mesh\\rockets\\classic_top.nif",
    "mesh\\rockets\\classic_middle.nif",
    "mesh\\rockets\\classic_bottom.nif",
    "mesh\\rockets\\steam_top.nif",
    "mesh\\rockets\\steam_middle.nif",
    "mesh\\rockets\\steam_bottom.nif",
    "mesh\\rockets\\custom_rocket.nif",
    "animations\\rockets\\rocket-generic-launch.kf",
    "animations\\rockets\\rocket-generic-land.kf",
    "animations\\rockets\\world1-rocket-land.kf",
    "animations\\rockets\\world2-rocket-transition.kf",
    "animations\\rockets\\rocket.kf",
    "animations\\rockets\\rocket-land.kf",
    "animations\\rockets\\launchpad-launch.kf",
    "mesh\\rockets\\custom_rocket.kfm",
};

KYNRocketLaunchComponent::KYNRocketLaunchComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNRocketLaunchComponentCommon(componentID, table), InputEvent(false, false, false)
{
}

// A pad that goes away during a launch still releases its player, pops the game state it pushed
// and cancels its timers. On an idle pad Cleanup returns at once.
KYNRocketLaunchComponent::~KYNRocketLaunchComponent()
{
    Cleanup();
}

KYNOBJID KYNRocketLaunchComponent::PadID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

KYNOBJID KYNRocketLaunchComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, local);
    return local.localCharacterID;
}

// Makes the delegate from this component and the given method. CancelNotification has to be called
// with the same target, message and method to take the request back.
void KYNRocketLaunchComponent::RequestNotification(
    KYNOBJID target, int32_t messageID,
    bool (KYNRocketLaunchComponent::*callback)(KYNOBJID, GameMessageBase&))
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationRequest(target, messageID, KYNNotificationDelegate::Make(this, callback));
    }
}

void KYNRocketLaunchComponent::CancelNotification(
    KYNOBJID target, int32_t messageID,
    bool (KYNRocketLaunchComponent::*callback)(KYNOBJID, GameMessageBase&))
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationCancel(target, messageID, KYNNotificationDelegate::Make(this, callback));
    }
}

// Reads the pad's settings, picks the flight clip and requests the optional landing files before
// the base class loads its own part.
bool KYNRocketLaunchComponent::LoadConfigData(const KynNameValue& configData)
{
    mTargetZone = configData.GetInt32(u"targetZone");
    mTargetScene = configData.GetWString(u"targetScene");
    mPlaySummary = configData.GetBool(u"playSummary");
    mSummaryCamera = configData.GetWString(u"summaryCamera");
    mLaunchCamera = configData.GetWString(u"launchCamera");
    mGMLevel = configData.GetInt32(u"GMLevel");
    mPlayerAnim = configData.GetWString(u"playerAnim");
    mRocketAnim = configData.GetWString(u"rocketAnim");
    mPlayerLaunchStartAnim = kClimbInAnim;
    mRocketEndAnim = kDefaultFlight;
    // The flight depends on the configured name: launch flies launch-end, launch-property flies
    // itself, and another name or an empty one flies rocket-launch-end.
    if (mRocketAnim == u"launch")
    {
        mRocketEndAnim = u"launch-end";
    }
    else if (mRocketAnim == u"launch-property")
    {
        mRocketEndAnim = u"launch-property";
    }
    // The defaults come after the flight is chosen, so a pad without a rocket animation flies the default.
    if (mPlayerAnim.empty())
    {
        mPlayerAnim = kDefaultPlayerAnim;
    }
    if (mRocketAnim.empty())
    {
        mRocketAnim = kDefaultRocketAnim;
    }
    // A pad may name up to four landing clips of its own; keys that are absent are skipped.
    for (const char16_t* key : kLandingAnimKeys)
    {
        if (configData.HasKey(key))
        {
            ResMgrRequestResourceMsg request;
            request.fileName = configData.GetString(key);
            request.mainThreadProcessing = true;
            SendToInterface(KYN_INTERFACE_RESMGR, request);
        }
    }
    return KYNRocketLaunchComponentCommon::LoadConfigData(configData);
}

void KYNRocketLaunchComponent::Startup(KYNGameObject* owner)
{
    KYNRocketLaunchComponentCommon::Startup(owner);
    RegisterMessages(*this, kRegistrations);
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorRegistrations);
    }
}

// The three QM cases are present in every mode, although Startup registers their messages only
// while the editor is active.
bool KYNRocketLaunchComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddedtoWorld::kID:
        return onAddedToWorld(message);
    case FireEventClientSide::kID:
        return onFireEventClientSide(message);
    case AnimationFinishedPreloading::kID:
        return onAnimationFinishedPreloading(message);
    case TimerDone::kID:
        return onTimerDone(message);
    case ZoneSummaryDismissed::kID:
        return onZoneSummaryDismissed(message);
    case GetPriorityPickListType::kID:
        return onGetPriorityPickListType(message);
    case QMAttributesPush::kID:
        return onQMAttributesPush(message);
    case QMAttributesPull::kID:
        return onQMAttributesPull(message);
    case QMControlsPull::kID:
        return onQMControlsPull(message);
    default:
        return KYNRocketLaunchComponentCommon::iSendMessage(message);
    }
}

bool KYNRocketLaunchComponent::onAddedToWorld(GameMessageBase&)
{
    for (const char* name : kPreloads)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = name;
        request.mainThreadProcessing = true;
        SendToInterface(KYN_INTERFACE_RESMGR, request);
    }
    return true;
}

// Offers the pad's pick type only if its priority is strictly higher than the one already in the
// message. With 0.8 on both sides the earlier answer stays.
bool KYNRocketLaunchComponent::onGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    if (GetBaseFloat() > pick.fCurrentPickTypePriority)
    {
        pick.ePickType = kPickType;
        pick.fCurrentPickTypePriority = GetBaseFloat();
    }
    return true;
}

bool KYNRocketLaunchComponent::onFireEventClientSide(GameMessageBase& message)
{
    const auto& event = static_cast<FireEventClientSide&>(message);
    if (event.args == u"RocketEquipped")
    {
        StartLaunch(event.senderID, event.object, event.param1);
    }
    else if (event.args == u"CancelLaunch")
    {
        CancelLaunch(event.senderID);
    }
    return true;
}

// Claims the pad for a launch, checks the player's level, requests the clips and then equips the
// rocket. Another player's event on a busy pad ends early and leaves the running launch untouched.
void KYNRocketLaunchComponent::StartLaunch(KYNOBJID sender, KYNOBJID rocket, int64_t param1)
{
    const KYNOBJID local = LocalPlayer();
    if (mActiveUserID != 0)
    {
        // Another player starting on a busy pad is only hidden; the local player takes the pad over.
        GameMsgWrapper<SetVisible> hide(sender == local ? mActiveUserID : sender);
        hide.msg.visible = false;
        hide.msg.fadeTime = kHideFade;
        SendWrapped(hide);
        if (sender != local)
        {
            return;
        }
    }
    // Taking over a busy pad overwrites the IDs without a Cleanup. Timers of another earlier
    // player may still fire, but their keys carry that player's ID and onTimerDone drops them;
    // Cleanup later cancels those still in mPendingTimers.
    mActiveUserID = sender;
    mPlayerID = sender;
    mRocketID = rocket;
    mPreloadCount = 0;
    // Keeps the low 32 bits of param1: 4294968401, which is 2^32 + 1105, becomes 1105.
    mZoneParam = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(param1)));

    GameMsgWrapper<::GetGMLevel> level(mPlayerID);
    SendWrapped(level);
    // A level equal to mGMLevel passes. The IDs are already set at this point, because the refusal
    // below uses them and Cleanup does nothing while mActiveUserID is 0.
    if (static_cast<int32_t>(level.msg.ucGMLevel) < mGMLevel)
    {
        GameMsgWrapper<DisplayTooltip> tip(mPlayerID);
        tip.msg.bShow = true;
        tip.msg.iTime = kTooltipMs;
        const char16_t* text =
            GetKYNTranslator().TranslateWithParams(u"UGG_ROCKET_FAILED_GM_CHECK", nullptr, nullptr);
        // Without a translation the tooltip shows the text key itself, so the string is not built
        // from a null pointer.
        tip.msg.strText = text != nullptr ? text : u"UGG_ROCKET_FAILED_GM_CHECK";
        SendWrapped(tip);
        GameMsgWrapper<UnEquipInventory> unequip(mPlayerID);
        unequip.msg.itemtounequip = mRocketID;
        SendWrapped(unequip);
        Cleanup();
        return;
    }

    // The first of the two preloads that BeginTheLaunchSequence waits for. The reply goes to the
    // pad and carries the player's ID, so that it can be matched to this launch.
    GameMsgWrapper<PreloadAnimation> climbIn(mPlayerID);
    climbIn.msg.animationID = mPlayerLaunchStartAnim;
    climbIn.msg.respondObjID = PadID();
    climbIn.msg.userData.SetUInt64(kPlayerEntry, mPlayerID);
    SendWrapped(climbIn);

    KYNObjectExistsMsg exists;
    exists.objectID = mRocketID;
    const bool inWorld = SendToInterface(KYN_INTERFACE_GAMEOBJ, exists);
    GameMsgWrapper<AreGfxLoaded> loaded(mRocketID);
    SendWrapped(loaded);
    // The flight clip is requested from the rocket itself, so the rocket must exist and have its
    // graphics. Otherwise notifyChildRenderComponentReady takes these steps later, when the player
    // reports a child's render component.
    if (inWorld && loaded.msg.bGotLoadMsg)
    {
        MakeTimer(kEquippedDelay, kEquipped, mPlayerID);
        GameMsgWrapper<PlayCinematic> cinematic(mPlayerID);
        cinematic.msg.pathName = mLaunchCamera;
        SendWrapped(cinematic);
        PreloadFlight();
    }
    else
    {
        RequestNotification(mPlayerID, ChildRenderComponentReady::kID,
                            &KYNRocketLaunchComponent::notifyChildRenderComponentReady);
    }

    if (mPlayerID == local)
    {
        // Started after the level check, so a refused player gets no zone request from it.
        MakeTimer(kLocalLaunchLimit, kTimerExpired, mPlayerID);
        // One stun and one cinematic state per launch, also when the local player restarts on its own pad.
        if (!mStunPushed)
        {
            GameMsgWrapper<SetStunned> stun(mPlayerID);
            RocketMessages::FillStun(stun.msg, true);
            SendWrapped(stun);
            mStunPushed = true;
        }
        if (!mGameStatePushed)
        {
            SendGameState("pushGameState");
            mGameStatePushed = true;
        }
    }
    else
    {
        // Another player's preloads, or its rocket's model, that never come would keep the pad busy for
        // good and hide every later launcher; the local player's own limit asks for the zone instead.
        MakeTimer(kPreloadGiveUpSeconds, kGiveUp, mPlayerID);
    }

    // Equipping comes last, because it can bring the rocket's model onto the player. The
    // notification request above must be in place by then, or the message could be missed and the
    // flight never preloaded.
    GameMsgWrapper<EquipInventory> equip(mPlayerID);
    equip.msg.itemtoequip = mRocketID;
    SendWrapped(equip);
}

// The second of the two preloads. It uses the same key and player ID as the climb-in, so both
// replies raise the same counter.
void KYNRocketLaunchComponent::PreloadFlight()
{
    GameMsgWrapper<PreloadAnimation> flight(mRocketID);
    flight.msg.animationID = mRocketEndAnim;
    flight.msg.respondObjID = PadID();
    flight.msg.userData.SetUInt64(kPlayerEntry, mPlayerID);
    SendWrapped(flight);
}

// Continues a launch whose rocket was not ready in StartLaunch. The request is cancelled first, so
// later children of the player do not start the flight preload and the timer again.
bool KYNRocketLaunchComponent::notifyChildRenderComponentReady(KYNOBJID notifier, GameMessageBase&)
{
    CancelNotification(notifier, ChildRenderComponentReady::kID,
                       &KYNRocketLaunchComponent::notifyChildRenderComponentReady);
    const KYNOBJID local = LocalPlayer();
    // The pad may have been cleaned up or taken over while the model loaded; a notice from an
    // earlier player is dropped here.
    if (notifier != mPlayerID || mPlayerID == 0)
    {
        return true;
    }
    PreloadFlight();
    MakeTimer(kEquippedDelay, kEquipped, mPlayerID);
    if (mPlayerID == local)
    {
        GameMsgWrapper<PlayCinematic> cinematic(mPlayerID);
        cinematic.msg.pathName = mLaunchCamera;
        SendWrapped(cinematic);
    }
    return true;
}

// Counts replies for the present player only. A clip that finishes loading for an earlier launcher
// carries that player's ID and must not bring the count to two too soon.
bool KYNRocketLaunchComponent::onAnimationFinishedPreloading(GameMessageBase& message)
{
    const auto& preloaded = static_cast<AnimationFinishedPreloading&>(message);
    if (mPlayerID != 0 && preloaded.userData.HasKey(kPlayerEntry) &&
        preloaded.userData.GetUInt64(kPlayerEntry) == mPlayerID)
    {
        ++mPreloadCount;
    }
    return true;
}

// Joins name and player ID, so EquippedRocket for player 42 becomes EquippedRocket|42. onTimerDone
// splits it at the bar again, so a timer name must not contain one.
std::string KYNRocketLaunchComponent::TimerKey(const std::string& name, KYNOBJID id)
{
    return name + "|" + std::to_string(static_cast<uint64_t>(id));
}

// Records the key so that Cleanup can cancel the timer without knowing its name. Firing does not
// remove the key, and a timer started again under the same key still has a single entry in the
// set.
void KYNRocketLaunchComponent::MakeTimer(float seconds, const std::string& name, KYNOBJID id)
{
    const std::string key = TimerKey(name, id);
    KYNMsg5019 timer;
    timer.callback = new KYNMessageCallback(PadID(), key, &Table());
    timer.delay = seconds;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, timer);
    mPendingTimers.insert(key);
}

// Removes the key from mPendingTimers as well, so that Cleanup does not cancel the timer a second
// time.
void KYNRocketLaunchComponent::CancelTimer(const std::string& name, KYNOBJID id)
{
    const std::string key = TimerKey(name, id);
    mPendingTimers.erase(key);
    KYNCancelTimerMsg cancel;
    cancel.objectID = PadID();
    cancel.name = UTF8ToWString(key);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, cancel);
}

// Splits the key and runs the step it names, provided its ID is that of the present player.
// PlayerAnimate|42 is acted on while player 42 launches and ignored when the pad is idle or serves
// someone else.
bool KYNRocketLaunchComponent::onTimerDone(GameMessageBase& message)
{
    const std::u16string& key = static_cast<TimerDone&>(message).name;
    std::vector<std::u16string> parts;
    // A name without the id part is no timer of this pad, nor is one of an earlier launch.
    if (TokenizeWString(parts, key, u"|") != 2 || mPlayerID == 0)
    {
        return true;
    }
    const std::string idText = WStringToUTF8(parts[1]);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so it is cleared first. The
    // end pointer rejects text with trailing characters: 42x stops at the x and the timer is
    // ignored.
    errno = 0;
    const long long id = std::strtoll(idText.c_str(), &end, 10);
    if (idText.empty() || end == nullptr || *end != '\0' || errno != 0 ||
        static_cast<KYNOBJID>(id) != mPlayerID)
    {
        return true;
    }
    const std::u16string& name = parts[0];
    if (name == u"EquippedRocket")
    {
        BeginTheLaunchSequence();
    }
    else if (name == u"PlayerAnimate")
    {
        // The player is moved onto the pad and turned with it before the climb-in starts, so the
        // clip lines up with the rocket, which BeginTheLaunchSequence set down at the same place.
        GetPosition position;
        GetRotation rotation;
        GetOwner()->iSendMessage(position);
        GetOwner()->iSendMessage(rotation);
        GameMsgWrapper<SetPosition> place(mPlayerID);
        place.msg.pos = position.pos;
        SendWrapped(place);
        GameMsgWrapper<SetRotation> turn(mPlayerID);
        turn.msg.w = rotation.w;
        turn.msg.x = rotation.x;
        turn.msg.y = rotation.y;
        turn.msg.z = rotation.z;
        SendWrapped(turn);
        GameMsgWrapper<PlayAnimation> climb(mPlayerID);
        climb.msg.animationID = mPlayerLaunchStartAnim;
        // The launch goes on only when this clip ends, so it must report its completion to the
        // notification requested below.
        climb.msg.bTriggerOnCompleteMsg = true;
        SendWrapped(climb);
        RequestNotification(mPlayerID, AnimationComplete::kID,
                            &KYNRocketLaunchComponent::notifyAnimationComplete);
    }
    else if (name == u"RocketLaunch" || name == u"RocketFiring")
    {
        GameMsgWrapper<PlayFXEffect> effect(mRocketID);
        effect.msg.effectType = name == u"RocketLaunch" ? u"launch" : u"firing";
        SendWrapped(effect);
    }
    else if (name == u"TimerExpired")
    {
        // The request goes out before Cleanup, which sets mZoneParam back to 0.
        RequestZone(static_cast<KYNOBJID>(id), mZoneParam);
        Cleanup();
    }
    else if (name == u"LaunchGiveUp")
    {
        Cleanup();
    }
    return true;
}

// Sets the rocket down on the pad once both clips are loaded, then starts the three timers that
// carry the launch on.
void KYNRocketLaunchComponent::BeginTheLaunchSequence()
{
    // Polls every 0.2 s after the first 0.5 s: if the second clip arrives 0.85 s after the first
    // timer was started, the checks at 0.5 s and 0.7 s fail and the one at 0.9 s goes on. The
    // local limit or the give-up timer ends the polling if a clip never comes.
    if (mPreloadCount < 2)
    {
        MakeTimer(kEquippedRetry, kEquipped, mPlayerID);
        return;
    }
    // Set down, the launch runs to its end by itself.
    if (mPendingTimers.count(TimerKey(kGiveUp, mPlayerID)) != 0)
    {
        CancelTimer(kGiveUp, mPlayerID);
    }
    GameMsgWrapper<SetCustomBuild> custom(mRocketID);
    SendWrapped(custom);
    GameMsgWrapper<MakePhysics> physics(mRocketID);
    SendWrapped(physics);
    // The rocket is detached from the player before it is placed, since an attached object would
    // keep following its carrier.
    GameMsgWrapper<DetachObject> detach(mRocketID);
    SendWrapped(detach);
    GameMsgWrapper<SetOffscreenAnimation> offscreen(mRocketID);
    offscreen.msg.bAnimateOffscreen = true;
    SendWrapped(offscreen);

    GameMsgWrapper<PlayAnimation> carry(mPlayerID);
    carry.msg.animationID = u"setdown-carry";
    SendWrapped(carry);
    GameMsgWrapper<SetAnimationSet> set(mPlayerID);
    set.msg.bPush = true;
    SendWrapped(set);

    GetPosition position;
    GetRotation rotation;
    GetOwner()->iSendMessage(position);
    GetOwner()->iSendMessage(rotation);
    GameMsgWrapper<SetPosition> place(mRocketID);
    place.msg.pos = position.pos;
    SendWrapped(place);
    GameMsgWrapper<SetRotation> turn(mRocketID);
    turn.msg.w = rotation.w;
    turn.msg.x = rotation.x;
    turn.msg.y = rotation.y;
    turn.msg.z = rotation.z;
    SendWrapped(turn);
    GameMsgWrapper<SetVisible> show(mRocketID);
    show.msg.visible = true;
    SendWrapped(show);

    MakeTimer(kPlayerAnimateDelay, kPlayerAnimate, mPlayerID);
    MakeTimer(kRocketLaunchDelay, kRocketLaunch, mPlayerID);
    MakeTimer(kRocketFiringDelay, kRocketFiring, mPlayerID);
}

// Serves two notices in turn: the end of the player's climb-in starts the flight, and the end of
// the rocket's flight closes the launch. Each request is cancelled as it arrives, and a notice
// from an object that is no longer part of the launch is dropped.
bool KYNRocketLaunchComponent::notifyAnimationComplete(KYNOBJID notifier, GameMessageBase& message)
{
    CancelNotification(notifier, AnimationComplete::kID, &KYNRocketLaunchComponent::notifyAnimationComplete);
    if (mPlayerID == 0 || (notifier != mPlayerID && notifier != mRocketID))
    {
        return true;
    }
    const std::u16string& animation = static_cast<AnimationComplete&>(message).animationID;
    if (notifier == mPlayerID && animation == mPlayerLaunchStartAnim)
    {
        GameMsgWrapper<PlayAnimation> sit(mPlayerID);
        sit.msg.animationID = u"rocket-sit";
        sit.msg.bPlayImmediate = true;
        SendWrapped(sit);
        GameMsgWrapper<DetachObject> detach(mRocketID);
        SendWrapped(detach);
        GameMsgWrapper<SetPhysicsActiveState> physics(mPlayerID);
        physics.msg.isActive = false;
        SendWrapped(physics);
        // Remembered so that UndoLaunchChanges turns physics back on only if this launch turned it
        // off.
        mPhysicsTurnedOff = true;
        GameMsgWrapper<GetNode> node(mPlayerID);
        SendWrapped(node);
        // With its own offset and rotation cleared, the player sits exactly on the attach point.
        // An old world position would otherwise be added to the rocket's.
        if (node.msg.rnode != nullptr)
        {
            node.msg.rnode->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
            node.msg.rnode->SetRotate(NiMatrix3::IDENTITY);
            node.msg.rnode->Update(0.0f);
        }
        GameMsgWrapper<AttachObject> attach(mRocketID);
        attach.msg.childID = mPlayerID;
        attach.msg.subNodeName = u"mannik_attach_point";
        SendWrapped(attach);
        mIsAttached = true;
        GameMsgWrapper<PlayAnimation> flight(mRocketID);
        flight.msg.animationID = mRocketEndAnim;
        // The flight's end is what leads to the zone change, so this clip has to report its
        // completion too.
        flight.msg.bTriggerOnCompleteMsg = true;
        SendWrapped(flight);
        RequestNotification(mRocketID, AnimationComplete::kID,
                            &KYNRocketLaunchComponent::notifyAnimationComplete);
    }
    else if (notifier == mRocketID && animation == mRocketEndAnim)
    {
        GameMsgWrapper<DetachObject> detach(mPlayerID);
        SendWrapped(detach);
        for (KYNOBJID hidden : {mPlayerID, mRocketID})
        {
            GameMsgWrapper<SetVisible> hide(hidden);
            hide.msg.visible = false;
            hide.msg.fadeTime = 0.0f;
            SendWrapped(hide);
        }
        // Only the local player's client goes on to another zone. For other players the pad hides
        // both objects and is freed.
        if (mPlayerID == LocalPlayer())
        {
            GameMsgWrapper<UnEquipInventory> unequip(mPlayerID);
            unequip.msg.itemtounequip = mRocketID;
            SendWrapped(unequip);
            CancelTimer(kTimerExpired, mPlayerID);
            if (mPlaySummary)
            {
                // Cleanup below zeroes mZoneParam, but the dismissal of the summary comes later,
                // so the value is kept aside. Cleanup leaves mSavedZoneParam and mSummaryShown
                // alone for that reason.
                mSavedZoneParam = mZoneParam;
                mSummaryShown = true;
                GameMsgWrapper<DisplayZoneSummary> summary(mPlayerID);
                summary.msg.sender = PadID();
                summary.msg.isZoneStart = false;
                SendWrapped(summary);
                GameMsgWrapper<PlayCinematic> cinematic(mPlayerID);
                cinematic.msg.pathName = mSummaryCamera;
                SendWrapped(cinematic);
            }
            else
            {
                RequestZone(mPlayerID, mZoneParam);
            }
        }
        Cleanup();
    }
    return true;
}

// Sends the event through the pad's own object, with the player as sender and the zone value in
// param1. Without an owner there is nothing to send it through, and the request is dropped.
void KYNRocketLaunchComponent::RequestZone(KYNOBJID sender, int32_t param1)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    FireEventServerSide zone;
    zone.senderID = sender;
    zone.args = u"ZonePlayer";
    zone.param1 = param1;
    GetOwner()->iSendMessage(zone);
}

bool KYNRocketLaunchComponent::onZoneSummaryDismissed(GameMessageBase&)
{
    // Only a summary this pad showed is answered; each dismissal of it asks again.
    if (mSummaryShown)
    {
        RequestZone(LocalPlayer(), mSavedZoneParam);
    }
    return true;
}

// Gives back the stun and the physics state, each only if its flag says this launch changed it. It
// needs mPlayerID and the flags, so it must run before Cleanup.
void KYNRocketLaunchComponent::UndoLaunchChanges()
{
    if (mPlayerID == 0)
    {
        return;
    }
    if (mStunPushed)
    {
        GameMsgWrapper<SetStunned> stun(mPlayerID);
        RocketMessages::FillStun(stun.msg, false);
        SendWrapped(stun);
        mStunPushed = false;
    }
    if (mPhysicsTurnedOff)
    {
        GameMsgWrapper<SetPhysicsActiveState> physics(mPlayerID);
        physics.msg.isActive = true;
        SendWrapped(physics);
        mPhysicsTurnedOff = false;
    }
}

void KYNRocketLaunchComponent::CancelLaunch(KYNOBJID sender)
{
    GameMsgWrapper<FreezeInventory> freeze(sender);
    freeze.msg.bFreeze = true;
    SendWrapped(freeze);
    GameMsgWrapper<GetEquippedItems> equipped(sender);
    SendWrapped(equipped);
    // The rocket is looked up in the sender's own slot instead of taken from mRocketID, because
    // the sender need not be the player this pad is serving. An empty slot is left alone.
    if (const auto rocket = equipped.msg.equippedList.find(kRocketSlot);
        rocket != equipped.msg.equippedList.end())
    {
        GameMsgWrapper<UnEquipInventory> unequip(sender);
        unequip.msg.itemtounequip = rocket->second.id;
        SendWrapped(unequip);
    }
    // A cancelled launch gives back what it took from its player, whoever the cancel names; a finished one
    // goes on to the zone change.
    UndoLaunchChanges();
    Cleanup();
}

// Ends a launch from any stage and makes the pad free again. The messages go out first, while the
// IDs are still known, and the fields are cleared after them. It does not undo stun or physics but
// only forgets their flags, which is why a cancel calls UndoLaunchChanges beforehand.
void KYNRocketLaunchComponent::Cleanup()
{
    if (mActiveUserID == 0)
    {
        return;
    }
    const KYNOBJID local = LocalPlayer();
    if (mIsAttached)
    {
        GameMsgWrapper<DetachObject> detach(mPlayerID);
        SendWrapped(detach);
    }
    if (mPlayerID == local)
    {
        GameMsgWrapper<UnEquipInventory> unequip(mPlayerID);
        unequip.msg.itemtounequip = mRocketID;
        SendWrapped(unequip);
    }
    GameMsgWrapper<PlayAnimation> idle(mPlayerID);
    idle.msg.animationID = u"idle";
    idle.msg.bTriggerOnCompleteMsg = true;
    SendWrapped(idle);
    if (mInputRegistered)
    {
        UnregisterInputListenerMsg remove;
        remove.sink = this;
        SendToInterface(KYN_INTERFACE_INPUT, remove);
        m_registered = false;
    }
    // The pop answers the single push made in StartLaunch; without the flag, another player's
    // launch would pop a state that was never pushed.
    if (mGameStatePushed)
    {
        SendGameState("popGameState");
    }
    // Clearing this marks the pad as free, and a further Cleanup returns at once. Setting
    // mPlayerID to 0 makes onTimerDone ignore timers that fire from now on.
    mActiveUserID = 0;
    mPlayerID = 0;
    mRocketID = 0;
    mPreloadCount = 0;
    mZoneParam = 0;
    mIsAttached = false;
    mInputRegistered = false;
    mGameStatePushed = false;
    mStunPushed = false;
    mPhysicsTurnedOff = false;
    const KYNOBJID pad = PadID();
    // The name is copied before the erase destroys the key, and the key is erased before the
    // message is sent. The loop takes the first entry afresh each time, so it holds no iterator
    // across the send.
    while (!mPendingTimers.empty())
    {
        KYNCancelTimerMsg cancel;
        cancel.objectID = pad;
        cancel.name = UTF8ToWString(*mPendingTimers.begin());
        mPendingTimers.erase(mPendingTimers.begin());
        SendToInterface(KYN_INTERFACE_GAMEOBJ, cancel);
    }
}

// Only kEscapeKey ends the launch; other keys return before any message is sent.
void KYNRocketLaunchComponent::KeyPressed(uint8_t key)
{
    if (key != kEscapeKey)
    {
        return;
    }
    Cleanup();
    InputMsg6020 consumed;
    SendToInterface(KYN_INTERFACE_INPUT, consumed);
}

// Takes over only the keys that are present, so a push may carry a single changed value and the
// other settings stay as they are.
bool KYNRocketLaunchComponent::onQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"targetZone"))
    {
        mTargetZone = attributes.GetInt32(u"targetZone");
    }
    const std::pair<const char16_t*, std::u16string*> texts[] = {{u"targetScene", &mTargetScene},
                                                                 {u"summaryCamera", &mSummaryCamera},
                                                                 {u"launchCamera", &mLaunchCamera},
                                                                 {u"playerAnim", &mPlayerAnim},
                                                                 {u"rocketAnim", &mRocketAnim}};
    for (const auto& [key, field] : texts)
    {
        if (attributes.HasKey(key))
        {
            *field = attributes.GetWString(key);
        }
    }
    if (attributes.HasKey(u"playSummary"))
    {
        mPlaySummary = attributes.GetBool(u"playSummary");
    }
    if (attributes.HasKey(u"GMLevel"))
    {
        mGMLevel = attributes.GetInt32(u"GMLevel");
    }
    return true;
}

// Writes all eight settings under the same keys that onQMAttributesPush and LoadConfigData read,
// so a new setting has to be added in each of these places.
bool KYNRocketLaunchComponent::onQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetInt32(u"targetZone", mTargetZone);
    attributes.SetWString(u"targetScene", mTargetScene);
    attributes.SetBool(u"playSummary", mPlaySummary);
    attributes.SetWString(u"summaryCamera", mSummaryCamera);
    attributes.SetWString(u"launchCamera", mLaunchCamera);
    attributes.SetInt32(u"GMLevel", mGMLevel);
    attributes.SetWString(u"playerAnim", mPlayerAnim);
    attributes.SetWString(u"rocketAnim", mRocketAnim);
    return true;
}

// Adds the pad's control group once; when another pad has already added it, or there is no control
// manager, nothing happens. The second argument of each control must match the attribute key used
// in push and pull.
bool KYNRocketLaunchComponent::onQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr || controls->HasControlGroup(kEditorGroup))
    {
        return true;
    }
    controls->AddIntControl(kEditorGroup, u"targetZone", u"Target Zone", true, 0, false, 0);
    controls->AddStringControl(kEditorGroup, u"targetScene", u"Target Scene", 50);
    controls->AddBoolControl(kEditorGroup, u"playSummary", u"Play Summary");
    controls->AddStringControl(kEditorGroup, u"summaryCamera", u"Summary Camera", 50);
    controls->AddStringControl(kEditorGroup, u"launchCamera", u"Launch Camera", 50);
    controls->AddIntControl(kEditorGroup, u"GMLevel", u"GM Level", true, 0, true, 9);
    controls->AddStringControl(kEditorGroup, u"playerAnim", u"Player Anim", 50);
    controls->AddStringControl(kEditorGroup, u"rocketAnim", u"Rocket Anim", 50);
    return true;
}
