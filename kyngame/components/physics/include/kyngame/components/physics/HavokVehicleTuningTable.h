/*
 * Holds the racing car's tuning as one macro list, so that a column's name, type, default and
 * conversion stand in a single row. The list takes the name of another macro, X, and hands it the
 * four parts of each row; the parts stay plain tokens until that expansion, which is why the list
 * can stand above the enums whose enumerators it names. Column is the same row as data, Columns
 * hands the rows out, and Read turns a database row into named values, passing them through
 * Convert. A null row is valid input and yields the converted defaults.
 */
#pragma once

#include "database/TMapMappedObjects.h"

#include <cstddef>
#include <cstdint>

// A declaration is enough here because Read takes the set by reference. Code that creates a set or
// looks a value up in it needs the full type.
class KynNameValue;

// The racing car's tuning columns of its VehiclePhysics row, in the order they are read: the column (also
// the key it is kept under), how it is read, its default when the row lacks it and how the read value is
// changed before it is kept. The vehicle controller reads the keys by these names.
#define KYN_HAVOK_VEHICLE_TUNING(X)                                                                          \
    X(fGravityScale, Float, 0.8f, None)                                                                      \
    X(fMass, Float, 750.0f, None)                                                                            \
    X(fChassisFriction, Float, 0.025f, None)                                                                 \
    X(fMaxSpeed, Float, 120.0f, AtMost300)                                                                   \
    X(fEngineTorque, Float, 3000.0f, None)                                                                   \
    X(fBrakeFrontTorque, Float, 3000.0f, None)                                                               \
    X(fBrakeRearTorque, Float, 2000.0f, None)                                                                \
    X(fBrakeMinInputToBlock, Float, 0.005f, None)                                                            \
    X(fBrakeMinTimeToBlock, Float, 0.2f, None)                                                               \
    X(fSteeringMaxAngle, Float, 24.0f, None)                                                                 \
    X(fSteeringSpeedLimitForMaxAngle, Float, 45.0f, None)                                                    \
    X(fSteeringMinAngle, Float, 2.0f, None)                                                                  \
    X(fFwdBias, Float, 0.5f, None)                                                                           \
    X(fFrontTireFriction, Float, 1.0f, None)                                                                 \
    X(fRearTireFriction, Float, 1.0f, None)                                                                  \
    X(fFrontTireFrictionSlide, Float, 1.7f, None)                                                            \
    X(fRearTireFrictionSlide, Float, 1.25f, None)                                                            \
    X(fFrontTireSlipAngle, Float, 0.0f, None)                                                                \
    X(fRearTireSlipAngle, Float, 0.0f, None)                                                                 \
    X(fWheelWidth, Float, 1.25f, None)                                                                       \
    X(fWheelRadius, Float, 1.6f, None)                                                                       \
    X(fWheelMass, Float, 10.0f, None)                                                                        \
    X(fReorientPitchStrength, Float, 2.0f, None)                                                             \
    X(fReorientRollStrength, Float, 3.5f, None)                                                              \
    X(fSuspensionLength, Float, 0.7f, None)                                                                  \
    X(fSuspensionStrength, Float, 50.0f, None)                                                               \
    X(fSuspensionDampingCompression, Float, 3.0f, None)                                                      \
    X(fSuspensionDampingRelaxation, Float, 4.0f, None)                                                       \
    X(iChassisCollisionGroup, Int, 23.0f, Absolute)                                                          \
    X(fNormalSpinDamping, Float, 2.0f, None)                                                                 \
    X(fCollisionSpinDamping, Float, 50.0f, None)                                                             \
    X(fCollisionThreshold, Float, 3.0f, None)                                                                \
    X(fTorqueRollFactor, Float, 0.1f, None)                                                                  \
    X(fTorquePitchFactor, Float, 0.005f, None)                                                               \
    X(fTorqueYawFactor, Float, 0.3f, None)                                                                   \
    X(fInertiaRoll, Float, 2.0f, None)                                                                       \
    X(fInertiaPitch, Float, 7.0f, None)                                                                      \
    X(fInertiaYaw, Float, 10.0f, None)                                                                       \
    X(fExtraTorqueFactor, Float, -0.5f, None)                                                                \
    X(fCenterOfMassFwd, Float, -0.057f, None)                                                                \
    X(fCenterOfMassUp, Float, 0.0f, None)                                                                    \
    X(fCenterOfMassRight, Float, 0.0f, None)                                                                 \
    X(fWheelHardpointFrontFwd, Float, 3.2f, None)                                                            \
    X(fWheelHardpointFrontUp, Float, 1.517f, None)                                                           \
    X(fWheelHardpointFrontRight, Float, 2.44f, None)                                                         \
    X(fWheelHardpointRearFwd, Float, -3.2f, None)                                                            \
    X(fWheelHardpointRearUp, Float, 1.517f, None)                                                            \
    X(fWheelHardpointRearRight, Float, 2.44f, None)                                                          \
    X(fInputTurnSpeed, Float, 5.0f, None)                                                                    \
    X(fInputDeadTurnBackSpeed, Float, 5.0f, None)                                                            \
    X(fInputAccelSpeed, Float, 8.0f, None)                                                                   \
    X(fInputDeadAccelDownSpeed, Float, 10.0f, None)                                                          \
    X(fInputDecelSpeed, Float, 10.0f, None)                                                                  \
    X(fInputDeadDecelDownSpeed, Float, 10.0f, None)                                                          \
    X(fInputSlopeChangePointX, Float, 0.6f, None)                                                            \
    X(fInputInitialSlope, Float, 0.3f, None)                                                                 \
    X(fInputDeadZone, Float, 0.0f, None)                                                                     \
    X(fAeroAirDensity, Float, 1.25f, None)                                                                   \
    X(fAeroFrontalArea, Float, 1.0f, None)                                                                   \
    X(fAeroDragCoefficient, Float, 0.7f, None)                                                               \
    X(fAeroLiftCoefficient, Float, -1.3f, None)                                                              \
    X(fAeroExtraGravity, Float, -5.0f, None)                                                                 \
    X(fBoostTopSpeed, Float, 1.2f, None)                                                                     \
    X(fBoostAccelerateChange, Float, 15.0f, None)                                                            \
    X(fBoostDampingChange, Float, 0.15f, None)                                                               \
    X(fPowerslideNeutralAngle, Float, 1.2f, None)                                                            \
    X(fPowerslideTorqueStrength, Float, 1.2f, None)                                                          \
    X(iPowerslideNumTorqueApplications, Int, 10.0f, Absolute)                                                \
    X(fBoostCostPerSecond, Float, 30.0f, Absolute)                                                           \
    X(fImaginationTankSize, Float, 60.0f, Absolute)                                                          \
    X(fSkillCost, Float, 20.0f, Absolute)                                                                    \
    X(fWreckSpeedBase, Float, 0.0f, None)                                                                    \
    X(fWreckSpeedPercent, Float, 0.0f, None)                                                                 \
    X(fWreckMinAngle, Float, 0.0f, Degrees)

// Reads the tuning columns of a VehiclePhysics row into the set the car and its controller share.
namespace HavokVehicleTuningTable
{
// The literal is UTF-16, like the column names. The pointer is a constant with internal linkage,
// so each source file has its own; compare the text and not the address.
constexpr const char16_t* kTable = u"VehiclePhysics";
// The fastest a row may make the car.
constexpr float kSpeedCap = 300.0f;

// The second argument of each row in the list is one of these enumerators, spelled without its
// scope. Renaming one means changing the rows that use it as well. The type says how the database
// value is read; the default is written as a float for both types.
enum class Type : uint8_t
{
    // Fractions survive, as in fCenterOfMassFwd with its default of -0.057. This type belongs with
    // the float overload of Convert.
    Float,
    // For whole numbers: iChassisCollisionGroup and iPowerslideNumTorqueApplications are the two
    // columns that use it. It belongs with the int32_t overload of Convert, so a reader of the set
    // has to ask for an integer under these names.
    Int
};
// The fourth argument of each row, applied to defaults as well as to values from the database. The
// defaults in the list already satisfy their conversions: 120 lies below the cap of 300, and the
// columns marked Absolute have positive defaults. A new default should be chosen with its
// conversion in mind, since the set holds the converted number.
enum class Conversion : uint8_t
{
    // The sign is kept, and several columns depend on that: fWheelHardpointRearFwd is -3.2 where
    // the front one is 3.2, and fAeroLiftCoefficient and fAeroExtraGravity are negative by default
    // too.
    None,
    // At most kSpeedCap.
    AtMost300,
    // A negative value is kept positive.
    Absolute,
    // Kept as the row gives it, in degrees; the car turns it into a cosine.
    Degrees
};

// An aggregate without constructors, its fields in the same order as the four arguments of a list
// row. A brace initializer fills them by position, so the order here and in the list must change
// together.
struct Column
{
    // Both the database column and the key in the set, so a changed spelling affects the lookup in
    // the row and the controller's lookup alike. The struct does not own the text, which must
    // outlive it.
    const char16_t* name;
    Type type;
    // A float even for Int columns, where it should be a whole number: 23.0f stands for the group
    // 23. Floats hold whole numbers exactly up to 16777216.
    float defaultValue;
    Conversion conversion;
};

// The columns in reading order.
const Column* Columns(size_t& count);
// The argument's type picks the overload. A double fits both equally well and does not compile, so
// literals need the f suffix. With AtMost300 a value of 350 becomes 300 and 120 stays 120; with
// Absolute, -20 becomes 20.
float Convert(Conversion conversion, float value);
// Keeps integer columns out of float arithmetic, so large values are not rounded on the way. With
// Absolute, -23 becomes 23.
int32_t Convert(Conversion conversion, int32_t value);
// Every column of the row (its default where the row lacks it, or for no row) kept in the set under its
// name after its conversion.
void Read(const TMapTableColumns* row, KynNameValue& tuning);
} // namespace HavokVehicleTuningTable
