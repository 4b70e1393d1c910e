#pragma once

#include "platform/physics/hkReferencedObject.h"

class KynFrameTimer;
class KynNameValue;
class hkpTyremarksInfo;
class hkpVehicleAerodynamics;
class hkpVehicleBrake;
class hkpVehicleData;
class hkpVehicleDriverInput;
class hkpVehicleEngine;
class hkpVehicleInstance;
class hkpVehicleSteering;
class hkpVehicleSuspension;
class hkpVehicleTransmission;
class hkpVehicleVelocityDamper;
class hkpVehicleWheelCollide;
class hkpWorld;

// Builds a kit vehicle's data and components from its tuning values; lives only while the vehicle is made.
class PeHavokVehicleSetup : public hkReferencedObject
{
public:
    // The transmission's primary ratio takes the top speed in miles per hour.
    static constexpr float kMilesPerHour = 2.236997f;
    static constexpr uint32_t kWheelCollisionInfo = 0x40000016;

    PeHavokVehicleSetup(const KynNameValue& tuning, const KynFrameTimer& timer);

    // Makes the data and every component, sets them up in order, initialises the vehicle and puts the wheels'
    // phantom into the world.
    virtual void buildVehicle(hkpWorld& world, hkpVehicleInstance& vehicle);
    virtual void setupVehicleData(const hkpWorld& world, hkpVehicleData& data);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleVelocityDamper& damper);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleAerodynamics& aerodynamics);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleSuspension& suspension);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleTransmission& transmission);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleEngine& engine);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleBrake& brake);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleSteering& steering);
    virtual void setupComponent(const hkpVehicleData& data, hkpVehicleDriverInput& driverInput);
    virtual void setupWheelCollide(const hkpWorld& world, const hkpVehicleInstance& vehicle,
                                   hkpVehicleWheelCollide& wheelCollide);
    virtual void setupTyremarks(const hkpVehicleData& data, hkpTyremarksInfo& tyreMarks);

private:
    const KynNameValue* m_tuning;
    const KynFrameTimer* m_timer;
};
