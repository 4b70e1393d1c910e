/*
 * Turns mouse and keyboard state into messages that move the level editor's own camera. Button and
 * key events mostly just set held flags or switch settings; Run reads those flags each time it is
 * called, polls the mouse and steers by the rules of the current m_mode. The movement methods
 * scale an amount by a configured speed and send one message, so the camera's position lives
 * behind the camera interface, apart from the view stored for the eagle eye. Startup has to run
 * before anything that steers, because it creates the camera that SendCamera addresses by default,
 * and Shutdown gives that camera up.
 */
#include "kynlevel/editor/QMCamera.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3009.h"
#include "kyncamera/CameraMsg3011.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3041.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynui/UISetCameraModeDisplayMsg.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kKeyF9 = 67;
constexpr uint8_t kKeyF12 = 88;
constexpr uint8_t kKeyRight = 205;
constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyUp = 200;
constexpr uint8_t kKeyDown = 208;
constexpr uint8_t kKeyPageUp = 201;
constexpr uint8_t kKeyPageDown = 209;
constexpr float kWheelDeadZone = 0.00001f;
constexpr float kFOVPerWheel = 0.016666668f;
constexpr uint32_t kCursorBit = 0;
// Below this the eagle eye's height would blow the up vector up.
constexpr float kMinEagleEyeHeight = 0.001f;

// Replies come back in the fields of the message itself, so a caller that wants an answer reads
// them after this call. The result is that of the interface send. Only Startup passes another
// index, to read the active game camera.
bool SendCamera(BaseCameraMessage& message, int32_t camera = QMCamera::kEditorCamera)
{
    message.cameraIndex = camera;
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &message, KYN_MSG_SITE);
}

// Position and all three axes travel in one message, so the camera is never left with a new
// position and old axes.
void SetView(const NiPoint3& position, const NiPoint3& forward, const NiPoint3& right, const NiPoint3& up)
{
    CameraMsg3056 view;
    view.position = position;
    view.forward = forward;
    view.right = right;
    view.up = up;
    SendCamera(view);
}

// A setting at or below kMinSpeed, including zero and negative values, comes back as kMinSpeed, so
// a configured speed can't reverse a movement or stop it entirely.
float SpeedSetting(const KynNameValue& values, const char16_t* key)
{
    // Written so that a NaN, which is not above the least speed either, becomes it too.
    const float speed = values.GetFloat(key);
    return speed > QMCamera::kMinSpeed ? speed : QMCamera::kMinSpeed;
}
} // namespace

QMCamera::QMCamera() : InputEvent(false, false, false)
{
    GetCfgDataMsg settings;
    // The defaults go in before the send, so a name that the config interface leaves untouched
    // still reads back as mode 0 or speed 1.0.
    settings.cfgData.SetInt32(u"QM_DEFAULT_CAMERA", 0);
    settings.cfgData.SetFloat(u"QM_CAMERA_MOVE_SPEED", 1.0f);
    settings.cfgData.SetFloat(u"QM_CAMERA_ROTATE_SPEED", 1.0f);
    settings.cfgData.SetFloat(u"QM_CAMERA_ZOOM_SPEED", 1.0f);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    const int32_t mode = settings.cfgData.GetInt32(u"QM_DEFAULT_CAMERA");
    // A mode outside the known range is ignored and m_mode keeps its initial value, because Run
    // and F12 count on a valid mode.
    if (mode >= kArtist && mode <= kMudbox)
        m_mode = mode;
    m_moveSpeed = SpeedSetting(settings.cfgData, u"QM_CAMERA_MOVE_SPEED");
    m_rotateSpeed = SpeedSetting(settings.cfgData, u"QM_CAMERA_ROTATE_SPEED");
    m_zoomSpeed = SpeedSetting(settings.cfgData, u"QM_CAMERA_ZOOM_SPEED");
}

const char16_t* QMCamera::GetModeText(int32_t mode)
{
    switch (mode)
    {
    case kFPS:
        return u"FPS Camera (F12)";
    case kLD:
        return u"LD Camera (F12)";
    case kMudbox:
        return u"Mudbox Camera (F12)";
    // Covers kArtist as well as any unknown value, so the result is never null.
    default:
        return u"Artist Camera (F12)";
    }
}

void QMCamera::Startup()
{
    CameraCreateMsg create;
    SendCamera(create, kEditorCamera);
    // This asks for kActiveCamera instead of the editor camera, as the view to take over is the
    // one the game was showing.
    CameraGetTransformMsg game;
    SendCamera(game, BaseCameraMessage::kActiveCamera);
    // Where the game camera was, looking the same way, without roll.
    const NiPoint3 forward = game.transform.m_Rotate.GetCol(0);
    const NiPoint3 right = forward.Cross(NiPoint3(0.0f, 1.0f, 0.0f));
    const NiPoint3 up = forward.Cross(right);
    SetView(game.transform.m_Translate, forward, right, up);
    // The field of view found here is what Ctrl+F9 goes back to later. If the send fails,
    // m_fieldOfView keeps its earlier value.
    CameraMsg3030 fov;
    if (SendCamera(fov))
        m_fieldOfView = fov.fieldOfView;
}

// The message that restores the active camera goes out first and the editor camera is removed
// second, so the switch happens while both still exist.
void QMCamera::Shutdown()
{
    CameraRestoreActiveMsg restore;
    SendCamera(restore);
    CameraMsg3011 destroy;
    SendCamera(destroy);
}

void QMCamera::SetupCameraForNewZone()
{
    SetView(NiPoint3(0.0f, 250.0f, -300.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f),
            NiPoint3(0.0f, 1.0f, 0.0f));
    CameraMsg3066 look;
    look.point = NiPoint3(0.0f, 200.0f, 0.0f);
    SendCamera(look);
}

void QMCamera::UpdateCameraModeUI()
{
    UISetCameraModeDisplayMsg display;
    display.mode = GetModeText(m_mode);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &display, KYN_MSG_SITE);
}

// Works for any camera message with a float field named value. With a rotate speed of 0.5,
// CameraYaw(10) sends 5. The callers' shift multiplier is already part of amount, so it comes on
// top of the configured speed.
template <typename Message> void QMCamera::Move(float amount, float factor)
{
    Message message;
    message.value = amount * factor;
    SendCamera(message);
}

void QMCamera::CameraWalk(float amount)
{
    Move<CameraMsg3087>(amount, m_moveSpeed);
}
void QMCamera::CameraStrafe(float amount)
{
    Move<CameraMsg3081>(amount, m_moveSpeed);
}
void QMCamera::CameraGlide(float amount)
{
    Move<CameraMsg3040>(amount, m_moveSpeed);
}
void QMCamera::CameraRise(float amount)
{
    Move<CameraMsg3052>(amount, m_moveSpeed);
}
void QMCamera::CameraJump(float amount)
{
    Move<CameraMsg3041>(amount, m_moveSpeed);
}
void QMCamera::CameraYaw(float amount)
{
    Move<CameraMsg3090>(amount, m_rotateSpeed);
}
void QMCamera::CameraPitch(float amount)
{
    Move<CameraMsg3047>(amount, m_rotateSpeed);
}
void QMCamera::CameraRoll(float amount)
{
    Move<CameraMsg3053>(amount, m_rotateSpeed);
}
void QMCamera::CameraCircleRight(float amount)
{
    Move<CameraMsg3008>(amount, m_rotateSpeed);
}
void QMCamera::CameraCircleUp(float amount)
{
    Move<CameraMsg3009>(amount, m_rotateSpeed);
}

// A field of view is set as an absolute value, so the current one is read first and the change
// added to it; if that read fails nothing is sent. For a wheel reading of 120 with Alt in the LD
// mode, amount is -120 / 60 = -2, which at zoom speed 1 narrows the view by 2, or by 8 with Shift,
// until the clamp stops it.
void QMCamera::CameraAdjustFOV(float amount)
{
    CameraMsg3030 current;
    if (!SendCamera(current))
        return;
    CameraMsg3061 set;
    set.fieldOfView = std::clamp(current.fieldOfView + amount * m_zoomSpeed, kMinFOV, kMaxFOV);
    SendCamera(set);
}

// Only the FPS mode needs the frame time, for its held keys. Mouse readings are used as the
// distance moved and are not scaled by time. The artist and LD modes share ProcessInputs, which
// tells them apart itself.
void QMCamera::Run(float frameSeconds)
{
    PerfProfileScope scope("QMCamera::Run");
    if (m_mode == kFPS)
        ProcessInputsFPS(frameSeconds);
    else if (m_mode == kMudbox)
        ProcessInputsMudbox();
    else
        ProcessInputs();
}

namespace
{
struct MouseMove
{
    float dx = 0.0f;
    float dy = 0.0f;
    float wheel = 0.0f;
    // The reading is a float, so it is tested against a small band around zero and not for
    // equality.
    bool HasWheel() const { return std::fabs(wheel) > kWheelDeadZone; }
};

MouseMove ReadMouse()
{
    InputMsg6009 poll;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &poll, KYN_MSG_SITE);
    return MouseMove{static_cast<float>(poll.dx), static_cast<float>(poll.dy),
                     static_cast<float>(poll.wheel)};
}

float Multiplier()
{
    return QMModifierKeys::shift ? 4.0f : 1.0f;
}
} // namespace

// Called on each pass of a drag, so the pointer is put back in the middle every time and can't run
// into a screen edge during a long movement. The mouse is read before this is called.
void QMCamera::Grab()
{
    ShowCursor(false, kCursorBit);
    CenterCursor();
}

void QMCamera::ProcessInputs()
{
    const MouseMove mouse = ReadMouse();
    const float s = Multiplier();
    // While the pointer is over the UI neither the wheel nor a drag moves the camera in these two
    // modes. The wheel needs no button, so it is handled before the buttons are looked at.
    const bool overUI = GetMouseOverUI();
    if (!overUI && mouse.HasWheel())
    {
        if (m_mode == kLD && QMModifierKeys::alt)
            CameraAdjustFOV(-mouse.wheel * s * kFOVPerWheel);
        else
            CameraWalk(mouse.wheel * s);
    }
    if (overUI)
        return;
    if (m_mode == kArtist)
    {
        // Either button drags here, and the modifier alone picks the movement. Ctrl is tested
        // first and therefore wins when Alt is down too.
        if (!m_rightHeld && !m_middleHeld)
            return;
        Grab();
        if (QMModifierKeys::ctrl)
            CameraRise(-mouse.dy * s);
        else if (QMModifierKeys::alt)
        {
            CameraYaw(mouse.dx * s);
            CameraPitch(mouse.dy * s);
        }
        else
        {
            CameraStrafe(mouse.dx * s);
            CameraGlide(-mouse.dy * s);
        }
        return;
    }
    // The LD camera pans with the right button; the middle one turns only while the right one is up.
    if (m_rightHeld)
    {
        Grab();
        if (QMModifierKeys::ctrl)
            CameraRise(-mouse.dy * s);
        else
        {
            CameraStrafe(mouse.dx * s);
            CameraGlide(-mouse.dy * s);
        }
    }
    else if (m_middleHeld)
    {
        Grab();
        if (QMModifierKeys::ctrl)
            CameraRise(-mouse.dy * s);
        else if (QMModifierKeys::alt)
            CameraRoll(-mouse.dx * s);
        else
        {
            CameraYaw(mouse.dx * s);
            CameraPitch(mouse.dy * s);
        }
    }
}

void QMCamera::ProcessInputsFPS(float frameSeconds)
{
    const MouseMove mouse = ReadMouse();
    const float s = Multiplier();
    // Scaling by the frame time makes key travel independent of the frame rate: ten frames of 0.01
    // seconds move as far as one of 0.1.
    const float step = frameSeconds * s * kKeySpeed;
    if (m_rightHeld && !GetMouseOverUI())
    {
        Grab();
        if (QMModifierKeys::ctrl)
            CameraRise(-mouse.dy * s);
        else
        {
            CameraYaw(mouse.dx * s);
            CameraPitch(mouse.dy * s);
        }
    }
    // Each pair of keys is one axis, and the first key tested wins when both are held. The three
    // axes are independent, so Right and Up together move diagonally. Unlike the drag above, the
    // keys also work while the pointer is over the UI.
    if (m_rightArrow)
        CameraStrafe(step);
    else if (m_leftArrow)
        CameraStrafe(-step);
    if (m_upArrow)
        CameraWalk(step);
    else if (m_downArrow)
        CameraWalk(-step);
    if (m_pageUp)
        CameraRise(step);
    else if (m_pageDown)
        CameraRise(-step);
}

void QMCamera::ProcessInputsMudbox()
{
    const MouseMove mouse = ReadMouse();
    const float s = Multiplier();
    const bool overUI = GetMouseOverUI();
    if (!overUI && mouse.HasWheel())
        CameraWalk(mouse.wheel * s);
    if (QMModifierKeys::ctrl && (m_rightHeld || m_middleHeld))
    {
        Grab();
        CameraRise(-mouse.dy * s);
    }
    else if (m_rightHeld && !overUI)
    {
        // The circling turns about the point that ButtonPressed sent when the right button went
        // down.
        Grab();
        CameraCircleRight(mouse.dx * s);
        CameraCircleUp(-mouse.dy * s);
    }
    else if (m_middleHeld && !overUI)
    {
        Grab();
        CameraStrafe(mouse.dx * s);
        CameraJump(-mouse.dy * s);
    }
    else
    {
        // With no drag under way the cursor is shown on every pass, which also brings it back when
        // a drag moves over the UI with the button still down.
        ShowCursor(true, kCursorBit);
    }
}

void QMCamera::ButtonHeld(uint8_t button, bool)
{
    if (button == kRightButton)
        m_rightHeld = true;
    else if (button == kMiddleButton)
        m_middleHeld = true;
}

void QMCamera::ButtonReleased(uint8_t button, bool)
{
    if (button != kRightButton && button != kMiddleButton)
        return;
    (button == kRightButton ? m_rightHeld : m_middleHeld) = false;
    // If the other button still drags, the next Run hides the cursor again through Grab.
    ShowCursor(true, kCursorBit);
}

void QMCamera::ButtonPressed(uint8_t button, bool)
{
    if (m_mode != kMudbox || button != kRightButton || GetMouseOverUI())
        return;
    NiPoint3 hit;
    // On a miss no message is sent, so the orbit point is left as it was.
    if (!RaycastFromMouseInEditor(&hit))
        return;
    // The hit becomes the origin the orbit turns about; the camera keeps its offset to it.
    CameraMsg3069 lookAt;
    lookAt.point = hit;
    lookAt.keepPosition = false;
    lookAt.flag2 = false;
    SendCamera(lookAt);
}

// The held flags are otherwise cleared only by release events. Call this when those may not
// arrive, or a key would go on moving the camera after it was let go.
void QMCamera::ClearInputState()
{
    m_rightHeld = m_middleHeld = false;
    m_rightArrow = m_leftArrow = m_upArrow = m_downArrow = m_pageUp = m_pageDown = false;
}

void QMCamera::KeyPressed(uint8_t key)
{
    switch (key)
    {
    case kKeyF9:
        if (QMModifierKeys::alt)
        {
            CameraGetTransformMsg transform;
            SendCamera(transform);
            SetView(transform.transform.m_Translate, NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(-1.0f, 0.0f, 0.0f),
                    NiPoint3(0.0f, 1.0f, 0.0f));
        }
        // Alt and Ctrl are tested separately, so F9 with both levels the view and also resets the
        // field of view. The eagle eye toggles only when neither is down.
        if (QMModifierKeys::ctrl)
        {
            CameraMsg3061 fov;
            fov.fieldOfView = m_fieldOfView;
            SendCamera(fov);
        }
        if (!QMModifierKeys::alt && !QMModifierKeys::ctrl)
        {
            if (m_eagleEye)
                ReturnFromEagleEye();
            else
                SetToEagleEye();
            m_eagleEye = !m_eagleEye;
        }
        return;
    case kKeyF12:
        // Steps through the four modes and wraps, so mode 3 is followed by 0.
        m_mode = (m_mode + 1) % 4;
        UpdateCameraModeUI();
        return;
    default:
        if (bool* held = HeldFlag(key))
            *held = true;
        return;
    }
}

void QMCamera::KeyReleased(uint8_t key)
{
    if (bool* held = HeldFlag(key))
        *held = false;
}

// Press and release both look the key up here, so they can't disagree about which flag it owns. A
// key without a flag gives null, which both callers take as nothing to do.
bool* QMCamera::HeldFlag(uint8_t key)
{
    switch (key)
    {
    case kKeyRight:
        return &m_rightArrow;
    case kKeyLeft:
        return &m_leftArrow;
    case kKeyUp:
        return &m_upArrow;
    case kKeyDown:
        return &m_downArrow;
    case kKeyPageUp:
        return &m_pageUp;
    case kKeyPageDown:
        return &m_pageDown;
    default:
        return nullptr;
    }
}

void QMCamera::StoreCamera()
{
    CameraGetTransformMsg transform;
    SendCamera(transform);
    m_storedPosition = transform.transform.m_Translate;
    CameraMsg3025 axes;
    SendCamera(axes);
    m_storedForward = axes.forward;
    m_storedRight = axes.right;
    m_storedUp = axes.up;
}

void QMCamera::SetToEagleEye()
{
    // The view has to be stored before SetView changes it, since ReturnFromEagleEye has no other
    // source for it.
    StoreCamera();
    const float height = m_storedPosition.y;
    NiPoint3 up = m_storedUp;
    if (std::fabs(height) >= kMinEagleEyeHeight)
        up.y *= (height + kEagleEyeRise) / height;
    SetView(m_storedPosition + NiPoint3(0.0f, kEagleEyeRise, 0.0f), m_storedForward, m_storedRight, up);
}

// Goes back to the stored view exactly, so any movement made while in the eagle eye is dropped.
void QMCamera::ReturnFromEagleEye()
{
    SetView(m_storedPosition, m_storedForward, m_storedRight, m_storedUp);
}
