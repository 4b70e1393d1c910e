/*
 * Draws two pages of debug text, one for a vehicle and one for a character. Both first ask which
 * object is being controlled, then send their queries to that object's ID and print the answers
 * through a PageWriter. The helpers in between turn rotations into angles and choose a line's
 * colour from its value.
 */
#include "kynrender/VehicleDebugPages.h"

#include "kynrender/DebugTextWindow.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/VehicleGetDebugInfo.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include <cmath>
#include <string>

namespace
{
constexpr const DebugColour& kNormal = kDebugYellow;
constexpr const DebugColour& kActive = kDebugGreen;
constexpr const DebugColour& kWarning = kDebugRed;

// Writes one page from top to bottom. The same cursor goes by address to each print call, so the
// calls must come in the order the lines are to appear, and one page needs one writer throughout.
class PageWriter
{
public:
    // Each new writer begins at (5, 5), so a second one made for the same page would start over at
    // the top corner.
    PageWriter() { SetRect(&m_cursor, 5, 5, 0, 0); }

    void Line(const std::u16string& text, const DebugColour& colour = kNormal)
    {
        printScreenDebug(text.c_str(), u"", &m_cursor, colour);
    }
    void Blank() { Line(u" "); }
    // One of two texts by the flag: the first in the flag's colour, the second in the normal one.
    void Either(bool flag, const char16_t* set, const char16_t* clear, const DebugColour& setColour = kActive)
    {
        Line(flag ? set : clear, flag ? setColour : kNormal);
    }

private:
    RECT m_cursor;
};

// Yaw, pitch and roll in degrees: the z, y and x of the rotation's X-Y-Z Euler angles.
std::u16string Angles(const char16_t* name, const NiQuaternion& rotation)
{
    // The quaternion becomes a matrix first because the Euler angles are taken from the matrix.
    NiMatrix3 matrix;
    rotation.ToRotation(matrix);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    matrix.ToEulerAnglesXYZ(x, y, z);
    // One radian is about 57.296 degrees, so a z of 0.5 prints as Yaw=28.648.
    constexpr double kDegrees = 180.0 / 3.1415927;
    return KynFormat(u"%s Yaw=%.3f Pitch=%.3f Roll=%.3f", name, z * kDegrees, y * kDegrees, x * kDegrees);
}

const DebugColour& InputColour(float input)
{
    if (input >= -0.00001f && input <= 0.00001f)
    {
        return kNormal;
    }
    return std::fabs(input) >= 0.999999f ? kWarning : kActive;
}

// Green at the maximum angle, red at the minimum, yellow between. The sign is dropped first, so
// with a maximum of 0.6 both 0.6 and -0.6 are green. The comparison is exact, so an angle just
// short of a limit stays yellow; if both limits are equal, green wins.
const DebugColour& SteeringColour(const VehicleGetDebugInfo& info)
{
    const float current = std::fabs(info.fCurSteeringAngle);
    if (current == info.fMaxSteeringAngle)
    {
        return kActive;
    }
    return current == info.fMinSteeringAngle ? kWarning : kNormal;
}

// Four wheels are green, none is red, and any other count is yellow.
const DebugColour& WheelColour(uint32_t wheels)
{
    return wheels == 4 ? kActive : wheels == 0 ? kWarning : kNormal;
}
} // namespace

// The queries build on each other: the controlled object's ID addresses the debug request, and the
// surface type in that answer is the key for the surface row.
void VehicleDebugPages::RenderVehicleInfo()
{
    KYNMsg5006 controlled;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    GameMsgWrapper<VehicleGetDebugInfo> request(controlled.controlledID);
    // Returning before the PageWriter exists means that nothing is drawn when the vehicle query
    // fails, not even the heading.
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE))
    {
        return;
    }
    // This refers to the answer inside the request, so the request has to outlive every use of it
    // below.
    const VehicleGetDebugInfo& info = request.msg;

    KYNMsg5001 surface;
    surface.tableName = u"SurfaceType";
    surface.keyColumn = u"id";
    surface.key = info.iCurrentSurfaceType;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &surface, KYN_MSG_SITE);
    // This text stands on the page unless the lookup writes a name over it.
    std::string surfaceName = "Error";
    GetDBValueString(surface.row, u"SurfaceType", u"Name", surfaceName);

    // Without a top speed the share of it has no value.
    const float speedFactor = info.fMaxSpeed != 0.0f ? info.linVelocityMagnitude / info.fMaxSpeed : 0.0f;

    PageWriter page;
    page.Line(u"=============== Vehicle Debug Info =============");
    page.Blank();
    page.Line(KynFormat(u"Speed: %.1f", static_cast<double>(info.linVelocityMagnitude)));
    page.Line(KynFormat(u"MaxSpeed: %.1f", static_cast<double>(info.fMaxSpeed)));
    page.Blank();
    // A plain ratio, not a percentage: a speed of 30 with a maximum of 60 prints as 0.5, and going
    // faster than the maximum gives more than 1.
    page.Line(KynFormat(u"SpeedFactor: %.1f", static_cast<double>(speedFactor)));
    page.Line(KynFormat(u"Avg Skid Factor: %.1f", static_cast<double>(info.fSkidFactor)));
    page.Line(KynFormat(u"Audio RPM: %.2f", static_cast<double>(info.fAudioRPM)));
    page.Line(KynFormat(u"Audio Throttle: %.2f", static_cast<double>(info.fAudioThrottle)));
    page.Line(u"Surface Type: " + StringToWString(surfaceName));
    page.Blank();
    page.Line(KynFormat(u"Game MPH: %.0f", static_cast<double>(info.fGameSpeed)));
    page.Line(KynFormat(u"RPM: %.0f", static_cast<double>(info.fCurrentRPM)));
    page.Line(KynFormat(u"Gear: %i", info.iCurrentGear));
    page.Either(info.bReversing, u"Reversing", u"Not Reversing");
    page.Blank();
    page.Line(KynFormat(u"Imagination: %i", info.iCurrentImagination),
              info.iCurrentImagination >= 1 ? kActive : kNormal);
    page.Line(KynFormat(u"Max Imagination: %i", info.iMaxImagination));
    page.Blank();
    page.Either(info.bBoosting, u"Boosting", u"Not Boosting");
    page.Either(info.bPowersliding, u"Powersliding", u"Not Powersliding");
    page.Either(info.bAutoReorientPitchActive, u"Auto-reorienting Pitch", u"No pitch correction");
    page.Either(info.bAutoReorientRollActive, u"Auto-reorienting Roll", u"No roll correction");
    // The set state is passed kWarning here, so it shows in red where the other flags turn green.
    page.Either(info.bCollisionSpinDamping, u"Collision Spin Damping", u"Normal Spin Damping", kWarning);
    page.Line(KynFormat(u"Wheels Supported: %u", info.uiNumWheelsSupported),
              WheelColour(info.uiNumWheelsSupported));
    page.Blank();
    page.Line(KynFormat(u"Linear Velocity: x=%.3f y=%.3f z=%.3f", static_cast<double>(info.linearVelocity.x),
                        static_cast<double>(info.linearVelocity.y),
                        static_cast<double>(info.linearVelocity.z)));
    page.Line(
        KynFormat(u"Angular Velocity: x=%.3f y=%.3f z=%.3f", static_cast<double>(info.angularVelocity.x),
                  static_cast<double>(info.angularVelocity.y), static_cast<double>(info.angularVelocity.z)));
    page.Line(KynFormat(u"Forward Vector x=%.3f y=%.3f z=%.3f", static_cast<double>(info.forwardVector.x),
                        static_cast<double>(info.forwardVector.y),
                        static_cast<double>(info.forwardVector.z)));
    page.Blank();
    page.Line(u"-- Current Camera --");
    page.Line(Angles(u"Camera", info.cameraRotation));
    page.Line(Angles(u"Target", info.targetRotation));
    page.Blank();
    page.Line(u"-- Current Input --");
    // The colour has a margin that the text lacks: an input of 0.000005 prints with its last digit
    // set but stays yellow.
    page.Line(KynFormat(u"Filtered Turn Input = %f", static_cast<double>(info.fLastInputX)),
              InputColour(info.fLastInputX));
    page.Line(KynFormat(u"Filtered Accel Input= %f", static_cast<double>(info.fLastInputY)),
              InputColour(info.fLastInputY));
    page.Either(info.bBoostInputPressed, u"Boost Pressed", u"Boost Not Pressed");
    page.Either(info.bPowerslideInputPressed, u"Powerslide Pressed", u"Powerslide Not Pressed");
    page.Blank();
    page.Line(KynFormat(u"Max Steering Angle = %f", static_cast<double>(info.fMaxSteeringAngle)));
    page.Line(KynFormat(u"Min Steering Angle = %f", static_cast<double>(info.fMinSteeringAngle)));
    // The text keeps the sign of the angle, while its colour depends on the size alone.
    page.Line(KynFormat(u"Cur Steering Angle = %f", static_cast<double>(info.fCurSteeringAngle)),
              SteeringColour(info));
}

// Unlike the vehicle page, this one is drawn whatever the sends return; an unanswered query leaves
// the values its message was constructed with.
void VehicleDebugPages::RenderCharacterInfo()
{
    KYNMsg5004 character;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &character, KYN_MSG_SITE);
    KYNMsg5006 controlled;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    PageWriter page;
    page.Line(u"=============== Character Debug Info =============");
    // The two IDs differ when the player controls something other than the local character, such
    // as a vehicle.
    if (character.localCharacterID != controlled.controlledID)
    {
        page.Blank();
        page.Line(u"Controlling Other Object");
    }
    // Position and velocity are asked of the controlled object, so in that case they are not the
    // character's own.
    GameMsgWrapper<GetPosition> position(controlled.controlledID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    GameMsgWrapper<GetLinearVelocity> velocity(controlled.controlledID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &velocity, KYN_MSG_SITE);
    page.Blank();
    page.Line(KynFormat(u"Position: (%0.2f, %0.2f, %0.2f)", static_cast<double>(position.msg.pos.x),
                        static_cast<double>(position.msg.pos.y), static_cast<double>(position.msg.pos.z)));
    page.Line(KynFormat(u"Velocity: (%0.2f, %0.2f, %0.2f)", static_cast<double>(velocity.msg.linVelocity.x),
                        static_cast<double>(velocity.msg.linVelocity.y),
                        static_cast<double>(velocity.msg.linVelocity.z)));
}
