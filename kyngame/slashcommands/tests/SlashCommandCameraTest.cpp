/*
 * Types camera commands into a simulated world and compares what they send with the expected
 * messages, in order. The fixture turns each camera message and each recorded game message into a
 * line of text in the shared event list, which RunCases clears before each case and compares after
 * it. One test instead forwards the camera messages to a real KYNCameraAttached and reads its
 * flags back. Another scripts the camera's answers and checks the chat lines.
 */
#include "GameplayWorld.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3022.h"
#include "kyncamera/CameraMsg3038.h"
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
#include "kyncamera/KYNCameraAttached.h"

#include "gamemessages/LockPlayerRotToCamera.h"
#include "gamemessages/LockPlayerRotToMouse.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/TogglePlayerFwdToCamera.h"
#include "gamemessages/TogglePlayerRotLockToMouse.h"
#include "gamemessages/UnlockPlayerRotFromCamera.h"
#include "gamemessages/UnlockPlayerRotFromMouse.h"

#include <cstdio>
#include <map>

namespace
{
// Seven significant digits instead of the six of plain %g, so a float such as 0.5235988 is
// compared to nearly its full precision.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    return text;
}
std::string PrecisePoint(const NiPoint3& p)
{
    return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
}

// The camera writes each message with its index and the value it carries; the player controls 2002.
class CameraWorld : public GameplayWorld
{
public:
    // Differs from the player's id in purpose: the suffix of an event shows which object a command
    // addressed.
    static constexpr KYNOBJID kControlled = 2002;

    CameraWorld()
    {
        // Set once for each test. This world does not override ResetAnswers, so a case that
        // changes it changes it for the cases after it as well.
        objects.controlled = kControlled;
        camera.onMessage = [this](BaseMessage& message)
        {
            // The cast relies on every message sent to this camera deriving from
            // BaseCameraMessage.
            const int32_t index = static_cast<BaseCameraMessage&>(message).cameraIndex;
            std::string what = "camera " + std::to_string(message.msgID) + ":" + std::to_string(index);
            const auto field = fields.find(message.msgID);
            // Messages without a registered field, such as the toggles, are written with id and
            // index only, as in "camera 3083:-1".
            if (field != fields.end())
            {
                what += " " + field->second(message);
            }
            events.push_back(what);
        };
        Show<CameraMsg3043, &CameraMsg3043::value>();
        Show<CameraMsg3044, &CameraMsg3044::value>();
        Show<CameraMsg3045, &CameraMsg3045::value>();
        Show<CameraMsg3046, &CameraMsg3046::value>();
        Show<CameraMsg3077, &CameraMsg3077::value>();
        Show<CameraMsg3076, &CameraMsg3076::value>();
        Show<CameraMsg3060, &CameraMsg3060::farPlane>();
        Show<CameraMsg3068, &CameraMsg3068::nearPlane>();
        Show<CameraMsg3061, &CameraMsg3061::fieldOfView>();
        Show<CameraMsg3080, &CameraMsg3080::direction>();
        Show<CameraMsg3075, &CameraMsg3075::pitch>();
        // Recorded without an answer function, so these are written into the events and then
        // reported as unanswered.
        Record<TogglePlayerRotLockToMouse>("toggle mouse lock");
        Record<LockPlayerRotToMouse>("lock to mouse");
        Record<UnlockPlayerRotFromMouse>("unlock from mouse");
        Record<TogglePlayerFwdToCamera>("toggle forward lock");
        Record<LockPlayerRotToCamera>("lock forward");
        Record<UnlockPlayerRotFromCamera>("unlock forward");
        // The suffix makes the camera switch visible in the event, so a command that stopped
        // asking for it would fail its case.
        Record<SetPlayerControlScheme>(
            "scheme", [](const SetPlayerControlScheme& set)
            { return std::to_string(set.iScheme) + (set.bSwitchCam ? " with camera" : ""); });
        // Written with w first, so no turn at all reads "1 0 0 0".
        Record<SetRotation>(
            "rotation", [](const SetRotation& turn)
            { return Number(turn.w) + " " + Number(turn.x) + " " + Number(turn.y) + " " + Number(turn.z); });
    }

    // The camera message's value written after its id and index.
    template <typename Message, auto kField> void Show()
    {
        // The lookup by message id makes the downcast valid. The member pointer is a template
        // argument, so the lambda captures nothing, and the member's type picks the Text overload.
        fields[Message::kID] = [](BaseMessage& message)
        { return Text(static_cast<Message&>(message).*kField); };
    }
    // These overloads cover the field types shown so far. An int or double field would be
    // ambiguous between bool and float and needs an overload of its own.
    static std::string Text(bool value) { return value ? "on" : "off"; }
    static std::string Text(float value) { return Number(value); }
    static std::string Text(const NiPoint3& value) { return PrecisePoint(value); }

    // Keyed by message id and filled by Show. A second Show for the same message replaces the
    // first.
    std::map<uint32_t, std::function<std::string(BaseMessage&)>> fields;
};

using SlashCommandCameraTest = CameraWorld;
const std::string kAtControlled = " @" + std::to_string(CameraWorld::kControlled);

// A lock and its unlock share one message id and differ only in the value, so "on" and "off" tell
// them apart. Words after the command are ignored. The case that clears the controlled object
// stands last because its change is not undone between cases.
TEST_F(SlashCommandCameraTest, EachLockCommandSendsItsMessageToTheActiveCameraOrTheControlledObject)
{
    RunCases({
        {u"/togglecamlockhorz", nullptr, {"camera 3083:-1"}},
        {u"/lockcamhorz extra words", nullptr, {"camera 3043:-1 on"}},
        {u"/unlockcamhorz", nullptr, {"camera 3043:-1 off"}},
        {u"/togglecamlockvert", nullptr, {"camera 3086:-1"}},
        {u"/lockcamvert", nullptr, {"camera 3046:-1 on"}},
        {u"/unlockcamvert", nullptr, {"camera 3046:-1 off"}},
        {u"/togglecamlockplayer", nullptr, {"camera 3085:-1"}},
        {u"/lockcamtoplayer", nullptr, {"camera 3045:-1 on"}},
        {u"/unlockcamtoplayer", nullptr, {"camera 3045:-1 off"}},
        {u"/lockcampostoplayer", nullptr, {"camera 3044:-1 on"}},
        {u"/unlockcamposfromplayer", nullptr, {"camera 3044:-1 off"}},
        {u"/togglecamposlockwplayer", nullptr, {"camera 3084:-1"}},
        {u"/togglelockplayertomouse", nullptr, {"toggle mouse lock" + kAtControlled}},
        {u"/lockplayertomouse", nullptr, {"lock to mouse" + kAtControlled}},
        {u"/unlockplayerfrommouse", nullptr, {"unlock from mouse" + kAtControlled}},
        {u"/togglelockplayerfwdtocam", nullptr, {"toggle forward lock" + kAtControlled}},
        {u"/lockplayerfwdtocam", nullptr, {"lock forward" + kAtControlled}},
        {u"/unlockplayerfwdfromcam", nullptr, {"unlock forward" + kAtControlled}},
        // The world editor controls nothing: the lock is addressed to the empty id.
        {u"/lockplayertomouse", [](GameplayWorld& w) { w.objects.controlled = 0; }, {"lock to mouse @0"}},
    });
}

// The lock commands flip the flags of a real gameplay camera: locking twice keeps the lock, the toggle after
// it turns it off, and a toggle of an open lock turns it on.
TEST_F(SlashCommandCameraTest, TheLockCommandsFlipTheCamerasFlags)
{
    using Flag = bool CameraMsg3038::*;
    // Hides the fixture's own Case within this test. Each row pairs a lock with its toggle and
    // with the member of CameraMsg3038 that should reflect both.
    struct Case
    {
        const char16_t* lock;
        const char16_t* toggle;
        Flag flag;
    };
    for (const Case& c : std::vector<Case>{
             {u"/lockcamhorz", u"/togglecamlockhorz", &CameraMsg3038::horizontalLock},
             {u"/lockcamvert", u"/togglecamlockvert", &CameraMsg3038::verticalLock},
             {u"/lockcamtoplayer", u"/togglecamlockplayer", &CameraMsg3038::rotationLockToPlayer},
             {u"/lockcampostoplayer", u"/togglecamposlockwplayer", &CameraMsg3038::positionLockToPlayer},
         })
    {
        // A new camera for each row, so flags set by one row cannot satisfy the next.
        KYNCameraAttached real(table, u"CAMERA_ATTACHED");
        // Replaces the handler set by the constructor, so camera messages in this test reach the
        // real camera and are no longer written into the events.
        camera.onMessage = [&real](BaseMessage& message) { real.iSendMessage(&message); };
        auto locked = [&real, &c]
        {
            // Asks the real camera directly, without typing a command, so reading the flag does
            // not disturb the state under test.
            CameraMsg3038 locks;
            real.iSendMessage(&locks);
            return locks.*c.flag;
        };
        const std::string what = WStringToUTF8(c.lock);
        // Locking twice tells setting from flipping: a lock that merely flipped the flag would
        // leave it off after the second command.
        Type(c.lock);
        Type(c.lock);
        EXPECT_TRUE(locked()) << what;
        Type(c.toggle);
        EXPECT_FALSE(locked()) << what;
        Type(c.toggle);
        EXPECT_TRUE(locked()) << what;
        // The handler holds a reference to this row's camera, which is destroyed at the end of the
        // iteration, so it must be removed first.
        camera.onMessage = nullptr;
    }
}

// Only the listed lower-case words are accepted. A missing word asks for help on the command,
// while an unknown one asks for help on the word itself, hence the different arguments to Invalid.
// Two words, "racing" and "driving", lead to the same scheme 5.
TEST_F(SlashCommandCameraTest, TheSchemeWordsAreExact)
{
    RunCases({
        {u"/changescheme", nullptr, Invalid("/changescheme")},
        {u"/changescheme A", nullptr, Invalid("A")},
        {u"/changescheme Racing", nullptr, Invalid("Racing")},
        {u"/changescheme a", nullptr, {"scheme 0 with camera" + kAtControlled}},
        {u"/changescheme d", nullptr, {"scheme 1 with camera" + kAtControlled}},
        {u"/changescheme g", nullptr, {"scheme 2 with camera" + kAtControlled}},
        {u"/changescheme e", nullptr, {"scheme 3 with camera" + kAtControlled}},
        {u"/changescheme racing", nullptr, {"scheme 5 with camera" + kAtControlled}},
        {u"/changescheme driving", nullptr, {"scheme 5 with camera" + kAtControlled}},
        {u"/changescheme modbuild", nullptr, {"scheme 8 with camera" + kAtControlled}},
    });
}

// The fraction is dropped before the conversion to radians: 30.9 becomes 30, and 30 times pi / 180
// is 0.5235988, where 30.9 degrees would give about 0.5393. The planes and the field of view are
// passed on unconverted, so "2.5" arrives as 2. A word that is not a number reads as 0 and is
// still sent; only a missing word is invalid.
TEST_F(SlashCommandCameraTest, SettingsReadWholeNumbersAndBetaTakesDegrees)
{
    RunCases({
        {u"/setcambetamin 30", nullptr, {"camera 3077:-1 0.5235988"}},
        {u"/setcambetamax 30", nullptr, {"camera 3076:-1 0.5235988"}},
        {u"/setcambetamax 30.9", nullptr, {"camera 3076:-1 0.5235988"}},
        {u"/setcambetamin", nullptr, Invalid("/setcambetamin")},
        {u"/setcamfarplane abc", nullptr, {"camera 3060:-1 0"}},
        {u"/setcamfarplane 800.7", nullptr, {"camera 3060:-1 800"}},
        {u"/setcamnearplane 2", nullptr, {"camera 3068:-1 2"}},
        {u"/setcamnearplane", nullptr, Invalid("/setcamnearplane")},
        {u"/setcamfov 2.5", nullptr, {"camera 3061:-1 2"}},
        {u"/setcamfov", nullptr, Invalid("/setcamfov")},
    });
}

TEST_F(SlashCommandCameraTest, CameraInfoPrintsZerosForAnUnansweredCameraAndCutsLongLines)
{
    const std::vector<std::string> asked = {"camera 3022:-1", "camera 3031:-1", "camera 3030:-1",
                                            "camera 3019:-1", "camera 3025:-1"};
    Type(u"/getcaminfo now");
    // With no scripted answers the messages keep their initial values, so the type name is empty
    // and the numbers print as zero. All eight lines are still printed.
    EXPECT_EQ((std::vector<ChatLine>{{0, u"\nCamera: "},
                                     {0, u"\nNear plane: 0.000000"},
                                     {0, u"Far plane: 0.000000"},
                                     {0, u"FOV (degrees): 0.000000"},
                                     {0, u"\nCamPos.X: 0.000000, Y: 0.000000, Z: 0.000000"},
                                     {0, u"CamFwd.X: 0.000000, Y: 0.000000, Z: 0.000000"},
                                     {0, u"CamRgt.X: 0.000000, Y: 0.000000, Z: 0.000000"},
                                     {0, u"CamUp.X: 0.000000, Y: 0.000000, Z: 0.000000"}}),
              chat);
    // Chat lines accumulate across commands; clearing them makes the indices below refer to the
    // second printout alone.
    chat.clear();
    camera.scripted[CameraMsg3022::kID] = [](BaseMessage& message)
    {
        // Longer than the line can hold, so the name itself has to be cut.
        static_cast<CameraMsg3022&>(message).typeName = std::u16string(150, u'n');
        return true;
    };
    camera.scripted[CameraGetTransformMsg::kID] = [](BaseMessage& message)
    {
        // Unequal components, one of them negative, would reveal swapped axes or a lost sign in
        // the printed position.
        static_cast<CameraGetTransformMsg&>(message).transform.m_Translate = NiPoint3(1.5f, -2.0f, 3.25f);
        return true;
    };
    Type(u"/getcaminfo");
    // Stops the test before the indexing below if lines are missing, and shows that the overlong
    // name did not cost any of the others.
    ASSERT_EQ(8u, chat.size());
    // The prefix, counting its line break, is 9 units. A 100-unit buffer holds 99 and a
    // terminator, which leaves 90 for the name.
    EXPECT_EQ(u"\nCamera: " + std::u16string(99 - 9, u'n'), chat[0].text) << "cut to a 100-character buffer";
    EXPECT_EQ(u"\nCamPos.X: 1.500000, Y: -2.000000, Z: 3.250000", chat[4].text);
}

// The six numbers are the eye point followed by the target; five are invalid and a seventh is
// ignored. The events are ordered: the figure's rotation, the camera's direction, then its pitch.
// The expected pitch is the arccosine of the direction's y, so a level look gives pi / 2,
// 1.570796, and y = -0.6 gives 2.214298.
TEST_F(SlashCommandCameraTest, LookAtTurnsTheFigureAndTheCameraAlongTheDirection)
{
    // From (1, 1, 1) to (3, 1, 1) the direction is (1, 0, 0), a quarter turn about y, so w and y
    // are both 0.7071068. From the origin to (0, -3, 4) the length is 5 and the direction (0,
    // -0.6, 0.8); the expected w, 0.9486833, is half the square root of 1 + 0.8 + 1 + 0.8.
    RunCases({
        {u"/camlookat 0 0 0 0 0", nullptr, Invalid("/camlookat")},
        {u"/camlookat 0 0 0 0 0 5 9",
         nullptr,
         {"rotation 1 0 0 0" + kAtControlled, "camera 3080:-1 (0, 0, 1)", "camera 3075:-1 1.570796"}},
        {u"/camlookat 1 1 1 3 1 1",
         nullptr,
         {"rotation 0.7071068 0 0.7071068 0" + kAtControlled, "camera 3080:-1 (1, 0, 0)",
          "camera 3075:-1 1.570796"}},
        // The right axis is not normalised: looking down, its length 0.8 shows in the rotation.
        {u"/camlookat 0 0 0 0 -3 4",
         nullptr,
         {"rotation 0.9486833 0.1581139 0 0" + kAtControlled, "camera 3080:-1 (0, -0.6, 0.8)",
          "camera 3075:-1 2.214298"}},
        // Two equal points give no direction, a look straight up or down no right axis: nothing turns
        // rather than the figure taking a degenerate rotation.
        {u"/camlookat 1 2 3 1 2 3", nullptr, {}},
        {u"/camlookat 0 0 0 0 5 0", nullptr, {}},
        {u"/camlookat 2 9 2 2 -1 2", nullptr, {}},
    });
}
} // namespace
