#pragma once

#include "platform/physics/hkpVehicleRayCastWheelCollide.h"

#include <cstdint>

// The kit vehicle's wheel rays: which wheels hit something in the step, and the surface type (the world's
// surface-type property, PeGameWorld::kSurfaceTypeProperty) of the last body hit.
class PeHavokVehicleWheelCollide : public hkpVehicleRayCastWheelCollide
{
public:
    static constexpr uint8_t kWheels = 4;

    void collideWheels(float deltaTime, const hkpVehicleInstance& vehicle,
                       CollisionDetectionWheelOutput* out) override;
    void getCollisionOutputFromCastResult(const hkpVehicleInstance& vehicle, int8_t wheelIndex,
                                          const hkpWorldRayCastOutput& hit,
                                          CollisionDetectionWheelOutput& out) override;

    // The wheels whose ray hit something in the last step.
    int32_t countHits() const;

    uint8_t hitFlags[kWheels] = {};
    int32_t groundProperty = 0;
    uint8_t numWheels = kWheels;
};
