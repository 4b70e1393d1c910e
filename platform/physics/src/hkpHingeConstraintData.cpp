/*
 * Keeps a hinge as one pivot and one axis per body, each in that body's own space, and builds a
 * Bullet hinge from them on demand. World-space input is brought into both bodies' spaces and then
 * takes the body-space path, which normalises the axes.
 */
#include "platform/physics/hkpHingeConstraintData.h"

#include "BulletConvert.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

void hkpHingeConstraintData::setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB,
                                            const hkVector4& axisA, const hkVector4& axisB)
{
    m_pivotA = pivotA;
    m_pivotB = pivotB;
    m_axisA = axisA.getNormalized3();
    m_axisB = axisB.getNormalized3();
}

// Unlike setInBodySpace this keeps the axes at the length given, so they reach Bullet unscaled.
void hkpHingeConstraintData::setStoredFrames(const hkVector4& pivotA, const hkVector4& pivotB,
                                             const hkVector4& axisA, const hkVector4& axisB)
{
    m_pivotA = pivotA;
    m_pivotB = pivotB;
    m_axisA = axisA;
    m_axisB = axisB;
}

void hkpHingeConstraintData::setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB,
                                             const hkVector4& pivot, const hkVector4& axis)
{
    const hkTransform toA = bodyA.inverse();
    const hkTransform toB = bodyB.inverse();
    // The pivot is a point and takes the whole inverse transform; the axis is a direction and
    // takes only the rotation, or the body's position would leak into it.
    setInBodySpace(toA.transformPoint(pivot), toB.transformPoint(pivot), toA.rotation.multiplyVector(axis),
                   toB.rotation.multiplyVector(axis));
}

std::unique_ptr<btTypedConstraint> hkpHingeConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                  btRigidBody& b) const
{
    return std::make_unique<btHingeConstraint>(a, b, ToBullet(m_pivotA), ToBullet(m_pivotB),
                                               ToBullet(m_axisA), ToBullet(m_axisB));
}
