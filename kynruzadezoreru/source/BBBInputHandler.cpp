/*
 * Turns key, mouse and named-action input into calls on the build manager and messages to the
 * camera. Key presses, clicks and one-shot actions take effect inside their event, while held
 * camera actions are only recorded there and applied by Run, scaled by elapsed time. Modifier
 * flags, the last press position and the node under a right press carry over between events, which
 * is how a click is told from a drag. Key commands and one-shot actions are dropped, not queued,
 * while the manager has loads pending.
 */
#include "kynruzadezoreru/BBBInputHandler.h"

#include "BBBUIMessages.h"

#include "kynruzadezoreru/B3Tools.h"
#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBManager.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3091.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6020.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "platform/dialog/FileChooser.h"

#include <cmath>
#include <filesystem>

namespace
{
// Keys are told apart by position, not by character. Right Ctrl and right Alt are the left codes
// plus 128 (29 gives 157, 56 gives 184), so the codes need the full unsigned byte.
enum ScanCode : uint8_t
{
    kKey1 = 2,
    kKey2 = 3,
    kKey3 = 4,
    kKey4 = 5,
    kKey5 = 6,
    kKey6 = 7,
    kKeyE = 18,
    kKeyU = 22,
    kKeyA = 30,
    kKeyG = 34,
    kKeyK = 37,
    kKeyL = 38,
    kKeyGrave = 41,
    kKeyZ = 44,
    kKeyX = 45,
    kKeyC = 46,
    kKeyV = 47,
    kLeftCtrl = 29,
    kRightCtrl = 157,
    kLeftShift = 42,
    kRightShift = 54,
    kLeftAlt = 56,
    kRightAlt = 184,
};

// Actions arrive as a byte, so a value here must stay below 256. Those from kCameraUp to
// kPanForward have no case in VirtualActionPressed; Run polls them as held.
enum Action : int32_t
{
    kRotateUp = 85,
    kRotateDown = 86,
    kRotateRight = 87,
    kRotateLeft = 88,
    kEscape = 89,
    kDelete = 90,
    kCameraUp = 91,
    kCameraDown = 92,
    kCameraRight = 93,
    kCameraLeft = 94,
    kPanLeft = 95,
    kPanRight = 96,
    kPanDown = 97,
    kPanUp = 98,
    kPanBackward = 99,
    kPanForward = 100,
    kCameraReset = 101,
};

constexpr int32_t kBuildState = 2;
constexpr float kMinimumWheel = 0.00001f;
constexpr float kDragDistanceSquared = 9.0f;
} // namespace

// Packs the three flags into one bit mask for the manager's mouse calls: Ctrl and Shift held give
// kCtrl | kShift, and no modifier gives 0.
int32_t BBBInputHandler::Modifiers() const
{
    return (mCtrl ? B3Tool::kCtrl : 0) | (mShift ? B3Tool::kShift : 0) | (mAlt ? B3Tool::kAlt : 0);
}

void BBBInputHandler::Consume()
{
    // KeyPressed and KeyReleased call this for modifier keys without having tested the manager, so
    // the test has to be here.
    if (mManager != nullptr)
    {
        InputMsg6020 consume;
        mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
    }
}

// The answer is in the message when the send returns. mManager is used unchecked, so callers test
// it first.
NiPoint2 BBBInputHandler::MousePosition()
{
    InputMsg6010 cursor;
    mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    return NiPoint2(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
}

// Modifier keys are handled ahead of the load check, so the flags keep following the keyboard
// while a model loads and are right for the first command after it.
void BBBInputHandler::KeyPressed(uint8_t scanCode)
{
    switch (scanCode)
    {
    case kLeftCtrl:
    case kRightCtrl:
        mCtrl = true;
        Consume();
        return;
    case kLeftShift:
    case kRightShift:
        mShift = true;
        Consume();
        return;
    case kLeftAlt:
    case kRightAlt:
        mAlt = true;
        Consume();
        return;
    default:
        break;
    }
    if (mManager == nullptr || mManager->GetPendingLoads() != 0)
    {
        return;
    }
    if (HandleKey(scanCode))
    {
        Consume();
    }
}

// Returns true when the key belongs to a build command, even with nothing to do: 5 with an empty
// selection deletes nothing and is still claimed. False means the key is unknown here or its
// modifier is missing. Needs a manager, which KeyPressed has checked.
bool BBBInputHandler::HandleKey(uint8_t scanCode)
{
    BBBManager& manager = *mManager;
    switch (scanCode)
    {
    case kKey1:
        manager.switchTool(manager.GetTool(B3Tool::kSelect));
        return true;
    case kKey2:
        manager.returnClickStickContent();
        if (!manager.GetSelection().empty())
        {
            manager.GetTool(B3Tool::kPaint)->applyToSelection();
        }
        return true;
    case kKey3:
        if (!manager.GetSelection().empty())
        {
            // The selection is what gets cloned, so it is cleared last; the tool is switched first
            // because switchTool gives back what the click stick carries.
            manager.switchTool(manager.GetTool(B3Tool::kSelect));
            manager.cloneSelection();
            manager.clearSelection();
        }
        return true;
    case kKey4:
        manager.switchTool(manager.GetTool(B3Tool::kHinge));
        return true;
    case kKey5:
        if (!manager.GetSelection().empty())
        {
            manager.deleteSelection();
        }
        return true;
    case kKey6:
        manager.switchTool(manager.GetTool(B3Tool::kSelectConnected));
        return true;
    case kKeyE:
        if (!mAlt)
        {
            return false;
        }
        manager.enterGroup();
        return true;
    case kKeyU:
        if (!mAlt)
        {
            return false;
        }
        manager.ungroupSelection();
        return true;
    case kKeyA:
        if (!mCtrl)
        {
            return false;
        }
        manager.selectAll();
        return true;
    case kKeyG:
        if (!mAlt)
        {
            return false;
        }
        manager.groupSelection();
        return true;
    case kKeyK:
        if (!mCtrl)
        {
            return false;
        }
        handleSceneSave();
        return true;
    case kKeyL:
        // Alt is tested before Ctrl, so Ctrl+Alt+L leaves the group and does not open the load
        // dialog.
        if (mAlt)
        {
            manager.leaveGroup();
            return true;
        }
        if (!mCtrl)
        {
            return false;
        }
        {
            // The dialog depends on the local character's GM level, asked for anew at each press:
            // the first message yields the character's ID, which the second needs as its target.
            // Below kLoadDialogLevel nothing opens, yet the key is still claimed.
            KYNMsg5004 local;
            manager.GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
            GameMsgWrapper<GetGMLevel> level(local.localCharacterID);
            manager.GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &level, KYN_MSG_SITE);
            if (level.msg.ucGMLevel >= kLoadDialogLevel)
            {
                handleQBXMLLoad();
            }
        }
        return true;
    case kKeyGrave:
        manager.snapshotDebugInfo();
        return true;
    case kKeyZ:
        if (!mCtrl)
        {
            return false;
        }
        if (mShift)
        {
            manager.redo();
        }
        else
        {
            manager.undo();
        }
        return true;
    case kKeyX:
        if (!mCtrl)
        {
            return false;
        }
        manager.cutSelection();
        return true;
    case kKeyC:
        if (!mCtrl)
        {
            return false;
        }
        manager.copySelection();
        return true;
    case kKeyV:
        if (!mCtrl)
        {
            return false;
        }
        // A change of tool gives back what the click stick carries, so the switch has to come
        // before the paste and not after it.
        manager.switchTool(manager.GetTool(B3Tool::kSelect));
        manager.pasteClipboard();
        return true;
    default:
        return false;
    }
}

// Pending loads are not looked at, so a modifier let go during a load does not stay set. Other
// keys leave unconsumed, as commands act on the press alone.
void BBBInputHandler::KeyReleased(uint8_t scanCode)
{
    switch (scanCode)
    {
    case kLeftCtrl:
    case kRightCtrl:
        mCtrl = false;
        break;
    case kLeftShift:
    case kRightShift:
        mShift = false;
        break;
    case kLeftAlt:
    case kRightAlt:
        mAlt = false;
        break;
    default:
        return;
    }
    Consume();
}

void BBBInputHandler::ButtonPressed(uint8_t button, bool)
{
    if (mManager == nullptr)
    {
        return;
    }
    mPressPosition = MousePosition();
    if (button == kLeftButton)
    {
        mManager->onLeftMouseDown(mPressPosition, Modifiers());
    }
    else if (button == kRightButton)
    {
        // Cleared on each right press so that a node from an earlier click cannot match on
        // release. While the click stick carries something no node is picked, so that press cannot
        // end as a click on a node.
        mRightPressNode = nullptr;
        if (!mManager->ClickStickCarries())
        {
            mRightPressNode = mManager->pickNodeUnderMouse(nullptr, nullptr);
        }
    }
}

void BBBInputHandler::ButtonHeld(uint8_t button, bool)
{
    if (mManager == nullptr)
    {
        return;
    }
    if (button == kLeftButton)
    {
        const NiPoint2 position = MousePosition();
        const float dx = position.x - mPressPosition.x;
        const float dy = position.y - mPressPosition.y;
        // A small tremble is no drag: an offset of (2, 2) gives 8 and is ignored, (3, 1) gives 10
        // and is passed on. The base stays put until the limit is passed, so slow movement adds
        // up; then it moves here, and the next step is measured from this point.
        if (dx * dx + dy * dy > kDragDistanceSquared)
        {
            mManager->onLeftMouseDrag(position, mPressPosition, Modifiers());
            mPressPosition = position;
        }
    }
    else if (button == kRightButton)
    {
        InputMsg6009 movement;
        mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &movement, KYN_MSG_SITE);
        // Any movement makes the press a camera drag: forgetting the node keeps ButtonReleased
        // from treating it as a click.
        if (movement.dx != 0 || movement.dy != 0)
        {
            mRightPressNode = nullptr;
            CameraInputDeltaMsg turn;
            turn.cameraIndex = BBBManager::kBuildCamera;
            turn.yawInput = -static_cast<float>(movement.dx) * mMouseTurnFactor * mCameraSpeed;
            turn.pitchInput = -static_cast<float>(movement.dy) * mMouseTurnFactor * mCameraSpeed;
            mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &turn, KYN_MSG_SITE);
            mManager->updateVisualGrid();
        }
    }
}

void BBBInputHandler::ButtonReleased(uint8_t button, bool)
{
    if (mManager == nullptr)
    {
        return;
    }
    const NiPoint2 position = MousePosition();
    if (button == kLeftButton)
    {
        mManager->onLeftMouseUp(position, Modifiers());
    }
    else if (button == kRightButton)
    {
        NiPoint3 hit = NiPoint3::ZERO;
        const NiNodePtr node = mManager->pickNodeUnderMouse(&hit, nullptr);
        // A right click needs the same node under the cursor at press and release. The null test
        // is needed because two picks of empty space would otherwise compare equal.
        if (node != nullptr && node.data() == mRightPressNode)
        {
            CameraMsg3069 lookAt;
            lookAt.cameraIndex = BBBManager::kBuildCamera;
            lookAt.point = hit;
            lookAt.keepPosition = true;
            lookAt.flag2 = true;
            mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &lookAt, KYN_MSG_SITE);
            CameraMsg3066 turn;
            turn.cameraIndex = BBBManager::kBuildCamera;
            turn.point = hit;
            mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &turn, KYN_MSG_SITE);
            mManager->updateVisualGrid();
        }
    }
}

void BBBInputHandler::VirtualActionPressed(uint8_t action, bool)
{
    // Recorded before the checks, so that a camera action pressed during a load is already known
    // as held to Run, which does not look at pending loads.
    mHeldActions.insert(action);
    if (mManager == nullptr || mManager->GetPendingLoads() != 0)
    {
        return;
    }
    switch (action)
    {
    case kRotateUp:
        mManager->doRotate(1);
        break;
    case kRotateDown:
        mManager->doRotate(2);
        break;
    case kRotateRight:
        mManager->doRotate(4);
        break;
    case kRotateLeft:
        mManager->doRotate(3);
        break;
    case kEscape:
        mManager->returnClickStickContent();
        mManager->clearSelection();
        break;
    case kDelete:
        if (!mManager->GetSelection().empty())
        {
            mManager->deleteSelection();
        }
        break;
    case kCameraReset:
        mManager->ResetCamera();
        break;
    default:
        return;
    }
    Consume();
}

void BBBInputHandler::VirtualActionReleased(uint8_t action, bool)
{
    mHeldActions.erase(action);
}

// Applies what is held down and forwards wheel and cursor movement. It works only while the build
// state is on top of the state stack, so another state pushed over it stops camera movement
// without clearing mHeldActions.
void BBBInputHandler::Run(float seconds)
{
    const auto& machine = GetKYNMainStateMachine();
    if (mManager == nullptr || machine == nullptr || machine->GetStates().empty() ||
        machine->GetStates().back() != kBuildState)
    {
        return;
    }
    KYNInterfaceTable& table = mManager->GetTable();
    // Scaling by time keeps the speed independent of the frame rate: at mCameraSpeed 1, fifty
    // frames of 0.02 s add up to 1, as do ten of 0.1 s.
    const float step = seconds * mCameraSpeed;
    const auto held = [this](int32_t action) { return mHeldActions.contains(action); };
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Opposite actions held together cancel to 0, and then no message is sent.
    yaw -= held(kCameraLeft) ? step : 0.0f;
    yaw += held(kCameraRight) ? step : 0.0f;
    pitch -= held(kCameraUp) ? step : 0.0f;
    pitch += held(kCameraDown) ? step : 0.0f;
    if (yaw != 0.0f || pitch != 0.0f)
    {
        CameraInputDeltaMsg turn;
        turn.cameraIndex = BBBManager::kBuildCamera;
        turn.yawInput = yaw;
        turn.pitchInput = pitch;
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &turn, KYN_MSG_SITE);
        mManager->updateVisualGrid();
    }
    NiPoint3 pan = NiPoint3::ZERO;
    pan.x += (held(kPanRight) ? step : 0.0f) - (held(kPanLeft) ? step : 0.0f);
    pan.y += (held(kPanUp) ? step : 0.0f) - (held(kPanDown) ? step : 0.0f);
    pan.z += (held(kPanForward) ? step : 0.0f) - (held(kPanBackward) ? step : 0.0f);
    if (pan.x != 0.0f || pan.y != 0.0f || pan.z != 0.0f)
    {
        mManager->MoveCamera(pan.x, pan.y, pan.z);
    }
    InputMsg6009 movement;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &movement, KYN_MSG_SITE);
    const float wheel = static_cast<float>(movement.wheel);
    if (std::fabs(wheel) > kMinimumWheel)
    {
        CameraMsg3091 zoom;
        zoom.cameraIndex = BBBManager::kBuildCamera;
        zoom.value = wheel * mCameraSpeed;
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &zoom, KYN_MSG_SITE);
    }
    const NiPoint2 position = MousePosition();
    // Only a changed position is reported, so a resting cursor causes no calls.
    if (position.x != mMousePosition.x || position.y != mMousePosition.y)
    {
        mManager->onMouseMove(position, mMousePosition);
        mMousePosition = position;
    }
}

// The load dialog starts in the brick models folder of the current directory and restores the current
// directory after it.
void BBBInputHandler::handleQBXMLLoad()
{
    if (mManager == nullptr)
    {
        return;
    }
    FileChooserRequest request;
    request.initialFolder = KynHostPath::Resolve(u".\\brickModels\\");
    request.filters = {{u"PXM XML Files (*.qbxml)", u"*.qbxml"}, {u"All Files(*.*)", u"*.*"}};
    request.defaultExtension = u"qbxml";
    // Read before the dialog opens and put back before the result is looked at, so a cancelled
    // dialog restores it too. When reading failed, error is set and nothing is put back.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::optional<std::u16string> chosen = Chooser().Choose(request);
    if (!error)
    {
        std::filesystem::current_path(folder, error);
    }
    if (!chosen.has_value() || chosen->empty())
    {
        return;
    }
    BBBLoadModelFileMsg load;
    load.filePath = *chosen;
    mManager->GetTable().SendInterfaceMessage(KYN_INTERFACE_BBB, &load, KYN_MSG_SITE);
}

void BBBInputHandler::handleSceneSave()
{
    if (mManager == nullptr)
    {
        return;
    }
    FileChooserRequest request;
    request.save = true;
    request.confirmOverwrite = true;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    request.initialFolder = KynHostPath::Resolve(
        (error ? std::u16string(u".") : UTF8ToWString(folder.string())) + u"\\BrickModels");
    request.filters = {{u"QBXML File(*.qbxml)", u"*.qbxml"}, {u"All Files(*.*)", u"*.*"}};
    request.defaultExtension = u"qbxml";
    const std::optional<std::u16string> chosen = Chooser().Choose(request);
    if (!chosen.has_value() || chosen->empty())
    {
        return;
    }
    std::u16string path = *chosen;
    // The name is cut at its last dot (the model's files take their own extensions, and a name typed without
    // one has the dialog's default); a dot in a folder's name is no extension.
    const size_t dot = path.rfind(u'.');
    const size_t separator = path.find_last_of(u"/\\");
    // With C:\a.b\house.qbxml the dot at 12 lies past the separator at 6, and C:\a.b\house
    // remains. With C:\a.b\house the last dot is at 4, before the separator, and nothing is cut.
    if (dot != std::u16string::npos && (separator == std::u16string::npos || dot > separator))
    {
        path.resize(dot);
    }
    mManager->saveSceneAsModel(path);
    BBBUI::SendChat(mManager->GetTable(), u"Saved current scene locally as " + path);
}

// A chooser set on the handler takes precedence over the shared one, for loading and saving alike.
FileChooser& BBBInputHandler::Chooser()
{
    return mChooser != nullptr ? *mChooser : FileChooser::Get();
}
