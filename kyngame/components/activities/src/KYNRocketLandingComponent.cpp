/*
 * Plays a player's arrival by rocket, from the preloads to touchdown. PlayerReady, or
 * CharacterUnserialized for other players' copies, leads into BeginLandingSequence, which makes a
 * temporary rocket and asks for four animations; once all are in, StartLanding attaches the player
 * and plays the descent. The end of the rocket's start clip moves mStage to TouchingDown, and the
 * end of the player's end clip leads to FinishLandingSequence. The Done timer and the deadline in
 * Run lead there too, in case a reply stays out. A nonzero mTempRocketID marks a landing in
 * progress, and mStage decides which replies still count.
 */
#include "kyngame/components/activities/KYNRocketLandingComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/CharacterNeedsTransition.h"
#include "gamemessages/CharacterUnserialized.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetLastCustomBuild.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetStoredConfigData.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetNeedsTransition.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimerDone.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5019.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiNode.h"

#include <string>

namespace
{
constexpr float kDeletePriority = 1.0f;
constexpr int32_t kAreaSphere = 1;
constexpr int32_t kTransitionFlag = 32;
constexpr const char* kDone = "Done";
constexpr const char* kFirstExpression = "CustomLocalRocketTimer";
constexpr float kFirstExpressionDelay = 0.1f;
constexpr uint16_t kSummaryMaps[] = {1100, 1200, 1300, 1400};

// The local player's expressions after the landing starts: each timer plays its expression and starts the
// next one after its delay.
struct Expression
{
    const char* timer;
    const char16_t* expression;
    const char* next;
    float nextDelay;
};
// Counted from StartLanding, the chain plays Focused at 0.1 s, Shocked at 1.26 s, Angry at 3.62 s,
// Blink at 6.98 s, Shocked at 14.54 s and Blink at 15.31 s. Each next must equal the timer text of
// another row, or the chain stops there. The timer texts must stay unique, because onTimerDone
// takes the first row that matches.
constexpr Expression kExpressions[] = {
    {"CustomLocalRocketTimer", u"Focused", "FacialAnimationShocked", 1.16f},
    {"FacialAnimationShocked", u"Shocked", "FacialAnimationAngry", 2.36f},
    {"FacialAnimationAngry", u"Angry", "FacialAnimationBlink02", 3.36f},
    {"FacialAnimationBlink02", u"Blink", "FacialAnimationShocked02", 7.56f},
    {"FacialAnimationShocked02", u"Shocked", "FacialAnimationBlink03", 0.77f},
    {"FacialAnimationBlink03", u"Blink", nullptr, 0.0f},
};

// Holds the same eight message types as the cases in iSendMessage; a new handler needs an entry in
// both places.
const MessageRegistration<KYNRocketLandingComponent> kRegistrations[] = {
    {&MessagePrototype<CharacterUnserialized>, nullptr},
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<PlayerReady>, nullptr},
    {&MessagePrototype<ChildRenderComponentReady>, nullptr},
    {&MessagePrototype<AnimationFinishedPreloading>, nullptr},
    {&MessagePrototype<TimerDone>, nullptr},
    {&MessagePrototype<AnimationComplete>, nullptr},
    {&MessagePrototype<RenderComponentReady>, nullptr},
};
} // namespace

// Row 0 is the default that BeginLandingSequence copies, so its place matters; the rows are
// otherwise found by name. Player and rocket share their start clip in the orbit row and both
// clips in the harbor row, so a preload reply can be told apart there only by its object ID.
const KYNRocketLandingComponent::AnimationSet KYNRocketLandingComponent::kAnimationSets[4] = {
    {u"usual", u"rocket-generic-land-start", u"rocket-generic-land-end", u"rocket-land-start",
     u"rocket-land-end"},
    {u"generic", u"rocket-generic-land-start", u"rocket-generic-land-end", u"rocket-land-start",
     u"rocket-land-end"},
    {u"orbit", u"rocket-orbit-transition", u"rocket-generic-land-end", u"rocket-orbit-transition",
     u"rocket-land-end"},
    {u"harbor", u"rocket-harbor-transition-start", u"rocket-harbor-transition-end",
     u"rocket-harbor-transition-start", u"rocket-harbor-transition-end"},
};

KYNRocketLandingComponent::KYNRocketLandingComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNRocketLandingComponentCommon(componentID, table)
{
}

// Covers a component that goes away in the middle of a landing, when FinishLandingSequence has not
// yet deleted the rocket. After a finished landing the ID is 0 and nothing is posted.
KYNRocketLandingComponent::~KYNRocketLandingComponent()
{
    if (mTempRocketID != 0)
    {
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = mTempRocketID;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
        mTempRocketID = 0;
    }
}

KYNOBJID KYNRocketLandingComponent::PlayerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

bool KYNRocketLandingComponent::IsLocal() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

bool KYNRocketLandingComponent::SendToPlayer(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message);
}

bool KYNRocketLandingComponent::LoadConfigData(const KynNameValue& configData)
{
    return KYNRocketLandingComponentCommon::LoadConfigData(configData);
}

void KYNRocketLandingComponent::Startup(KYNGameObject* owner)
{
    KYNRocketLandingComponentCommon::Startup(owner);
    RegisterMessages(*this, kRegistrations);
}

bool KYNRocketLandingComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case CharacterUnserialized::kID:
        return onCharacterUnserialized(message);
    case AddedtoWorld::kID:
        return onAddedToWorld(message);
    case PlayerReady::kID:
        return onPlayerReady(message);
    case ChildRenderComponentReady::kID:
        return onChildRenderComponentReady(message);
    case AnimationFinishedPreloading::kID:
        return onAnimationFinishedPreloading(message);
    case TimerDone::kID:
        return onTimerDone(message);
    case AnimationComplete::kID:
        return onAnimationComplete(message);
    case RenderComponentReady::kID:
        return onRenderComponentReady(message);
    default:
        return KYNRocketLandingComponentCommon::iSendMessage(message);
    }
}

bool KYNRocketLandingComponent::NeedsTransition()
{
    CharacterNeedsTransition needs;
    SendToPlayer(needs);
    return needs.bNeedsTransition;
}

bool KYNRocketLandingComponent::onCharacterUnserialized(GameMessageBase&)
{
    // Other players' copies land when their character data arrives; the local player waits for PlayerReady.
    if (NeedsTransition() && !IsLocal())
    {
        BeginLandingSequence();
    }
    return true;
}

bool KYNRocketLandingComponent::onAddedToWorld(GameMessageBase&)
{
    return true;
}

// There is no IsLocal test here, so a copy already started by CharacterUnserialized may come this
// way too. The mTempRocketID test in BeginLandingSequence turns a second start during a landing
// into a no-op.
bool KYNRocketLandingComponent::onPlayerReady(GameMessageBase&)
{
    if (NeedsTransition())
    {
        BeginLandingSequence();
    }
    return true;
}

// The callback carries the player's object ID and the timer's name. CancelTimer must be given the
// same name, and onTimerDone tells the timers apart by it.
void KYNRocketLandingComponent::MakeTimer(float seconds, const std::string& name)
{
    KYNMsg5019 timer;
    timer.callback = new KYNMessageCallback(PlayerID(), name, &Table());
    timer.delay = seconds;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, timer);
}

void KYNRocketLandingComponent::CancelTimer(const std::string& name)
{
    KYNCancelTimerMsg cancel;
    cancel.objectID = PlayerID();
    cancel.name = UTF8ToWString(name);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, cancel);
}

void KYNRocketLandingComponent::SetStun(bool push)
{
    SetStunned stun;
    RocketMessages::FillStun(stun, push);
    SendToPlayer(stun);
}

// The names must be final before this runs, because onAnimationFinishedPreloading compares each
// reply with them. Asking twice does no harm: a repeated reply sets a flag that is already true.
void KYNRocketLandingComponent::PreloadPlayerAnimations()
{
    for (const std::u16string* animation : {&mPlayerLandStartAnim, &mPlayerLandEndAnim})
    {
        PreloadAnimation preload;
        preload.animationID = *animation;
        preload.respondObjID = PlayerID();
        SendToPlayer(preload);
    }
}

// Runs one landing at a time: it returns at once while a rocket is still held, or without an
// owner. Flags, stage and clip names are all set before the player's preloads are requested at the
// end, because each reply is checked against them.
void KYNRocketLandingComponent::BeginLandingSequence()
{
    if (mTempRocketID != 0 || GetOwner() == nullptr)
    {
        return;
    }
    // Set before Activate, so that Run cannot compare the clock with the deadline of an earlier
    // landing and finish this one at once.
    mLandingDeadline = GetKynFrameTimer().GetTimeSeconds() + kDeadlineSeconds;
    Activate();
    // A landing after an earlier one waits for its own preloads.
    mRocketLandStartPreloaded = false;
    mRocketLandEndPreloaded = false;
    mPlayerLandStartPreloaded = false;
    mPlayerLandEndPreloaded = false;
    mStage = Stage::Preloading;
    // Ends the landing if the preloads never complete. StartLanding replaces it with a timer
    // fitted to the start clip.
    MakeTimer(kFirstDoneSeconds, kDone);
    CreateTempRocket();

    KynNameValue settings;
    GetPosition position;
    SendToPlayer(position);
    KYNMsg5002 around;
    around.position = position.pos;
    around.radius = kSettingsRadius;
    around.areaKind = kAreaSphere;
    around.secondMask = true;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, around);
    // The first object of kSettingsTemplate in the list supplies the settings, and the search
    // stops there. If there is none, settings stays empty and the HasKey tests below leave the
    // defaults in place.
    for (KYNOBJID id : around.objectIDs)
    {
        GameMsgWrapper<GetZIM> zim(id);
        SendWrapped(zim);
        if (zim.msg.objtemplate == kSettingsTemplate)
        {
            GameMsgWrapper<GetStoredConfigData> stored(id);
            SendWrapped(stored);
            stored.msg.configData.CopyInto(settings);
            break;
        }
    }

    const bool local = IsLocal();
    // The stun and the game state pushed here are taken back in FinishLandingSequence under the
    // same IsLocal test, so the two places must stay paired.
    if (local)
    {
        SetStun(true);
        SendGameState("pushGameState");
    }
    GetPosition standing;
    SendToPlayer(standing);
    LevelMsg7162 cell;
    cell.position = standing.pos;
    SendToInterface(KYN_INTERFACE_LEVEL, cell);
    // The default camera is named after the scene the player stands in: scene 3 gives
    // LandingCine_3. A camera setting replaces it below.
    mLandingCamera = u"LandingCine_" + UTF8ToWString(std::to_string(static_cast<int64_t>(cell.sceneID)));
    LevelGetCurrentZoneIDMsg zone;
    SendToInterface(KYN_INTERFACE_LEVEL, zone);
    mShowSummary = std::find(std::begin(kSummaryMaps), std::end(kSummaryMaps), zone.zoneID.mapID) !=
                   std::end(kSummaryMaps);

    const AnimationSet& defaults = kAnimationSets[0];
    mPlayerLandStartAnim = defaults.playerLandStart;
    mPlayerLandEndAnim = defaults.playerLandEnd;
    mRocketLandStartAnim = defaults.rocketLandStart;
    mRocketLandEndAnim = defaults.rocketLandEnd;
    if (settings.HasKey(u"camera"))
    {
        mLandingCamera = settings.GetWString(u"camera");
    }
    if (settings.HasKey(u"summary"))
    {
        mShowSummary = settings.GetBool(u"summary");
    }
    // Only the local player's landing follows animset; other copies keep row 0. With orbit, both
    // start clips become rocket-orbit-transition while the end clips stay those of row 0. An
    // unknown name is logged and changes nothing.
    if (local && settings.HasKey(u"animset"))
    {
        const std::u16string chosen = settings.GetWString(u"animset");
        const AnimationSet* found = nullptr;
        for (const AnimationSet& set : kAnimationSets)
        {
            if (chosen == set.name)
            {
                found = &set;
            }
        }
        if (found != nullptr)
        {
            mPlayerLandStartAnim = found->playerLandStart;
            mPlayerLandEndAnim = found->playerLandEnd;
            mRocketLandStartAnim = found->rocketLandStart;
            mRocketLandEndAnim = found->rocketLandEnd;
        }
        else
        {
            GetKynLogger().LogF(3, u"Unknown 'animset' (%s) in RespawnPoint", chosen.c_str());
        }
    }

    // Both stay hidden until StartLanding, so neither is seen waiting on the ground while the
    // clips load.
    SetVisible hidePlayer;
    hidePlayer.visible = false;
    SendToPlayer(hidePlayer);
    GameMsgWrapper<SetVisible> hideRocket(mTempRocketID);
    hideRocket.msg.visible = false;
    SendWrapped(hideRocket);
    PreloadPlayerAnimations();
}

// Loads the rocket under a fresh object ID at the player's position and rotation, with
// kDefaultParts if the last custom build lists no parts. Once mTempRocketID is set, this component
// has to delete the rocket, in FinishLandingSequence or in the destructor.
void KYNRocketLandingComponent::CreateTempRocket()
{
    KYNGetNewObjectIDMsg id;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, id);
    GetLastCustomBuild build;
    SendToPlayer(build);
    const std::u16string parts = build.tokenizedZIMList.empty() ? kDefaultParts : build.tokenizedZIMList;
    GetPosition position;
    GetRotation rotation;
    SendToPlayer(position);
    SendToPlayer(rotation);
    ResMgrLoadObjectMsg load;
    load.objectID = id.newID;
    load.spawnerID = PlayerID();
    load.templateID = kTempRocketTemplate;
    load.position = position.pos;
    load.rotation[0] = rotation.x;
    load.rotation[1] = rotation.y;
    load.rotation[2] = rotation.z;
    load.rotation[3] = rotation.w;
    load.configData.SetWString(u"assemblyPartZIMs", parts);
    load.configData.SetInt32(u"objectWorldState", 0);
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    load.configData.SetFloat(u"renderAnimLODSkew", 30000.0f);
    SendToInterface(KYN_INTERFACE_RESMGR, load);
    mTempRocketID = id.newID;
}

// Repeats the player's requests if its render component arrives during the preload stage, which
// covers a first request that came too early. After that stage the replies would be ignored.
bool KYNRocketLandingComponent::onRenderComponentReady(GameMessageBase&)
{
    if (mStage == Stage::Preloading)
    {
        PreloadPlayerAnimations();
    }
    return true;
}

// The message can name any child of the player, so the ID is compared first. The rocket's replies
// are directed to the player's object, not to the rocket, so that all four arrive in
// onAnimationFinishedPreloading.
bool KYNRocketLandingComponent::onChildRenderComponentReady(GameMessageBase& message)
{
    if (mTempRocketID == 0 || static_cast<ChildRenderComponentReady&>(message).childID != mTempRocketID)
    {
        return true;
    }
    for (const std::u16string* animation : {&mRocketLandStartAnim, &mRocketLandEndAnim})
    {
        GameMsgWrapper<PreloadAnimation> preload(mTempRocketID);
        preload.msg.animationID = *animation;
        preload.msg.respondObjID = PlayerID();
        SendWrapped(preload);
    }
    return true;
}

// Takes the four replies in any order, and the one that completes the set starts the landing.
// Object ID and name are both compared, because player and rocket may use the same clip name.
// Replies after the preload stage are dropped, which keeps StartLanding to one call per landing.
bool KYNRocketLandingComponent::onAnimationFinishedPreloading(GameMessageBase& message)
{
    if (mStage != Stage::Preloading)
    {
        return true;
    }
    const auto& preloaded = static_cast<AnimationFinishedPreloading&>(message);
    const KYNOBJID player = PlayerID();
    if (preloaded.animObjID == player && preloaded.animationID == mPlayerLandStartAnim)
    {
        mPlayerLandStartPreloaded = true;
    }
    if (preloaded.animObjID == player && preloaded.animationID == mPlayerLandEndAnim)
    {
        mPlayerLandEndPreloaded = true;
    }
    if (preloaded.animObjID == mTempRocketID && preloaded.animationID == mRocketLandStartAnim)
    {
        mRocketLandStartPreloaded = true;
    }
    if (preloaded.animObjID == mTempRocketID && preloaded.animationID == mRocketLandEndAnim)
    {
        mRocketLandEndPreloaded = true;
    }
    if (mPlayerLandStartPreloaded && mPlayerLandEndPreloaded && mRocketLandStartPreloaded &&
        mRocketLandEndPreloaded)
    {
        StartLanding();
    }
    return true;
}

void KYNRocketLandingComponent::StartLanding()
{
    mStage = Stage::Landing;
    // The first Done timer covered the wait for preloads; this one runs for the player's start
    // clip plus kDoneMarginSeconds. It is not extended at touchdown, so the margin also bounds the
    // end clips: with a 6 s start clip the landing ends no later than 6 s plus the margin.
    CancelTimer(kDone);
    GetAnimationTime length;
    length.animationID = mPlayerLandStartAnim;
    SendToPlayer(length);
    MakeTimer(length.time + kDoneMarginSeconds, kDone);
    PCreateEffectFinished finished;
    SendToPlayer(finished);
    SetVisible showPlayer;
    showPlayer.visible = true;
    SendToPlayer(showPlayer);

    // The rocket takes over the player's present position and rotation, which has to happen before
    // the player is attached and moves with the rocket.
    GetPosition position;
    GetRotation rotation;
    SendToPlayer(position);
    SendToPlayer(rotation);
    GameMsgWrapper<SetPosition> place(mTempRocketID);
    place.msg.pos = position.pos;
    SendWrapped(place);
    GameMsgWrapper<SetRotation> turn(mTempRocketID);
    turn.msg.w = rotation.w;
    turn.msg.x = rotation.x;
    turn.msg.y = rotation.y;
    turn.msg.z = rotation.z;
    SendWrapped(turn);
    GameMsgWrapper<SetVisible> showRocket(mTempRocketID);
    showRocket.msg.visible = true;
    SendWrapped(showRocket);

    SetPhysicsActiveState physics;
    physics.isActive = false;
    SendToPlayer(physics);
    GetNode node;
    SendToPlayer(node);
    // The player's node is reset to no offset and no rotation so that it sits exactly on the
    // attach point; a leftover world position would be added to that of the rocket. Without a node
    // this step is skipped.
    if (node.rnode != nullptr)
    {
        node.rnode->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
        node.rnode->SetRotate(NiMatrix3::IDENTITY);
        node.rnode->Update(0.0f);
    }
    GameMsgWrapper<AttachObject> attach(mTempRocketID);
    attach.msg.childID = PlayerID();
    attach.msg.subNodeName = u"mannik_attach_point";
    SendWrapped(attach);
    GameMsgWrapper<PlayFXEffect> effect(mTempRocketID);
    effect.msg.effectType = u"launch";
    SendWrapped(effect);
    SetOffscreenAnimation offscreen;
    offscreen.bAnimateOffscreen = true;
    SendToPlayer(offscreen);
    GameMsgWrapper<SetOffscreenAnimation> rocketOffscreen(mTempRocketID);
    rocketOffscreen.msg.bAnimateOffscreen = true;
    SendWrapped(rocketOffscreen);

    if (IsLocal())
    {
        PlayCinematic cinematic;
        cinematic.pathName = mLandingCamera;
        cinematic.lockPlayer = true;
        SendToPlayer(cinematic);
        MakeTimer(kFirstExpressionDelay, kFirstExpression);
    }
    PlayAnimation land;
    land.animationID = mPlayerLandStartAnim;
    SendToPlayer(land);
    // The rocket's clip is the one that drives the change to TouchingDown, so it is asked to
    // report its end, and the request below routes that report to notifyAnimationComplete.
    GameMsgWrapper<PlayAnimation> rocketLand(mTempRocketID);
    rocketLand.msg.animationID = mRocketLandStartAnim;
    rocketLand.msg.bTriggerOnCompleteMsg = true;
    SendWrapped(rocketLand);
    GetOwner()->sendNotificationRequest(
        mTempRocketID, AnimationComplete::kID,
        KYNNotificationDelegate::Make(this, &KYNRocketLandingComponent::notifyAnimationComplete));
}

// Hears that the rocket's start clip has ended, lets the player off and plays both end clips. The
// request is cancelled first, with the same object, message and method it was made with, so it
// serves a single completion. If a timer has already ended the landing, the stage test drops the
// late call.
bool KYNRocketLandingComponent::notifyAnimationComplete(KYNOBJID notifier, GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationCancel(
            notifier, AnimationComplete::kID,
            KYNNotificationDelegate::Make(this, &KYNRocketLandingComponent::notifyAnimationComplete));
    }
    if (mStage != Stage::Landing || notifier != mTempRocketID ||
        static_cast<AnimationComplete&>(message).animationID != mRocketLandStartAnim)
    {
        return true;
    }
    mStage = Stage::TouchingDown;
    DetachObject detach;
    SendToPlayer(detach);
    PlayAnimation end;
    end.animationID = mPlayerLandEndAnim;
    end.bPlayImmediate = true;
    end.bTriggerOnCompleteMsg = true;
    SendToPlayer(end);
    GameMsgWrapper<PlayAnimation> rocketEnd(mTempRocketID);
    rocketEnd.msg.animationID = mRocketLandEndAnim;
    SendWrapped(rocketEnd);
    return true;
}

// Handles clips that end on the player itself, while notifyAnimationComplete handles the rocket's.
// The stage test keeps a clip that ends before touchdown from finishing the landing.
bool KYNRocketLandingComponent::onAnimationComplete(GameMessageBase& message)
{
    if (mStage == Stage::TouchingDown &&
        static_cast<AnimationComplete&>(message).animationID == mPlayerLandEndAnim)
    {
        CancelTimer(kDone);
        FinishLandingSequence();
    }
    return true;
}

// Done finishes the landing in whatever stage it is. Other names are looked up in kExpressions,
// and unknown ones are ignored. The expression chain does not depend on mStage, so it can run on
// after the landing has ended.
bool KYNRocketLandingComponent::onTimerDone(GameMessageBase& message)
{
    const std::string name = WStringToUTF8(static_cast<TimerDone&>(message).name);
    if (name == kDone)
    {
        FinishLandingSequence();
        return true;
    }
    for (const Expression& step : kExpressions)
    {
        if (name != step.timer)
        {
            continue;
        }
        PlayFaceDecalAnimation face;
        face.animationID = step.expression;
        face.useAllDecals = true;
        face.bindEnum = 0;
        SendToPlayer(face);
        if (step.next != nullptr)
        {
            MakeTimer(step.nextDelay, step.next);
        }
        break;
    }
    return true;
}

// Backs up the timers with the frame clock: past the deadline the landing is finished in any
// stage, even if no timer or animation message has come.
void KYNRocketLandingComponent::Run(uint32_t, float)
{
    if (GetKynFrameTimer().GetTimeSeconds() > mLandingDeadline)
    {
        FinishLandingSequence();
    }
}

// Brings the player back from any stage. Several paths can reach it for the same landing, so it
// returns when the rocket ID is already 0; otherwise the game state and the stun would be popped
// twice.
void KYNRocketLandingComponent::FinishLandingSequence()
{
    if (mTempRocketID == 0)
    {
        return;
    }
    Deactivate();
    CancelTimer(kDone);
    // Sent in every case, because a timer may end the landing while the player still hangs on the
    // rocket, which is about to be deleted.
    DetachObject detach;
    SendToPlayer(detach);
    SetPhysicsActiveState physics;
    physics.isActive = true;
    SendToPlayer(physics);
    SetVisible show;
    show.visible = true;
    SendToPlayer(show);
    SetOffscreenAnimation offscreen;
    offscreen.bAnimateOffscreen = false;
    SendToPlayer(offscreen);
    GameMsgWrapper<SetVisible> hideRocket(mTempRocketID);
    hideRocket.msg.visible = false;
    SendWrapped(hideRocket);
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = mTempRocketID;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
    mTempRocketID = 0;
    mStage = Stage::Idle;
    // The local player takes back what BeginLandingSequence pushed and clears its transition mark.
    // Other copies pushed nothing, so they skip those steps.
    if (IsLocal())
    {
        SendGameState("popGameState");
        SetStun(false);
        SetFlag flag;
        flag.iFlagID = kTransitionFlag;
        flag.bFlag = false;
        SendToPlayer(flag);
        SetNeedsTransition needs;
        needs.newvalue = false;
        SendToPlayer(needs);
        ActivatePhysics activate;
        activate.bActivate = true;
        SendToPlayer(activate);
        if (mShowSummary)
        {
            DisplayZoneSummary summary;
            summary.isZoneStart = true;
            summary.sender = 0;
            SendToPlayer(summary);
        }
    }
    else
    {
        SetOffscreenAnimation still;
        still.bAnimateOffscreen = false;
        SendToPlayer(still);
        ActivatePhysics activate;
        activate.bActivate = true;
        SendToPlayer(activate);
    }
}
