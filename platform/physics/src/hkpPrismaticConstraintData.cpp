/*
 * Lets two bodies slide along one axis without turning against each other. setInWorldSpace takes
 * one world frame, with the axis first, and stores it in each body's space; creation hands both
 * frames to a Bullet slider. Creation and every later update write the travel limits and the motor
 * from the current fields.
 */
#include "platform/physics/hkpPrismaticConstraintData.h"

#include "BulletConvert.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"

#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>

#include <algorithm>
#include <cmath>

namespace
{
// A frame at the pivot whose first column is the axis (any one for a zero axis).
hkTransform AxisFrame(const hkVector4& pivot, const hkVector4& axis)
{
    const float length = axis.length3();
    const hkVector4 x = length > 1e-12f ? axis * (1.0f / length) : hkVector4(1, 0, 0);
    // The helper must not be close to the axis, or the cross product would shrink towards zero:
    // axis (1, 0, 0) takes (0, 1, 0), which gives z = (0, 0, 1) and y = (0, 1, 0), a right-handed
    // frame.
    const hkVector4 helper = std::fabs(x.x) < 0.9f ? hkVector4(1, 0, 0) : hkVector4(0, 1, 0);
    const hkVector4 z = x.cross(helper).getNormalized3();
    const hkVector4 y = z.cross(x);
    hkTransform frame;
    frame.rotation.col[0] = x;
    frame.rotation.col[1] = y;
    frame.rotation.col[2] = z;
    frame.translation = pivot;
    return frame;
}
} // namespace

hkpPrismaticConstraintData::~hkpPrismaticConstraintData()
{
    hkpConstraintMotor::replace(m_motor, nullptr);
}

void hkpPrismaticConstraintData::setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB,
                                                 const hkVector4& pivot, const hkVector4& axis)
{
    const hkTransform world = AxisFrame(pivot, axis);
    // Both frames stand for the same world frame in the given pose, so the travel there is zero
    // and the limits count from it.
    m_frameA = bodyA.inverse() * world;
    m_frameB = bodyB.inverse() * world;
}

void hkpPrismaticConstraintData::setMotor(hkpConstraintMotor* motor)
{
    hkpConstraintMotor::replace(m_motor, motor);
}

std::unique_ptr<btTypedConstraint> hkpPrismaticConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                      btRigidBody& b) const
{
    // Bullet's slider measures B against A; handed the bodies the other way round it measures the kit's way.
    auto slider = std::make_unique<btSliderConstraint>(b, a, ToBullet(m_frameB), ToBullet(m_frameA), true);
    // Equal limits of 0 lock the turn about the axis, which Bullet's slider could otherwise allow.
    slider->setLowerAngLimit(0.0f);
    slider->setUpperAngLimit(0.0f);
    updateBulletConstraint(*slider, 0.0f);
    return slider;
}

void hkpPrismaticConstraintData::updateBulletConstraint(btTypedConstraint& constraint, float) const
{
    auto& slider = static_cast<btSliderConstraint&>(constraint);
    slider.setLowerLinLimit(m_minLimit);
    slider.setUpperLinLimit(m_maxLimit);
    // A motor of another type counts as not driven, and the cast below depends on this test.
    const bool driven =
        m_motorActive && m_motor != nullptr && m_motor->getType() == hkpConstraintMotor::TYPE_VELOCITY;
    slider.setPoweredLinMotor(driven);
    if (!driven)
        return;
    const auto* motor = static_cast<const hkpVelocityConstraintMotor*>(m_motor);
    slider.setTargetLinMotorVelocity(motor->m_velocityTarget);
    // Passed on as a force, without the step. The step is not used here, so an active motor is
    // already on after creation, unlike the limited hinge's.
    slider.setMaxLinMotorForce(motor->getForceBound());
}
