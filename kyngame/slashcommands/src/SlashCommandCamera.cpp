/*
 * Controls and reports on the active camera and steers how the player's figure follows it. Camera
 * messages pass through SendToCamera, which addresses the active camera, while player locks,
 * control schemes and rotations go as game messages to the controlled object. The lock commands
 * are templates chosen by message id, with small tables of specializations that turn an id into
 * its message type. Camera readings are printed as chat lines through the user interface, and the
 * look-at command turns both the figure and the camera.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3022.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3031.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3044.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3060.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3068.h"
#include "kyncamera/CameraMsg3075.h"
#include "kyncamera/CameraMsg3076.h"
#include "kyncamera/CameraMsg3077.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraMsg3083.h"
#include "kyncamera/CameraMsg3084.h"
#include "kyncamera/CameraMsg3085.h"
#include "kyncamera/CameraMsg3086.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynFormat.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include "gamemessages/LockPlayerRotToCamera.h"
#include "gamemessages/LockPlayerRotToMouse.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/TogglePlayerFwdToCamera.h"
#include "gamemessages/TogglePlayerRotLockToMouse.h"
#include "gamemessages/UnlockPlayerRotFromCamera.h"
#include "gamemessages/UnlockPlayerRotFromMouse.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
// The active camera, whichever kind it is; only the gameplay cameras take the lock messages.
constexpr int32_t kActiveCamera = -1;
// The getcaminfo lines are formatted into buffers of this many characters, the terminator included.
constexpr size_t kCameraInfoBuffer = 100;
// Below this the look direction runs along the up axis and gives no right axis to turn by.
constexpr float kMinRightAxisLength = 1.0e-6f;

// Overwrites the camera index on each send, so callers need not set it. The message goes by
// reference, which lets a question be read from the same object afterwards.
template <typename Message> bool SendToCamera(Message& message)
{
    message.cameraIndex = kActiveCamera;
    return SendToInterface(KYN_INTERFACE_CAMERA, message);
}

// The camera lock messages by id: the four setters carry the new state, the four toggles nothing.
template <int32_t kID> struct CameraLockMessage;
// The general template has no definition, so an id without an entry here fails to compile. A new
// id needs a specialization and an explicit instantiation further down.
template <> struct CameraLockMessage<3043>
{
    using Type = CameraMsg3043;
};
template <> struct CameraLockMessage<3044>
{
    using Type = CameraMsg3044;
};
template <> struct CameraLockMessage<3045>
{
    using Type = CameraMsg3045;
};
template <> struct CameraLockMessage<3046>
{
    using Type = CameraMsg3046;
};
template <> struct CameraLockMessage<3083>
{
    using Type = CameraMsg3083;
};
template <> struct CameraLockMessage<3084>
{
    using Type = CameraMsg3084;
};
template <> struct CameraLockMessage<3085>
{
    using Type = CameraMsg3085;
};
template <> struct CameraLockMessage<3086>
{
    using Type = CameraMsg3086;
};

// The user-control component's lock messages by game message id.
template <int32_t kID> struct PlayerLockMessage;
// A separate table from the camera's, because these are game messages that travel to an object in
// a GameMsgWrapper rather than to the camera interface.
template <> struct PlayerLockMessage<16>
{
    using Type = TogglePlayerFwdToCamera;
};
template <> struct PlayerLockMessage<17>
{
    using Type = LockPlayerRotToCamera;
};
template <> struct PlayerLockMessage<18>
{
    using Type = UnlockPlayerRotFromCamera;
};
template <> struct PlayerLockMessage<19>
{
    using Type = TogglePlayerRotLockToMouse;
};
template <> struct PlayerLockMessage<20>
{
    using Type = LockPlayerRotToMouse;
};
template <> struct PlayerLockMessage<21>
{
    using Type = UnlockPlayerRotFromMouse;
};

// The scheme words, exact and case-sensitive.
constexpr std::array<std::pair<const char16_t*, int32_t>, 7> kControlSchemes = {{
    {u"a", 0},
    {u"d", 1},
    {u"g", 2},
    {u"e", 3},
    {u"racing", 5},
    {u"driving", 5},
    {u"modbuild", 8},
}};

// The camera settings that take the first argument as a whole number, scaled.
template <typename Message, auto kField>
void SetCameraNumber(KYNOBJID issuer, const std::u16string& line, float scale)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Two words means the trigger and one argument, so words[1] below exists.
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    Message set;
    // The member pointer picks the field, since the messages name theirs differently. The argument
    // is read as a whole number before scaling: 90 with the degree factor is sent as about 1.571.
    set.*kField = static_cast<float>(SlashCommandReadInt(words[1])) * scale;
    SendToCamera(set);
}

// One "SendChat" message whose text is replaced for each line.
class CameraInfoPrinter
{
public:
    // Name and channel are set once, as they are the same for each line; Print replaces only the
    // text.
    CameraInfoPrinter()
    {
        mChat.name.SetString("SendChat");
        mChat.args.GetOrCreateMember("chatChannel").SetNumber(kSlashChannelHelpers);
    }
    template <typename... Args> void Print(const char16_t* format, Args... args)
    {
        std::array<char16_t, kCameraInfoBuffer> buffer{};
        // The buffer starts zeroed and the formatter is given one character less than its size, so
        // the last zero remains as the terminator even when a long text fills the rest.
        KynSnprintf(buffer.data(), buffer.size() - 1, format, args...);
        mChat.args.GetOrCreateMember("chatVal").SetStringW(buffer.data());
        SendToInterface(KYN_INTERFACE_UI, mChat);
    }
    void PrintPoint(const char16_t* format, const NiPoint3& point)
    {
        // The format's %f expects a double, and a template parameter pack would hand a float on
        // unchanged, so the conversion is written out.
        Print(format, static_cast<double>(point.x), static_cast<double>(point.y),
              static_cast<double>(point.z));
    }

private:
    UISendMessage mChat;
};
} // namespace

template <int32_t kID> void SlashCommandCameraToggle(KYNOBJID, const std::u16string&)
{
    typename CameraLockMessage<kID>::Type toggle;
    SendToCamera(toggle);
}

template <int32_t kID, bool kLocked> void SlashCommandCameraLock(KYNOBJID, const std::u16string&)
{
    typename CameraLockMessage<kID>::Type set;
    set.value = kLocked;
    SendToCamera(set);
}

// The On and Off forms fix the second template argument, so a command can be named by its id alone
// and has the usual handler signature.
template <int32_t kID> void SlashCommandCameraLockOn(KYNOBJID issuer, const std::u16string& line)
{
    SlashCommandCameraLock<kID, true>(issuer, line);
}

template <int32_t kID> void SlashCommandCameraLockOff(KYNOBJID issuer, const std::u16string& line)
{
    SlashCommandCameraLock<kID, false>(issuer, line);
}

template <int32_t kID> void SlashCommandPlayerLock(KYNOBJID, const std::u16string&)
{
    // In the world editor nothing is controlled and the lock goes nowhere.
    GameMsgWrapper<typename PlayerLockMessage<kID>::Type> lock(getControlledObject());
    SendToObject(lock);
}

// The template bodies exist only in this source, so each id that is used elsewhere must be
// instantiated here or the program will not link.
template void SlashCommandCameraToggle<3083>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraToggle<3084>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraToggle<3085>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraToggle<3086>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOn<3043>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOn<3044>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOn<3045>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOn<3046>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOff<3043>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOff<3044>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOff<3045>(KYNOBJID, const std::u16string&);
template void SlashCommandCameraLockOff<3046>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<16>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<17>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<18>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<19>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<20>(KYNOBJID, const std::u16string&);
template void SlashCommandPlayerLock<21>(KYNOBJID, const std::u16string&);

void SlashCommandChangeScheme(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    for (const auto& [word, scheme] : kControlSchemes)
    {
        // This compares the characters, not the pointers. The first match sends its scheme and
        // ends the command; "racing" and "driving" both send 5, while "Racing" matches nothing and
        // is reported as invalid.
        if (words[1] == word)
        {
            GameMsgWrapper<SetPlayerControlScheme> set(getControlledObject());
            set.msg.iScheme = scheme;
            SendToObject(set);
            return;
        }
    }
    SlashCommandInvalidParametersClient(issuer, words[1]);
}

void SlashCommandSetCamBetaMin(KYNOBJID issuer, const std::u16string& line)
{
    // The limit is typed in whole degrees and sent in radians.
    SetCameraNumber<CameraMsg3077, &CameraMsg3077::value>(issuer, line, kRadiansPerDegree);
}

void SlashCommandSetCamBetaMax(KYNOBJID issuer, const std::u16string& line)
{
    SetCameraNumber<CameraMsg3076, &CameraMsg3076::value>(issuer, line, kRadiansPerDegree);
}

void SlashCommandSetCamFarPlane(KYNOBJID issuer, const std::u16string& line)
{
    // Sent with a scale of 1, so the camera gets the typed whole number itself; the near plane and
    // the field of view work the same way.
    SetCameraNumber<CameraMsg3060, &CameraMsg3060::farPlane>(issuer, line, 1.0f);
}

void SlashCommandSetCamNearPlane(KYNOBJID issuer, const std::u16string& line)
{
    SetCameraNumber<CameraMsg3068, &CameraMsg3068::nearPlane>(issuer, line, 1.0f);
}

void SlashCommandSetCamFOV(KYNOBJID issuer, const std::u16string& line)
{
    SetCameraNumber<CameraMsg3061, &CameraMsg3061::fieldOfView>(issuer, line, 1.0f);
}

// Asks the active camera one question at a time and prints the answer from the same message
// object. Each Print is a chat message of its own, and a leading line break sets the groups apart.
void SlashCommandGetCamInfo(KYNOBJID, const std::u16string&)
{
    // An unanswered question prints the message's defaults.
    CameraInfoPrinter printer;
    CameraMsg3022 name;
    SendToCamera(name);
    printer.Print(u"\nCamera: %s", name.typeName.c_str());
    CameraMsg3031 frustum;
    SendToCamera(frustum);
    printer.Print(u"\nNear plane: %f", static_cast<double>(frustum.near));
    printer.Print(u"Far plane: %f", static_cast<double>(frustum.far));
    CameraMsg3030 fov;
    SendToCamera(fov);
    printer.Print(u"FOV (degrees): %f", static_cast<double>(fov.fieldOfView));
    CameraGetTransformMsg transform;
    SendToCamera(transform);
    printer.PrintPoint(u"\nCamPos.X: %f, Y: %f, Z: %f", transform.transform.m_Translate);
    // The axes' own defaults are a camera's resting axes; with no camera answering the lines show zeros.
    CameraMsg3025 axes;
    axes.forward = NiPoint3(0.0f, 0.0f, 0.0f);
    axes.right = NiPoint3(0.0f, 0.0f, 0.0f);
    axes.up = NiPoint3(0.0f, 0.0f, 0.0f);
    SendToCamera(axes);
    printer.PrintPoint(u"CamFwd.X: %f, Y: %f, Z: %f", axes.forward);
    printer.PrintPoint(u"CamRgt.X: %f, Y: %f, Z: %f", axes.right);
    printer.PrintPoint(u"CamUp.X: %f, Y: %f, Z: %f", axes.up);
}

// Words 1 to 3 are the point looked from and words 4 to 6 the point looked at. Only the direction
// between them counts: neither point is sent. All checks come before the first send, so a refused
// look changes neither the figure nor the camera. From 0 0 0 to 0 0 5 the direction is (0, 0, 1),
// the right axis (1, 0, 0) and the pitch about 1.571.
void SlashCommandCamLookAt(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 7))
    {
        return;
    }
    auto point = [&](size_t first)
    {
        return NiPoint3(SlashCommandReadNumber(words[first]), SlashCommandReadNumber(words[first + 1]),
                        SlashCommandReadNumber(words[first + 2]));
    };
    // Target minus origin; the reverse order would face the figure and the camera away from the
    // target.
    NiPoint3 direction = point(4) - point(1);
    // Two equal points give no direction, and a look straight up or down no right axis: either would give
    // the figure a degenerate rotation and turn the camera around its target, so nothing turns.
    if (!(direction.Length() > 0.0f) || !std::isfinite(direction.Length()))
    {
        return;
    }
    direction.Unitize();
    const NiPoint3 up(0.0f, 1.0f, 0.0f);
    // Both vectors have length 1, so the length of the result is the sine of the angle between
    // them. For (0, 0.6, 0.8) it is 0.8, and it shrinks to 0 as the look nears straight up or
    // down.
    const NiPoint3 right = up.Cross(direction);
    if (!(right.Length() > kMinRightAxisLength))
    {
        return;
    }
    NiQuaternion rotation;
    rotation.FromRotation(NiMatrix3(right, up, direction));

    // The figure gets the rotation as a quaternion, while the camera gets the same look as a
    // direction and a pitch, so the three messages belong together.
    GameMsgWrapper<SetRotation> turn(getControlledObject());
    turn.msg.w = rotation.GetW();
    turn.msg.x = rotation.GetX();
    turn.msg.y = rotation.GetY();
    turn.msg.z = rotation.GetZ();
    SendToObject(turn);
    CameraMsg3080 look;
    look.direction = direction;
    SendToCamera(look);
    CameraMsg3075 pitch;
    // The angle is measured from the up axis: a level look gives about 1.571 and (0, 0.6, 0.8)
    // about 0.927. It relies on the direction being of length 1, which keeps y within the range of
    // acos.
    pitch.pitch = std::acos(direction.y);
    SendToCamera(pitch);
}
