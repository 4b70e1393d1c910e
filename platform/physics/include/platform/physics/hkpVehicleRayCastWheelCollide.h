#pragma once

#include "platform/physics/hkpVehicleWheelCollide.h"
#include "platform/physics/hkpWorldRayCastOutput.h"

#include <cstdint>

class hkpAabbPhantom;

// Wheels as rays from their hardpoints along the suspension, a wheel radius past its full length. A box
// phantom around the rays keeps the wheels' volume in the world; the chassis is never hit.
class hkpVehicleRayCastWheelCollide : public hkpVehicleWheelCollide
{
public:
    hkpVehicleRayCastWheelCollide() = default;

    void init(const hkpVehicleInstance& vehicle) override;
    void collideWheels(float deltaTime, const hkpVehicleInstance& vehicle,
                       CollisionDetectionWheelOutput* out) override;
    void addToWorld(hkpWorld* world) override;
    void removeFromWorld() override;

    // A wheel whose ray hit: the contact from the hit.
    virtual void getCollisionOutputFromCastResult(const hkpVehicleInstance& vehicle, int8_t wheelIndex,
                                                  const hkpWorldRayCastOutput& hit,
                                                  CollisionDetectionWheelOutput& out);
    // A wheel whose ray hit nothing: hanging at full length.
    virtual void getCollisionOutputWithoutHit(const hkpVehicleInstance& vehicle, int8_t wheelIndex,
                                              CollisionDetectionWheelOutput& out);
    // The phantom around the rays where the wheels stand now.
    void updatePhantom(const hkpVehicleInstance& vehicle);

    hkpAabbPhantom* getPhantom() const { return m_phantom; }

    uint32_t m_wheelCollisionFilterInfo = 0;

protected:
    ~hkpVehicleRayCastWheelCollide() override;

private:
    hkpAabbPhantom* m_phantom = nullptr;
};
