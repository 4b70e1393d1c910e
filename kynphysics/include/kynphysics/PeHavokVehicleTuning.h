/*
 * Holds one list macro that names each tuning key once, and the types that turn its lines into
 * typed lookups. The enum expands the list for its first column alone, so a key's number is its
 * place in the list. The other three columns follow the order of KeyInfo's fields: name, type and
 * readers. A caller passes a key with the vehicle's KynNameValue set to Get or GetInt, which work
 * for keys of both types, while Info gives the key's own entry. The class has no data members, so
 * the values stay in the set the caller passes.
 */
#pragma once

#include <cstdint>

// The declaration is enough here because both getters take the set by const reference. Code that
// looks inside the set needs the full definition.
class KynNameValue;

// Every tuning key of a kit vehicle's VehiclePhysics row, one line each: its name, how it is read (the f keys
// as floats, the i keys as whole numbers) and who reads it (setupVehicleConfig, createVehicle, the kit
// set-up, the run-time queries).
#define PE_HAVOK_VEHICLE_KEYS(X)                                                                             \
    X(SkillCost, u"fSkillCost", Float, kConfig)                                                              \
    X(MaxSpeed, u"fMaxSpeed", Float, kConfig | kCreate | kSetup)                                             \
    X(GravityScale, u"fGravityScale", Float, kConfig | kCreate)                                              \
    X(ImaginationTankSize, u"fImaginationTankSize", Float, kConfig)                                          \
    X(BoostCostPerSecond, u"fBoostCostPerSecond", Float, kConfig)                                            \
    X(InputTurnSpeed, u"fInputTurnSpeed", Float, kConfig)                                                    \
    X(InputDeadTurnBackSpeed, u"fInputDeadTurnBackSpeed", Float, kConfig)                                    \
    X(InputAccelSpeed, u"fInputAccelSpeed", Float, kConfig)                                                  \
    X(InputDeadAccelDownSpeed, u"fInputDeadAccelDownSpeed", Float, kConfig)                                  \
    X(InputDecelSpeed, u"fInputDecelSpeed", Float, kConfig)                                                  \
    X(InputDeadDecelDownSpeed, u"fInputDeadDecelDownSpeed", Float, kConfig)                                  \
    X(FrontTireFriction, u"fFrontTireFriction", Float, kConfig | kSetup)                                     \
    X(RearTireFriction, u"fRearTireFriction", Float, kConfig | kSetup)                                       \
    X(FrontTireFrictionSlide, u"fFrontTireFrictionSlide", Float, kConfig)                                    \
    X(RearTireFrictionSlide, u"fRearTireFrictionSlide", Float, kConfig)                                      \
    X(Mass, u"fMass", Float, kCreate)                                                                        \
    X(ChassisFriction, u"fChassisFriction", Float, kCreate)                                                  \
    X(CenterOfMassFwd, u"fCenterOfMassFwd", Float, kCreate)                                                  \
    X(CenterOfMassUp, u"fCenterOfMassUp", Float, kCreate)                                                    \
    X(CenterOfMassRight, u"fCenterOfMassRight", Float, kCreate)                                              \
    X(ChassisCollisionGroup, u"iChassisCollisionGroup", Int, kCreate)                                        \
    X(ReorientPitchStrength, u"fReorientPitchStrength", Float, kCreate)                                      \
    X(ReorientRollStrength, u"fReorientRollStrength", Float, kCreate)                                        \
    X(BoostTopSpeed, u"fBoostTopSpeed", Float, kCreate)                                                      \
    X(BoostAccelerateChange, u"fBoostAccelerateChange", Float, kCreate)                                      \
    X(BoostDampingChange, u"fBoostDampingChange", Float, kCreate)                                            \
    X(PowerslideNumTorqueApplications, u"iPowerslideNumTorqueApplications", Int, kCreate)                    \
    X(PowerslideTorqueStrength, u"fPowerslideTorqueStrength", Float, kCreate)                                \
    X(PowerslideNeutralAngle, u"fPowerslideNeutralAngle", Float, kCreate)                                    \
    X(TorqueRollFactor, u"fTorqueRollFactor", Float, kSetup)                                                 \
    X(TorquePitchFactor, u"fTorquePitchFactor", Float, kSetup)                                               \
    X(TorqueYawFactor, u"fTorqueYawFactor", Float, kSetup)                                                   \
    X(InertiaYaw, u"fInertiaYaw", Float, kSetup)                                                             \
    X(InertiaRoll, u"fInertiaRoll", Float, kSetup)                                                           \
    X(InertiaPitch, u"fInertiaPitch", Float, kSetup)                                                         \
    X(ExtraTorqueFactor, u"fExtraTorqueFactor", Float, kSetup)                                               \
    X(FrontTireSlipAngle, u"fFrontTireSlipAngle", Float, kSetup)                                             \
    X(RearTireSlipAngle, u"fRearTireSlipAngle", Float, kSetup)                                               \
    X(WheelRadius, u"fWheelRadius", Float, kSetup)                                                           \
    X(WheelWidth, u"fWheelWidth", Float, kSetup)                                                             \
    X(WheelMass, u"fWheelMass", Float, kSetup)                                                               \
    X(InputSlopeChangePointX, u"fInputSlopeChangePointX", Float, kSetup)                                     \
    X(InputInitialSlope, u"fInputInitialSlope", Float, kSetup)                                               \
    X(InputDeadZone, u"fInputDeadZone", Float, kSetup)                                                       \
    X(SteeringMaxAngle, u"fSteeringMaxAngle", Float, kSetup)                                                 \
    X(SteeringMinAngle, u"fSteeringMinAngle", Float, kSetup)                                                 \
    X(SteeringSpeedLimitForMaxAngle, u"fSteeringSpeedLimitForMaxAngle", Float, kSetup)                       \
    X(EngineTorque, u"fEngineTorque", Float, kSetup)                                                         \
    X(FwdBias, u"fFwdBias", Float, kSetup)                                                                   \
    X(BrakeFrontTorque, u"fBrakeFrontTorque", Float, kSetup)                                                 \
    X(BrakeRearTorque, u"fBrakeRearTorque", Float, kSetup)                                                   \
    X(BrakeMinInputToBlock, u"fBrakeMinInputToBlock", Float, kSetup)                                         \
    X(BrakeMinTimeToBlock, u"fBrakeMinTimeToBlock", Float, kSetup)                                           \
    X(SuspensionLength, u"fSuspensionLength", Float, kSetup)                                                 \
    X(SuspensionStrength, u"fSuspensionStrength", Float, kSetup)                                             \
    X(SuspensionDampingCompression, u"fSuspensionDampingCompression", Float, kSetup)                         \
    X(SuspensionDampingRelaxation, u"fSuspensionDampingRelaxation", Float, kSetup)                           \
    X(WheelHardpointFrontRight, u"fWheelHardpointFrontRight", Float, kSetup)                                 \
    X(WheelHardpointFrontUp, u"fWheelHardpointFrontUp", Float, kSetup)                                       \
    X(WheelHardpointFrontFwd, u"fWheelHardpointFrontFwd", Float, kSetup)                                     \
    X(WheelHardpointRearRight, u"fWheelHardpointRearRight", Float, kSetup)                                   \
    X(WheelHardpointRearUp, u"fWheelHardpointRearUp", Float, kSetup)                                         \
    X(WheelHardpointRearFwd, u"fWheelHardpointRearFwd", Float, kSetup)                                       \
    X(AeroAirDensity, u"fAeroAirDensity", Float, kSetup)                                                     \
    X(AeroFrontalArea, u"fAeroFrontalArea", Float, kSetup)                                                   \
    X(AeroDragCoefficient, u"fAeroDragCoefficient", Float, kSetup)                                           \
    X(AeroLiftCoefficient, u"fAeroLiftCoefficient", Float, kSetup)                                           \
    X(AeroExtraGravity, u"fAeroExtraGravity", Float, kSetup)                                                 \
    X(NormalSpinDamping, u"fNormalSpinDamping", Float, kSetup)                                               \
    X(CollisionSpinDamping, u"fCollisionSpinDamping", Float, kSetup)                                         \
    X(CollisionThreshold, u"fCollisionThreshold", Float, kSetup | kRuntime)

// The names of the keys, as an index into the catalogue.
enum class PeHavokVehicleKey : uint8_t
{
// Keeps the id and drops the other three columns. The words Float and kConfig therefore vanish
// before the compiler looks them up, which lets the enum stand ahead of the class that declares
// them. An expansion that keeps those columns must sit where the reader bits are in scope, since a
// prefix put before kConfig | kCreate would qualify only the first of the two. The comma at the
// end separates the enumerators.
#define PE_HAVOK_VEHICLE_KEY_ID(id, name, type, readers) id,
    // Numbers run from 0 in list order: SkillCost is 0, MaxSpeed 1, Mass 15 and CollisionThreshold
    // 70, so Count comes out as 71. A line put in the middle shifts every number after it, so a
    // number stored outside the program would then mean another key. With uint8_t beneath, Count
    // can reach 255 at most.
    PE_HAVOK_VEHICLE_KEYS(PE_HAVOK_VEHICLE_KEY_ID)
#undef PE_HAVOK_VEHICLE_KEY_ID
        Count
};

// Reads a kit vehicle's tuning values by the catalogue; a missing key reads 0.
class PeHavokVehicleTuning
{
public:
    // The list gives these names bare, so an expansion that uses the column has to put Type:: in
    // front, as a scoped enum does not leak its names.
    enum class Type : uint8_t
    {
        // Read through GetInt, such a value loses its fraction toward zero: 2.9 gives 2 and -2.9
        // gives -2.
        Float,
        // Two keys have this type, ChassisCollisionGroup and PowerslideNumTorqueApplications.
        // Through Get they come back as floats, which hold whole numbers exactly up to 16777216.
        Int
    };
    // Who reads a key (bits).
    static constexpr uint8_t kConfig = 1;
    // Reader bits are combined with |, so each needs a power of two of its own: GravityScale, with
    // kConfig | kCreate, holds 1 + 2 = 3.
    static constexpr uint8_t kCreate = 2;
    // MaxSpeed carries this bit along with kConfig and kCreate, giving 7. Test for a reader with
    // &, because == would miss keys that have several.
    static constexpr uint8_t kSetup = 4;
    // Only CollisionThreshold has this bit, together with kSetup: 4 + 8 = 12. The next free bit is
    // 16, and a uint8_t has room up to 128.
    static constexpr uint8_t kRuntime = 8;

    // A plain aggregate, so an entry written in braces fills the fields by position; changing
    // their order means changing the list's columns too.
    struct KeyInfo
    {
        // The key as the tuning set spells it, with the f or i prefix that the enumerator lacks:
        // SkillCost goes with fSkillCost. A misspelt name gives no error, since a key that is not
        // found reads 0.
        const char16_t* name;
        // The key's declared type, which does not limit the getter a caller may use.
        Type type;
        // An | of the bits has type int, but as a constant that fits it can still initialise this
        // uint8_t inside braces.
        uint8_t readers;
    };

    // Pass a key below Count; Count itself stands for the length of the list and has no line
    // there.
    static const KeyInfo& Info(PeHavokVehicleKey key);
    // A key of either type as a float.
    static float Get(const KynNameValue& tuning, PeHavokVehicleKey key);
    // A key of either type as a whole number (a float key truncated).
    static int32_t GetInt(const KynNameValue& tuning, PeHavokVehicleKey key);
};
