/*
 * Sums drag, lift and extra gravity into one force on the chassis, with no torque;
 * applyAerodynamicsAndGravity later turns it into an impulse.
 */
#include "platform/physics/hkpVehicleDefaultAerodynamics.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"

void hkpVehicleDefaultAerodynamics::calcAerodynamics(const hkStepInfo&, const hkpVehicleInstance& vehicle,
                                                     AerodynamicsDragOutput& out)
{
    const hkpRigidBody& chassis = *vehicle.getChassis();
    const hkVector4 velocity = chassis.getLinearVelocity();
    const float pressure = 0.5f * m_airDensity * m_frontalArea;
    const float forwardSpeed = velocity.dot3(vehicle.getForwardWs());
    // Velocity times its own length makes drag grow with the square of speed and point against the
    // motion, while lift counts forward speed alone.
    const hkVector4 drag = velocity * (-pressure * m_dragCoefficient * velocity.length3());
    const hkVector4 lift = vehicle.getUpWs() * (pressure * m_liftCoefficient * forwardSpeed * forwardSpeed);
    out.m_aerodynamicsForce = drag + lift + m_extraGravityws * chassis.getMass();
    out.m_aerodynamicsTorque.setZero4();
}
