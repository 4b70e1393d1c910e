/*
 * Runs a player's visit to a shooting gallery on the client: offering entry, switching camera,
 * controls and HUD, aiming, and handing everything back. Messages arrive through handlers
 * registered in Startup and through the switch in iSendMessage. Accepting the start box sends a
 * request to enter; the enter message then sets the gallery up paused, the start message launches
 * a countdown, and the exit message undoes the setup. Run ages the shot cooldown and reports the
 * aim, while ReadReplica takes in the replicated parameters. mInActivity follows the enter and
 * exit messages, whereas InActivityMode asks which activity the local character is in.
 */
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/activities/ShootingGalleryStartTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/KYNTranslator.h"
#include "gamemessages/ActivityCancel.h"
#include "gamemessages/ActivityEnter.h"
#include "gamemessages/ActivityExit.h"
#include "gamemessages/ActivityPause.h"
#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityStop.h"
#include "gamemessages/AddActivityTime.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/DoCalculateActivityRating.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/NotifyClientShootingGalleryScore.h"
#include "gamemessages/OpenActivityStartDialog.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RequestActivityEnter.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/SetActiveProjectileSkill.h"
#include "gamemessages/SetShootingGalleryReticuleEffect.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/StartActivityTime.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/UpdateShootingGalleryRotation.h"
#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5019.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/InputMsg6026.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UIMsg14095.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace
{
// These two names travel out with a message box as its strIdentifier and are compared again in
// msgMessageBoxRespond, which is how an answer is matched to its question.
constexpr const char16_t* kStartBox = u"Shooting_Gallery_Start";
constexpr const char16_t* kStopBox = u"Shooting_Gallery_Stop";
constexpr const char16_t* kInRangeType = u"inRange";
constexpr const char16_t* kCooldownType = u"sgCoolDown";
// Taken from the timer class so that the delay requested in msgActivityStart and the timer's own
// constant cannot drift apart.
constexpr float kStartDelay = ShootingGalleryStartTimer::kDelay;
constexpr float kScenePostPriority = 1.0f;
// DisableUI walks scene IDs 0 to 29. With the eight kept scenes skipped, 22 scenes are changed on
// each call.
constexpr int32_t kSceneCount = 30;
// The pop-ups, the rebuild timers, the exit and score scenes, help and the floating texts stay while the
// gallery hides the HUD.
constexpr int32_t kKeptScenes[] = {9, 12, 13, 15, 17, 18, 19, 20};
// Queued for loading when the HUD is hidden and for unloading when it comes back, so they exist
// for the length of a visit.
constexpr const char* kSummaryScenes[] = {"ActivitySummaryScreen", "FlashingText"};

// Exact comparison is intended for a point that was left at zero, which EnableActivityCamera takes
// as "no camera configured". A point with even one tiny nonzero coordinate counts as configured.
bool IsOrigin(const NiPoint3& point)
{
    return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f;
}

// Milliseconds from a monotonic clock, cut to 32 bits, so the value wraps after about 49.7 days.
// Compare ticks by unsigned subtraction, not by order: from 4294967290 to 10 the difference is
// still the correct 16 ms.
uint32_t MachineTick()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The gallery's own answers and the messages the activity flow takes, in the order they are registered.
const MessageRegistration<KYNShootingGalleryComponent> kRegistrations[] = {
    {&MessagePrototype<GetInteraction>, &KYNShootingGalleryComponent::msgGetInteraction},
    {&MessagePrototype<ActivityStart>, &KYNShootingGalleryComponent::msgActivityStart},
    {&MessagePrototype<ActivityStop>, &KYNShootingGalleryComponent::msgActivityStop},
    {&MessagePrototype<ActivityPause>, nullptr},
    {&MessagePrototype<MessageBoxRespond>, nullptr},
    {&MessagePrototype<StartActivityTime>, nullptr},
    {&MessagePrototype<AddActivityTime>, nullptr},
    {&MessagePrototype<ActivityEnter>, nullptr},
    {&MessagePrototype<ActivityExit>, nullptr},
    {&MessagePrototype<OpenActivityStartDialog>, nullptr},
    {&MessagePrototype<NotifyClientShootingGalleryScore>, nullptr},
    {&MessagePrototype<SetShootingGalleryReticuleEffect>, nullptr},
    {&MessagePrototype<TerminateInteraction>, nullptr},
    {&MessagePrototype<ActivityCancel>, nullptr},
    {&MessagePrototype<GetPriorityPickListType>, nullptr},
};
} // namespace

// The cursor starts visible and under this component's control. mTickSource starts as the machine
// clock, but it is a replaceable callable, so timing code must go through Tick rather than call
// MachineTick directly.
KYNShootingGalleryComponent::KYNShootingGalleryComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNActivityComponent(componentID, componentID, table), InputEvent(false, false, false),
      mInRangeEffectType(kInRangeType), mCooldownEffectType(kCooldownType), mTickSource(MachineTick)
{
    m_controlsCursor = true;
    m_cursorVisible = true;
    m_cursorId = 0;
}

KYNShootingGalleryComponent::~KYNShootingGalleryComponent() = default;

// The base starts up in either case, but when KYNLevel::IsQMActive() holds, no messages are
// registered. EnableActivityCamera makes the same check and leaves the camera alone in that mode.
void KYNShootingGalleryComponent::Startup(KYNGameObject* owner)
{
    KYNActivityComponent::Startup(owner);
    if (KYNLevel::IsQMActive())
    {
        return;
    }
    RegisterMessages(*this, kRegistrations);
}

// Every entry of kRegistrations without a handler has its case here, so a new entry with a null
// handler needs a case as well or it ends up in the base class. The skill message is handled here
// although the table does not list it.
bool KYNShootingGalleryComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetActiveProjectileSkill::kID:
        mProjectileSkill = static_cast<SetActiveProjectileSkill&>(message).skillID;
        return true;
    case ActivityPause::kID:
    {
        const bool pause = static_cast<ActivityPause&>(message).bPause;
        mPaused = pause;
        // The cursor is shown exactly while paused, when the player needs it for boxes and
        // buttons. Resuming hides it again but does not rebuild the aiming here; that is left to
        // the aiming done from Run.
        m_cursorVisible = pause;
        if (pause)
        {
            RemoveAiming();
        }
        return true;
    }
    // Reported as handled with no change of state, which also keeps them from reaching the base
    // class.
    case StartActivityTime::kID:
    case AddActivityTime::kID:
        return true;
    case TerminateInteraction::kID:
        // Walking out of range withdraws an open box; other reasons for ending the interaction
        // leave it standing.
        if (static_cast<TerminateInteraction&>(message).type == TerminateInteractionType::range)
        {
            CloseActivityMessageBox();
        }
        return true;
    case ActivityCancel::kID:
        ShowCancelActivityMsgBox();
        return true;
    case GetPriorityPickListType::kID:
    {
        auto& pick = static_cast<GetPriorityPickListType&>(message);
        // The pick type is a contest between components: each raises the priority in the message
        // if its own is higher. The comparison is strict, so on a tie the earlier claim stands.
        if (GetBaseFloat() > pick.fCurrentPickTypePriority)
        {
            pick.ePickType = kPickType;
            pick.fCurrentPickTypePriority = GetBaseFloat();
        }
        return true;
    }
    case MessageBoxRespond::kID:
        return msgMessageBoxRespond(message);
    case ActivityEnter::kID:
        return msgActivityEnter(message);
    case ActivityExit::kID:
        return msgActivityExit(message);
    case OpenActivityStartDialog::kID:
        return msgOpenActivityStartDialog(message);
    case NotifyClientShootingGalleryScore::kID:
        return msgNotifyClientShootingGalleryScore(message);
    case SetShootingGalleryReticuleEffect::kID:
        return msgSetShootingGalleryReticuleEffect(message);
    default:
        return KYNActivityComponent::iSendMessage(message);
    }
}

// A missing key, or text the level interface fails to parse, leaves that point as it was. The two
// points are handled independently, but EnableActivityCamera needs both and otherwise derives its
// own view from the owner.
bool KYNShootingGalleryComponent::LoadConfigData(const KynNameValue& configData)
{
    const std::pair<const char16_t*, NiPoint3*> points[] = {{u"activity_camera_pos", &mCameraPosition},
                                                            {u"activity_camera_lookat_pos", &mCameraLookAt}};
    for (const auto& [key, field] : points)
    {
        if (!configData.HasKey(key))
        {
            continue;
        }
        LevelParsePoint3Msg parse;
        parse.text = configData.GetWString(key);
        if (SendToInterface(KYN_INTERFACE_LEVEL, parse))
        {
            *field = parse.point;
        }
    }
    return KYNActivityComponent::LoadConfigData(configData);
}

bool KYNShootingGalleryComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type = InteractionType::ACTIVITY;
    return true;
}

void KYNShootingGalleryComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    ReadReplica(stream, initialUpdate);
}

// The read order is the wire format: replicated users, six camera floats on the initial update, a
// changed flag, then the parameter block. Adding, removing or reordering a read shifts everything
// after it. False is returned when the users, the camera or the block cannot be read in full.
bool KYNShootingGalleryComponent::ReadReplica(BitStream& stream, bool initialUpdate)
{
    if (!ReadReplicatedUsers(stream))
    {
        return false;
    }
    if (initialUpdate)
    {
        // Read into a local array first, so a stream that ends after, say, four floats leaves both
        // camera points untouched instead of pairing a new position with an old target.
        float camera[6] = {};
        for (float& value : camera)
        {
            if (!stream.Read(value))
            {
                return false;
            }
        }
        mCameraPosition = NiPoint3(camera[0], camera[1], camera[2]);
        mCameraLookAt = NiPoint3(camera[3], camera[4], camera[5]);
    }
    bool changed = false;
    // A stream that ends before the flag is treated like a flag of false: the parameters keep
    // their values and the read still succeeds.
    if (!stream.ReadBool(changed) || !changed)
    {
        return true;
    }
    // The whole parameter block is read before any of it is applied, so that a cut block changes nothing.
    double velocity = 0.0;
    double cooldown = 0.0;
    double minimumDistance = 0.0;
    NiPoint3 muzzle;
    float angle = 0.0f;
    NiPoint3 facing;
    KYNOBJID user = 0;
    float timeLimit = 0.0f;
    float fieldOfView = 0.0f;
    const bool read = stream.Read(velocity) && stream.Read(cooldown) && stream.Read(minimumDistance) &&
                      stream.Read(muzzle.x) && stream.Read(muzzle.y) && stream.Read(muzzle.z) &&
                      stream.Read(angle) && stream.Read(facing.x) && stream.Read(facing.y) &&
                      stream.Read(facing.z) && stream.Read(user) && stream.Read(timeLimit) &&
                      stream.Read(fieldOfView);
    if (!read)
    {
        GetKynLogger().LogF(3, u"Shooting gallery %d: replicated parameters cut short; none applied",
                            GetActivityID());
        return false;
    }
    // These apply whoever is controlling the gallery. Only the muzzle, angle and facing below
    // depend on who holds the aim.
    mProjectileVelocity = velocity;
    mCooldown = cooldown;
    mMinimumDistance = minimumDistance;
    mCurrentUser = user;
    mTimeLimit = timeLimit;
    mCameraFieldOfView = fieldOfView;
    // The local player's own aim wins over the server's echo of it.
    KYNMsg5006 controlled;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, controlled);
    // If the owner is the controlled object, none of the replicated aim is taken. Otherwise the
    // muzzle position is accepted, but angle and facing are held back while mInActivity is set,
    // since a visit computes those locally.
    if (OwnerID() != controlled.controlledID)
    {
        mMuzzlePosition = muzzle;
        if (!mInActivity)
        {
            mAngle = angle;
            mFacing = facing;
            UpdateCannonOrientation();
        }
    }
    return true;
}

// Both tests of being inside are required for aiming: mInActivity says the gallery was set up
// here, InActivityMode says the local character is still in it. The report clock runs on outside
// the gallery too, so the first valid aim of a visit may be reported without waiting a full
// interval.
void KYNShootingGalleryComponent::Run(uint32_t timeMs, float frameTime)
{
    KYNActivityComponent::Run(timeMs, frameTime);
    mAimReportClock += frameTime;
    if (mInActivity && InActivityMode())
    {
        // mCooldown is in milliseconds, as the ticks are, and must be exceeded: with a cooldown of
        // 800 the gun is still cooling at 800 ms and ready at 801.
        if (mCoolingDown && static_cast<double>(Tick() - mLastShotTick) > mCooldown)
        {
            mCoolingDown = false;
        }
        HandleClientAim();
        if (mAimReportClock >= kAimReportSeconds && mAimValid)
        {
            // Set to zero rather than reduced by the interval, so a long frame causes one report
            // and not a burst to catch up.
            mAimReportClock = 0.0f;
            UpdateShootingGalleryRotation report;
            report.facing = mFacing;
            report.angle = mAngle;
            report.muzzlePos = mMuzzlePosition;
            SendToOwner(report);
        }
    }
    // Sent on every Run, for spectators too. The in-use variant is chosen from the replicated
    // mCurrentUser, so a gallery occupied by another player also animates as occupied; an ID of 0
    // means nobody is using it.
    BlendPrimaryAnimation idle;
    idle.animationID = u"SG-idle";
    idle.fPriority = 0.2f;
    if (mCurrentUser != 0 && CurrentActivityOf(mCurrentUser) == kGalleryActivity)
    {
        idle.animationID = u"SG-idle-in_use";
    }
    SendToOwner(idle);
}

// The rating is computed by whatever answers the message on the owner and comes back in its output
// field. With no answer, the message's initial value is returned.
int32_t KYNShootingGalleryComponent::CalculateActivityRating(KYNOBJID userID)
{
    DoCalculateActivityRating rating;
    rating.userID = userID;
    SendToOwner(rating);
    return rating.outActivityRating;
}

// Falls back to the machine clock if the source has been emptied, since calling an empty function
// object would fail.
uint32_t KYNShootingGalleryComponent::Tick() const
{
    return mTickSource ? mTickSource() : MachineTick();
}

KYNOBJID KYNShootingGalleryComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

KYNOBJID KYNShootingGalleryComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, local);
    return local.localCharacterID;
}

// The outcome of the send is not checked, so an object that cannot be reached yields the message's
// default activity. Callers compare with 0 for no activity and with kGalleryActivity for this one.
int32_t KYNShootingGalleryComponent::CurrentActivityOf(KYNOBJID id) const
{
    GameMsgWrapper<GetCurrentActivity> current(id);
    SendWrapped(current);
    return current.msg.iActivity;
}

// The check for 0 comes first, so no activity query is sent while there is no local character.
bool KYNShootingGalleryComponent::InActivityMode() const
{
    const KYNOBJID local = LocalPlayer();
    return local != 0 && CurrentActivityOf(local) == kGalleryActivity;
}

bool KYNShootingGalleryComponent::SendToInterface(int32_t interfaceID, BaseMessage& message) const
{
    return Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Without an owner nothing is sent. The helpers that ask the owner for position or rotation then
// return whatever their message was constructed with.
void KYNShootingGalleryComponent::SendToOwner(GameMessageBase& message) const
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

void KYNShootingGalleryComponent::PlayOwnerEffect(const char16_t* effectType) const
{
    PlayFXEffect play;
    play.effectType = effectType;
    SendToOwner(play);
}

NiPoint3 KYNShootingGalleryComponent::OwnerPosition() const
{
    GetPosition position;
    SendToOwner(position);
    return position.pos;
}

// NiQuaternion takes the scalar part first, so w must lead here.
NiQuaternion KYNShootingGalleryComponent::OwnerRotation() const
{
    GetRotation rotation;
    SendToOwner(rotation);
    return NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
}

// Column 2 of the rotation matrix is the owner's local z axis in world space; an unrotated owner
// gives (0, 0, 1).
NiPoint3 KYNShootingGalleryComponent::OwnerForward() const
{
    NiMatrix3 matrix;
    OwnerRotation().ToRotation(matrix);
    return matrix.GetCol(2);
}

// The output is written only when the message was delivered, so on false the caller's position
// still holds its earlier value.
bool KYNShootingGalleryComponent::ObjectPosition(KYNOBJID id, NiPoint3& position) const
{
    GameMsgWrapper<GetPosition> ask(id);
    if (!SendWrapped(ask))
    {
        return false;
    }
    position = ask.msg.pos;
    return true;
}

// An untranslated key is shown as it is rather than leaving the box empty. The owner's ID goes
// along as the callback target, and the identifier as the name to match in the answer.
// mMessageBoxOpen is not touched here; that is up to the caller.
void KYNShootingGalleryComponent::SendMessageBox(const char16_t* textKey, const char16_t* identifier) const
{
    const char16_t* text = GetKYNTranslator().TranslateWithParams(textKey, nullptr, nullptr);
    UISendMessage box("DisplayMessageBox");
    box.args.GetOrCreateMember("text").SetStringW(text != nullptr ? text : textKey);
    box.args.GetOrCreateMember("bShow").SetBoolean(true);
    box.args.GetOrCreateMember("imageID").SetNumber(3);
    box.args.GetOrCreateMember("callbackClient").SetString(std::to_string(OwnerID()).c_str());
    box.args.GetOrCreateMember("strIdentifier").SetStringW(identifier);
    SendToInterface(KYN_INTERFACE_UI, box);
}

bool KYNShootingGalleryComponent::msgOpenActivityStartDialog(GameMessageBase&)
{
    const KYNOBJID local = LocalPlayer();
    const int32_t activity = CurrentActivityOf(local);
    // The answer time is kept as a double, with 0.0 meaning no answer yet. Going through a 64-bit
    // integer back to 32 bits restores the original tick, so the unsigned difference below stays
    // correct across a wrap of the clock.
    const uint32_t last = static_cast<uint32_t>(static_cast<int64_t>(mLastMessageBoxAnswer));
    const bool spaced = mLastMessageBoxAnswer == 0.0 || Tick() - last > kStartBoxSpacingMs;
    // The offer is made only to a player in no activity, with no box flagged open, and once enough
    // time has passed since the last answer, so that declining does not bring the question
    // straight back.
    if (spaced && activity == 0 && !mMessageBoxOpen)
    {
        SendMessageBox(u"ACT_SG_START_SHOOTING_GALLERY?", kStartBox);
    }
    return true;
}

// mMessageBoxOpen keeps repeated cancel messages from stacking boxes. It is cleared by an answer
// or by CloseActivityMessageBox.
void KYNShootingGalleryComponent::ShowCancelActivityMsgBox()
{
    if (mMessageBoxOpen)
    {
        return;
    }
    SendMessageBox(u"ACT_SG_EXIT_SHOOTING_GALLERY?", kStopBox);
    mMessageBoxOpen = true;
}

void KYNShootingGalleryComponent::CloseActivityMessageBox()
{
    if (!mMessageBoxOpen)
    {
        return;
    }
    UISendMessage box("DisplayMessageBox");
    box.args.GetOrCreateMember("bShow").SetBoolean(false);
    SendToInterface(KYN_INTERFACE_UI, box);
    mMessageBoxOpen = false;
}

// The flag and the answer time are updated before the answer is examined, so a refusal or an
// answer to an unknown box also counts. Button 1 is acceptance; any other button changes nothing
// further.
bool KYNShootingGalleryComponent::msgMessageBoxRespond(GameMessageBase& message)
{
    const auto& respond = static_cast<MessageBoxRespond&>(message);
    mMessageBoxOpen = false;
    mLastMessageBoxAnswer = static_cast<double>(Tick());
    if (respond.identifier == kStartBox && respond.iButton == 1)
    {
        RequestActivityEnter enter;
        enter.userID = LocalPlayer();
        enter.bStart = true;
        SendToOwner(enter);
    }
    else if (respond.identifier == kStopBox && respond.iButton == 1)
    {
        CancelActivity();
    }
    return true;
}

// Sends a request and leaves local state alone. Camera, controls and HUD are given back when the
// exit message arrives in msgActivityExit.
void KYNShootingGalleryComponent::CancelActivity()
{
    if (!InActivityMode())
    {
        return;
    }
    RequestActivityExit exit;
    exit.userID = LocalPlayer();
    exit.bUserCancel = true;
    SendToOwner(exit);
}

// Called on both enter and exit, so effect types changed during one visit do not carry over into
// the next.
void KYNShootingGalleryComponent::ResetEffectTypes()
{
    mInRangeEffectType = kInRangeType;
    mCooldownEffectType = kCooldownType;
}

// Entering and starting are separate steps: the player gets the gallery's camera, controls and
// screens at once, but stays paused. Anything switched on here needs its counterpart in
// msgActivityExit, and in OnLeaveScope if it affects the player outside the gallery.
bool KYNShootingGalleryComponent::msgActivityEnter(GameMessageBase&)
{
    mInActivity = true;
    mPaused = true;
    ResetUserValues();
    ResetEffectTypes();
    InputMsg6026 clearTarget;
    SendToInterface(KYN_INTERFACE_INPUT, clearTarget);
    EnableActivityCamera(true);
    EnableActivityInputMode(true);
    DisableUI(true);
    return true;
}

bool KYNShootingGalleryComponent::msgActivityStart(GameMessageBase& message)
{
    // The base registers the start as well; its second delivery finds the activity active and does nothing.
    if (!KYNActivityComponent::msgActivityStart(message))
    {
        return false;
    }
    ResetUserValues();
    UIMsg14095 countdown;
    countdown.show = true;
    SendToInterface(KYN_INTERFACE_UI, countdown);
    KYNMsg5019 timer;
    // The callback receives a shared link to this component instead of a bare pointer, because the
    // component may be shut down before the delay has passed.
    timer.callback = new ShootingGalleryStartTimer(GetStartTimerLink(), &Table());
    timer.delay = kStartDelay;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, timer);
    return true;
}

// The link is created on first use and shared by all countdowns until Shutdown resets it. It holds
// a pointer to this component, so it must not be requested again after Shutdown.
const std::shared_ptr<KYNShootingGalleryComponent*>& KYNShootingGalleryComponent::GetStartTimerLink()
{
    if (mStartTimerLink == nullptr)
    {
        mStartTimerLink = std::make_shared<KYNShootingGalleryComponent*>(this);
    }
    return mStartTimerLink;
}

// Stopping ends the round but not the visit: aiming is paused and removed, while the gallery's
// camera, controls and HUD remain until the exit message. The active check must precede the base
// call, which handles the stop itself.
bool KYNShootingGalleryComponent::msgActivityStop(GameMessageBase& message)
{
    if (!IsActivityActive())
    {
        return false;
    }
    if (InActivityMode())
    {
        mPaused = true;
        RemoveAiming();
    }
    m_cursorVisible = true;
    KYNActivityComponent::msgActivityStop(message);
    return true;
}

// Reverses msgActivityEnter and points the cannon back along the owner's forward direction at
// angle 0. The base's stop is called directly, since this class's own msgActivityStop would return
// early if the round had already ended and would repeat the removal of the aiming.
bool KYNShootingGalleryComponent::msgActivityExit(GameMessageBase& message)
{
    ResetUserValues();
    ResetEffectTypes();
    InputMsg6026 clearTarget;
    SendToInterface(KYN_INTERFACE_INPUT, clearTarget);
    EnableActivityInputMode(false);
    DisableUI(false);
    RemoveAiming();
    EnableActivityCamera(false);
    CloseActivityMessageBox();
    mFacing = OwnerForward();
    mAngle = 0.0f;
    UpdateCannonOrientation();
    mPaused = false;
    mInActivity = false;
    KYNActivityComponent::msgActivityStop(message);
    return true;
}

// m_registered keeps the input sink from being added or removed twice. The control pause and
// cursor override have no such guard and are sent on every call, so calling this with false
// affects the player even when the gallery never took the input.
void KYNShootingGalleryComponent::EnableActivityInputMode(bool on)
{
    // The sink goes through the component's table, which is the process's in the client.
    if (on && !m_registered)
    {
        InputMsg6018 add;
        add.sink = this;
        SendToInterface(KYN_INTERFACE_INPUT, add);
        m_registered = true;
    }
    else if (!on && m_registered)
    {
        UnregisterInputListenerMsg remove;
        remove.sink = this;
        SendToInterface(KYN_INTERFACE_INPUT, remove);
        m_registered = false;
    }
    GameMsgWrapper<SetUserCtrlCompPause> pause(LocalPlayer());
    pause.msg.bPaused = on;
    SendWrapped(pause);
    OverrideCursorMsg cursor;
    cursor.override = on;
    SendToInterface(KYN_INTERFACE_INPUT, cursor);
}

void KYNShootingGalleryComponent::EnableActivityCamera(bool on)
{
    if (KYNLevel::IsQMActive())
    {
        return;
    }
    if (!on)
    {
        CameraRestoreActiveMsg restore;
        restore.cameraIndex = -1;
        SendToInterface(KYN_INTERFACE_CAMERA, restore);
        CameraCalcAspectAndFOV fov;
        fov.cameraIndex = -1;
        fov.useConfigured = true;
        SendToInterface(KYN_INTERFACE_CAMERA, fov);
        return;
    }
    // The camera is created, placed and aimed before it is made active, so the view does not show
    // a half-prepared camera.
    CameraCreateMsg create;
    create.cameraIndex = kCameraIndex;
    SendToInterface(KYN_INTERFACE_CAMERA, create);
    NiPoint3 position = mCameraPosition;
    NiPoint3 target = mCameraLookAt;
    // One unset point discards both, as a configured position with a derived target would not
    // match. The fallback looks at the owner from behind and above: for an owner at (100, 10, 200)
    // facing (0, 0, 1), the camera sits at (100, 35, 145) and looks at (100, 25, 200).
    if (IsOrigin(position) || IsOrigin(target))
    {
        const NiPoint3 p = OwnerPosition();
        NiPoint3 forward = OwnerForward();
        forward.Unitize();
        // The height is dropped after normalizing, so a tilted owner brings the camera closer: a
        // forward of (0, 0.6, 0.8) gives 44 units of distance instead of 55.
        forward.y = 0.0f;
        position = NiPoint3(p.x - 55.0f * forward.x, p.y + 25.0f, p.z - 55.0f * forward.z);
        target = NiPoint3(p.x, p.y + 15.0f, p.z);
    }
    CameraMsg3056 place;
    place.cameraIndex = kCameraIndex;
    place.position = position;
    SendToInterface(KYN_INTERFACE_CAMERA, place);
    CameraMsg3066 look;
    look.cameraIndex = kCameraIndex;
    look.point = target;
    SendToInterface(KYN_INTERFACE_CAMERA, look);
    CameraSetActiveMsg active;
    active.cameraIndex = kCameraIndex;
    SendToInterface(KYN_INTERFACE_CAMERA, active);
    // A field of view of zero or less means none was supplied, and the current one is kept.
    if (mCameraFieldOfView > 0.0f)
    {
        CameraCalcAspectAndFOV fov;
        fov.cameraIndex = -1;
        fov.baseFieldOfView = mCameraFieldOfView;
        SendToInterface(KYN_INTERFACE_CAMERA, fov);
    }
}

// Hidden scenes stop rendering and taking input but go on updating, so their contents are current
// when they return. The kept scenes are skipped in both directions.
void KYNShootingGalleryComponent::DisableUI(bool hide)
{
    const int32_t setting = hide ? 0 : 2;
    for (int32_t scene = 0; scene < kSceneCount; ++scene)
    {
        if (std::find(std::begin(kKeptScenes), std::end(kKeptScenes), scene) != std::end(kKeptScenes))
        {
            continue;
        }
        UIMsg14004 change;
        change.sceneID = scene;
        change.updates = 1;
        change.renders = setting;
        change.rendersTextureStreams = 1;
        change.receivesInput = setting;
        SendToInterface(KYN_INTERFACE_UI, change);
    }
    for (const char* scene : kSummaryScenes)
    {
        if (hide)
        {
            auto load = std::make_unique<UIQueueSceneLoadMsg>();
            load->sceneName = scene;
            Table().PostInterfaceMessage(KYN_INTERFACE_UI, kScenePostPriority, std::move(load), KYN_MSG_SITE);
        }
        else
        {
            Table().PostInterfaceMessage(KYN_INTERFACE_UI, kScenePostPriority,
                                         CreateUIQueueSceneUnloadMsg(scene), KYN_MSG_SITE);
        }
    }
    UISendMessage close("ToggleActivityCloseButton");
    close.args.GetOrCreateMember("bShow").SetBoolean(hide);
    GFxValue& onClose = close.args.GetOrCreateMember("onClose");
    // Pressing the close button sends ActivityCancel to the owner, which iSendMessage answers with
    // the confirmation box rather than leaving at once.
    onClose.GetOrCreateMember("MessageName").SetString("ActivityCancel");
    onClose.GetOrCreateMember("GameObject").SetString(std::to_string(OwnerID()).c_str());
    SendToInterface(KYN_INTERFACE_UI, close);
}

// Local control is returned immediately instead of waiting for the exit request to be answered.
// mInActivity stays set, so a later exit message can still run its full course; the m_registered
// guard prevents a second removal of the sink.
void KYNShootingGalleryComponent::OnLeaveScope()
{
    if (mInActivity)
    {
        CancelActivity();
        EnableActivityInputMode(false);
        DisableUI(false);
        EnableActivityCamera(false);
    }
    RemoveAiming();
}

// Removes the sink directly instead of calling EnableActivityInputMode(false), which would also
// unpause the player's controls and change the cursor. Each step checks its own state, so running
// this after a full exit repeats nothing.
void KYNShootingGalleryComponent::CleanUpGallery()
{
    if (m_registered)
    {
        UnregisterInputListenerMsg remove;
        remove.sink = this;
        SendToInterface(KYN_INTERFACE_INPUT, remove);
        m_registered = false;
    }
    if (mReticules[0] != 0)
    {
        RemoveAiming();
    }
    CloseActivityMessageBox();
    mPaused = false;
    mInActivity = false;
}

// The order matters: the exit needs a living owner and the base class still running, so the base
// shuts down last.
void KYNShootingGalleryComponent::Shutdown()
{
    // A countdown still running starts no clock for a gallery that is no longer there.
    mStartTimerLink.reset();
    // Camera, control, cursor and HUD are the gallery's to give back only while the local player is inside:
    // the exit restores the camera, turns every HUD scene back on and unpauses the controls, and outside the
    // gallery that would take them from whatever mode holds them now (building, another activity, a
    // cinematic).
    if (mInActivity && GetOwner() != nullptr)
    {
        // Sent through the owner so that the normal exit path does the restoring; afterwards
        // mInActivity is false and little is left for CleanUpGallery.
        ActivityExit exit;
        GetOwner()->iSendMessage(exit);
    }
    // What the exit left, or what there is outside it: the reticules, the box and the sink.
    CleanUpGallery();
    KYNActivityComponent::Shutdown();
}

// Lost input only withdraws an open box; the visit itself goes on.
void KYNShootingGalleryComponent::InputInterrupted()
{
    CloseActivityMessageBox();
}
