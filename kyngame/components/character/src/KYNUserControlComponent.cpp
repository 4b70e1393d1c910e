/*
 * Turns device input and game messages into the player's movement, rotation locks and cursor by
 * way of one replaceable control scheme object. Startup picks the scheme, registers the messages
 * and then joins the input. From then on Run clears the scheme's outputs, polls the devices and
 * lets the scheme take its step, while messages read those outputs or change locks, pause and
 * scheme. The current and previous scheme indexes live in one process-wide record, so they outlast
 * a component. A replaced scheme is parked until Run or the destructor clears it, because it may
 * be replaced from inside its own step.
 */
#include "kyngame/components/character/KYNUserControlComponent.h"

#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNControlScheme.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6014.h"
#include "kyninput/InputMsg6031.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetWorldDragActive.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "platform/system/SystemClock.h"

#include "gamemessages/Die.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetRecentMovementKeys.h"
#include "gamemessages/LockPlayerRotToCamera.h"
#include "gamemessages/LockPlayerRotToMouse.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PlayerToPreviousControlScheme.h"
#include "gamemessages/ResetPlayerControlScheme.h"
#include "gamemessages/ServerSetUserCtrlCompPause.h"
#include "gamemessages/SetJetPackMode.h"
#include "gamemessages/SetJetPackTime.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ToggleFreeCamMode.h"
#include "gamemessages/TogglePlayerFwdToCamera.h"
#include "gamemessages/TogglePlayerRotLockToMouse.h"
#include "gamemessages/TrackRecentMovementKeys.h"
#include "gamemessages/UnlockPlayerRotFromCamera.h"
#include "gamemessages/UnlockPlayerRotFromMouse.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "gamemessages/VehicleImaginationRefilTank.h"

#include "gamemessages/AddCameraEffect.h"
#include "gamemessages/BeginPetInteraction.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/LockCameraNetworked.h"
#include "gamemessages/MoveCameraNetworked.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/RemoveAllCameraEffects.h"
#include "gamemessages/RemoveCameraEffect.h"

#include <cstring>

namespace
{
// The process-wide choice of scheme, kept across components.
struct SchemeChoice
{
    int32_t current = 1;
    // Starts where the current one starts.
    int32_t previous = 1;
    bool chosenOnce = false;
    uint32_t lastInteractionTick = 0;
};

SchemeChoice& Choice()
{
    static SchemeChoice choice;
    return choice;
}

// Clearing chosenOnce along with the indexes makes the next component read the configured default
// again.
void ResetSchemeChoice()
{
    Choice() = SchemeChoice();
}

// Must hold before an index is cast to size_t for the table, since a negative one would become a
// huge subscript.
bool InSchemeTable(int32_t index)
{
    return index >= 0 && index < KYNUserControlComponent::kSchemeCount;
}

// The player flags that say the UI no longer waits to see a control used.
constexpr int32_t kJumpTaughtFlag = 26;
constexpr int32_t kRightMouseTaughtFlag = 28;
constexpr int32_t kAttackTaughtFlag = 30;

// The actions the component takes itself; the schemes take the rest.
namespace Action
{
constexpr uint8_t kJump = 6;
constexpr uint8_t kAutoRun = 15;
constexpr uint8_t kToggleMouseCursor = 16;
constexpr uint8_t kCastSkill = 17;
constexpr uint8_t kCastSkillMouse = 18;
constexpr uint8_t kToggleFreeCameraLock = 43;
constexpr uint8_t kFirstSkillSlot = 55;
constexpr uint8_t kLastSkillSlot = 64;
constexpr uint8_t kFillVehicleImagination = 121;
constexpr uint8_t kExitCinematic = 129;
} // namespace Action

constexpr uint8_t kLeftMouseButton = 223;
} // namespace

// Index: camera type switched to, whether the rotation locks are cleared.
const std::array<KYNUserControlComponent::SchemeRow, KYNUserControlComponent::kSchemeCount>
    KYNUserControlComponent::kSchemeTable = {{
        {0, true},   // SCHEME_A
        {0, true},   // SCHEME_D
        {0, true},   // SCHEME_GAMEPAD
        {1, false},  // SCHEME_E: scheme D behind the overhead camera
        {0, false},  // SCHEME_FPS
        {2, true},   // SCHEME_DRIVING
        {2, true},   // SCHEME_FLYING
        {7, false},  // SCHEME_TAMING_MINIGAME
        {0, true},   // scheme A casting with the mouse
        {4, false},  // the free camera
    }};

KYNUserControlComponent::KYNUserControlComponent(KYNInterfaceTable* table, SchemeFactory factory)
    : KYNComponent(-1), InputEvent(false, false, false), mTable(table), mFactory(std::move(factory)),
      mTickClock(&SystemClock::Default())
{
    // The static initialiser runs once per process, however many components are built, so the
    // reset is added a single time; the comma expression only gives it a value to store.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetSchemeChoice), true);
    (void)resettable;
    // With an empty factory replaced here, CreateSchemeObject can call mFactory without a check.
    if (!mFactory)
    {
        mFactory = [](int32_t index, KYNGameObject* owner, KYNUserControlServices* component)
        { return KYNControlScheme::Create(index, owner, component); };
    }
}

// The schemes were handed a pointer to this component, so they are destroyed here, while its
// members are still alive.
KYNUserControlComponent::~KYNUserControlComponent()
{
    mScheme.reset();
    mReplacedSchemes.clear();
    UnregisterSelf();
}

int32_t KYNUserControlComponent::GetCurrentSchemeIndex()
{
    return Choice().current;
}

int32_t KYNUserControlComponent::GetPreviousSchemeIndex()
{
    return Choice().previous;
}

bool KYNUserControlComponent::WasSchemeChosenOnce()
{
    return Choice().chosenOnce;
}

uint32_t KYNUserControlComponent::GetLastInteractionTick()
{
    return Choice().lastInteractionTick;
}

uint32_t& KYNUserControlComponent::LastInteractionTick()
{
    return Choice().lastInteractionTick;
}

int32_t KYNUserControlComponent::GetControlScheme() const
{
    return Choice().current;
}

int32_t KYNUserControlComponent::GetPreviousControlScheme() const
{
    return Choice().previous;
}

// Null puts the default clock back, so mTickClock is not left null. The clock is not owned and
// must outlive its use here.
void KYNUserControlComponent::SetTickClock(const SystemClock* clock)
{
    mTickClock = clock != nullptr ? clock : &SystemClock::Default();
}

// The result has 32 bits, enough for about 49.7 days of milliseconds. Unsigned subtraction of two
// ticks still gives the right gap across one wrap: 5 - 4294967290 is 11.
uint32_t KYNUserControlComponent::NowMs() const
{
    return static_cast<uint32_t>(mTickClock->ReadMilliseconds());
}

KYNInterfaceTable& KYNUserControlComponent::Table() const
{
    return TableOrProcess(mTable);
}

bool KYNUserControlComponent::SendTo(int32_t interfaceID, BaseMessage& message) const
{
    return Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

bool KYNUserControlComponent::SendToCamera(BaseCameraMessage& message, int32_t camera) const
{
    message.cameraIndex = camera;
    return SendTo(KYN_INTERFACE_CAMERA, message);
}

bool KYNUserControlComponent::SendToOwner(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message) > 0;
}

void KYNUserControlComponent::SendUIMessage(const char* name, GFxValue&& args) const
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    SendTo(KYN_INTERFACE_UI, send);
}

// Tells the UI that a control was used, but only while the owner's flag for it is clear. The
// answer comes back in taught.bFlag; the result of the send is ignored, so with no owner the flag
// keeps the value the message was built with.
void KYNUserControlComponent::ReportControlInput(int32_t flag, const char16_t* key) const
{
    GetFlag taught;
    taught.iFlagID = flag;
    SendToOwner(taught);
    if (taught.bFlag)
    {
        return;
    }
    GFxValue args;
    args.GetOrCreateMember("key").SetStringW(key);
    SendUIMessage("ControlInputPressed", std::move(args));
}

void KYNUserControlComponent::ShowCursor(bool visible) const
{
    ShowCursorMsg show;
    show.show = visible;
    SendTo(KYN_INTERFACE_INPUT, show);
}

// The position in this list is the scheme index, which ResetControlScheme relies on when it turns
// a configured name back into a number. A repeated call must therefore add nothing.
void KYNUserControlComponent::BuildSchemeNames()
{
    if (!mSchemeNames.empty())
    {
        return;
    }
    // The names of 0 to 8; 8 has none, and neither has the free camera.
    for (int32_t index = 0; index <= 8; ++index)
    {
        const char* name = KYNControlScheme::GetSchemeListName(index);
        // Widens each char to one char16_t, which is right for ASCII names. A name may be empty
        // but not null, since strlen reads it.
        mSchemeNames.emplace_back(name, name + std::strlen(name));
    }
}

// An existing scheme object gets the reload first, but either branch below then builds a new one
// through SetupControlScheme.
bool KYNUserControlComponent::LoadDataFromTemplate(bool reload)
{
    if (mScheme)
    {
        mScheme->LoadDataFromTemplate(reload);
    }
    BuildSchemeNames();
    SchemeChoice& choice = Choice();
    if (choice.chosenOnce)
    {
        // Only the walking schemes carry over into a new zone.
        SetupControlScheme(choice.current >= 0 && choice.current <= 3 ? choice.current : 0, true);
    }
    else
    {
        choice.chosenOnce = true;
        ResetControlScheme();
    }
    return true;
}

// The base call comes first because the scheme built during LoadDataFromTemplate is given
// GetOwner(). The component joins the input last, when the scheme and the message registrations
// are in place.
void KYNUserControlComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    static const GetMovementInputValues movement;
    static const TogglePlayerFwdToCamera toggleForward;
    static const TogglePlayerRotLockToMouse toggleMouse;
    static const LockPlayerRotToCamera lockCamera;
    static const UnlockPlayerRotFromCamera unlockCamera;
    static const LockPlayerRotToMouse lockMouse;
    static const UnlockPlayerRotFromMouse unlockMouse;
    static const SetPlayerControlScheme setScheme;
    static const GetPlayerControlScheme getScheme;
    static const ResetPlayerControlScheme resetScheme;
    static const PlayerToPreviousControlScheme previousScheme;
    static const SetUserCtrlCompPause pause;
    static const ServerSetUserCtrlCompPause serverPause;
    static const ToggleFreeCamMode freeCamera;
    static const SetJetPackMode jetPackMode;
    static const SetJetPackTime jetPackTime;
    static const PlayerReady ready;
    static const PlayCinematic playCinematic;
    static const EndCinematic endCinematic;
    static const AddCameraEffect addEffect;
    static const RemoveCameraEffect removeEffect;
    static const RemoveAllCameraEffects removeEffects;
    static const Die die;
    static const LockCameraNetworked lockNetworked;
    static const MoveCameraNetworked moveNetworked;
    static const GetRecentMovementKeys recentKeys;
    static const TrackRecentMovementKeys trackKeys;
    static const VehicleGetMovementInputValues vehicleMovement;
    static const BeginPetInteraction petInteraction;
    static const GetObjectReportInfo report;
    // No handler is given for these, as the switch in iSendMessage takes them; a message added in
    // one place needs its entry in the other too.
    for (const GameMessageBase* handledBySwitch :
         std::initializer_list<const GameMessageBase*>{&movement, &toggleForward, &toggleMouse, &lockCamera,
                                                       &unlockCamera, &lockMouse, &unlockMouse, &setScheme,
                                                       &getScheme, &resetScheme, &previousScheme, &pause,
                                                       &serverPause, &freeCamera, &jetPackMode, &jetPackTime,
                                                       &ready, &playCinematic, &endCinematic, &addEffect,
                                                       &removeEffect, &removeEffects, &die})
    {
        RegisterMessage(handledBySwitch, nullptr);
    }
    RegisterMessage(lockNetworked, &KYNUserControlComponent::msgLockCameraNetworked);
    RegisterMessage(moveNetworked, &KYNUserControlComponent::msgMoveCameraNetworked);
    RegisterMessage(recentKeys, &KYNUserControlComponent::msgGetRecentMovementKeys);
    RegisterMessage(trackKeys, &KYNUserControlComponent::msgTrackRecentMovementKeys);
    RegisterMessage(vehicleMovement, &KYNUserControlComponent::msgVehicleGetMovementInputValues);
    RegisterMessage(&petInteraction, nullptr);
    RegisterMessage(report, &KYNUserControlComponent::msgGetObjectReportInfo);
    GetKYNMainStateMachine()->PushState(kClientState);
    RegisterSelf();
}

void KYNUserControlComponent::Shutdown()
{
    GetKYNMainStateMachine()->RemoveState(kClientState);
    KYNComponent::Shutdown();
}

// Takes one frame. The outputs are emptied before the focus test, so losing focus stops the
// movement instead of leaving last frame's outputs in force.
void KYNUserControlComponent::Run(uint32_t, float frameTime)
{
    if (mScheme)
    {
        mScheme->ClearOutputs();
    }
    InputMsg6006 focus;
    SendTo(KYN_INTERFACE_INPUT, focus);
    if (!focus.hasFocus)
    {
        mReplacedSchemes.clear();
        return;
    }
    if (mScheme)
    {
        mScheme->PollDevices();
    }
    InputMsg6031 hover;
    SendTo(KYN_INTERFACE_INPUT, hover);
    mHasHoverTarget = hover.object != 0 && hover.inRange;
    mHoverTarget = mHasHoverTarget ? hover.object : 0;

    const bool cursorWasVisible = mCursorVisible;
    // Both wishes start as false in each frame and the step below must raise them again, so a
    // scheme that asks for nothing leaves the cursor hidden and uncentred.
    mCursorVisible = false;
    mCenterCursor = false;
    ProcessScheme(frameTime);
    mReplacedSchemes.clear();
    // Messages go out only on a change. Dragging is the opposite of a visible cursor: when the
    // cursor goes from hidden to visible, dragging is sent as false and the cursor is then shown.
    if (mCursorVisible != cursorWasVisible)
    {
        UISetWorldDragActive ignoreMouse;
        ignoreMouse.dragging = !mCursorVisible;
        SendTo(KYN_INTERFACE_UI, ignoreMouse);
        ShowCursor(mCursorVisible);
    }
    if (mCenterCursor)
    {
        InputMsg6014 center;
        SendTo(KYN_INTERFACE_INPUT, center);
    }
}

// Settles a pending free camera request before the scheme takes its step. The index is read once
// at the top, so a switch made below does not change which step runs. A request found in the
// first-person scheme is not taken and stays pending until another scheme is current.
void KYNUserControlComponent::ProcessScheme(float frameTime)
{
    const int32_t scheme = Choice().current;
    if (scheme == kFreeCameraScheme)
    {
        if (PreProcessFreeCameraScheme())
        {
            return;
        }
    }
    else if (scheme >= 0 && scheme <= 8 && scheme != kFirstPersonScheme && mFreeCameraTogglePending)
    {
        mFreeCameraTogglePending = false;
        SwitchToFreeCamera();
        // Scheme 1 gives up its step in the frame of the switch; the others still run
        // ProcessControlScheme, though Choice().current already names the free camera.
        if (scheme == 1)
        {
            return;
        }
    }
    if (!mScheme)
    {
        return;
    }
    // The rest of the frame keeps the scheme it began with, also when it just entered the free camera.
    if (scheme == kFreeCameraScheme)
    {
        mScheme->ProcessFreeCamera(GetKynFrameTimer().GetElapsed(0));
    }
    else
    {
        mScheme->ProcessControlScheme(frameTime);
    }
}

// Returns true when the free camera has just ended, which tells ProcessScheme to skip the step for
// this frame. Otherwise it sets the cursor wishes: with mFreeCameraNoMouse the cursor is visible
// and not centred, without it the cursor is hidden and centred.
bool KYNUserControlComponent::PreProcessFreeCameraScheme()
{
    if (!mFreeCameraTogglePending)
    {
        mCursorVisible = mFreeCameraNoMouse;
        mCenterCursor = !mFreeCameraNoMouse;
        return false;
    }
    mFreeCameraTogglePending = false;
    CameraRestoreActiveMsg restore;
    SendToCamera(restore, BaseCameraMessage::kActiveCamera);
    // Swaps the two indexes: a free camera entered from scheme 0 ends with 0 current and the free
    // camera previous. No scheme object is built; the existing one goes on and is told through
    // OnFreeCameraEnded.
    SchemeChoice& choice = Choice();
    choice.current = choice.previous;
    choice.previous = kFreeCameraScheme;
    if (mScheme)
    {
        mScheme->OnFreeCameraEnded();
    }
    return true;
}

// Only the indexes move. The scheme object is kept and put in its unattached mode, so leaving the
// free camera needs no factory call. Entering from scheme 2 makes 2 the previous index.
void KYNUserControlComponent::SwitchToFreeCamera()
{
    if (mScheme)
    {
        mScheme->SwitchToUnattachedMode();
    }
    SchemeChoice& choice = Choice();
    choice.previous = choice.current;
    choice.current = kFreeCameraScheme;
}

void KYNUserControlComponent::ReturnToPreviousScheme()
{
    SetupControlScheme(Choice().previous, true);
}

// Makes the scheme with this index current. Index 5, for instance, clears both rotation locks and
// switches to camera 2, while index 3 leaves the locks and switches to camera 1. Without
// switchCamera the locks and indexes still change, but no camera message is sent. An index outside
// the table leaves locks, camera and stored choice as they are and goes to the factory all the
// same.
void KYNUserControlComponent::SetupControlScheme(int32_t index, bool switchCamera)
{
    int32_t camera = kNoCamera;
    if (InSchemeTable(index))
    {
        const SchemeRow& row = kSchemeTable[static_cast<size_t>(index)];
        if (row.clearsLocks)
        {
            mRotationLockedToCamera = false;
            mRotationLockedToMouse = false;
        }
        if (switchCamera)
        {
            camera = row.camera;
        }
        SchemeChoice& choice = Choice();
        // Going back to the previous scheme leaves it as the previous one: from current 5 and
        // previous 0, index 0 gives 0 and 0, while index 2 gives current 2 and previous 5.
        if (index != choice.previous)
        {
            choice.previous = choice.current;
        }
        choice.current = index;
    }
    if (camera != kNoCamera)
    {
        // The camera has to exist before the second message can make it the active one.
        CameraCreateMsg create;
        SendToCamera(create, camera);
        CameraSetActiveMsg activate;
        SendToCamera(activate, camera);
    }
    CreateSchemeObject(index);
}

void KYNUserControlComponent::CreateSchemeObject(int32_t index)
{
    if (mScheme)
    {
        // A scheme may be replacing itself from inside its own step: it leaves the input now and is deleted
        // once the step has returned.
        mScheme->UnregisterSelf();
        mReplacedSchemes.push_back(std::move(mScheme));
    }
    // The old scheme has left the input by now, so the two do not take the same events. A factory
    // may return null, which the tests of mScheme before its uses allow for.
    mScheme = mFactory(index, GetOwner(), this);
}

// Chooses by the configured name, whose place in mSchemeNames is the index. A name that is not
// found gives 0, and a match at 4 or above is turned into 0 as well, so only 0 to 3 can be a
// default.
void KYNUserControlComponent::ResetControlScheme()
{
    GetCfgDataMsg settings;
    settings.cfgData.SetWString(u"CONTROL_SCHEME_DEFAULT", u"");
    SendTo(KYN_INTERFACE_CONFIG, settings);
    const std::u16string configured = settings.cfgData.GetWString(u"CONTROL_SCHEME_DEFAULT");
    BuildSchemeNames();
    int32_t index = 0;
    for (size_t i = 0; i < mSchemeNames.size(); ++i)
    {
        if (mSchemeNames[i] == configured)
        {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    // Written ahead of SetupControlScheme, which copies current into previous unless the index is
    // already the previous one. Both indexes therefore end on the new scheme, and a reset leaves
    // no earlier scheme to go back to.
    Choice().current = index;
    if (index < 0 || index > 3)
    {
        index = 0;
        Choice().current = 0;
    }
    SetupControlScheme(index, true);
}

// Clearing the outputs on a pause keeps AnswerMovementInputValues from reporting the movement left
// by the last step.
void KYNUserControlComponent::SetPaused(bool paused)
{
    if (paused)
    {
        Deactivate();
        if (mScheme)
        {
            mScheme->ClearOutputs();
        }
        return;
    }
    Activate();
}

bool KYNUserControlComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case TogglePlayerFwdToCamera::kID:
        mRotationLockedToCamera = !mRotationLockedToCamera;
        return true;
    case LockPlayerRotToCamera::kID:
        mRotationLockedToCamera = true;
        return true;
    case UnlockPlayerRotFromCamera::kID:
        mRotationLockedToCamera = false;
        return true;
    case TogglePlayerRotLockToMouse::kID:
        mRotationLockedToMouse = !mRotationLockedToMouse;
        return true;
    case LockPlayerRotToMouse::kID:
        mRotationLockedToMouse = true;
        return true;
    case UnlockPlayerRotFromMouse::kID:
        mRotationLockedToMouse = false;
        return true;
    case SetPlayerControlScheme::kID:
    {
        const auto& set = static_cast<SetPlayerControlScheme&>(message);
        SetupControlScheme(set.iScheme, set.bSwitchCam);
        return true;
    }
    case GetPlayerControlScheme::kID:
        static_cast<GetPlayerControlScheme&>(message).iScheme = Choice().current;
        return true;
    case ResetPlayerControlScheme::kID:
        ResetControlScheme();
        return true;
    case PlayerToPreviousControlScheme::kID:
        ReturnToPreviousScheme();
        return true;
    case Die::kID:
    {
        UISetWorldDragActive ignoreMouse;
        ignoreMouse.dragging = false;
        SendTo(KYN_INTERFACE_UI, ignoreMouse);
        ShowCursor(true);
        SetPaused(true);
        return true;
    }
    case GetMovementInputValues::kID:
        AnswerMovementInputValues(message);
        return true;
    case SetUserCtrlCompPause::kID:
    {
        const bool paused = static_cast<SetUserCtrlCompPause&>(message).bPaused;
        // SetPaused deals with the component and the outputs; SetActive is a separate step for the
        // scheme object, so both are needed for pausing and for resuming.
        SetPaused(paused);
        if (paused)
        {
            if (mScheme)
            {
                mScheme->SetActive(false);
            }
            ShowCursor(true);
        }
        else if (mScheme)
        {
            mScheme->SetActive(true);
        }
        return true;
    }
    case ToggleFreeCamMode::kID:
        // Only leaves a request for ProcessScheme to act on. Two toggles before that count as one,
        // with the noMouse of the second, and a request made while paused is dropped.
        if (!mControlsPaused)
        {
            mFreeCameraNoMouse = static_cast<ToggleFreeCamMode&>(message).noMouse;
            mFreeCameraTogglePending = true;
        }
        return true;
    case PlayerReady::kID:
        Activate();
        return true;
    case ServerSetUserCtrlCompPause::kID:
    {
        const bool paused = static_cast<ServerSetUserCtrlCompPause&>(message).bPaused;
        // Only the local player's component obeys; elsewhere the message still counts as handled.
        // Unlike SetUserCtrlCompPause, this sends no cursor message.
        if (GetOwner() != nullptr && GetOwner()->IsLocalPlayer())
        {
            SetPaused(paused);
            if (mScheme)
            {
                mScheme->SetActive(!paused);
            }
        }
        return true;
    }
    case SetJetPackMode::kID:
        if (mScheme)
        {
            const auto& mode = static_cast<SetJetPackMode&>(message);
            mScheme->SetJetPackMode(mode.bUse, mode.bDoHover, mode.effectID);
        }
        return true;
    case SetJetPackTime::kID:
        if (mScheme)
        {
            mScheme->SetJetPackTime(static_cast<SetJetPackTime&>(message).iTime);
        }
        return true;
    case PlayCinematic::kID:
    case EndCinematic::kID:
    case AddCameraEffect::kID:
    case RemoveCameraEffect::kID:
    case RemoveAllCameraEffects::kID:
    case BeginPetInteraction::kID:
        return HandleCameraRequest(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNUserControlComponent::AnswerMovementInputValues(GameMessageBase& message)
{
    auto& values = static_cast<GetMovementInputValues&>(message);
    if (mScheme)
    {
        mScheme->FillMovementInputValues(values);
    }
    else
    {
        values.fDeltaRotationYaw = 0.0f;
        values.fDeltaRotationYawAbs = 0.0f;
        values.fDeltaVelocityLeft = 0.0f;
        values.fDeltaVelocityForward = 0.0f;
        values.bUseSmoothedRotation = false;
        values.bJump = false;
        values.bJetPack = false;
        values.bHover = false;
        values.bRolling = false;
    }
    // The latch keeps a jump release that falls between two queries from being lost: the first
    // query after it gets true and clears it, the next gets false.
    values.bEndJump = mEndJumpLatch;
    mEndJumpLatch = false;
    if (mScheme && mScheme->mOutputs.jumping)
    {
        ReportControlInput(kJumpTaughtFlag, u"SPACEBAR");
    }
}

void KYNUserControlComponent::ButtonReleased(uint8_t button, bool)
{
    if (Choice().current == kFreeCameraScheme && button == kLeftMouseButton)
    {
        ToggleFreeCameraLock(true);
    }
}

void KYNUserControlComponent::VirtualActionPressed(uint8_t action, bool)
{
    switch (action)
    {
    case Action::kAutoRun:
        if (mScheme)
        {
            mScheme->ToggleAutoRun();
        }
        break;
    case Action::kToggleMouseCursor:
        if (mScheme)
        {
            mScheme->ToggleCursor();
        }
        break;
    case Action::kCastSkill:
        ReportControlInput(kAttackTaughtFlag, u"ATTACK");
        break;
    case Action::kCastSkillMouse:
        ReportControlInput(kAttackTaughtFlag, u"ATTACK");
        ReportControlInput(kRightMouseTaughtFlag, u"LEFTMOUSE");
        break;
    case Action::kFillVehicleImagination:
        if (mScheme && Choice().current == kDrivingScheme)
        {
            // Asks the game object interface which object is controlled and sends the refill to
            // that id, which need not be this component's owner.
            KYNMsg5006 controlled;
            SendTo(KYN_INTERFACE_GAMEOBJ, controlled);
            GameMsgWrapper<VehicleImaginationRefilTank> refill(controlled.controlledID);
            SendTo(KYN_INTERFACE_GAMEOBJ, refill);
        }
        break;
    case Action::kExitCinematic:
        ExitCinematic();
        break;
    default:
        break;
    }
}

void KYNUserControlComponent::VirtualActionReleased(uint8_t action, bool)
{
    if (action == Action::kJump)
    {
        // Letting go of jump matters only with variable jump height; AnswerMovementInputValues
        // hands the latch out once.
        if (mScheme && mScheme->mTuning.variableJumpHeight)
        {
            mEndJumpLatch = true;
        }
    }
    else if (action == Action::kToggleFreeCameraLock)
    {
        ToggleFreeCameraLock(false);
    }
}

void KYNUserControlComponent::InputInterrupted()
{
    if (mScheme)
    {
        mScheme->ReleaseAllActions();
    }
}

void KYNUserControlComponent::ToggleFreeCameraLock(bool useMouse)
{
    if (Choice().current == kFreeCameraScheme && mScheme)
    {
        mScheme->ToggleFreeCameraLockObject(useMouse);
    }
}

// Actions outside the ten skill slots are ignored. The UI gets a zero-based index: action 55 gives
// 0, 57 gives 2 and 64 gives 9.
void KYNUserControlComponent::HandleSkillSelection(uint8_t action)
{
    if (action < Action::kFirstSkillSlot || action > Action::kLastSkillSlot)
    {
        return;
    }
    GFxValue args;
    args.GetOrCreateMember("skillIndex").SetNumber(action - Action::kFirstSkillSlot);
    SendUIMessage("SetActiveSkill", std::move(args));
}

// A key counts as recent when the scheme finds it within the message's fTimeAllowance; with no
// scheme all five answers are false.
bool KYNUserControlComponent::msgGetRecentMovementKeys(GameMessageBase& message)
{
    auto& keys = static_cast<GetRecentMovementKeys&>(message);
    const float allowance = keys.fTimeAllowance;
    auto recent = [this, allowance](int32_t slot)
    { return mScheme && mScheme->WasActionRecent(slot, allowance); };
    keys.bForwardPressed = recent(KYNControlScheme::RECENT_AWAY_FROM_CAMERA);
    keys.bReversePressed = recent(KYNControlScheme::RECENT_TOWARD_CAMERA);
    keys.bLeftPressed = recent(KYNControlScheme::RECENT_LEFT);
    keys.bRightPressed = recent(KYNControlScheme::RECENT_RIGHT);
    keys.bJumpPressed = recent(KYNControlScheme::RECENT_JUMP);
    return true;
}

bool KYNUserControlComponent::msgTrackRecentMovementKeys(GameMessageBase& message)
{
    const auto& track = static_cast<TrackRecentMovementKeys&>(message);
    if (mScheme)
    {
        mScheme->SetRecentActionTrackingAll(
            {track.bTrackForward, track.bTrackReverse, track.bTrackLeft, track.bTrackRight, track.bTrackJump});
    }
    return true;
}

// The values are filled only in the driving scheme. Otherwise the message is left as it came and a
// line is logged, but the return is still true, so the result does not show the difference.
bool KYNUserControlComponent::msgVehicleGetMovementInputValues(GameMessageBase& message)
{
    const int32_t current = Choice().current;
    if (mScheme && current == kDrivingScheme)
    {
        mScheme->FillVehicleMovementInputValues(static_cast<VehicleGetMovementInputValues&>(message));
        return true;
    }
    GetKynLogger().LogF(
        3, u"Trying to handle VehicleGetMovementInputValues in scheme other than SCHEME_DRIVING (current scheme: %d)",
        current);
    return true;
}

bool KYNUserControlComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& group = info->GetOrCreateMember("User Control");
    group.GetOrCreateMember("Controls paused").SetBoolean(mControlsPaused);
    if (mLastClickedObject != 0)
    {
        group.GetOrCreateMember("Last Clicked Object ID").SetUInt64AsString(mLastClickedObject);
    }
    GFxValue& clicked = group.GetOrCreateMember("World position clicked");
    clicked.GetOrCreateMember("X").SetNumber(mWorldPositionClicked.x);
    clicked.GetOrCreateMember("Y").SetNumber(mWorldPositionClicked.y);
    clicked.GetOrCreateMember("Z").SetNumber(mWorldPositionClicked.z);
    // Gives null for an index without an entry, such as the free camera's, or with an empty name;
    // the field is then left out of the report. The pointer leads into mSchemeNames, so that list
    // must not change while it is used.
    auto name = [this](int32_t index) -> const std::u16string*
    {
        if (index < 0 || static_cast<size_t>(index) >= mSchemeNames.size() ||
            mSchemeNames[static_cast<size_t>(index)].empty())
        {
            return nullptr;
        }
        return &mSchemeNames[static_cast<size_t>(index)];
    };
    if (const std::u16string* current = name(Choice().current))
    {
        group.GetOrCreateMember("Current control scheme").SetStringW(current->c_str());
    }
    if (const std::u16string* previous = name(Choice().previous))
    {
        group.GetOrCreateMember("Previous control scheme").SetStringW(previous->c_str());
    }
    if (mScheme)
    {
        mScheme->AppendReportInfo(group);
    }
    return true;
}
