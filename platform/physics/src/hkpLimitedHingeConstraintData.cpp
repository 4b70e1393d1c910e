/*
 * Adds angle limits and an optional motor to the plain hinge. Creation builds the Bullet hinge,
 * from full frames if perpendiculars were given and from the base class's pivots and axes if not,
 * and then runs the update once with a zero step. Each later update writes the current limits and
 * motor settings again, so a change to them reaches a constraint that already exists.
 */
#include "platform/physics/hkpLimitedHingeConstraintData.h"

#include "BulletConvert.h"

#include "platform/physics/hkpPositionConstraintMotor.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// Crosses a unit z with a coordinate axis it is not close to, so the product cannot vanish: z =
// (1, 0, 0) fails the 0.9 test and is crossed with Y, which gives (0, 0, 1).
btVector3 btPerpendicularOf(const btVector3& z)
{
    return (std::fabs(z.x()) < 0.9f ? z.cross(btVector3(1, 0, 0)) : z.cross(btVector3(0, 1, 0))).normalized();
}
} // namespace

hkpLimitedHingeConstraintData::~hkpLimitedHingeConstraintData()
{
    hkpConstraintMotor::replace(m_motor, nullptr);
}

void hkpLimitedHingeConstraintData::setMotor(hkpConstraintMotor* motor)
{
    hkpConstraintMotor::replace(m_motor, motor);
}

void hkpLimitedHingeConstraintData::setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB,
                                                   const hkVector4& axisA, const hkVector4& axisB,
                                                   const hkVector4& perpendicularA,
                                                   const hkVector4& perpendicularB)
{
    hkpHingeConstraintData::setInBodySpace(pivotA, pivotB, axisA, axisB);
    m_perpendicularA = perpendicularA.getNormalized3();
    m_perpendicularB = perpendicularB.getNormalized3();
    // From here on creation measures the angle from these perpendiculars instead of letting Bullet
    // pick the reference directions.
    m_hasPerpendiculars = true;
}

std::unique_ptr<btTypedConstraint> hkpLimitedHingeConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                         btRigidBody& b) const
{
    std::unique_ptr<btTypedConstraint> hinge;
    if (m_hasPerpendiculars)
    {
        // Bullet's hinge turns about its frames' third axis and measures from their first ones.
        const auto frame = [](const hkVector4& pivot, const hkVector4& axis, const hkVector4& perpendicular)
        {
            const btVector3 z = ToBullet(axis);
            // Takes off the part of the perpendicular that lies along the axis, so the frame is
            // square: axis (0, 0, 1) and perpendicular (0.6, 0, 0.8) leave (0.6, 0, 0), normalised
            // to (1, 0, 0). A perpendicular parallel to the axis leaves nothing, and another one
            // is made up.
            btVector3 x = ToBullet(perpendicular) - z * z.dot(ToBullet(perpendicular));
            x = x.fuzzyZero() ? btPerpendicularOf(z) : x.normalized();
            const btVector3 y = z.cross(x);
            // The matrix takes its values row by row, so this order puts x, y and z into the
            // columns.
            return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                               ToBullet(pivot));
        };
        hinge = std::make_unique<btHingeConstraint>(a, b, frame(getPivotA(), getAxisA(), m_perpendicularA),
                                                    frame(getPivotB(), getAxisB(), m_perpendicularB));
    }
    else
        hinge = hkpHingeConstraintData::createBulletConstraint(a, b);
    updateBulletConstraint(*hinge, 0.0f);
    return hinge;
}

void hkpLimitedHingeConstraintData::updateBulletConstraint(btTypedConstraint& constraint,
                                                           float deltaTime) const
{
    auto& hinge = static_cast<btHingeConstraint&>(constraint);
    // Bullet stops a hinge hard at its limits (softness 0.9, no bounce), as the kit's limits do; limits
    // wider than a turn leave it free (Bullet reads a lower limit above the upper one as none).
    if (m_minAngle <= -kPi && m_maxAngle >= kPi)
        hinge.setLimit(1.0f, -1.0f);
    else
        hinge.setLimit(m_minAngle, m_maxAngle, 0.9f, 0.3f, 0.0f);
    // Speed and impulse both depend on the step, so without a positive one the motor is switched
    // off; creation passes 0 and ends here.
    if (!m_motorActive || deltaTime <= 0.0f)
    {
        hinge.enableMotor(false);
        return;
    }
    if (m_motor != nullptr && m_motor->getType() == hkpConstraintMotor::TYPE_POSITION)
    {
        const auto* motor = static_cast<const hkpPositionConstraintMotor*>(m_motor);
        float gap = m_motorTargetAngle - hinge.getHingeAngle();
        // Wraps the gap to at most half a turn either way: a target of 3.0 with the hinge at -3.0
        // gives 6.0, which becomes about -0.28.
        gap = std::remainder(gap, 2.0f * kPi);
        const float force = motor->getForceBound();
        // Bullet bounds the motor by impulse, hence force times step: 60 over a step of 1/60 is 1.
        hinge.enableAngularMotor(true, motor->recoverySpeed(gap, deltaTime), force * deltaTime);
        return;
    }
    // Bullet's motor drives a speed: the one that reaches the target within the step, at most the force.
    hinge.enableMotor(true);
    // Reached with no motor object or with one that is not a position motor; the bound is then
    // m_maxMotorForce, not the motor's own.
    hinge.setMaxMotorImpulse(m_maxMotorForce * deltaTime);
    hinge.setMotorTarget(m_motorTargetAngle, deltaTime);
}
